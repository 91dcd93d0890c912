-- The fear a spirit puts on a villager it drains: small grey-violet wisps shivering up round the villager's head.
Emitter{
	texture = "fx/particles/wisp.png",
	blend = "alpha",
	duration = -1,
	rate = 6,
	life = { 600, 1000 },
	speed = { 15, 30 },
	spread = 50,
	radius = 14,
	offset = { 0, -70 },
	size = { 0.4, 0.7 },
	grow = -0.3,
	color = { 0.8, 0.8, 0.9, 0.8 },
	fade = true,
}
