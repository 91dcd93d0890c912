-- Once froze the game for minutes: every effect starts two more, then loops; each effect's Lua state had a
-- budget of its own, so the 256 effects allowed each ran theirs out.
Emitter{ texture = "fx/particles/spark.png", duration = -1, rate = 1 }
function OnStart()
  for i = 1, 2 do CreateFx{ spec = "user:fx_looping_fan_out.lua" } end
  while true do end
end
