-- A newly selected object's name on the bottom bar: a soft sweep of glints from one end of the wide name plate to
-- the other, and a few wisps over it.
local function Glints(x, delay)
	Emitter{
		texture = "fx/particles/spark.png",
		blend = "add",
		delay = delay,
		duration = 250,
		rate = 120,
		life = { 350, 600 },
		speed = { 10, 40 },
		spread = 360,
		offset = { x, 0 },
		size = { 0.4, 0.8 },
		grow = -0.5,
		color = { 1, 0.95, 0.7, 1 },
		color_end = { 1, 0.8, 0.4, 1 },
		fade = true,
	}
end

Glints(-120, 0)
Glints(120, 120)
Emitter{
	texture = "fx/particles/wisp.png",
	blend = "add",
	duration = 0,
	burst = 6,
	life = { 500, 700 },
	speed = { 5, 20 },
	spread = 360,
	radius = 60,
	size = { 0.6, 1 },
	grow = -0.3,
	color = { 1, 1, 0.8, 0.6 },
	fade = true,
}
