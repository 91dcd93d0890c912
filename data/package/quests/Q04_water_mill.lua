-- Q04: the water mill. Ask the marsh sage, repair the wheel, sow the field; the mill then stores the food and the
-- nature training pays it there. Each step is listed in the tome as soon as the one before it is done, so that the
-- next thing to do is always there.

function Q04_SageTalks()
  StartTalking("Sage", 4)
end

-- The sage has told how to wake the mill: its wheel is next.
function Q04_SageHeard()
  DisplayQuestElementInTome("QE04_fix_wheel", true)
end

-- The mended wheel turns in the river, in place of the picture of it standing on the bank (one wheel, not two).
function Q04_ShowTurningWheel()
  SetVisible("LD_mill_wheel", false)
  SetVisible("AO_mill_wheel", true)
end

-- Once the wheel turns the field is next, listed until it is sown. A village continued with the wheel mended comes
-- through here too (InitLoadGame): saved before the wheel's picture gave way to it, or before the field was listed.
function Q04_WheelMended()
  Q04_ShowTurningWheel()
  if not IsQuestElementCompleted("QE04_sow_field") then DisplayQuestElementInTome("QE04_sow_field", true) end
end

-- The field can only be sown once the repaired wheel turns.
function Q04_MillTurning()
  return IsQuestElementCompleted("QE04_fix_wheel")
end

T_what_follows.Q04_water_mill = { next = { { "Q05_first_feast", "QE05_honey" } }, bestiary_page = bestiary_page_sage }

-- The mill stores the food from now on, under the planks that covered its store; the first feast is next.
function Q04_End()
  SetCleanable("SO_mill_flour", true)
  SetMillUnlocked(true)
  SetVisible("ST_mill_planks", false)
  ChangeDepositZone("QE_train_nature", "LD_reservoir", "LD_mill_stock")
  F_open_what_follows("Q04_water_mill")
end

Quest{
  name = "Q04_water_mill",
  gain_feerie = 30,
  callback_end = "Q04_End",
  pnj = "Sage",
  description = "Q04_water_mill_desc",
  prerequisites = { "Q01_first_harvest" },
  callback_bestiary = { "bestiary_page_06" },
  Check{ value_type = "faerie", level = 40 },
  -- Elements are claimed from the back as well: written in reverse, they are listed ask, fix, sow. The wheel and the
  -- field are worked round after round until done, their work wearing the place's source down, so that the percent
  -- the HUD shows and the place's picture follow the work.
  Quest_Element{
    name = "QE04_sow_field",
    interaction = "LD_mill_field",
    loop = true,
    prerequisites = { "QE04_fix_wheel" },
    workbegin_condition = "Q04_MillTurning",
    gain_feerie = 15,
    description_done = "QE04_sow_field_done",
    Sow{ interaction = "LD_mill_field", fix_factor = 1, fixTime = 3, XpImproved = 1, XpValue = 2, label = "act_sow" },
  },
  Quest_Element{
    name = "QE04_fix_wheel",
    interaction = "LD_mill_wheel",
    loop = true,
    prerequisites = { "QE04_ask_sage" },
    callback_end = "Q04_WheelMended",
    gain_feerie = 15,
    description_done = "QE04_fix_wheel_done",
    Check{ value_type = "nature", level = 1 },
    Fix{ interaction = "LD_mill_wheel", fix_factor = 1, fixTime = 4, XpImproved = 1, XpValue = 2, label = "act_fix" },
  },
  Quest_Element{
    name = "QE04_ask_sage",
    interaction = "Sage",
    max_users = 1,
    callback_firstclic = "Q04_SageTalks",
    callback_end = "Q04_SageHeard",
    gain_feerie = 10,
    description_done = "QE04_ask_sage_done",
    Inspect{ interaction = "Sage", fixTime = 3, XpImproved = 3, XpValue = 2, label = "act_listen" },
  },
}
