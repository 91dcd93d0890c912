-- A shop object has just been cleaned: a puff of green faery dust swept off it, once.
Emitter{
	texture = "fx/particles/spark.png",
	blend = "add",
	duration = 0,
	burst = 36,
	life = { 500, 900 },
	speed = { 40, 110 },
	spread = 360,
	radius = 12,
	size = { 0.4, 0.8 },
	grow = -0.5,
	color = { 0.65, 1, 0.55, 1 },
	fade = true,
	gravity = { 0, 60 },
}
