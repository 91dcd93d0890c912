-- Texts in boxes of every kind for the runner's check: one for each way a box keeps its text whole or cuts it.
local function Box(name, text, w, h, extra)
  local window = { type = "Text", name = name, x = 20, y = 20, w = w, h = h, text = text, translate = false,
                   size = 16 }
  for k, v in pairs(extra or {}) do window[k] = v end
  return window
end

return {
  type = "Window", name = "boxes", x = 0, y = 0, w = 1024, h = 768,
  Box("fits", "Oak", 200, 40),
  Box("fits_on_two_lines", "Oak and ash", 60, 60),
  Box("too_wide", "Unbreakableword", 40, 40),
  Box("too_many_lines", "one two three four five six", 60, 20),
  Box("below_its_feet", "Oak", 200, 10),
  Box("empty", "", 0, 0),
  Box("faded_out", "Unbreakableword", 40, 40, { alpha = 0 }),
  { type = "Window", name = "hidden_frame", x = 0, y = 0, w = 100, h = 100, visible = false,
    Box("in_a_hidden_frame", "Unbreakableword", 40, 40),
  },
  Box("hidden", "Unbreakableword", 40, 40, { visible = false }),
}
