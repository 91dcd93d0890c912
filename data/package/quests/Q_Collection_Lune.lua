-- Q_Collection_Lune: the moon's curios, found here and there and brought to the curio shelf of the green.
-- Not shown in the tome. Once it is complete, the villagers' moral rises a little faster.

function Q_Collection_Lune_End()
  SetPassiveMoralCollec(1.1)
end

Quest{
  name = "Q_Collection_Lune",
  primary_quest = false,
  display_in_tome = false,
  callback_end = "Q_Collection_Lune_End",
  description = "Q_Collection_Lune_desc",
  Quest_Element{
    name = "QE_lune_mothwing",
    interaction = "LD_Stone_lune_mothwing",
    condition_begin = "F_always",
    collection = true,
    see_x = 520,
    see_y = 910,
    DepositObject{ depositx = 520, deposity = 910, label = "act_deposit_object",
      callback_done = "F_show_delivered_piece" },
  },
  Quest_Element{
    name = "QE_lune_pebble",
    interaction = "LD_Stone_lune_pebble",
    condition_begin = "F_always",
    collection = true,
    see_x = 520,
    see_y = 910,
    DepositObject{ depositx = 520, deposity = 910, label = "act_deposit_object",
      callback_done = "F_show_delivered_piece" },
  },
}
