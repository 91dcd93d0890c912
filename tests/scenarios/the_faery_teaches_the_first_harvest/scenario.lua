-- A new player's first game, in the language the game starts in (English or French): the faery's welcome holds the game while it is read, and her lessons
-- follow the player's hands. Each lesson waits on the panel (or in her dialog) until the player does what it asks:
-- a click on Fernia (the arrow over her marks her), Fernia carried to the strawberry patch (its arrow shows from
-- this lesson on, and the view stays where it is, Fernia still selected), the picking under way; the last lesson
-- frees the village (every button, a save) and the events wake up.
Scenario.max_frames = 8000

local function Panel() return Scenario.Text("information_dialog") or "" end
-- Each text the player reads, in English and in French.
local kTexts = {
  welcome = { "Welcome to Fernhollow! I am the faery of this glade, and I will help you look after its villagers.\n"
              .. "The villagers work, eat and rest on their own. You show them what to do: let us start with the "
              .. "harvest. Tick \"No more hints\" to find your own way instead.",
              "Bienvenue à Fernhollow ! Je suis la fée de cette clairière, et je vais t'aider à veiller sur ses "
              .. "villageois.\nLes villageois travaillent, mangent et se reposent d'eux-mêmes. C'est toi qui leur "
              .. "montres quoi faire : commençons par la récolte. Coche «\194\160Plus aucun conseil\194\160» pour te "
              .. "débrouiller seul." },
  pick = { "Click Fernia, the dryad under the golden arrow", "Clique sur Fernia, la dryade sous la flèche dorée" },
  bar = { "The bottom bar shows the villager you picked", "La barre du bas montre la villageoise choisie" },
  drag = { "Now drag her onto the strawberry patch, under the arrow",
           "Maintenant, fais-la glisser sur le carré de fraises, sous la flèche" },
  drop = { "She picks the berries", "Elle cueille les fraises" },
  progress = { "the bottom bar tells how much of the picking is done, in percent",
               "la barre du bas indique en pourcentage où en est la cueillette" },
  duo = { "Two helpers go faster", "À deux, on va plus vite" },
  free = { "The tome keeps your quests and your knowledge; the map shows the whole valley.\n"
           .. "Fernhollow is yours now. Call me with the faery button whenever you need a hint.",
           "Le grimoire garde tes quêtes et ton savoir ; la carte montre toute la vallée.\n"
           .. "Fernhollow est à toi maintenant. Appelle-moi avec le bouton de la fée quand tu veux un conseil." },
}
local function Shows(key)
  for _, text in ipairs(kTexts[key]) do
    if Panel():find(text, 1, true) then return true end
  end
  return false
end
local function DialogSays(key) return Scenario.Text("text") == kTexts[key][1] or Scenario.Text("text") == kTexts[key][2] end

-- The player acknowledges what the panel says once it has slid in.
local function Acknowledge(text)
  local seen = false
  return function()
    if not seen then
      seen = Shows(text)
      return false
    end
    return Scenario.Click("ok")
  end
end

-- A lesson waits: for a while the panel keeps it and the next one does not come.
local function Waits(text, step)
  local left = 60
  return function()
    assert(Shows(text), "the panel left its lesson before the player did anything: " .. Panel())
    assert(not TutorialCallbackIsDone(step), step .. " came without the player")
    left = left - 1
    return left <= 0
  end
end

