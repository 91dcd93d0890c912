-- A saved timer whose callback is no function of the scripts when it ends (a data update renamed the function, or the
-- save was edited): "Continue" loads the village, and when each timer comes due a warning in the log names the timer
-- and its callback, the timer ends without it and the village plays on. One timer names a function the scripts no
-- longer have, the other a binding of the program, which is never called. Left by "back to the menu", the village is
-- saved (no error stops it) and the save holds the timers without their callbacks.
Scenario.max_frames = 4000
local kClosingLine = "--############# end of the save #############--"
local kTimers = {
  { name = "T_rain", callback = "F_rain_renamed_since",
    warning = 'the callback of the timer "T_rain" cannot be called: "F_rain_renamed_since" names no function of '
        .. "the scripts; the timer ends without it" },
  { name = "T_saving", callback = "Save",
    warning = 'the callback of the timer "T_saving" cannot be called: "Save" is a binding of the program, not a '
        .. "function of the scripts; the timer ends without it" },
}
local iPlaying, sEdited

-- A timer's block as the writer writes it, a second of its time left.
local function TimerBlock(t)
  return ('\nTimer\n{\nname = "%s",\npaused=false,\nlength = 1.000000,\ntimeleft = 1.000000,\ncallback_end = "%s",\n}\n')
      :format(t.name, t.callback)
end

Scenario.Steps{
  function() return Scenario.TopLayout() == "scripts/mainmenu.lua" end,
  Scenario.CreateTribe("Scenario"),
  Scenario.NewGame(),
  Scenario.Wait(30),
  Scenario.LeaveForTheMenu(),
  -- The two timers put in the save, before its closing line.
  function()
    local sSave = assert(Scenario.ReadSave(), "the village was saved")
    local iClosing = assert(sSave:find("\n" .. kClosingLine, 1, true), "the save is whole")
    local sBlocks = ""
    for _, t in ipairs(kTimers) do sBlocks = sBlocks .. TimerBlock(t) end
    sEdited = sSave:sub(1, iClosing - 1) .. sBlocks .. sSave:sub(iClosing)
    Scenario.WriteSave(sEdited)
    return true
  end,
  Scenario.Continue(),
  -- Each timer comes due: a warning names it and its callback; nothing stops the game.
  function(frame)
    iPlaying = iPlaying or frame
    assert(not Scenario.GameWindowError(), "the game stopped when a timer came due")
    local sLog = Scenario.Log()
    for _, t in ipairs(kTimers) do
      if not sLog:find(t.warning, 1, true) then
        assert(frame - iPlaying < 1000, "no warning for the timer " .. t.name .. " in the log:\n" .. sLog)
        return false
      end
    end
    return true
  end,
  Scenario.Wait(60),
  Scenario.Stage("village_plays_after_the_timers_ended"),
  function()
    assert(not Scenario.GameWindowError(), "the village stopped after the timers ended")
    assert(Scenario.GameState() == "PLAYING", "the village plays on, not " .. tostring(Scenario.GameState()))
    assert(not Scenario.IsShown("errorbox"), "an error box came")
    assert(Scenario.ReadSave() == sEdited, "the binding Save was called: the save changed before leaving")
    return true
  end,
  Scenario.LeaveForTheMenu(),
  function()
    local sSave = assert(Scenario.ReadSave(), "a save is on disk")
    assert(sSave:find("\n" .. kClosingLine .. "\n", 1, true), "the save is whole")
    for _, t in ipairs(kTimers) do
      assert(sSave:find('name = "' .. t.name .. '"', 1, true), "the save lost the timer " .. t.name)
      assert(not sSave:find('"' .. t.callback .. '"', 1, true), "the save still names the callback " .. t.callback)
    end
    return true
  end,
}
