-- Notes rising from a villager who plays music, level 2 of the musician: the higher the level, the more notes.
Emitter{
	texture = "fx/particles/note.png",
	blend = "alpha",
	duration = -1,
	rate = 4,
	life = { 900, 1400 },
	speed = { 25, 40 },
	spread = 40,
	size = { 0.8, 1.1 },
	grow = 0.2,
	color = { 1, 1, 1, 1 },
	fade = true,
}
