-- The village's food work after "New game": Mossy, a gnome whose table holds a gathering at the berry bush and
-- then a deposit, joins the village as the level's villagers do and runs the cycle: the bush's stock falls while
-- she picks, she carries what it lost, the granary and the food gathered rise by what she brings, and the bush
-- grows back. Then, the reserve emptied, idle villagers are sent gathering, each showing it.
Scenario.max_frames = 20000
local BUSH, GRANARY = "LD_berry_bush", "LD_reservoir"
local fBushStart, fBushLowest, fCarried
local fGranaryBefore, fGatheredBefore, fGranaryAfter, fGatheredAfter
local iSent, iShowing, iWaited = 0, 0, 0

local function Stock(sName) return Scenario.Source(sName).stock end
local function Near(a, b, fTolerance, sWhat)
  assert(math.abs(a - b) <= fTolerance, ("%s: %.6g, not %.6g within %g"):format(sWhat, a, b, fTolerance))
end

Scenario.Steps{
  function()
    -- The same run every time: the game's draws from a fixed seed.
    Scenario.Seed(20261215)
    return true
  end,
  Scenario.NewGame(),
  -- She joins beside the bush with her errand written in her table, in the order she runs it.
  function()
    fBushStart = Stock(BUSH)
    fBushLowest = fBushStart
    Character{ type = "gnome", name = "Mossy", positionX = 650, positionY = 700, moral = 100, color = 0,
      metiers = { nature = { level = 0, gauge = 0 }, exploration = { level = 0, gauge = 0 },
                  knowledge = { level = 0, gauge = 0 }, music = { level = 0, gauge = 0 } },
      Gather{ state = 1, source = BUSH, collectTime = 3, gather_factor = 2, label = "act_gather" },
      Deposite{ state = 3, stock = "id_stock_nourriture_drop", label = "act_deposit" },
    }
    return true
  end,
  -- Done picking, she carries what the bush gave her.
  function()
    local tMossy = Scenario.Villager("Mossy")
    assert(tMossy, "Mossy never joined")
    fBushLowest = math.min(fBushLowest, Stock(BUSH))
    if tMossy.food == 0 then return false end
    fCarried = tMossy.food
    return true
  end,
  -- The granary and the food gathered the frame before she puts it down (a hungry villager may take a meal from the
  -- granary meanwhile), and after.
  function()
    if Scenario.Villager("Mossy").food > 0 then
      fGranaryBefore, fGatheredBefore = Stock(GRANARY), Scenario.FoodGathered()
      return false
    end
    fGranaryAfter, fGatheredAfter = Stock(GRANARY), Scenario.FoodGathered()
    return true
  end,
  -- The bush grows back to where it started.
  function() return Stock(BUSH) >= fBushStart end,
  function()
    GainFood(-GetFoodReserveValue())
    return true
  end,
  -- The game's frames come at their own pace: the warning may take a while.
  function()
    iSent, iShowing = 0, 0
    for _, sName in ipairs(Scenario.Villagers()) do
      local t = Scenario.Villager(sName)
      if t.sent_gathering then
        iSent = iSent + 1
        if t.emoticon:find("gather", 1, true) then iShowing = iShowing + 1 end
      end
    end
    iWaited = iWaited + 1
    return iSent > 0 or iWaited >= 100
  end,
  function()
    -- She picked what the bush lost and brought all of it in.
    assert(fCarried > 0, "she carried nothing")
    assert(fBushLowest < fBushStart, "the bush lost nothing")
    Near(fGranaryAfter - fGranaryBefore, fCarried, 0.05 * fCarried, "the granary rose by what she carried")
    Near(fGatheredAfter - fGatheredBefore, fCarried, 1e-3, "the food gathered rose by what she carried")
    -- Below the start quantity, idle villagers are sent gathering, each showing it.
    assert(iSent >= 1, "nobody was sent gathering")
    assert(iShowing == iSent, ("%d of the %d sent gathering show it"):format(iShowing, iSent))
    return true
  end,
}
