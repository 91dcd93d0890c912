-- An element whose work ends while the view is elsewhere waits to be seen: the panel says so with a "view" button,
-- "view" brings its place on screen, and once it has been in sight for "G_time_on_sight" it completes. (The
-- reminder after "G_reminder_time" is the quest element's own test: the panel's slides cannot be seen from here.)
local element = "QE01_strawberries"
local place = "LD_strawberry_patch"
local inSight = 0
Scenario.Steps{
  Scenario.NewGame(),
  function()
    G_time_on_sight = 1
    -- Far from the strawberry patch: the view on the far side of the village.
    ViewPoint(3000, 300)
    return true
  end,
  Scenario.Wait(5),
  function()
    local x, y = Scenario.ScreenPoint(place)
    assert(x == nil or x < -200 or x > 1224 or y < -200 or y > 968, "the patch is out of sight")
    assert(CompleteQuestElement(element, true) == 0)
    return true
  end,
  -- The panel comes with the "view" button; the element waits while it is out of sight.
  function() return Scenario.IsShown("view") end,
  Scenario.Wait(60),
  function()
    assert(not IsQuestElementCompleted(element), "not completed while out of sight")
    return Scenario.Click("view")
  end,
  -- "view" brings the patch on screen; it completes after its time in sight, not at once.
  function()
    local x, y = Scenario.ScreenPoint(place)
    if x and x > 0 and x < 1024 and y > 0 and y < 768 then inSight = inSight + 1 end
    if not IsQuestElementCompleted(element) then return false end
    assert(inSight > 10, "it stayed in sight for a while first, " .. inSight .. " frames")
    assert(Scenario.GameState() == "PLAYING" and not Scenario.GameWindowError())
    return true
  end,
}
