-- Test effect: a short puff that starts a burst beside itself through CreateFx.
Emitter{
	texture = "fx/particles/spark.png",
	duration = 200,
	rate = 20,
	life = 300,
}

function OnStart()
	CreateFx{ x = 5, y = -3, layer = 2, spec = "fx/test_burst.lua" }
end
