-- The tome's collection page: one card of the page for each collection (the moon's, the old tree's and the wind's
-- curios on the left page, the faery stones on the right), titled with its name, a slot for each of its pieces with
-- the piece's name under it. A piece brought in shows in its slot; one still to find shows as a shadow of itself,
-- a hint of what to look for. A piece collected since the last visit flashes once (the slot bears its name).
RunScript("scripts/tomepage.lua")

local DARK = { 0.17, 0.13, 0.2, 1 }
local SLOT = 72
local PIECE = 40

-- Each card as the page's picture draws it (398 x 150, its coloured edge 10 wide at the left), with its pieces.
local CARDS = {
  { x = 80, y = 170, title = "Q_Collection_Lune", pieces = { "LD_Stone_lune_pebble", "LD_Stone_lune_mothwing" } },
  { x = 80, y = 350, title = "Q_Collection_Ent", pieces = { "LD_Stone_ent_acorncap", "LD_Stone_ent_barkscroll" } },
  { x = 80, y = 530, title = "Q_Collection_Vent", pieces = { "LD_Stone_vent_feather", "LD_Stone_vent_dandelion" } },
  { x = 546, y = 170, title = "Q_Stone_Faery",
    pieces = { "LD_Stone_faery_1", "LD_Stone_faery_2", "LD_Stone_faery_3" } },
}
local CARD_W, EDGE = 398, 24

-- The picture of a piece is the collectible's own: "LD_Stone_lune_pebble" is "backgrounds/collectibles/lune_pebble".
local function Picture(sPiece)
  return "backgrounds/collectibles/" .. sPiece:gsub("^LD_Stone_", "")
end

local function Collected(sPiece)
  return IsCollectionObjectVisible ~= nil and IsCollectionObjectVisible(sPiece, "yes") == "yes"
end

local tChildren = {}
for _, card in ipairs(CARDS) do
  table.insert(tChildren, { type = "Text", name = card.title, x = card.x + EDGE, y = card.y + 8, w = CARD_W - EDGE - 12,
                            h = 22, text = card.title, size = 15, flags = 4, color = DARK })
  -- The pieces share the card's width beyond its edge, each in the middle of its share.
  local iShare = (CARD_W - EDGE) / #card.pieces
  for i, sPiece in ipairs(card.pieces) do
    local iCentre = math.floor(card.x + EDGE + iShare * (i - 0.5))
    local iSlotX, iSlotY = iCentre - SLOT / 2, card.y + 34
    table.insert(tChildren, { type = "Image", name = sPiece, x = iSlotX, y = iSlotY, w = SLOT, h = SLOT,
                              texture = "backgrounds/tome_sommaire/collection_slot" })
    local tPiece = { type = "Image", name = sPiece .. "_picture", x = iCentre - PIECE / 2,
                     y = iSlotY + (SLOT - PIECE) / 2, w = PIECE, h = PIECE, texture = Picture(sPiece) }
    if not Collected(sPiece) then
      tPiece.color = DARK
      tPiece.alpha = 0.35
    end
    table.insert(tChildren, tPiece)
    local iCaptionW = math.min(math.floor(iShare) - 6, 150)
    table.insert(tChildren, { type = "Text", name = sPiece .. "_name", x = iCentre - math.floor(iCaptionW / 2),
                              y = iSlotY + SLOT + 2, w = iCaptionW, h = 36, text = sPiece, size = 12, flags = 1,
                              color = DARK })
  end
end
return TomePage("collection", "page_collection", tChildren)
