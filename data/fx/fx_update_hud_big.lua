-- The faerie counter of the bottom bar takes a big gain: a ring of glints bursting out of it.
Emitter{
	texture = "fx/particles/spark.png",
	blend = "add",
	duration = 0,
	burst = 30,
	life = { 400, 700 },
	speed = { 60, 140 },
	spread = 360,
	size = { 0.6, 1.2 },
	grow = -0.6,
	color = { 0.8, 0.95, 1, 1 },
	color_end = { 1, 0.85, 0.4, 1 },
	fade = true,
}
