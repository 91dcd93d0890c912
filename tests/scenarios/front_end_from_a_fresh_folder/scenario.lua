-- A new player's way through the front end, on a fresh user folder: the first-start board, a name typed in the tribe
-- box then Escape, which founds nothing, a tribe founded with its name typed in, the options (Cancel puts back, OK
-- keeps, and it survives a restart), the credits, the opening story page by page, a new game and back to the menu,
-- where the saved game brings "Continue" and the score. After a restart the tribe and its options are there, and
-- "Continue" opens the report of the absence, the game waiting until it is closed.
Scenario.max_frames = 6000

local function Top(path)
  return function() return Scenario.TopLayout() == path end
end

if Scenario.run == 1 then
  local tuto
  local captions = {}
  Scenario.Steps{
    Top("scripts/mainmenu.lua"),
    function()
      assert(GetNumTribes() == 0, "a fresh user folder has no tribe")
      assert(Scenario.IsShown("menu_selection_background_first_start"), "the first start shows its own board")
      assert(not Scenario.IsShown("startover") and not Scenario.IsShown("current_tribe_name"))
      return Scenario.Click("first_start")
    end,
    -- The name box answers Escape as its Cancel: it closes, and no tribe is founded with what was typed.
    Top("scripts/choosetribe.lua"),
    function() return Scenario.Click("button0") end,
    Top("scripts/tribename.lua"),
    function()
      Scenario.Type("Ash")
      Scenario.Key("escape")
      return true
    end,
    Top("scripts/choosetribe.lua"),
    function()
      assert(GetNumTribes() == 0, "Escape founds no tribe")
      assert(Scenario.IsShown("button0") and Scenario.IsShown("back"), "the tribe choice is still open")
      return Scenario.Click("back")
    end,
    Top("scripts/mainmenu.lua"),
    Scenario.CreateTribe("  Oak   folk "),
    function()
      assert(GetNumTribes() == 1 and GetCurrentTribeName() == "Oak folk", "the name as typed, its spaces tidied")
      assert(Scenario.Text("current_tribe_name") == "Oak folk")
      assert(Scenario.IsShown("fake_play") and not Scenario.IsShown("play"), "no save yet: no Continue")
      assert(not Scenario.IsShown("switch_player_left") and not Scenario.IsShown("switch_player_right"))
      return Scenario.Click("tribes")
    end,

    -- Renaming: a name of only spaces is told, not ignored; the tribe's own name again is no clash.
    Top("scripts/choosetribe.lua"),
    function() return Scenario.Click("rename") end,
    Top("scripts/tribename.lua"),
    function()
      Scenario.Type("   ")
      Scenario.Key(13)
      return true
    end,
    Top("scripts/okbox.lua"),
    function()
      local sTold = Scenario.Text("body")
      assert(sTold == "Give your tribe a name." or sTold == "Donnez un nom à votre tribu.",
             "the box says what it needs: " .. tostring(sTold))
      return Scenario.Click("OK")
    end,
    Top("scripts/tribename.lua"),
    function()
      Scenario.Type("Oak folk")
      Scenario.Key(13)
      return true
    end,
    Top("scripts/choosetribe.lua"),
    function()
      assert(GetNumTribes() == 1 and GetCurrentTribeName() == "Oak folk", "the name is kept")
      return Scenario.Click("back")
    end,
    Top("scripts/mainmenu.lua"),
    function()
      tuto = GetTutoOn()
      return Scenario.Click("options")
    end,

    -- Options: a switch flipped then Cancel puts it back; flipped then OK keeps it.
    Top("scripts/options.lua"),
    Scenario.Wait(2),
    function() return Scenario.Click("tutobox") end,
    Scenario.Wait(2),
    function()
      assert(GetTutoOn() ~= tuto, "the switch acts at once")
      return true
    end,
    Scenario.Wait(2),
    function()
      return Scenario.Click("cancel")
    end,
    Top("scripts/mainmenu.lua"),
    function()
      assert(GetTutoOn() == tuto, "Cancel puts the tutorial switch back")
      return Scenario.Click("options")
    end,
    Top("scripts/options.lua"),
    Scenario.Wait(2),
    function() return Scenario.Click("tutobox") end,
    Scenario.Wait(2),
    function() return Scenario.Click("ok") end,
    Top("scripts/mainmenu.lua"),
    function()
      assert(GetTutoOn() ~= tuto, "OK keeps it")
      return Scenario.Click("credits")
    end,

    -- The credits scroll until "Back".
    Top("scripts/credits.lua"),
    Scenario.Wait(30),
    function()
      assert(Scenario.IsShown("credits") and Scenario.IsShown("game_sprite"))
      return Scenario.Click("back")
    end,
    Top("scripts/mainmenu.lua"),

    -- The opening story, a click on each page.
    function() return SwapToModal("scripts/cinematic.lua", { story = "opening", page = 1 }) end,
    function()
      if Scenario.TopLayout() ~= "scripts/cinematic.lua" then return false end
      table.insert(captions, Scenario.Text("caption"))
      Scenario.Mouse("down", 500, 300)
      Scenario.Mouse("up", 500, 300)
      return true
    end,
    Scenario.Wait(3),
    function()
      table.insert(captions, Scenario.Text("caption"))
      Scenario.Mouse("down", 500, 300)
      Scenario.Mouse("up", 500, 300)
      return true
    end,
    Scenario.Wait(3),
    function()
      table.insert(captions, Scenario.Text("caption"))
      assert(captions[1] ~= captions[2] and captions[2] ~= captions[3], "each click turns the page")
      Scenario.Mouse("down", 500, 300)
      Scenario.Mouse("up", 500, 300)
      return true
    end,
    Top("scripts/mainmenu.lua"),

    -- A new game, then back to the menu: the game is saved, so Continue and the score come.
    Scenario.NewGame(),
    Scenario.Wait(20),
    function()
      Scenario.Key("escape")
      return true
    end,
    Top("scripts/quitgame.lua"),
    function() return Scenario.Click("menu") end,
    Top("scripts/mainmenu.lua"),
    function()
      assert(Scenario.IsShown("play") and Scenario.IsShown("highscores"), "a saved game brings Continue and the score")
      assert(not Scenario.IsShown("fake_play") and not Scenario.IsShown("fake_highscores"))
      return Scenario.Click("highscores")
    end,
    Top("scripts/score.lua"),
    function()
      assert(Scenario.Text("tribe_name"):find("Oak folk", 1, true), "the score is the tribe's")
      assert(Scenario.Text("scorefinal") ~= "")
      return Scenario.Click("close")
    end,
    Top("scripts/mainmenu.lua"),
    function()
      Scenario.Restart()
      return false
    end,
  }
else
  Scenario.Steps{
    Top("scripts/mainmenu.lua"),
    function()
      assert(GetNumTribes() == 1 and Scenario.Text("current_tribe_name") == "Oak folk", "the tribe is there")
      assert(Scenario.IsShown("play"), "and its saved game")
      -- The save's first line writes a banner to the debug output, which the runner would take for a script's
      -- error.
      DebugOut = function() end
      return Scenario.Click("play")
    end,
    function() return Scenario.TopLayout() == "scripts/awayreport.lua" end,
    function()
      assert(Scenario.GameState() == "PAUSED", "the game waits while the report is open")
      assert(Scenario.IsShown("awayreport_nourriture_stock"))
      assert(not Scenario.IsShown("see"))
      return Scenario.Click("ok")
    end,
    function() return Scenario.GameState() == "PLAYING" end,
  }
end
