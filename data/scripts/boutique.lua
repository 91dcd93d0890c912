-- The shop: the shop scene on a black screen, in place of the world (the HUD's "boutique" button opens it). The
-- scene's objects take the pointer; the round button closes the shop.
return {
  type = "Window", name = "boutique", x = 0, y = 0, w = 1024, h = 768,
  { type = "ShopWindow", name = "shopwindow", x = 0, y = 0, w = 1024, h = 768 },
  { type = "Button", name = "close", x = 964, y = 20, w = 40, h = 40,
    images = { "buttons/dialog/close_up", "buttons/dialog/close_down", "buttons/dialog/close_uphover" },
    command = function() CloseWindow() end },
}
