-- Once started ten thousand effects and took 850 MB: each level starts three more.
Emitter{ texture = "fx/particles/spark.png", duration = -1, rate = 1 }
function OnStart()
  for i = 1, 3 do CreateFx{ spec = "user:fx_fan_out.lua" } end
end
