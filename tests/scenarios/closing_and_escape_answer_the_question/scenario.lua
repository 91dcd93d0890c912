-- The window's close button pressed twice, in every state, gets one question and never a second one over it: on the
-- menu and over the menu's error box the quit confirmation; during the loading the quit confirmation; in the sample
-- village the game's choice of leaving, whether it was asked by a close, by Escape, or the choice of going back to
-- the menu was on screen already. One Escape then takes the only question away. Escape steps back one question at
-- a time and plays on; "quit" in the game's choice asks for the village's save before the program ends.
local sent, quitAsked = {}, false
-- Steps that press the window's close button or Escape once, and one that waits for a window on top.
local function Close()
  Scenario.Close()
  return true
end
local function Escape()
  Scenario.Key("escape")
  return true
end
local function Showing(layout)
  return function() return Scenario.TopLayout() == layout end
end
-- The questions about leaving the program or the game.
local kQuestions = { "quitverify", "quitgame", "continueverify" }
local function QuestionsShown()
  local tShown = {}
  for _, sName in ipairs(kQuestions) do
    if Scenario.IsShown(sName) then table.insert(tShown, sName) end
  end
  return tShown
end
-- Two closes over what is on top now, then a look: only sQuestion is asked, on top; one Escape then leaves sUnder on
-- top with no question left (or, for a loading that went on meanwhile, sOrLater).
local function CloseTwiceAsks(sQuestion, sUnder, sState, sOrLater)
  return {
    Close,
    Scenario.Wait(2),
    Close,
    Scenario.Wait(4),
    function()
      local tShown = QuestionsShown()
      assert(#tShown == 1 and tShown[1] == sQuestion,
             sState .. ": two closes ask " .. sQuestion .. " once, not " .. table.concat(tShown, " and "))
      assert(Scenario.TopLayout() == "scripts/" .. sQuestion .. ".lua", sState .. ": the question is on top")
      Scenario.Key("escape")
      return true
    end,
    Scenario.Wait(2),
    function()
      assert(#QuestionsShown() == 0, sState .. ": one Escape takes the only question away")
      local sTop = Scenario.TopLayout()
      assert(sTop == sUnder or sTop == sOrLater, sState .. ": back to " .. sUnder .. ", not " .. sTop)
      return true
    end,
  }
end
local tSteps = {}
local function Add(tMore)
  for _, f in ipairs(tMore) do table.insert(tSteps, f) end
end

-- The menu, then the menu's error box.
Add{ Showing("scripts/mainmenu.lua") }
Add(CloseTwiceAsks("quitverify", "scripts/mainmenu.lua", "on the menu"))
Add{
  function()
    assert(DoModal("scripts/errorbox.lua", { error_desc = "a test of the close button", title = "error" }))
    return true
  end,
  Showing("scripts/errorbox.lua"),
}
Add(CloseTwiceAsks("quitverify", "scripts/errorbox.lua", "over the error box"))
Add{
  function() return Scenario.Click("OK") end,
  Showing("scripts/mainmenu.lua"),
}

-- The loading of the sample village, then the game.
Add{
  Scenario.CreateTribe(),
  function() return Scenario.Click("startover") end,
  function() return Scenario.GameState() == "LOADING" and Scenario.IsShown("loading_bar") end,
}
Add(CloseTwiceAsks("quitverify", "scripts/loading.lua", "during the loading", "scripts/game.lua"))
Add{
  function() return Scenario.GameState() == "PLAYING" and Scenario.LoadingStep() == 0 end,
  Scenario.AnswerTutorial("skip"),
  Scenario.Wait(10),
}
Add(CloseTwiceAsks("quitgame", "scripts/game.lua", "in the game"))
Add{
  function()
    assert(Scenario.GameState() == "PLAYING", "the game plays on once the choice is taken away")
    return true
  end,
}

-- Escape opens the choice of leaving: closes add nothing to it.
Add{ Escape, Showing("scripts/quitgame.lua") }
Add(CloseTwiceAsks("quitgame", "scripts/game.lua", "over the choice Escape opened"))

-- The choice of going back to the menu, which the game asks on its own: closes add nothing to it either.
Add{
  function()
    SendMessage("continueverify")
    return true
  end,
  Showing("scripts/continueverify.lua"),
}
Add(CloseTwiceAsks("continueverify", "scripts/game.lua", "over the choice of going back to the menu"))

-- "Quit" in the game's choice saves first. The program's end is kept back so the run can look at what happened.
Add{
  function()
    assert(not Scenario.IsShown("quitgame") and Scenario.GameState() == "PLAYING")
    return true
  end,
  Close,
  Showing("scripts/quitgame.lua"),
  function()
    local send = SendMessage
    SendMessage = function(text, ...)
      local handled = send(text, ...)
      table.insert(sent, text .. "=" .. tostring(handled))
      return handled
    end
    QuitGame = function() quitAsked = true end
    return Scenario.Click("quit")
  end,
  function() return quitAsked end,   -- "quit" ends the program
  function()
    -- Whether the village could be written is the save's business; asking for it first is the question's.
    assert(#sent == 1 and sent[1]:match("^save="), "the village is saved first: " .. table.concat(sent, ", "))
    return true
  end,
}
Scenario.Steps(tSteps)
