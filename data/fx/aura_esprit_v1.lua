-- The aura of an enemy spirit: violet wisps drifting up from around it and a slow glow at its heart, for as long as
-- the spirit haunts its zone.
Emitter{
	texture = "fx/particles/wisp.png",
	blend = "alpha",
	duration = -1,
	rate = 10,
	life = { 900, 1600 },
	speed = { 10, 30 },
	spread = 70,
	radius = 30,
	offset = { 0, -50 },
	size = { 0.8, 1.4 },
	grow = 0.3,
	color = { 1, 1, 1, 0.7 },
	fade = true,
}
Emitter{
	texture = "fx/particles/wisp.png",
	blend = "add",
	duration = -1,
	rate = 3,
	life = { 1200, 1800 },
	speed = { 0, 4 },
	spread = 360,
	offset = { 0, -55 },
	size = { 2.2, 2.8 },
	grow = 0.1,
	color = { 0.8, 0.7, 1, 0.35 },
	fade = true,
}
