-- The shop: the shop scene on a black screen, in place of the world (the HUD's "boutique" button opens it). The
-- scene's objects take the pointer; the round button, in the screen's top right corner, closes the shop.
return function()
  local W = GetScreenWidth()
  if W <= 0 then W = 1024 end
  local H = GetScreenHeight()
  if H <= 0 then H = 768 end
  return {
    type = "Window", name = "boutique", x = 0, y = 0, w = W, h = H,
    { type = "ShopWindow", name = "shopwindow", x = 0, y = 0, w = W, h = H },
    { type = "Button", name = "close", x = W - 60, y = 20, w = 40, h = 40,
      images = { "buttons/dialog/close_up", "buttons/dialog/close_down", "buttons/dialog/close_uphover" },
      command = function() CloseWindow() end },
  }
end
