-- The guide faery's trail while she hovers: a few green motes drifting down from her wings.
Emitter{
	texture = "fx/particles/spark.png",
	blend = "add",
	duration = -1,
	rate = 14,
	life = { 500, 900 },
	speed = { 6, 18 },
	angle = 180,
	spread = 120,
	radius = 8,
	size = { 0.25, 0.5 },
	grow = -0.5,
	color = { 0.6, 1, 0.55, 0.9 },
	fade = true,
	gravity = { 0, 20 },
}
