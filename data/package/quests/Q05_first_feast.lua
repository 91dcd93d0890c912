-- Q05: the first feast. Fill the granary with honey for a banquet (the queen bee shows the way to the hive), then
-- taste it; the banquet opens afterwards.

-- The food the granary must hold for the feast: a banquet's cost and a little more.
local function Q05_Target()
  return GetBanquetNeededFood() + 10
end

function Q05_HoneyBegins()
  MoveQueenBee(950, 1250)
end

-- Work left in percent: what the granary still lacks.
function Q05_HoneyProgress()
  local fLeft = 100 - GetFoodReserveValue() * 100 / Q05_Target()
  if fLeft < 0 then return 0 end
  return fLeft
end

function Q05_HoneyEnough()
  return GetFoodReserveValue() >= Q05_Target()
end

-- There is honey enough: the tasting is next.
function Q05_HoneyIn()
  DisplayQuestElementInTome("QE05_taste", true)
end

T_what_follows.Q05_first_feast = { next = { { "Q08_moon_festival", "QE08_lanterns" } } }

-- The banquet opens, and the muse on the stage says so; with the moonlit glade awake too, the moon festival is next.
function Q05_End()
  SetCleanable("SO_festival_banner", true)
  for _, sElement in ipairs({ G_banquet_cook, G_banquet_brew, G_banquet_play, G_banquet_dance }) do
    SetQuestElementActivated(sElement, true)
  end
  StartTalking("Muse", 4)
  F_open_what_follows("Q05_first_feast")
end

Quest{
  name = "Q05_first_feast",
  gain_feerie = 40,
  callback_end = "Q05_End",
  pnj = "Bee_00",
  description = "Q05_first_feast_desc",
  prerequisites = { "Q04_water_mill" },
  callback_bestiary = { "bestiary_page_07", "bestiary_page_08" },
  Quest_Element{
    name = "QE05_taste",
    interaction = "LD_honey_table",
    prerequisites = { "QE05_honey" },
    max_users = 1,
    percentage = false,
    gain_feerie = 20,
    description_done = "QE05_taste_done",
    Eat{ eat_factor = 2, label = "act_eat" },
    Gather{ source = "id_stock_nourriture_gather", collectTime = 2, gather_factor = 1, label = "act_take_food" },
  },
  Quest_Element{
    name = "QE05_honey",
    interaction = "LD_beehive",
    loop = true,
    max_users = 3,
    stock = "LD_reservoir",
    callback_begin = "Q05_HoneyBegins",
    callback_getprogress = "Q05_HoneyProgress",
    condition_end = "Q05_HoneyEnough",
    callback_end = "Q05_HoneyIn",
    gain_feerie = 20,
    description_done = "QE05_honey_done",
    Deposite{ stock = "LD_reservoir", label = "act_deposit" },
    Gather{ source = "LD_beehive", collectTime = 8, gather_factor = 1, XpImproved = 1, XpValue = 1, label = "act_gather_honey" },
  },
}
