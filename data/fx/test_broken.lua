-- Test effect with a mistake: an emitter without a texture. Loading it must fail cleanly.
Emitter{
	rate = 10,
}
