-- Test effect: one burst of eight glints that fly out and fade within half a second; then the effect is done.
Emitter{
	texture = "fx/particles/spark.png",
	duration = 0,
	burst = 8,
	life = 500,
	speed = 100,
	spread = 360,
}
