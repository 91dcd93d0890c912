-- Plays the frames 0 .. gNbFrames - 1 again and again, gDelay milliseconds each. gDelay is read before every
-- frame, so a change of speed (the program rewrites gDelay) applies at once.
gDelay = 67

function DoAnim()
	PlayFrames( 0, gNbFrames - 1, 1, 0 )
end
