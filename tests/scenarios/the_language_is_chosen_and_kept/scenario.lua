-- The language screen from the menu. A first start, with no language chosen yet, speaks the system's language and
-- offers the language button beside its welcome; English, then French, chosen on the screen each switch the texts
-- at once; "Back" changes nothing; and the choice is kept: after a restart the game speaks French from its start.
Scenario.max_frames = 2000

local WELCOME = {
  en = "Welcome to Bramblewick! Found your tribe to begin.",
  fr = "Bienvenue à Bramblewick ! Fondez votre tribu pour commencer.",
}
local CHOOSE = { en = "Choose your language", fr = "Choisissez votre langue" }

local function Top(path)
  return function() return Scenario.TopLayout() == path end
end

local function Speaks(language, why)
  return function()
    assert(Scenario.Text("first_start_welcome") == WELCOME[language], why .. ": " ..
           tostring(Scenario.Text("first_start_welcome")))
    return true
  end
end

-- The language button, then one of the screen's buttons.
local function Choose(button)
  return {
    function() return Scenario.Click("language") end,
    Top("scripts/chooselanguage.lua"),
    function() return Scenario.Click(button) end,
    Top("scripts/mainmenu.lua"),
  }
end

local function Steps(list)
  local flat = {}
  for _, step in ipairs(list) do
    if type(step) == "table" then
      for _, inner in ipairs(step) do table.insert(flat, inner) end
    else
      table.insert(flat, step)
    end
  end
  Scenario.Steps(flat)
end

if Scenario.run == 1 then
  Steps{
    Top("scripts/mainmenu.lua"),
    function()
      assert(GetNumTribes() == 0 and Scenario.IsShown("menu_selection_background_first_start"), "a first start")
      assert(Scenario.IsShown("language"), "the first start offers the choice of the language")
      local welcome = Scenario.Text("first_start_welcome")
      assert(welcome == WELCOME.en or welcome == WELCOME.fr, "it starts in a language of the game: " ..
             tostring(welcome))
      return true
    end,
    Choose("language_en"),
    Speaks("en", "English chosen"),
    function() return Scenario.Click("language") end,
    Top("scripts/chooselanguage.lua"),
    function()
      assert(Scenario.Text("choose_language") == CHOOSE.en, "the screen itself speaks the language in use")
      return Scenario.Click("language_fr")
    end,
    Top("scripts/mainmenu.lua"),
    Speaks("fr", "French chosen"),
    Choose("back"),
    Speaks("fr", "Back changes nothing"),
    function()
      Scenario.Restart()
      return false
    end,
  }
else
  Steps{
    Top("scripts/mainmenu.lua"),
    Speaks("fr", "the choice is kept across a restart"),
    function() return Scenario.Click("language") end,
    Top("scripts/chooselanguage.lua"),
    function()
      assert(Scenario.Text("choose_language") == CHOOSE.fr)
      return Scenario.Click("back")
    end,
    Top("scripts/mainmenu.lua"),
  }
end
