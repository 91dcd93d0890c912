-- Q_Collection_Vent: the wind's curios, found here and there and brought to the curio shelf of the green.
-- Not shown in the tome. Once it is complete, the villagers walk a little faster.

function Q_Collection_Vent_End()
  SetPassiveSpeedCollec(1.1)
end

Quest{
  name = "Q_Collection_Vent",
  primary_quest = false,
  display_in_tome = false,
  callback_end = "Q_Collection_Vent_End",
  description = "Q_Collection_Vent_desc",
  Quest_Element{
    name = "QE_vent_dandelion",
    interaction = "LD_Stone_vent_dandelion",
    condition_begin = "F_always",
    collection = true,
    see_x = 520,
    see_y = 910,
    DepositObject{ depositx = 520, deposity = 910, label = "act_deposit_object",
      callback_done = "F_show_delivered_piece" },
  },
  Quest_Element{
    name = "QE_vent_feather",
    interaction = "LD_Stone_vent_feather",
    condition_begin = "F_always",
    collection = true,
    see_x = 520,
    see_y = 910,
    DepositObject{ depositx = 520, deposity = 910, label = "act_deposit_object",
      callback_done = "F_show_delivered_piece" },
  },
}
