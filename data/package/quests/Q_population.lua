-- Q_population: the village's everyday work, never completed. Gathering food, the four training spots and the
-- banquet that brings a new villager. None of its elements completes: they report back through condition_end.

local G_BANQUET_MAX_POPULATION = 12

-- The banquet's meal: the kitchen's stock, which the cook's work wears down, so that the percent the HUD shows
-- follows her cooking. Once it is cooked the cook's part is done.
local function IsMealCooked()
  return G_banquet_payed == 1 and GetFilledPercent("LD_kitchen") <= 0
end

-- The cook, the brewer and the musician start the banquet together; the first time all three are there the
-- granary pays for it, or they wait. Once the meal is cooked the brewer and the musician go on without the cook.
function F_banquet_can_work()
  local iCooks = GetNumberOfUsersUsingQuestElement(G_banquet_cook) + GetNumberOfUsersUsingQuestElement(G_banquet_brew)
      + GetNumberOfUsersUsingQuestElement(G_banquet_play)
  if IsMealCooked() then iCooks = iCooks + 1 end
  if iCooks < 3 then return false end
  if G_banquet_payed == 1 then return true end
  local iCost = GetBanquetNeededFood()
  if GetFoodReserveValue() < iCost then return false end
  GainFood(-iCost)
  G_banquet_payed = 1
  return true
end

-- The musician's tune ends the banquet: a new villager comes while the village has room, and the granary grows.
-- The kitchen is made ready for the next banquet's meal.
function F_banquet_end()
  ResetSource("LD_kitchen")
  if G_banquet_payed == 0 then return true end
  if GetPopulation() < G_BANQUET_MAX_POPULATION then
    -- The newcomer comes in on the green, where the village can reach her.
    RecruitNewCharacter({ positionX = 170, positionY = 840,
                          metiers = { nature = { level = 0, gauge = 0 }, exploration = { level = 0, gauge = 0 },
                                      knowledge = { level = 0, gauge = 0 }, music = { level = 0, gauge = 0 } } })
  end
  SetStockMaxValue("LD_reservoir", GetBanquetNewStock())
  G_banquet_payed = 0
  return true
end

-- The brewer and the dancers stop once the banquet is over.
function F_banquet_over()
  return G_banquet_payed == 0
end

-- The cook stops once the meal is cooked, or the banquet is over.
function F_banquet_cooked()
  return G_banquet_payed == 0 or IsMealCooked()
end

Quest{
  name = "Q_population",
  primary_quest = false,
  pnj = "Muse",
  description = "Q_population_desc",
  -- The banquet.
  Quest_Element{
    name = "QE_banquet_dance",
    interaction = "LD_dance_green",
    activated = false,
    max_users = 6,
    must_be_set_completed = false,
    must_notify_all_users = true,
    condition_end = "F_banquet_over",
    Dance{ interaction = "LD_dance_green", danceTime = 15, label = "act_dance" },
  },
  Quest_Element{
    name = "QE_banquet_play",
    interaction = "LD_stage",
    activated = false,
    max_users = 1,
    must_be_set_completed = false,
    must_notify_all_users = true,
    workbegin_condition = "F_banquet_can_work",
    condition_end = "F_banquet_end",
    Musique{ interaction = "LD_stage", fixTime = 6, XpImproved = 4, XpValue = 1, label = "act_music" },
  },
  Quest_Element{
    name = "QE_banquet_brew",
    interaction = "LD_cauldron",
    activated = false,
    max_users = 1,
    must_be_set_completed = false,
    must_notify_all_users = true,
    workbegin_condition = "F_banquet_can_work",
    condition_end = "F_banquet_over",
    Inspect{ interaction = "LD_cauldron", fixTime = 6, XpImproved = 3, XpValue = 1, label = "act_brew" },
  },
  Quest_Element{
    name = "QE_banquet_cook",
    interaction = "LD_kitchen",
    activated = false,
    max_users = 1,
    must_be_set_completed = false,
    must_notify_all_users = true,
    workbegin_condition = "F_banquet_can_work",
    condition_end = "F_banquet_cooked",
    Fix{ interaction = "LD_kitchen", fix_factor = 1, fixTime = 6, XpImproved = 1, XpValue = 1, label = "act_cook" },
  },
  -- The training spots: each trains the competence of its action until the villager masters it. Their HUD line
  -- shows how far the villager has come in that competence, not how far the spot is worked: no percentage.
  Quest_Element{
    name = "QE_train_music",
    interaction = "LD_echo_rock",
    training = true,
    percentage = false,
    loop = true,
    max_users = 2,
    include_in_labrador_intentions = false,
    must_be_set_completed = false,
    Musique{ interaction = "LD_echo_rock", fixTime = 4, XpImproved = 4, XpValue = 3, label = "act_music" },
  },
  Quest_Element{
    name = "QE_train_knowledge",
    interaction = "LD_standing_stones",
    training = true,
    percentage = false,
    loop = true,
    max_users = 2,
    include_in_labrador_intentions = false,
    must_be_set_completed = false,
    Inspect{ interaction = "LD_standing_stones", fixTime = 4, XpImproved = 3, XpValue = 3, label = "act_study" },
  },
  Quest_Element{
    name = "QE_train_exploration",
    interaction = "LD_lookout",
    training = true,
    percentage = false,
    loop = true,
    max_users = 2,
    include_in_labrador_intentions = false,
    must_be_set_completed = false,
    Inspect{ interaction = "LD_lookout", fixTime = 4, XpImproved = 2, XpValue = 3, label = "act_look_out" },
  },
  -- Its deposits go to the granary until the mill opens (Q04 moves them there: "stock" names the granary).
  Quest_Element{
    name = "QE_train_nature",
    interaction = "LD_nature_training",
    stock = "LD_reservoir",
    training = true,
    percentage = false,
    loop = true,
    max_users = 2,
    include_in_labrador_intentions = false,
    must_be_set_completed = false,
    Deposite{ stock = "LD_reservoir", label = "act_deposit" },
    Gather{ source = "LD_nature_training", collectTime = 3, gather_factor = 1, XpImproved = 1, XpValue = 3, label = "act_gather" },
  },
  -- Food: what the village eats, and where idle villagers go when the granary runs low.
  Quest_Element{
    name = "QE_gather_food",
    interaction = "LD_berry_bush",
    loop = true,
    max_users = 4,
    must_be_set_completed = false,
    Deposite{ stock = "id_stock_nourriture_drop", label = "act_deposit" },
    Gather{ source = "LD_berry_bush", collectTime = 8, gather_factor = 1, XpImproved = 1, XpValue = 1, label = "act_gather" },
  },
}
