-- Whatever save the game loads, the village can be saved again. A small save can hand its blocks one text again and
-- again (here the map's hidden flags, a list the game keeps and writes back whole): texts of control bytes take four
-- bytes each once written. Two thousand such texts of 4 KiB (33 MB once written) load with "Continue", and leaving by
-- "back to the menu" writes them back: no question of a failed save. Forty-two hundred of them (69 MB once written,
-- more than a save's texts may take) are refused at "Continue" with an error that says why, and the file stays as it
-- was.
Scenario.max_frames = 4000
local kTextBytes = 4096
local sSaved, sOver

local function Showing(layout)
  return function() return Scenario.TopLayout() == "scripts/" .. layout .. ".lua" end
end
local function Click(name)
  return function() return Scenario.Click(name) end
end
local function Escape()
  Scenario.Key("escape")
  return true
end
-- The away report "Continue" opens over the village holds its time: the player reads it and answers "OK".
local function PastTheAwayReport()
  return {
    Showing("awayreport"), Click("ok"),
    function() return Scenario.TopLayout() == "scripts/game.lua" and Scenario.GameState() == "PLAYING" end,
  }
end
local function LeaveSaving()
  return {
    Escape, Showing("quitgame"), Click("menu"),
    function()
      assert(not Scenario.IsShown("savefailed"), "the save on the way out was refused")
      return Scenario.TopLayout() == "scripts/mainmenu.lua"
    end,
  }
end
-- The saved village, its record's list of hidden flags replaced by n texts of kTextBytes control bytes (the byte 1),
-- made by the save's own code: the file stays small.
local function WithControlTexts(sSave, n)
  local iRecord = assert(sSave:find("\nGameInfos\n{\n", 1, true), "the save has its record")
  local iEnd = assert(sSave:find("\n}\n", iRecord, true), "the record ends") -- not a list in it, which ends "},"
  local sMake = ("local s = '\\1' while #s < %d do s = s .. s end local t = {} for i = 1, %d do t[i] = s end\n")
      :format(kTextBytes, n)
  return sMake .. sSave:sub(1, iEnd) .. "flags_mappemonde_not_display = t,\n" .. sSave:sub(iEnd + 1)
end

local tSteps = {
  Showing("mainmenu"),
  Scenario.CreateTribe("Scenario"),
  Scenario.NewGame(),
  Scenario.Wait(30),
}
local function Add(t)
  for _, f in ipairs(t) do table.insert(tSteps, f) end
end
Add(LeaveSaving())
Add{
  function()
    sSaved = assert(Scenario.ReadSave(), "the village was saved")
    Scenario.WriteSave(WithControlTexts(sSaved, 2000))
    return Scenario.Click("play")
  end,
  function()
    assert(not Scenario.GameWindowError(), "the save of texts within the caps was refused")
    return Scenario.LoadingStep() == 0
  end,
}
Add(PastTheAwayReport())
Add{
  Scenario.Wait(30),
}
Add(LeaveSaving())
Add{
  function()
    local sSave = assert(Scenario.ReadSave(), "a save is on disk")
    local sEscaped = ("\\001"):rep(kTextBytes)
    local n = 0
    for _ in sSave:gmatch('"' .. sEscaped .. '",\n') do n = n + 1 end
    assert(n == 2000, "the texts were written back, " .. n .. " of 2000")
    -- Over what a save's texts may take once written back: refused at once, the file kept.
    sOver = WithControlTexts(sSaved, 4200)
    Scenario.WriteSave(sOver)
    Scenario.ExpectError("its blocks hand over more text than the 50331648 bytes a save's texts may take once written back")
    return Scenario.Click("play")
  end,
  function() return Scenario.GameWindowError() end,
  function() return Scenario.IsShown("errorbox") end,
  Click("OK"),
  function()
    if Scenario.TopLayout() ~= "scripts/mainmenu.lua" then return false end
    assert(Scenario.GameState() == nil, "no game plays")
    assert(Scenario.IsShown("play"), "Continue is still offered")
    assert(Scenario.ReadSave() == sOver, "the refused save is as it was")
    return true
  end,
}
Scenario.Steps(tSteps)
