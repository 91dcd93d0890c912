-- Plays the frames 0 .. gNbFrames - 1 again and again, gDelay milliseconds each. A change of speed by the
-- program applies from the next frame on.
gDelay = 67

function DoAnim()
	PlayFrames( 0, gNbFrames - 1, 1, 0 )
end
