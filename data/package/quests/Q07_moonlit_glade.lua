-- Q07: the moonlit glade. Wake the moon pool with music (the tome's first music knowledge is needed) and sow the
-- moon garden; the hermit faery greets the village.

function Q07_NewStart(sCharacter)
  StartTalking("HermitFaery", 4)
  return true
end

-- The pool's music cheers its players a little.
function Q07_PoolPlays(fDt, sCharacter)
  GainOneCharacterMoral(sCharacter, fDt * 0.0005)
  return true
end

-- A gardener dragged away leaves the garden as it was.
function Q07_GardenLeft(sCharacter)
  return true
end

T_what_follows.Q07_moonlit_glade = { next = { { "Q08_moon_festival", "QE08_lanterns" } } }

-- A lamp lit at the moon pool comes to the shop; with the first feast held too, the moon festival is next.
function Q07_End()
  SetCleanable("SO_moon_lamp", true)
  F_open_what_follows("Q07_moonlit_glade")
end

Quest{
  name = "Q07_moonlit_glade",
  gain_feerie = 40,
  callback_newstart = "Q07_NewStart",
  callback_end = "Q07_End",
  pnj = "HermitFaery",
  description = "Q07_moonlit_glade_desc",
  prerequisites = { "Q06_whispering_wood" },
  callback_bestiary = { "bestiary_page_11" },
  Quest_Element{
    name = "QE07_moon_garden",
    interaction = "LD_moon_garden",
    zone = "Z_moonlit_glade",
    loop = true,
    callback_cancel = "Q07_GardenLeft",
    gain_feerie = 25,
    description_done = "QE07_moon_garden_done",
    Sow{ interaction = "LD_moon_garden", fix_factor = 1, fixTime = 3, XpImproved = 1, XpValue = 2, label = "act_sow" },
  },
  Quest_Element{
    name = "QE07_wake_pool",
    interaction = "LD_moon_pool",
    zone = "Z_moonlit_glade",
    loop = true,
    min_users = 2,
    max_users = 3,
    callback_update = "Q07_PoolPlays",
    gain_feerie = 30,
    description_done = "QE07_wake_pool_done",
    Check{ value_type = "music", level = 1, is_for_knowledge_tree = true },
    Musique{ interaction = "LD_moon_pool", fix_factor = 1, fixTime = 4, XpImproved = 4, XpValue = 2, label = "act_music" },
  },
}
