-- The runner itself: Scenario.ClippedTexts() lists the texts on screen that their box cuts (too wide for it, or
-- more lines than its height holds, as the text is laid out), with what each needs, and leaves out those that fit
-- and those not drawn; every layer counts, not only the top one.
local kCut = {
  -- name, text, box width, box height, what is cut
  { "too_wide", "Unbreakableword", 40, 40, "width" },
  { "too_many_lines", "one two three four five six", 60, 20, "height" },
  { "below_its_feet", "Oak", 200, 10, "height" },
}

-- Boxes that keep their text whole, and texts not drawn: never listed.
local kNotCut = { "fits", "fits_on_two_lines", "empty", "faded_out", "in_a_hidden_frame", "hidden", "on_top" }

local function Listed()
  local tByName = {}
  for _, sLine in ipairs(Scenario.ClippedTexts()) do
    local sName = sLine:match("^([%w_]+): ")
    assert(sName and not tByName[sName], "one line per text, named: " .. sLine)
    tByName[sName] = sLine
  end
  return tByName
end

local function Expect()
  local tByName = Listed()
  for _, tCase in ipairs(kCut) do
    local sName, sText, iBoxW, iBoxH, sWhat = unpack(tCase)
    local sLine = tByName[sName]
    assert(sLine, sName .. " is cut and not listed")
    local sShown, w, h, bw, bh = sLine:match("^[%w_]+: (.-) %((%d+)×(%d+) needed, (%d+)×(%d+) box%)$")
    assert(sShown == sText, sName .. ": the line shows the text: " .. sLine)
    assert(tonumber(bw) == iBoxW and tonumber(bh) == iBoxH, sName .. ": the line shows the box: " .. sLine)
    if sWhat == "width" then
      assert(tonumber(w) > iBoxW, sName .. ": it needs more width: " .. sLine)
    else
      assert(tonumber(w) <= iBoxW and tonumber(h) > iBoxH, sName .. ": it needs more height only: " .. sLine)
    end
    tByName[sName] = nil
  end
  for _, sName in ipairs(kNotCut) do
    assert(not tByName[sName], "listed though not cut on screen: " .. tostring(tByName[sName]))
  end
  return true
end

Scenario.Steps{
  function() return Scenario.TopLayout() == "scripts/mainmenu.lua" end,
  function() return DoModal("scripts/texts_in_boxes.lua") end,
  function()
    assert(Scenario.TopLayout() == "scripts/texts_in_boxes.lua")
    return Expect()
  end,
  -- Another layer on top: the boxes under it are still on screen, and still listed.
  function() return DoModal("scripts/text_on_top.lua") end,
  function()
    assert(Scenario.TopLayout() == "scripts/text_on_top.lua")
    return Expect()
  end,
}
