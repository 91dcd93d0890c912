-- The window's close button and Escape, pressed again and again, always get an answer and never stack two
-- questions: on the menu a close asks "quit?" once; in the sample village a close (or Escape) offers the choice of
-- leaving, a second close asks "quit?" over it, a third adds nothing; Escape steps back one question at a time
-- and, from the choice, plays on. "Yes" over the game asks for the village's save before the program ends.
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
Scenario.Steps{
  Showing("scripts/mainmenu.lua"),
  Close,
  Showing("scripts/quitverify.lua"),
  Close,
  Scenario.Wait(2),
  function()
    assert(Scenario.TopLayout() == "scripts/quitverify.lua", "a second close keeps the question")
    Scenario.Key("escape")
    return true
  end,
  Scenario.Wait(2),
  function()
    assert(Scenario.TopLayout() == "scripts/mainmenu.lua" and not Scenario.IsShown("quitverify"),
           "one Escape answers the only question: \"no\"")
    return true
  end,
  Scenario.NewGame(),
  Scenario.Wait(10),

  -- Escape opens the choice of leaving; Escape again plays on.
  Escape,
  Showing("scripts/quitgame.lua"),
  function()
    assert(Scenario.GameState() == "PAUSED", "the game waits while the player chooses")
    Scenario.Key("escape")
    return true
  end,
  Scenario.Wait(2),
  function()
    assert(not Scenario.IsShown("quitgame"), "Escape closed the choice")
    assert(Scenario.GameState() == "PLAYING", "and the game plays on")
    return true
  end,

  -- A close opens the same choice; a second close asks "quit?" over it; a third adds nothing.
  Close,
  Showing("scripts/quitgame.lua"),
  Close,
  Showing("scripts/quitverify.lua"),
  function()
    assert(Scenario.IsShown("quitgame"), "the choice stays under the question")
    Scenario.Close()
    return true
  end,
  Scenario.Wait(2),
  Escape,
  Scenario.Wait(2),
  function()
    assert(Scenario.TopLayout() == "scripts/quitgame.lua" and not Scenario.IsShown("quitverify"),
           "one Escape closes the only \"quit?\": a third close stacked none")
    Scenario.Key("escape")
    return true
  end,
  Scenario.Wait(2),
  function()
    assert(not Scenario.IsShown("quitgame") and Scenario.GameState() == "PLAYING")
    return true
  end,

  -- "Yes" over the game saves first. The program's end is kept back so the run can look at what happened.
  Close,
  Showing("scripts/quitgame.lua"),
  Close,
  Showing("scripts/quitverify.lua"),
  function()
    local send = SendMessage
    SendMessage = function(text, ...)
      local handled = send(text, ...)
      table.insert(sent, text .. "=" .. tostring(handled))
      return handled
    end
    QuitGame = function() quitAsked = true end
    return Scenario.Click("yes")
  end,
  function() return quitAsked end,   -- "yes" ends the program
  function()
    -- Whether the village could be written is the save's business; asking for it first is the question's.
    assert(#sent == 1 and sent[1]:match("^save="), "the village is saved first: " .. table.concat(sent, ", "))
    return true
  end,
}
