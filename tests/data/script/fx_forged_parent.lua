-- Once made CreateFx call a method on memory the script owned: the parent effect was read back from gParent.
Emitter{ texture = "fx/particles/spark.png", duration = 0, burst = 1 }
function OnStart()
  gParent = newproxy and newproxy(false) or "not an effect"
  CreateFx{ x = 1, y = 2, layer = 2, spec = "fx/test_burst.lua" }
end
