-- Q01: the first harvest. The linear tutorial teaches it: Fernia picks the strawberry patch and carries the berries
-- to the granary; a second helper speeds her up. When it ends the shop, the sage and the bridge open.

-- The tutorial's progress step, once the first villager starts picking.
function Q01_FirstPicking()
  G_tuto_stage = 4
  DisplayTutorialCallback("TUTO_L4_progress", "")
end

-- The patch is picked bare: the tutorial's arrow over it has shown the way and fades out.
function QE01_End()
  SetFading("FO_tuto_arrow", true)
end

-- The harvest is in: the shop, the sage and the bridge open, and the player is told what comes next: the bridge
-- first (it needs nobody but the village's own), then the mill, and the tidy green on the side. The bestiary stays
-- on the farfadet met at the harvest: the bridge's spirit and the sage are not met yet.
T_what_follows.Q01_first_harvest = {
  next = { { "Q03_mend_bridge", "QE03_fix_bridge" }, { "Q04_water_mill", "QE04_ask_sage" },
           { "Q02_tidy_green", "QE02_sweep", "QE02_clean_well" } },
  bestiary_page = bestiary_page_farfadet,
}

function Q01_End()
  SetCleanable("SO_lantern_string", true)
  SetShopButtonActivated(true)
  SetFirstClickable("Sage", true)
  SetFirstClickable("LD_bridge", true)
  F_open_what_follows("Q01_first_harvest")
end

Quest{
  name = "Q01_first_harvest",
  gain_feerie = 20,
  callback_end = "Q01_End",
  primary_quest = true,
  description = "Q01_first_harvest_desc",
  callback_bestiary = { "bestiary_page_05" },
  -- The actions of an element are written last first: the berries are gathered, then deposited.
  Quest_Element{
    name = "QE01_strawberries",
    interaction = "LD_strawberry_patch",
    loop = true,
    max_users = 2,
    gain_feerie = 5,
    callback_first_time = "Q01_FirstPicking",
    callback_end = "QE01_End",
    description_done = "QE01_strawberries_done",
    Deposite{ stock = "id_stock_nourriture_drop", label = "act_deposit" },
    Gather{ source = "LD_strawberry_patch", collectTime = 3, gather_factor = 1, XpImproved = 1, XpValue = 2, label = "act_gather" },
  },
}
