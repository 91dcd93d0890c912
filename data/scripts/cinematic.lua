-- One page of a picture story: a full-screen picture and its caption; a click anywhere (or "next") turns the page.
-- The story's pages are listed here; each page's layout is this script with the story and the page number:
--   SwapToModal("scripts/cinematic.lua", { story = "opening", page = 1 })
-- The first page starts the story's music, the last one stops it and goes on to what follows the story. The ending
-- is told over the finished village (the festival's end opens it): after its last page the game is marked finished,
-- saved with its statistics frozen, and the score is shown, whose close leads back to the menu.

local STORIES = {
  opening = { pages = 3, after = function() SwapToModal("scripts/mainmenu.lua") end },
  ending = { pages = 3, after = function()
    SetGameFinishedCinematic(true)
    SwapToModal("scripts/score.lua", { ending = true })
  end },
}

return function(args)
  args = args or {}
  local story = STORIES[args.story] or STORIES.opening
  local name = STORIES[args.story] and args.story or "opening"
  local page = math.max(1, math.min(story.pages, math.floor(tonumber(args.page) or 1)))
  local W = GetScreenWidth()
  if W <= 0 then W = 1024 end
  local H = GetScreenHeight()
  if H <= 0 then H = 768 end
  local picture = string.format("%s_%02d", name, page)
  return {
    type = "CinematicWindow", name = "cinematic", x = 0, y = 0, w = W, h = H,
    first = page == 1, last = page == story.pages, music = "sounds/cinematic",
    { type = "Image", name = "picture", x = math.floor((W - 1360) / 2), y = 0, w = 1360, h = 768,
      texture = "backgrounds/cinematic/" .. picture },
    { type = "Image", name = "caption_shade", x = 0, y = H - 120, w = W, h = 120, color = { 0, 0, 0, 0.55 } },
    { type = "Text", name = "caption", x = 60, y = H - 110, w = W - 260, h = 100, text = "cinematic_" .. picture,
      size = 20, flags = 4, color = { 0.96, 0.93, 0.85, 1 } },
    { type = "Button", name = "next", x = W - 190, y = H - 84, w = 150, h = 48, text = "next", size = 20,
      color = { 0.96, 0.93, 0.85, 1 },
      images = { "buttons/dialog/button_medium_green_up", "buttons/dialog/button_medium_green_down",
                 "buttons/dialog/button_medium_green_uphover" },
      command = function()
        if page < story.pages then
          SwapToModal("scripts/cinematic.lua", { story = name, page = page + 1 })
        else
          story.after()
        end
      end },
  }
end
