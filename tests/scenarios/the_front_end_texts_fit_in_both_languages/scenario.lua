-- Every text of the front end fits its box, in English and in French: the first-start board, the menu of a founded
-- tribe, and each window the menu opens (the language and tribe choices, the name box and its warning, the options,
-- the credits, the questions before leaving or starting over, the two picture stories page by page). Each is looked
-- at as it is first drawn and after a while (the credits scroll, the stories fade).

local kMenu = "scripts/mainmenu.lua"

-- The windows the menu leads to, each opened over the menu with what its caller gives it.
local kWindows = {
  { "scripts/chooselanguage.lua" },
  { "scripts/choosetribe.lua" },
  { "scripts/tribename.lua" },
  { "scripts/okbox.lua", { text = "tribe_name_empty" } },
  { "scripts/options.lua" },
  { "scripts/credits.lua" },
  { "scripts/quitverify.lua" },
  { "scripts/continueverify.lua" },
  { "scripts/delete_tribe_verify.lua", { tribe = 0 } },
  { "scripts/cinematic.lua", { story = "opening", page = 1 } },
  { "scripts/cinematic.lua", { story = "opening", page = 2 } },
  { "scripts/cinematic.lua", { story = "opening", page = 3 } },
  { "scripts/cinematic.lua", { story = "ending", page = 1 } },
  { "scripts/cinematic.lua", { story = "ending", page = 2 } },
  { "scripts/cinematic.lua", { story = "ending", page = 3 } },
}

local function Top(sLayout)
  return function() return Scenario.TopLayout() == sLayout end
end

local function Fits(sWhere)
  return function()
    local tClipped = Scenario.ClippedTexts()
    assert(#tClipped == 0, sWhere .. ": texts cut by their box:\n" .. table.concat(tClipped, "\n"))
    return true
  end
end

local tSteps = { Top(kMenu) }
local function Add(...)
  for _, step in ipairs{ ... } do tSteps[#tSteps + 1] = step end
end

-- The language chosen on its screen, as the player does.
local function Speak(sLanguage)
  Add(function() return Scenario.Click("language") end,
      Top("scripts/chooselanguage.lua"),
      function() return Scenario.Click("language_" .. sLanguage) end,
      Top(kMenu),
      Scenario.Wait(2))
end

-- The first-start board in both languages, then a tribe founded.
for _, sLanguage in ipairs{ "en", "fr" } do
  Speak(sLanguage)
  Add(Fits("the first-start board in " .. sLanguage))
end
Add(Scenario.CreateTribe("Oakfolk"))

for _, sLanguage in ipairs{ "en", "fr" } do
  Speak(sLanguage)
  Add(Top(kMenu), Fits("the menu in " .. sLanguage))
  for _, tWindow in ipairs(kWindows) do
    local sPath, tArgs = tWindow[1], tWindow[2]
    local sWhere = sPath .. " in " .. sLanguage .. (tArgs and tArgs.page and (", page " .. tArgs.page) or "")
    Add(function() return DoModal(sPath, tArgs) end,
        Scenario.Wait(2),
        Fits(sWhere),
        Scenario.Wait(60),
        Fits(sWhere .. ", a second later"),
        function()
          CloseWindow()
          return true
        end,
        Top(kMenu))
  end
end

Scenario.Steps(tSteps)
