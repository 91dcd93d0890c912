-- Test effect: glints rising from the emission point for as long as the effect lives.
Emitter{
	texture = "fx/particles/spark.png",
	blend = "add",
	duration = -1,
	rate = 30,
	life = { 600, 900 },
	speed = { 30, 60 },
	spread = 50,
	size = { 0.6, 1.0 },
	grow = -0.5,
	color = { 1, 0.95, 0.7, 1 },
	fade = true,
}
