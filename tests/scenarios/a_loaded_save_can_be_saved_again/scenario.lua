-- Whatever save the game loads, the village can be saved again. A small save can hand its blocks one text again and
-- again (here the map's hidden flags, a list the game keeps and writes back whole): texts of control bytes take four
-- bytes each once written. Two thousand such texts of 4 KiB (33 MB once written) load with "Continue", and leaving by
-- "back to the menu" writes them back: no question of a failed save. Forty-two hundred of them (69 MB once written,
-- more than a save's texts may take) are refused at "Continue" with an error that says why, and the file stays as it
-- was.
Scenario.max_frames = 4000
local kTextBytes = 4096
local sSaved

-- The saved village, its record's list of hidden flags replaced by n texts of kTextBytes control bytes (the byte 1),
-- made by the save's own code: the file stays small.
local function WithControlTexts(sSave, n)
  local iRecord = assert(sSave:find("\nGameInfos\n{\n", 1, true), "the save has its record")
  local iEnd = assert(sSave:find("\n}\n", iRecord, true), "the record ends") -- not a list in it, which ends "},"
  local sMake = ("local s = '\\1' while #s < %d do s = s .. s end local t = {} for i = 1, %d do t[i] = s end\n")
      :format(kTextBytes, n)
  return sMake .. sSave:sub(1, iEnd) .. "flags_mappemonde_not_display = t,\n" .. sSave:sub(iEnd + 1)
end

Scenario.Steps{
  function() return Scenario.TopLayout() == "scripts/mainmenu.lua" end,
  Scenario.CreateTribe("Scenario"),
  Scenario.NewGame(),
  Scenario.Wait(30),
  Scenario.LeaveForTheMenu(),
  function()
    sSaved = assert(Scenario.ReadSave(), "the village was saved")
    Scenario.WriteSave(WithControlTexts(sSaved, 2000))
    return true
  end,
  Scenario.Continue(),
  Scenario.Wait(30),
  Scenario.LeaveForTheMenu(),
  function()
    local sSave = assert(Scenario.ReadSave(), "a save is on disk")
    local sEscaped = ("\\001"):rep(kTextBytes)
    local n = 0
    for _ in sSave:gmatch('"' .. sEscaped .. '",\n') do n = n + 1 end
    assert(n == 2000, "the texts were written back, " .. n .. " of 2000")
    -- Over what a save's texts may take once written back: refused at once, the file kept.
    Scenario.WriteSave(WithControlTexts(sSaved, 4200))
    return true
  end,
  Scenario.Continue("its blocks hand over more text than the 50331648 bytes a save's texts may take once written back"),
  function()
    assert(Scenario.IsShown("play"), "Continue is still offered")
    return true
  end,
}
