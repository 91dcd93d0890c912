-- A village left with messages read and unread, continued in the other language. In English: the shop's hint and
-- the bridge's message read and answered; the wood's message left on the panel unanswered; two of the faery's hints waiting behind it;
-- then the moon festival's end, its message waiting in turn when the ending story comes over the village and saves
-- the finished game. On the menu the player switches to French and continues: the wood's message and the two hints
-- come back, one after the other and in French, and nothing else: neither the messages answered before leaving nor
-- the festival's, which belongs to the ending the story told.
Scenario.max_frames = 4000

local kMenu = "scripts/mainmenu.lua"
local kGame = "scripts/game.lua"
local kFee = "backgrounds/dialog/vignette_fee"

-- What the panel says, in English before leaving and in French after.
local kBridge = { en = "The bridge stands again", fr = "Le pont tient de nouveau" }
local kWood = { en = "The mist over the Whispering Wood has lifted", fr = "La brume du Bois Murmurant s’est levée" }
local kHunger = { en = "A hungry villager goes to eat at the granary.", fr = "Un villageois affamé va manger au grenier." }
local kDog = { en = "Stroke the dog: he cheers the villagers up", fr = "Caresse le chien : il remonte le moral" }
local kFestival = { en = "Fernhollow celebrates the moon festival", fr = "Fernhollow fête la lune" }

local function Top(sLayout)
  return function() return Scenario.TopLayout() == sLayout end
end

local function Panel() return Scenario.Text("information_dialog") or "" end

local function Says(t, sLanguage) return Panel():find(t[sLanguage], 1, true) ~= nil end

-- No text on screen cut by its box.
local function Fits()
  local tClipped = Scenario.ClippedTexts()
  assert(#tClipped == 0, "texts cut by their box:\n" .. table.concat(tClipped, "\n"))
end

-- Waits until the panel has stood still with the text a little while (its slide-in is half a second); the text
-- fits its box.
local function Standing(t, sLanguage)
  local iFrames = 0
  return function()
    iFrames = Says(t, sLanguage) and iFrames + 1 or 0
    if iFrames >= 45 then Fits() end
    return iFrames >= 45
  end
end

local function Choose(sLanguage)
  return {
    function() return Scenario.Click("language") end,
    Top("scripts/chooselanguage.lua"),
    function() return Scenario.Click("language_" .. sLanguage) end,
    Top(kMenu),
  }
end

local function TurnPage()
  if Scenario.TopLayout() ~= "scripts/cinematic.lua" then return false end
  Scenario.Mouse("down", 500, 300)
  Scenario.Mouse("up", 500, 300)
  return true
end

local function Flat(list)
  local t = {}
  for _, step in ipairs(list) do
    if type(step) == "table" then
      for _, inner in ipairs(step) do table.insert(t, inner) end
    else
      table.insert(t, step)
    end
  end
  return t
end

if Scenario.run == 1 then
  local iShown = 0
  Scenario.Steps(Flat{
    Top(kMenu),
    Choose("en"),
    Scenario.NewGame(),
    -- The lessons skipped turned the hints off for the tribe; the player wants them back (the options' box).
    function()
      if not GetTutoOn() then ToggleTuto() end
      assert(GetTutoOn())
      -- The shop's hint (the festival's end brings a new object to the shop), read and answered.
      DisplayTutorialCallback("TUTO_shop_new_object", "")
      return true
    end,
    function()
      iShown = Panel() ~= "" and iShown + 1 or 0
      return iShown >= 45
    end,
    function() return Scenario.Click("ok") end,
    Scenario.Wait(120),
    -- The bridge's message, read and answered.
    function()
      DisplayInformation("Q03_mend_bridge_done", kFee, "Q03_mend_bridge", 0, "", true)
      return true
    end,
    Standing(kBridge, "en"),
    function() return Scenario.Click("ok") end,
    Scenario.Wait(120),
    -- The wood's message, left on the panel; two hints and the festival's end behind it.
    function()
      DisplayInformation("Q06_spirit_gone", kFee, "Q06_whispering_wood", 0, "", true)
      return true
    end,
    Standing(kWood, "en"),
    function()
      DisplayTutorialCallback("TUTO_hunger", "")
      DisplayTutorialCallback("TUTO_dog", "")
      F_end_game()
      return true
    end,
    -- The ending story comes over the village; its last page saves the finished game and shows the score.
    function()
      assert(Says(kWood, "en"), "the wood's message stays on the panel: " .. Panel())
      return Scenario.TopLayout() == "scripts/cinematic.lua"
    end,
    TurnPage, Scenario.Wait(5), TurnPage, Scenario.Wait(5), TurnPage,
    Top("scripts/score.lua"),
    function()
      local sSave = Scenario.ReadSave()
      assert(sSave:find("finished%s*=%s*true"), "the finished game is saved")
      for _, sKey in ipairs{ "Q06_spirit_gone", "TUTO_hunger_desc", "TUTO_dog_desc" } do
        assert(sSave:find('text = "' .. sKey .. '"', 1, true), "the save keeps " .. sKey .. " by its key")
      end
      for _, sKey in ipairs{ "Q03_mend_bridge_done", "Q08_festival_text" } do
        assert(not sSave:find(sKey, 1, true), "the save keeps " .. sKey)
      end
      return Scenario.Click("close")
    end,
    Top(kMenu),
    -- French from now on.
    Choose("fr"),
    function()
      Scenario.Restart()
      return false
    end,
  })
else
  local tSeen = {}
  local iQuiet = 0
  Scenario.Steps{
    Top(kMenu),
    function()
      -- The game's DebugOut writes to the debug output, which the runner takes for a script's error.
      DebugOut = function() end
      return Scenario.Click("play")
    end,
    Top("scripts/awayreport.lua"),
    function() return Scenario.Click("ok") end,
    Top(kGame),
    -- Each message as it comes: noted, read, answered; until the panel has said nothing new for ten seconds.
    function()
      local sText = Panel()
      if sText ~= "" and sText ~= tSeen[#tSeen] then
        table.insert(tSeen, sText)
        iQuiet = 0
      end
      iQuiet = iQuiet + 1
      if iQuiet == 60 then
        Fits()
        Scenario.Click("ok")
      end
      return iQuiet > 600
    end,
    function()
      local sAll = table.concat(tSeen, "\n---\n")
      assert(#tSeen == 3, "three messages waited, the panel showed:\n" .. sAll)
      assert(tSeen[1]:find(kWood.fr, 1, true), "first the wood's message, in French:\n" .. sAll)
      assert(tSeen[2] == kHunger.fr, "then the hunger hint, in French:\n" .. sAll)
      assert(tSeen[3]:find(kDog.fr, 1, true), "then the dog's, in French:\n" .. sAll)
      for _, t in ipairs{ kBridge, kFestival } do
        assert(not sAll:find(t.fr, 1, true) and not sAll:find(t.en, 1, true), "shown again:\n" .. sAll)
      end
      return true
    end,
    Scenario.Pass,
  }
end
