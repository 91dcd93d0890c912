-- The shop through the player's pointer, in English: the first harvest done, its paper lanterns wait in the shop to
-- be cleaned. The pointer over them asks to clean them; a click cleans them, and the dialog that opens says so
-- under their name, above their story (the bottom bar is hidden in the shop: the dialog is what the player sees of
-- it). While the dialog is open the shop's bubble is gone, wherever the pointer goes. The cleaning pays nothing: the
-- faerie stays as it was. A second click only tells the story again.
local function Faerie()
  return tonumber(Scenario.Text("faery_value"))
end

local function Top(sLayout)
  return function() return Scenario.TopLayout() == sLayout end
end

local function Fits(sWhere)
  local tClipped = Scenario.ClippedTexts()
  assert(#tClipped == 0, sWhere .. ": texts cut by their box:\n" .. table.concat(tClipped, "\n"))
end

-- The lanterns hang 300 pixels above the middle of the screen.
local function Lanterns()
  local l, t, r, b = Scenario.Rect("shopwindow")
  assert(l, "the shop's scene is on screen")
  return math.floor((l + r) / 2), math.floor((t + b) / 2) - 300
end

local iFaerie

Scenario.Steps{
  Scenario.Speak("en"),
  Scenario.NewGame(),
  function()
    assert(CompleteQuest("Q01_first_harvest", true) == 0, "the first harvest")
    return true
  end,
  function() return Scenario.IsShown("boutique") end,
  Scenario.Wait(5),
  function()
    iFaerie = Faerie()
    return Scenario.Click("boutique")
  end,
  Top("scripts/boutique.lua"),
  Scenario.Wait(3),
  function()
    Scenario.Mouse("move", Lanterns())
    return true
  end,
  Scenario.Wait(3),
  function()
    assert(Scenario.Text("tooltip_text") == "Clean the paper lanterns", tostring(Scenario.Text("tooltip_text")))
    return true
  end,
  Scenario.Stage("shop_to_clean"),
  function()
    local x, y = Lanterns()
    Scenario.Mouse("down", x, y)
    Scenario.Mouse("up", x, y)
    return true
  end,
  Top("scripts/shopdialog.lua"),
  -- The box has the pointer: the bubble goes as it opens, and nothing of the shop is pointed at through it or
  -- beside it, the pointer crossing the box and coming back over the lanterns.
  function()
    assert(not Scenario.IsShown("tooltip_window"), "the bubble went with the box's opening")
    local l, t, r, b = Scenario.Rect("ShopDialog")
    Scenario.Mouse("move", math.floor((l + r) / 2), math.floor((t + b) / 2))
    return true
  end,
  Scenario.Wait(3),
  function()
    assert(not Scenario.IsShown("tooltip_window"), "no bubble over the box")
    Scenario.Mouse("move", Lanterns())
    return true
  end,
  Scenario.Wait(3),
  function()
    assert(not Scenario.IsShown("tooltip_window"), "no bubble beside the box")
    return true
  end,
  Scenario.Wait(4),
  function()
    assert(Scenario.Text("title") == "Paper lanterns", tostring(Scenario.Text("title")))
    assert(Scenario.Text("cleaned") == "Cleaned! It shines in the shop now.", tostring(Scenario.Text("cleaned")))
    assert((Scenario.Text("text") or ""):find("first harvest", 1, true), tostring(Scenario.Text("text")))
    Fits("the dialog of a cleaning")
    return true
  end,
  Scenario.Stage("shop_cleaned"),
  function() return Scenario.Click("OK") end,
  Top("scripts/boutique.lua"),
  Scenario.Wait(3),
  function()
    assert(Faerie() == iFaerie, "a cleaning pays nothing: " .. tostring(Faerie()) .. " after " .. iFaerie)
    local x, y = Lanterns()
    Scenario.Mouse("move", x + 1, y)
    return true
  end,
  Scenario.Wait(3),
  function()
    assert(Scenario.Text("tooltip_text") == "Paper lanterns", tostring(Scenario.Text("tooltip_text")))
    local x, y = Lanterns()
    Scenario.Mouse("down", x, y)
    Scenario.Mouse("up", x, y)
    return true
  end,
  Top("scripts/shopdialog.lua"),
  function()
    assert(Scenario.Text("cleaned") == "", "a clean object's dialog only tells its story")
    return Scenario.Click("OK")
  end,
  Top("scripts/boutique.lua"),
  function() return Scenario.Click("close") end,
  Top("scripts/game.lua"),
  function()
    assert(not Scenario.GameWindowError(), "nothing stopped the game")
    return true
  end,
}
