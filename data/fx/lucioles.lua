-- The firefly's glow: a few warm motes hanging about it and fading.
Emitter{
	texture = "fx/particles/spark.png",
	blend = "add",
	duration = -1,
	rate = 6,
	life = { 600, 1000 },
	speed = { 4, 12 },
	spread = 360,
	size = { 0.35, 0.6 },
	grow = -0.2,
	color = { 1, 0.95, 0.55, 0.85 },
	fade = true,
}
