-- The tome's collection page: a slot for each piece of the three collections and the faery stones; a piece
-- collected since the last visit flashes once.
RunScript("scripts/tomepage.lua")
local PIECES = { "LD_Stone_lune_pebble", "LD_Stone_lune_mothwing", "LD_Stone_ent_acorncap", "LD_Stone_ent_barkscroll",
                 "LD_Stone_vent_feather", "LD_Stone_vent_dandelion", "LD_Stone_faery_1", "LD_Stone_faery_2",
                 "LD_Stone_faery_3" }
local tSlots = {}
for i, sPiece in ipairs(PIECES) do
  local iX, iY = 200 + ((i - 1) % 3) * 220, 200 + math.floor((i - 1) / 3) * 150
  table.insert(tSlots, { type = "Image", name = sPiece, x = iX, y = iY, w = 72, h = 72,
                         texture = "backgrounds/tome_sommaire/collection_slot" })
end
return TomePage("collection", "page_collection", tSlots)
