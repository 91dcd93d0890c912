-- Q06: the whispering wood. Explore the ruins and clear the thorns (the wood's fog thins as they go and the spirit
-- leaves with the last of it); follow the firefly to the glow-flowers.

-- Said once, when the wood's two tasks are done and the spirit has gone.
function Q06_Update()
  if G_q06_announced == 0 and IsQuestElementCompleted("QE06_ruins") and IsQuestElementCompleted("QE06_thorns") then
    G_q06_announced = 1
    DisplayInformation("Q06_spirit_gone", "backgrounds/dialog/vignette_fee", "Q06_whispering_wood", 0, "", true)
  end
  return true
end

function Q06_FireflyClicked()
  DisplayQuestElementInTome("QE06_firefly", true)
end

-- The firefly follows the villager who found its flowers.
function Q06_FireflyFound()
  local tUsers = GetQuestElementUsers("QE06_firefly")
  if tUsers[1] then FireflyFollow(tUsers[1]) end
end

T_what_follows.Q06_whispering_wood = {
  next = { { "Q07_moonlit_glade", "QE07_wake_pool", "QE07_moon_garden" } },
  bestiary_page = bestiary_page_firefly,
}

-- The spirit's bell, left in the wood, comes to the shop; the moonlit glade is next.
function Q06_End()
  SetCleanable("SO_spirit_bell", true)
  F_open_what_follows("Q06_whispering_wood")
end

Quest{
  name = "Q06_whispering_wood",
  gain_feerie = 40,
  callback_update = "Q06_Update",
  callback_end = "Q06_End",
  pnj = "Luciole",
  description = "Q06_whispering_wood_desc",
  prerequisites = { "Q03_mend_bridge" },
  callback_bestiary = { "bestiary_page_09", "bestiary_page_10" },
  Quest_Element{
    name = "QE06_firefly",
    interaction = "Luciole",
    callback_firstclic = "Q06_FireflyClicked",
    callback_end = "Q06_FireflyFound",
    gain_feerie = 15,
    description_done = "QE06_firefly_done",
    -- Written last first: the walk to the flowers, then the look at them.
    Inspect{ interaction = "Luciole", fixTime = 3, XpImproved = 2, XpValue = 1, label = "act_inspect" },
    Move{ destinationX = -1180, destinationY = 600, location = "loc_glow_flowers" },
  },
  Quest_Element{
    name = "QE06_thorns",
    interaction = "LD_thorn_thicket",
    zone = "Z_whispering_wood",
    loop = true,
    max_users = 2,
    gain_feerie = 20,
    description_done = "QE06_thorns_done",
    Clean{ interaction = "LD_thorn_thicket", fix_factor = 1, fixTime = 3, XpImproved = 1, XpValue = 2, label = "act_clean" },
  },
  Quest_Element{
    name = "QE06_ruins",
    interaction = "LD_ruins",
    zone = "Z_whispering_wood",
    loop = true,
    emoticone = "emoticon_inspect",
    gain_feerie = 20,
    description_done = "QE06_ruins_done",
    Check{ value_type = "exploration", level = 1 },
    Inspect{ interaction = "LD_ruins", fix_factor = 1, fixTime = 4, XpImproved = 2, XpValue = 2, label = "act_inspect" },
  },
}
