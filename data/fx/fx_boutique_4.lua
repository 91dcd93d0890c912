-- Something asks to be looked at (a shop object to clean, the corners of a big message): bright golden stars
-- that pop and twinkle in place.
Emitter{
	texture = "fx/particles/spark.png",
	blend = "add",
	duration = -1,
	rate = 10,
	burst = 4,
	life = { 400, 800 },
	speed = { 0, 16 },
	spread = 360,
	radius = 14,
	size = { 0.5, 1.0 },
	grow = -0.6,
	color = { 1, 0.95, 0.55, 1 },
	fade = true,
}
