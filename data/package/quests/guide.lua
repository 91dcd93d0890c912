-- What the faery guide brings: the random events she offers, the tutorial's steps and her tips.

-- ---- Random events ----------------------------------------------------------------------------------------------
-- The random events the faery offers now and then (texts "<event>", "<event>_desc", "<event>_accept"). The
-- scheduler waits four to eight minutes between two, at most three in half an hour, and sleeps through the linear
-- tutorial. Each begin callback puts an event factor up and its end callback puts it back; both answer true. The
-- rain and the minstrel come from the first harvest on, so that the village's first offers are not all rain; the
-- mist waits for the wood beyond the bridge, the traveller for the first feast.
EventManager{
  minimum_apparition_delay = 240,
  maximum_apparition_delay = 480,
  time_by_maximum_apparitions = 1800,
  maximum_apparitions = 3,
}

function EV_gentle_rain_Begin() SetGatherFactorEvent(1.5) return true end
function EV_gentle_rain_End() SetGatherFactorEvent(1) return true end

function EV_wandering_minstrel_Begin()
  SetSocializeMoralIncreaseEvent(1.5)
  SetPassiveMoralEvent(1.5)
  return true
end
function EV_wandering_minstrel_End()
  SetSocializeMoralIncreaseEvent(1)
  SetPassiveMoralEvent(1)
  return true
end

function EV_chill_mist_Begin()
  SetSpiritFearFactorEvent(1.5)
  SetFaerieGainedFactorEvent(0.8)
  return true
end
function EV_chill_mist_End()
  SetSpiritFearFactorEvent(1)
  SetFaerieGainedFactorEvent(1)
  return true
end

-- A traveller asks to stay: a new villager while the village has room (as many as a banquet may bring), else a
-- gift of faerie.
local MAX_POPULATION = 12
function EV_lost_traveller_Begin()
  if GetPopulation() < MAX_POPULATION then
    -- The traveller comes in on the green, where the village can reach her.
    RecruitNewCharacter({ positionX = 170, positionY = 840,
                          metiers = { nature = { level = 0, gauge = 0 }, exploration = { level = 0, gauge = 0 },
                                      knowledge = { level = 0, gauge = 0 }, music = { level = 0, gauge = 0 } } })
  else
    GainFeerie(30)
  end
  return true
end

Event{ name = "EV_gentle_rain", random_weight = 3, duration = 120, delay = 300,
  callback_begin = "EV_gentle_rain_Begin", callback_end = "EV_gentle_rain_End",
  prerequisites = { "Q01_first_harvest" } }
Event{ name = "EV_wandering_minstrel", random_weight = 2, duration = 90, delay = 420,
  callback_begin = "EV_wandering_minstrel_Begin", callback_end = "EV_wandering_minstrel_End",
  prerequisites = { "Q01_first_harvest" } }
Event{ name = "EV_chill_mist", random_weight = 2, duration = 60, delay = 300,
  callback_begin = "EV_chill_mist_Begin", callback_end = "EV_chill_mist_End",
  prerequisites = { "Q03_mend_bridge" } }
Event{ name = "EV_lost_traveller", random_weight = 1, duration = 0, delay = 0,
  can_be_triggered_multiple_times = false, callback_begin = "EV_lost_traveller_Begin",
  prerequisites = { "Q05_first_feast" } }

-- ---- Tutorial ---------------------------------------------------------------------------------------------------
-- The tutorial's steps (texts "<step>_desc"; a second page "<step>_next" in the dialog, "<step>_desc_next" in the
-- information panel). The linear steps teach the first harvest one after the other; the game raises the others
-- by name the first time their situation comes, once the linear tutorial is over.

-- The villager the first lesson asks for, and the pointer that shows her: the golden arrow coming down over her
-- head, following her as she walks.
local TUTO_VILLAGER = "Fernia"
local TUTO_POINTER = "fx/fx_tuto_pointer.lua"

local function HideTutoPointer()
  if IsFXPlaying(LAYER_AIR, TUTO_POINTER, TUTO_VILLAGER) then KillFX(LAYER_AIR, TUTO_POINTER, TUTO_VILLAGER) end
end

-- The game as it is played once the lessons are over: every button, the collectibles, any villager anywhere, and
-- the first quest in the tome. Where the lessons were skipped nobody has started it yet: the tome lists it all the
-- same, and its bestiary stays on the faery's page until the harvest brings the farfadet. The lessons' panel no
-- longer says what to do: the task list does, with the harvest's objective until its end takes it away (unless the
-- picking went faster than the lessons and the harvest is in already).
function EndLinearTutorial()
  G_tuto_stage = 5
  HideTutoPointer()
  SetInLinearTutorial(false)
  SetMapButtonActivated(true)
  SetTomeButtonActivated(true)
  SetSpeedButtonActivated(true)
  SetCollectionEnabled(true)
  SetTutorialDrop("", "")
  if not IsQuestCompleted("Q01_first_harvest") then F_list_objective("Q01_first_harvest") end
  if not IsQuestElementBegin("QE01_strawberries") then
    DisplayQuestElementInTome("QE01_strawberries", true)
    SetBestiaryPage(bestiary_page_faery)
  end
end

