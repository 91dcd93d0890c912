-- Q08: the moon festival. Hang the lanterns, then dance in the festival ring with a village grown by a banquet;
-- the festival ends the game.

function Q08_EnoughDancers()
  return GetPopulation() >= 9
end

-- The lanterns shine: the dance is next.
function Q08_LanternsLit()
  DisplayQuestElementInTome("QE08_dance", true)
end

-- The end of the story: the glade's and the stage's spirits speak, the festival is told, and a little later the
-- ending story is told over the village, which waits meanwhile. Its last page marks the game finished (the save is
-- then kept as it is, the statistics frozen) and shows the score (scripts/cinematic.lua). The festival's message
-- belongs to that moment: the story comes over it before the player need answer it, and the finished game's save
-- does not keep it, so a village continued after the end does not open on it again.
function F_end_game()
  SetCleanable("SO_star_crown", true)
  StartTalking("HermitFaery", 6)
  StartTalking("Muse", 6)
  DisplayInformation("Q08_festival_text", "backgrounds/dialog/vignette_fee", "Q08_moon_festival", 0, "", false)
  CreateTimer("T_end_game", 10, "F_end_game_finish")
  StartTimer("T_end_game")
end

-- A timer's end function answers whether it went well.
function F_end_game_finish()
  PauseGame(true)
  return DoModal("scripts/cinematic.lua", { story = "ending", page = 1 })
end

Quest{
  name = "Q08_moon_festival",
  gain_feerie = 100,
  callback_end = "F_end_game",
  description = "Q08_moon_festival_desc",
  prerequisites = { "Q05_first_feast", "Q07_moonlit_glade" },
  Check{ value_type = "food", level = 60 },
  Quest_Element{
    name = "QE08_dance",
    interaction = "LD_festival_ring",
    prerequisites = { "QE08_lanterns" },
    min_users = 3,
    max_users = 6,
    condition_begin = "Q08_EnoughDancers",
    gain_feerie = 30,
    description_done = "QE08_dance_done",
    Dance{ interaction = "LD_festival_ring", danceTime = 20, label = "act_dance" },
  },
  -- The lanterns are hung round after round until all are lit: the work wears the posts' source down, so that the
  -- percent the HUD shows and the posts' picture follow the work.
  Quest_Element{
    name = "QE08_lanterns",
    interaction = "LD_lantern_posts",
    loop = true,
    max_users = 3,
    see_x = -1450,
    see_y = 1200,
    callback_end = "Q08_LanternsLit",
    gain_feerie = 30,
    description_done = "QE08_lanterns_done",
    Fix{ interaction = "LD_lantern_posts", fix_factor = 1, fixTime = 4, XpImproved = 3, XpValue = 2, label = "act_fix" },
  },
}
