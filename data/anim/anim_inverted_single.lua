-- Plays the frames backwards once, from gNbFrames - 1 down to 0, gDelay milliseconds each, and stops on
-- frame 0: a gathering played in reverse becomes a deposit.
gDelay = 67

function DoAnim()
	PlayFrames( gNbFrames - 1, 0, -1 )
end
