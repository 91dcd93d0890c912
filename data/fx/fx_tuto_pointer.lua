-- The lessons' pointer over the villager they ask for: the tutorial's golden arrow, coming down over her head again
-- and again, one arrow at a time, so that it follows her wherever she walks.
Emitter{
	texture = "backgrounds/decor/tuto_arrow.png",
	duration = -1,
	burst = 1,
	rate = 1.25,
	life = 780,
	speed = 30,
	angle = 180,
	spread = 0,
	size = 0.8,
	grow = 0,
	fade = false,
}
