-- Plays the frames 0 .. gNbFrames - 1 once, gDelay milliseconds each, and stops on the last one.
gDelay = 67

function DoAnim()
	PlayFrames( 0, gNbFrames - 1 )
end
