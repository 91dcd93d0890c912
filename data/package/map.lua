-- The map of Fernhollow: the ground the village stands on, and where its folk may walk. The loading runs this file
-- before package/main.lua and then builds the world's spatial index over these tiles and the bounds CheckTiles
-- sets, so the map is built here, not with the level design (which is placed in that index).
--
-- The world painting (art/backgrounds/tiles/t.tiles.svg) is cut into pictures of 512 x 512,
-- "backgrounds/tiles/t_<column>_<row>", columns -2 to 5 and rows 0 to 4: tile (-2, 0) is centred on (-1744, -44),
-- each column 512 further east, each row 512 further south. The walkable areas are laid out on a coarser grid of
-- 800 x 600 (tile (0, 0) centred on the map origin); the tiles of columns -2 to 1 and rows 1 and 2 carry them,
-- "backgrounds/graph/g_<column>_<row>.xml", written by tools/make_village_graph.py (with the bridge's deck, below).

local function IsWalkableTile(iColumn, iRow)
  return iColumn >= -2 and iColumn <= 1 and iRow >= 1 and iRow <= 2
end

for iRow = 0, 4 do
  for iColumn = -2, 5 do
    local tTile = {
      image = string.format("backgrounds/tiles/t_%d_%d", iColumn, iRow),
      frame_number = -1,
      positionX = iColumn,
      positionY = iRow,
    }
    if IsWalkableTile(iColumn, iRow) then
      tTile.path = string.format("backgrounds/graph/g_%d_%d.xml", iColumn, iRow)
    end
    Tile(tTile)
  end
end

-- The map's bounds and the camera's limits, now that every tile is down.
CheckTiles()

-- The bridge over the river is broken when the game starts, and nobody walks across a broken bridge: its deck is
-- walkable ground of its own ("backgrounds/graph/g_bridge.xml"), laid as a tile of its own once the villagers have
-- mended it (Q03_mend_bridge), which joins the two banks. That tile's place (column -1, row -1) is no picture
-- tile's; it is laid after the world's index was made, so its picture (the mended deck's) is never drawn.
local BRIDGE_DECK_TILE = "TILE_-1-1"

function LayBridgeDeck()
  if not IsFreeObjectName(BRIDGE_DECK_TILE) then return end
  Tile{ image = "backgrounds/decor/bridge_fixed", frame_number = -1, path = "backgrounds/graph/g_bridge.xml",
    positionX = -1, positionY = -1 }
end

-- Where frightened or idle villagers run to: east of the river, west and east of the green.
FleePositions{
  left_positions = { { -300, 800 }, { -250, 1000 }, { -450, 900 } },
  right_positions = { { 300, 1060 }, { 600, 900 }, { 900, 1000 } },
}
