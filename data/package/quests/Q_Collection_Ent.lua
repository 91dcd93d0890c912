-- Q_Collection_Ent: the old tree's curios, found here and there and brought to the curio shelf of the green.
-- Not shown in the tome. Once it is complete, gathering goes a little faster.

function Q_Collection_Ent_End()
  SetGatherFactorCollec(1.1)
end

Quest{
  name = "Q_Collection_Ent",
  primary_quest = false,
  display_in_tome = false,
  callback_end = "Q_Collection_Ent_End",
  description = "Q_Collection_Ent_desc",
  Quest_Element{
    name = "QE_ent_barkscroll",
    interaction = "LD_Stone_ent_barkscroll",
    condition_begin = "F_always",
    collection = true,
    see_x = 520,
    see_y = 910,
    DepositObject{ depositx = 520, deposity = 910, label = "act_deposit_object",
      callback_done = "F_show_delivered_piece" },
  },
  Quest_Element{
    name = "QE_ent_acorncap",
    interaction = "LD_Stone_ent_acorncap",
    condition_begin = "F_always",
    collection = true,
    see_x = 520,
    see_y = 910,
    DepositObject{ depositx = 520, deposity = 910, label = "act_deposit_object",
      callback_done = "F_show_delivered_piece" },
  },
}
