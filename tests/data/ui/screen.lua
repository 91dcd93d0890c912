-- A first screen for the window tests: a backdrop and a button that opens the dialog.
return { type = "Window", name = "screen",
  { type = "Image", name = "backdrop", color = { 0.18, 0.3, 0.22, 1 } },
  { type = "Image", name = "open_face", x = 40, y = 40, w = 180, h = 44, color = { 0.36, 0.5, 0.26, 1 } },
  { type = "Button", name = "open", x = 40, y = 40, w = 180, h = 44, text = "options", size = 20,
    color = { 1, 1, 1, 1 }, command = "DoModal('user:ui/dialog.lua')" },
}
