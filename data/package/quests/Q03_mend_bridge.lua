-- Q03: mend the bridge. Two helpers at least (a gnome and a dryad work best together), one of them with some
-- knowledge. The mended bridge opens the west bank: until then its deck is no walkable ground (package/map.lua),
-- nobody is set down across the river (package/leveldesign/ld_sources.lua), and the helpers work from the east
-- bank. Beyond it lies the whispering wood, whose three tasks can all be taken at once.

T_what_follows.Q03_mend_bridge = {
  next = { { "Q06_whispering_wood", "QE06_ruins", "QE06_thorns", "QE06_firefly" } },
}

function Q03_End()
  SetCleanable("SO_bridge_model", true)
  SetVisible("ST_bridge_broken", false)
  SetVisible("ST_bridge_fixed", true)
  LayBridgeDeck()
  OpenFarBank()
  MoveCamera(-800, 400, 400, "")
  F_open_what_follows("Q03_mend_bridge")
end

Quest{
  name = "Q03_mend_bridge",
  gain_feerie = 30,
  callback_end = "Q03_End",
  description = "Q03_mend_bridge_desc",
  prerequisites = { "Q01_first_harvest" },
  callback_bestiary = { "bestiary_page_09" },
  Quest_Element{
    name = "QE03_fix_bridge",
    interaction = "LD_bridge",
    -- Round after round the helpers wear the broken deck's planks down until none is left: the work left, the
    -- percent the HUD shows and the bridge's picture follow their work, and the bridge is mended when it is done.
    loop = true,
    min_users = 2,
    max_users = 3,
    is_interruptible = false,
    gain_feerie = 25,
    description_done = "QE03_fix_bridge_done",
    Check{ value_type = "knowledge", level = 1 },
    Fix{ interaction = "LD_bridge", fix_factor = 1, fixTime = 4, XpImproved = 3, XpValue = 2, label = "act_fix" },
  },
}