local playTime
local hand
Scenario.Steps{
  function()
    Scenario.Seed(7)
    return true
  end,
  Scenario.NewGame{ tutorial = "follow" },
  -- The welcome: both its pages in the dialog, "No more hints" offered; the map, tome and speed buttons wait.
  function()
    assert(IsGameInLinearTuto(), "a new game starts in the lessons")
    assert(DialogSays("welcome"), Scenario.Text("text"))
    assert(Scenario.IsShown("tutobox") and Scenario.IsShown("DONOTSHOWAGAIN"))
    assert(Scenario.GameState() == "PLAYING", Scenario.GameState())
    for _, sButton in ipairs({ "map", "tome", "vitesse" }) do
      assert(not Scenario.IsShown(sButton), "the button " .. sButton .. " is there during the lessons")
    end
    playTime = Scenario.PlayTime()
    return true
  end,
  Scenario.Wait(60),
  function()
    assert(Scenario.PlayTime() == playTime, "the game played on under the welcome")
    assert(GetTutoOn(), "the hints stay on")
    return Scenario.Click("OK")
  end,
  -- Gone, the game plays; the first lesson asks for Fernia.
  function() return not Scenario.IsShown("TutoDialog") end,
  function() return Shows("pick") end,
  function()
    assert(Scenario.PlayTime() > playTime, "the game is held after the welcome went")
    assert(TutorialCallbackIsDone("TUTO_L1_welcome") and TutorialCallbackIsDone("TUTO_L2_pick"))
    assert(G_tuto_stage == 1, G_tuto_stage)
    return true
  end,
  -- The arrow over Fernia marks her; the one over the strawberry patch waits for its lesson.
  function()
    assert(IsFXPlaying(LAYER_AIR, "fx/fx_tuto_pointer.lua", "Fernia"), "no arrow over Fernia")
    assert(not Scenario.Picture("FO_tuto_arrow").visible, "the patch's arrow shows before its lesson")
    return true
  end,
  Waits("pick", "TUTO_click_villager"),
  -- The player clicks Fernia: the lesson on the bottom bar follows, and her arrow goes.
  function()
    local x, y = Scenario.ScreenPoint("Fernia")
    Scenario.Mouse("move", x, y - 20)
    Scenario.Mouse("down", x, y - 20)
    Scenario.Mouse("up", x, y - 20)
    return true
  end,
  function() return TutorialCallbackIsDone("TUTO_click_villager") end,
  function()
    assert(not IsFXPlaying(LAYER_AIR, "fx/fx_tuto_pointer.lua", "Fernia"), "the arrow stays over Fernia")
    return true
  end,
  Acknowledge("pick"),
  Acknowledge("bar"),
  -- Its end asks for the drag.
  function() return Shows("drag") end,
  function()
    assert(G_tuto_stage == 2, G_tuto_stage)
    assert(GetTutorialDrop() == "LD_strawberry_patch", GetTutorialDrop())
    assert(Scenario.Picture("FO_tuto_arrow").visible, "the patch's arrow does not show the way")
    -- The lesson leaves the view where it was and Fernia selected, the patch in sight.
    assert(Scenario.Pointer() == "Fernia", "the lesson dropped the selection: " .. tostring(Scenario.Pointer()))
    local vx, vy = Scenario.ViewPoint()
    assert(vx == 30 and vy == 830, "the lesson moved the view to " .. vx .. ", " .. vy)
    return true
  end,
  Waits("drag", "TUTO_drop_villager"),
  function()
    hand = Scenario.Hand("Fernia", function()
      local x, y = Scenario.ScreenPoint("LD_strawberry_patch")
      return x, y - 10
    end)
    return true
  end,
  function()
    assert(hand.tries <= 10, "Fernia could not be taken in hand")
    return hand.Frame()
  end,
  function() return TutorialCallbackIsDone("TUTO_drop_villager") end,
  function()
    assert(Scenario.Villager("Fernia").job == "QE01_strawberries", Scenario.Villager("Fernia").job)
    return true
  end,
  Acknowledge("drag"),
  Acknowledge("drop"),
  -- Once she picks, the patch's progress, on two pages.
  function() return TutorialCallbackIsDone("TUTO_L4_progress") end,
  Acknowledge("progress"),
  Acknowledge("duo"),
  -- The last lesson, in the dialog again; its end frees the village.
  function() return Scenario.IsShown("TutoDialog") end,
  function()
    assert(DialogSays("free"), Scenario.Text("text"))
    assert(IsGameInLinearTuto())
    assert(Scenario.ReadSave() == nil, "nothing is saved during the lessons")
    return true
  end,
  Scenario.Wait(40),
  function() return Scenario.Click("OK") end,
  function() return not Scenario.IsShown("TutoDialog") end,
  -- The bottom bar shows its new buttons on its next tick.
  Scenario.Wait(5),
  function()
    assert(not IsGameInLinearTuto(), "the lessons are over")
    for _, sButton in ipairs({ "map", "tome", "vitesse" }) do
      assert(Scenario.IsShown(sButton), "the button " .. sButton .. " is still missing")
    end
    assert(GetTutorialDrop() == "", GetTutorialDrop())
    assert(G_tuto_stage == 5, G_tuto_stage)
    assert(Scenario.ReadSave() ~= nil, "the end of the lessons saves the village")
    assert(not Scenario.GameWindowError())
    return true
  end,
}
