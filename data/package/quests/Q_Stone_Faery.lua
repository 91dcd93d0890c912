-- Q_Stone_Faery (secondary): bring the three faery stones found in the wild back to the stone circle. The circle then
-- shields the village from the spirit's fright and every job pays a little more faerie.

function Q_Stone_Faery_End()
  SetSpiritImmunization(true)
  SetFaerieGainPerActionCollec(1.2)
  GainFeerie(40)
end

Quest{
  name = "Q_Stone_Faery",
  primary_quest = false,
  callback_end = "Q_Stone_Faery_End",
  description = "Q_Stone_Faery_desc",
  prerequisites = { "Q03_mend_bridge" },
  Quest_Element{
    name = "QE_stone_faery_3",
    interaction = "LD_Stone_faery_3",
    condition_begin = "F_always",
    collection = true,
    see_x = -1720,
    see_y = 1130,
    DepositObject{ depositx = -1720, deposity = 1130, label = "act_deposit_object",
      callback_done = "F_show_delivered_piece" },
  },
  Quest_Element{
    name = "QE_stone_faery_2",
    interaction = "LD_Stone_faery_2",
    condition_begin = "F_always",
    collection = true,
    see_x = -1720,
    see_y = 1130,
    DepositObject{ depositx = -1720, deposity = 1130, label = "act_deposit_object",
      callback_done = "F_show_delivered_piece" },
  },
  Quest_Element{
    name = "QE_stone_faery_1",
    interaction = "LD_Stone_faery_1",
    condition_begin = "F_always",
    collection = true,
    see_x = -1720,
    see_y = 1130,
    DepositObject{ depositx = -1720, deposity = 1130, label = "act_deposit_object",
      callback_done = "F_show_delivered_piece" },
  },
}
