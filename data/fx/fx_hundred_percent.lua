-- A quest element is done: the last and biggest puff of glints over each worker.
Emitter{
	texture = "fx/particles/spark.png",
	blend = "add",
	duration = 0,
	burst = 26,
	life = { 500, 900 },
	speed = { 30, 140 },
	spread = 120,
	size = { 0.5, 1.10 },
	grow = -0.4,
	color = { 1, 0.95, 0.6, 1 },
	color_end = { 1, 0.7, 0.3, 1 },
	fade = true,
	gravity = { 0, 40 },
}
