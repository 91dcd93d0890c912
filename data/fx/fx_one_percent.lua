-- Work done on a quest element has reached 1 percent: a puff of glints over the worker, bigger as the work
-- grows.
Emitter{
	texture = "fx/particles/spark.png",
	blend = "add",
	duration = 0,
	burst = 6,
	life = { 500, 900 },
	speed = { 30, 41 },
	spread = 120,
	size = { 0.5, 0.60 },
	grow = -0.4,
	color = { 1, 0.95, 0.6, 1 },
	color_end = { 1, 0.7, 0.3, 1 },
	fade = true,
	gravity = { 0, 40 },
}