-- The linear tutorial, step by step. Each callback raises the next step. A player who wants no hints (the
-- welcome's "No more hints" ticked, or the hints already off in the options) skips the lessons: the village is
-- free at once, and the arrow over the strawberry patch shows the first quest's place. The lessons keep the view
-- where the new game opens it (config/init.cfg), with the villagers and the patch in sight: a step raised with an
-- object would move the view to it and drop the villager the player holds.
function TUTO_L1_End()
  if not GetTutoOn() then
    CompleteAllLinearTutorialCallbacks()
    SetVisible("FO_tuto_arrow", true)
    EndLinearTutorial()
    return
  end
  G_tuto_stage = 1
  DisplayTutorialCallback("TUTO_L2_pick", "")
end

-- The arrow comes over Fernia, and the guide faery flies to her (when the faery window is there to fly her).
function TUTO_L2_Begin()
  PlayFX(LAYER_AIR, TUTO_POINTER, TUTO_VILLAGER, 0, -150)
  if SetFaeryPositionObject then SetFaeryPositionObject(TUTO_VILLAGER, 200) end
end

-- Any villager clicked will do: the lessons speak of her from now on, and the arrow over Fernia goes.
function TUTO_click_villager_Begin()
  HideTutoPointer()
end

function TUTO_click_villager_End()
  G_tuto_stage = 2
  DisplayTutorialCallback("TUTO_L3_drag", "")
end

-- The arrow over the strawberry patch shows where to take her.
function TUTO_L3_Begin()
  SetVisible("FO_tuto_arrow", true)
  SetTutorialDrop("LD_strawberry_patch", "tuto_wrong_drop")
end

function TUTO_L5_End()
  EndLinearTutorial()
  Save()
end

-- A new game in the linear tutorial opens with the faery's welcome. The arrow over the strawberry patch waits for
-- the lesson that leads there, so that the first lesson's own arrow is the only one.
function StartLinearTutorial()
  if IsGameInLinearTuto() then
    SetVisible("FO_tuto_arrow", false)
    DisplayTutorialCallback("TUTO_L1_welcome", "")
  end
end

TutorialCallback{ name = "TUTO_L1_welcome", linear = true, has_next_action = true,
  callback_end = "TUTO_L1_End" }
TutorialCallback{ name = "TUTO_L2_pick", linear = true, faery_window = true, callback_begin = "TUTO_L2_Begin",
  prerequisites = { "TUTO_L1_welcome" } }
TutorialCallback{ name = "TUTO_click_villager", linear = true, faery_window = true,
  callback_begin = "TUTO_click_villager_Begin", callback_end = "TUTO_click_villager_End",
  prerequisites = { "TUTO_L2_pick" } }
TutorialCallback{ name = "TUTO_L3_drag", linear = true, faery_window = true, callback_begin = "TUTO_L3_Begin",
  prerequisites = { "TUTO_click_villager" } }
TutorialCallback{ name = "TUTO_drop_villager", linear = true, faery_window = true,
  prerequisites = { "TUTO_L3_drag" } }
TutorialCallback{ name = "TUTO_L4_progress", linear = true, faery_window = true, has_next_action = true,
  callback_end = "TUTO_L4_End", prerequisites = { "TUTO_drop_villager" } }
TutorialCallback{ name = "TUTO_L5_free", linear = true, has_next_action = true, use_checkbox = false,
  callback_end = "TUTO_L5_End", prerequisites = { "TUTO_L4_progress" } }

function TUTO_L4_End()
  DisplayTutorialCallback("TUTO_L5_free", "")
end

-- The steps the game raises by itself: short, in the panel, once the linear tutorial is over.
for _, sStep in ipairs({ "TUTO_banquet", "TUTO_collect_fruits", "TUTO_dog", "TUTO_faerie_gain", "TUTO_fear",
                         "TUTO_hunger", "TUTO_lvl_gain", "TUTO_recolt", "TUTO_shop_new_object",
                         "TUTO_spirit_drop", "TUTO_tome_bestiary", "TUTO_tome_collection_take",
                         "TUTO_tome_tree_buy", "TUTO_training_zone", "TUTO_visual_action",
                         "TUTO_visual_pop_check", "TUTO_visual_tome_check", "TUTO_visual_work_check" }) do
  TutorialCallback{ name = sStep, faery_window = true, prerequisites = { "TUTO_L5_free" } }
end

-- ---- Tips -------------------------------------------------------------------------------------------------------
-- The faery's tips (text: the tip's name). The game points to the first five by name (idle villagers, the shop,
-- a spirit); the tip dialog draws among all those whose prerequisites are done, each shown less often after.
Tip{ name = "TIP_work" }
Tip{ name = "TIP_train" }
Tip{ name = "TIP_recolt" }
Tip{ name = "TIP_shop", prerequisites = { "Q01_first_harvest" } }
Tip{ name = "TIP_spirit", prerequisites = { "Q03_mend_bridge" }, display_after_end_game = false }
Tip{ name = "TIP_tome", random_weight = 1.5, prerequisites = { "Q01_first_harvest" } }
Tip{ name = "TIP_duo", prerequisites = { "Q03_mend_bridge" } }
Tip{ name = "TIP_dog", random_weight = 0.5, prerequisites = { "TUTO_dog" } }
