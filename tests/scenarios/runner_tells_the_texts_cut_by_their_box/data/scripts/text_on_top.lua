-- A layer over the boxes whose one text fits.
return {
  type = "Window", name = "over", x = 0, y = 0, w = 300, h = 100,
  { type = "Text", name = "on_top", x = 0, y = 0, w = 300, h = 100, text = "Over the boxes", translate = false },
}
