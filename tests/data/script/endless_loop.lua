-- Once hung the game for good.
while true do end
