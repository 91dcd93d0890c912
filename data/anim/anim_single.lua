-- Plays the frames 0 .. gNbFrames - 1 once, gDelay milliseconds each, and stops on the last one.
gDelay = 67

function DoAnim()
	for i = 0, gNbFrames - 1 do
		SetFrame( i )
		Wait( gDelay )
	end
end
