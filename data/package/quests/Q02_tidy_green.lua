-- Q02: a tidy green (secondary). Sweep the leaf piles and clean the old well.

function Q02_NewStart(sCharacter)
  PushTask("Q02_tidy_green_objective", "Q02_tidy_green", 5)
  return true
end

-- The green is tidy: its objective leaves the task list.
function Q02_End()
  SetCleanable("SO_honey_jars", true)
  PopElementTask("Q02_tidy_green")
end

Quest{
  name = "Q02_tidy_green",
  gain_feerie = 15,
  callback_newstart = "Q02_NewStart",
  callback_end = "Q02_End",
  primary_quest = false,
  description = "Q02_tidy_green_desc",
  prerequisites = { "Q01_first_harvest" },
  -- Each job is worked round after round until its place is done: the work wears its source down, so that the
  -- percent the HUD shows and the place's picture follow the work.
  Quest_Element{
    name = "QE02_sweep",
    interaction = "LD_leaf_piles",
    loop = true,
    max_users = 1,
    cursor = "balai",
    gain_feerie = 10,
    description_done = "QE02_sweep_done",
    Sweep{ interaction = "LD_leaf_piles", fix_factor = 1, fixTime = 3, XpImproved = 1, XpValue = 1, label = "act_sweep" },
  },
  Quest_Element{
    name = "QE02_clean_well",
    interaction = "LD_old_well",
    loop = true,
    max_users = 2,
    stay_where_dropped = false,
    object_to_see = "LD_old_well",
    gain_feerie = 10,
    description_done = "QE02_clean_well_done",
    Clean{ interaction = "LD_old_well", fix_factor = 1, fixTime = 3, XpImproved = 1, XpValue = 1, label = "act_clean" },
  },
}
