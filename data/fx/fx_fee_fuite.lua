-- The faery darting away from the pointer: a streak of bright green sparks while she flees. The program turns the
-- emitter on and off through gActive, so the streak stops the moment she slows down.
gActive = false
Emitter{
	texture = "fx/particles/spark.png",
	blend = "add",
	duration = -1,
	rate = 60,
	life = { 250, 450 },
	speed = { 10, 30 },
	spread = 360,
	radius = 6,
	size = { 0.35, 0.7 },
	grow = -0.8,
	color = { 0.75, 1, 0.6, 1 },
	color_end = { 0.4, 0.9, 1, 1 },
	fade = true,
	switch = "gActive",
}
