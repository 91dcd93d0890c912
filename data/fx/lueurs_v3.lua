-- Glints around a master musician: soft lights drifting up with the notes.
Emitter{
	texture = "fx/particles/spark.png",
	blend = "add",
	duration = -1,
	rate = 12,
	life = { 700, 1100 },
	speed = { 15, 35 },
	spread = 120,
	size = { 0.5, 0.9 },
	grow = -0.3,
	color = { 0.85, 0.9, 1, 0.9 },
	fade = true,
}
