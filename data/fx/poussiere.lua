-- Dust under a walking villager's feet: a few small tan puffs that spread low and fade, for as long as the walk lasts.
Emitter{
	texture = "fx/particles/dust.png",
	blend = "alpha",
	duration = -1,
	rate = 8,
	life = { 350, 600 },
	speed = { 8, 20 },
	spread = 160,
	size = { 0.5, 0.9 },
	grow = 0.8,
	color = { 1, 1, 1, 0.7 },
	fade = true,
}
