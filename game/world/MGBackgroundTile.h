#ifndef GAME_WORLD_MGBACKGROUNDTILE_H
#define GAME_WORLD_MGBACKGROUNDTILE_H

#include "engine/render/HX2DRenderableObject.h"

// What the level's Tile{} says about a tile. Tiles are rebuilt by the level on every start: nothing is saved.
struct MGBackgroundTileData {
  str m_sImage;
  int m_iFrame = -1;  // -1: the picture at m_sImage; else that frame of the texture database named m_sImage
  int m_iColumn = 0;  // "positionX"
  int m_iRow = 0;     // "positionY"
  str m_sGraphFile;   // "path": the tile's walkable areas, when the file exists
};

class MGBackgroundTileDesc : public HX2DObjectDesc, public MGBackgroundTileData {};

// One picture of the map's 512-pixel grid, hung straight under the background's camera sprite. Its column and
// row place it; the world position of the object itself stays (0, 0). Tiles are built by the Tile{} constructor
// and never Created.
class MGBackgroundTile : public HX2DRenderableObject {
 public:
  static constexpr int kTileSize = 512;

  // Columns below -2 and rows below 1 all land on the first column or row.
  MGBackgroundTile(str sImage, const int& iColumn, const int& iRow, int iFrame);

  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGBackgroundTileDesc* pDesc);
  // The centre of the tile's picture under the camera.
  static TPoint GetPlace(int iColumn, int iRow);

  // The tile's name and id in the registry, given by the constructor before it registers the tile.
  void SetIdentity(const str& sName, ObjectID id);
  int GetColumn() const { return m_iColumn; }
  int GetRow() const { return m_iRow; }

 private:
  int m_iRow;
  int m_iColumn;
};

#endif // GAME_WORLD_MGBACKGROUNDTILE_H
