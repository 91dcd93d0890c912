-- Over a job a villager looks over: a few slow glints rising, as if it were thinking the work through.
Emitter{
	texture = "fx/particles/spark.png",
	blend = "add",
	duration = -1,
	rate = 5,
	life = { 900, 1400 },
	speed = { 8, 18 },
	spread = 60,
	size = { 0.35, 0.6 },
	grow = -0.2,
	color = { 1, 0.95, 0.7, 0.8 },
	fade = true,
}
