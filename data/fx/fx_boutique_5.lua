-- The sparkle over a collectible lying in the world: a few warm glints twinkling in place, so that the eye finds
-- it among the grass without it shouting.
Emitter{
	texture = "fx/particles/spark.png",
	blend = "add",
	duration = -1,
	rate = 6,
	life = { 500, 900 },
	speed = { 4, 12 },
	spread = 360,
	size = { 0.35, 0.7 },
	grow = -0.4,
	color = { 1, 0.92, 0.6, 0.95 },
	fade = true,
}
