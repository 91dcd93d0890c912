-- A page of the bestiary: the bee's picture, its title and what the village knows of it.
RunScript("scripts/tomepage.lua")
return TomePage("bestiary_page_07", "page_bestiary", BestiaryTurners("bestiary_page_07", {
  { type = "Image", name = "picture", x = 160, y = 200, w = 320, h = 320,
    texture = "backgrounds/tome_sommaire/bestiary/bestiary_page_07" },
  { type = "Text", name = "title", x = 540, y = 180, w = 400, h = 40, text = "bestiary_page_07_title", size = 26,
    color = { 0.3, 0.18, 0.08, 1 } },
  { type = "Text", name = "desc", x = 540, y = 240, w = 400, h = 360, text = "bestiary_page_07_desc", size = 16,
    color = { 0.2, 0.14, 0.1, 1 } },
}))
