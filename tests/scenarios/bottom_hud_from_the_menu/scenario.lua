-- The bottom HUD of a new game started from the menu: the counters show, Fernia clicked shows her sheet beside
-- the mood panel and its counts, the great oak clicked shows its name and description, a switched-off button goes
-- on the next frame, and bad highlight requests are reported while the game runs on.
local function Either(text, english, french)
  return text == english or text == french
end

local function IsNumber(name)
  local text = Scenario.Text(name)
  return text ~= nil and text:match("^%d+$") ~= nil
end

local fernia = {}
Scenario.Steps{
  Scenario.NewGame(),
  Scenario.Wait(5),
  function()
    assert(Scenario.IsShown("bottomHUD"), "the HUD is up")
    for _, name in ipairs({ "population_value", "food_value", "faery_value", "pop_heureux_value",
                            "pop_normal_value", "pop_triste_value" }) do
      assert(IsNumber(name), name .. " shows a number, not " .. tostring(Scenario.Text(name)))
    end
    assert(tonumber(Scenario.Text("population_value")) == GetNumberOfCharacter(), "one per villager")
    assert(Scenario.IsShown("img_pop_heureux") and not Scenario.IsShown("portrait"), "the population summary")
    ViewObject("Fernia", true)
    return true
  end,
  Scenario.Wait(10),
  -- Fernia picked up by a click on her and put down where she stands.
  function()
    local x, y = Scenario.ScreenPoint("Fernia")
    fernia.x, fernia.y = x, y - 30
    Scenario.Mouse("move", fernia.x, fernia.y)
    Scenario.Mouse("down", fernia.x, fernia.y)
    return true
  end,
  Scenario.Wait(3),
  function()
    Scenario.Mouse("up", fernia.x, fernia.y)
    return true
  end,
  Scenario.Wait(5),
  function()
    assert(Scenario.Pointer() == "Fernia", "Fernia is selected, not " .. tostring(Scenario.Pointer()))
    assert(Scenario.Text("name_field") == "Fernia", "her name, not " .. tostring(Scenario.Text("name_field")))
    for _, name in ipairs({ "nature_field", "exploration_field", "knowledge_field", "music_field" }) do
      assert(IsNumber(name), name .. " shows her level")
    end
    local moods = 0
    for _, name in ipairs({ "morals_veryhappy", "morals_happy", "morals_sad" }) do
      if Scenario.IsShown(name) then moods = moods + 1 end
    end
    assert(moods == 1, "one mood icon, not " .. moods)
    assert(Scenario.IsShown("portrait"), "her sheet")
    -- The mood panel beside her sheet keeps its counts.
    assert(Scenario.IsShown("img_cadre_morale_population"), "the mood panel stays beside her sheet")
    for _, name in ipairs({ "pop_heureux_value", "pop_normal_value", "pop_triste_value" }) do
      assert(IsNumber(name), name .. " still shows a number beside her sheet")
    end
    local action = Scenario.Text("action_description")
    assert(action ~= nil and action ~= "", "what she does, or that she idles")
    -- The oak's trunk, where no villager stands (its crown lies under the task list).
    local x, y = Scenario.ScreenPoint("ST_great_oak")
    Scenario.Mouse("move", x, y - 40)
    Scenario.Mouse("down", x, y - 40)
    return true
  end,
  Scenario.Wait(5),
  function()
    assert(Scenario.Pointer() == "ST_great_oak", "the oak is selected")
    assert(Either(Scenario.Text("nom_ld_field"), "The Hearth Oak", "Le Chêne du Foyer"),
           "its HUD name, not " .. tostring(Scenario.Text("nom_ld_field")))
    assert(Either(Scenario.Text("desc_ld_field"),
                  "The oldest tree of Fernhollow. The village gathers in its shade.",
                  "Le plus vieil arbre de Fernhollow. Le village se retrouve à son ombre."),
           "its description, not " .. tostring(Scenario.Text("desc_ld_field")))
    local x, y = Scenario.ScreenPoint("ST_great_oak")
    Scenario.Mouse("up", x, y - 40)
    assert(Scenario.IsShown("map"))
    SetMapButtonActivated(false)
    return true
  end,
  -- The HUD ticks every 33 ms, its next tick within the next four frames of the runner.
  Scenario.Wait(4),
  function()
    assert(not Scenario.IsShown("map"), "the map button goes on the HUD's next tick")
    SetMapButtonActivated(true)
    return true
  end,
  Scenario.Wait(4),
  function()
    assert(Scenario.IsShown("map"), "and comes back")
    -- A highlight of a HUD button glows; bad requests are reported and the game runs on.
    assert(HighlightButton("tome", true) == 0)
    assert(HighlightButton("no_such_window", false) == 0, "a window that is not open is no failure")
    Scenario.ExpectError("pButton")
    assert(HighlightButton("food_value", false) == 1)
    return true
  end,
  Scenario.Wait(10),
  function()
    assert(Scenario.GameState() == "PLAYING" and not Scenario.GameWindowError())
    return true
  end,
}
