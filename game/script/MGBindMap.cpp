// The map's Lua globals: the level script builds the background tiles (each with its walkable areas) and loads the
// texture packs, checks the tiles, and gives the villagers the places they flee to; any script may glide the view.
#include "game/script/MGBindMap.h"

#include <cmath>
#include <memory>
#include <new>
#include <set>
#include <utility>
#include <vector>

#include "engine/render/HX2DTextureDatabase.h"
#include "game/ai/graph/MGGraph.h"
#include "game/core/MGBackground.h"
#include "game/core/MGBackgroundTile.h"
#include "game/core/MGHost.h"
#include "game/script/MGLuaConstructor.h"
#include "game/script/MGLuaGlobals.h"
#include "game/world/MGCharacter.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/storage/TFile.h"
#include "sdk/storage/TXmlNode.h"

namespace {

// The tile's part of the walkable areas: the "graph" element under the root of the file, placed at the tile's
// column and row of the 800 x 600 grid.
ErrorCodeID AddTileGraph(const str& sFile, int iPositionX, int iPositionY) {
  MGGraph* pGraph = MGGraph::GetInstance();
  HX2D_CHECK(pGraph != NULL, ERROR_NULL_POINTER);
  TXmlNode document;
  str sParseError;
  if (!TXmlNode::ParseFile(sFile, document, &sParseError)) {
    str sWarning = lw::Format("the walkable areas \"%s\" cannot be read: %s", sFile.c_str(), sParseError.c_str());
    HX2D_WARNING(sWarning.c_str());
  }
  std::vector<TXmlNode> roots = document.GetChildren();
  TXmlNode graph = roots.empty() ? TXmlNode() : roots.front().GetChild("graph");
  ErrorCodeID result = pGraph->AddPaths(&graph, TPoint(iPositionX, iPositionY));
  if (HX2DReport(result, "MGGraph::GetInstance()->AddPaths( pNode->GetChild( \"graph\" ), TPoint( iPositionX, iPositionY ) )",
                 __LINE__, __FILE__) != 0)
    return 1;
  return 0;
}

// Tile{ image, frame_number, path, positionX, positionY }. A failure leaves no tile behind; the walkable areas of
// a tile that then fails to register stay loaded.
ErrorCodeID BuildTile(TLuaTable* pTable) {
  HX2D_CHECK(MGBackground::GetInstance() != NULL, ERROR_NULL_POINTER);
  MGBackgroundTileDesc desc;
  MGBackgroundTile::LoadFromLua(pTable, &desc);
  std::unique_ptr<MGBackgroundTile> pTile(
      new (std::nothrow) MGBackgroundTile(desc.m_sImage, desc.m_iColumn, desc.m_iRow, desc.m_iFrame));
  HX2D_CHECK(pTile != nullptr, ERROR_NULL_POINTER);
  // No file, no walkable area: the tile is only a picture.
  if (!desc.m_sGraphFile.empty() && TFile::Exists(desc.m_sGraphFile))
    HX2D_CALL(AddTileGraph( desc.m_sGraphFile, desc.m_iColumn, desc.m_iRow ));
  // No separator: column 1, row 23 and column 12, row 3 share a name (the second tile then fails to register);
  // a map whose columns and rows stay within -9..9 never meets it.
  str sName = lw::Format("TILE_%d%d", desc.m_iColumn, desc.m_iRow);
  ObjectID TileID = HX2DObjectManager::GetAvailableID(Class::MG_BACKGROUND_TILE);
  HX2D_CHECK(TileID != INVALID_OBJECT_ID, ERROR_WRONG_VALUE);
  pTile->SetIdentity(sName, TileID);
  HX2D_CALL(HX2DObjectManager::RegisterObjectWithID( pTile.get() ));
  pTile.release();
  return 0;
}
int Tile(TLuaTable* pTable) { return MGFinishConstructor(BuildTile(pTable)); }

// TextureDatabase{ texture_pack, layer }: the database registers itself once its pack is loaded.
ErrorCodeID BuildTextureDatabase(TLuaTable* pTable) {
  std::unique_ptr<HX2DTextureDatabase> pDatabase(new (std::nothrow) HX2DTextureDatabase());
  HX2D_CHECK(pDatabase != nullptr, ERROR_NULL_POINTER);
  HX2DTextureDatabaseDesc desc;
  HX2DTextureDatabase::LoadFromLua(pTable, &desc);
  HX2D_CALL(pDatabase->Create( &desc ));
  pDatabase.release();
  return 0;
}
int TextureDatabase(TLuaTable* pTable) { return MGFinishConstructor(BuildTextureDatabase(pTable)); }

// Appends the points { x, y } of the list under sKey, in table order. An entry that is not a point is skipped
// with a warning: a villager must never be sent to a place that is not a number.
void AppendFleePositions(const TLuaTable& table, const char* sKey, std::vector<TVec2>& vPositions) {
  std::unique_ptr<TLuaTable> pList(table.GetTable(sKey));
  if (!pList) return;
  TLuaObjectWrapper* pIter = nullptr;
  while (TLuaObjectWrapper* pValue = pList->GetNext(&pIter)) {
    std::unique_ptr<TLuaObjectWrapper> pHeld(pValue);
    TLuaTable point(*pValue);
    double dX = point.GetNumber(1, 0), dY = point.GetNumber(2, 0);
    if (!point.IsTable() || !std::isfinite(dX) || !std::isfinite(dY)) {
      str sWarning = lw::Format("FleePositions: an entry of %s is not a point { x, y }; it is left out", sKey);
      HX2D_WARNING(sWarning.c_str());
      continue;
    }
    vPositions.emplace_back(LuaNumberToFloat(dX), LuaNumberToFloat(dY));
  }
}

// FleePositions{ left_positions = { { x, y }, ... }, right_positions = { ... } }: adds to the two lists.
int FleePositions(TLuaTable* pTable) {
  if (pTable) {
    AppendFleePositions(*pTable, "left_positions", MGCharacter::sm_vLeftFleePositions);
    AppendFleePositions(*pTable, "right_positions", MGCharacter::sm_vRightFleePositions);
  }
  return 0;
}

// Every tile on its own place of the grid, then the world's bounds: the same whatever the tiles are.
ErrorCodeID CheckTileGrid() {
  MGBackground* pBackground = MGBackground::GetInstance();
  HX2D_CHECK(pBackground != NULL, ERROR_NULL_POINTER);
  std::set<std::pair<int, int>> sPlaces;
  for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_BACKGROUND_TILE)) {
    auto* pTile = dynamic_cast<MGBackgroundTile*>(entry.second);
    if (!pTile) continue;
    if (!sPlaces.insert(std::make_pair(pTile->GetRow(), pTile->GetColumn())).second) {
      return HX2DReport(ERROR_DUPLICATE_ELEMENT,
                        "(*itSearchPosition).first != iRowNumber || (*itSearchPosition).second != iColumnNumber",
                        __LINE__, __FILE__);
    }
  }
  pBackground->SetBounds(-1744.f, 1744.f, -44.f, 1756.f);
  return 0;
}
void CheckTiles() {
  if (CheckTileGrid() != 0) MGHost::Get()->SetGameWindowError();
}

// Bound to the background of the game running when called: after the game has gone it only warns. The numbers
// come as the script gave them, so that the background refuses a point or a speed that is not a number.
void MoveCamera(double dX, double dY, double dSpeed, str sCallback) {
  MGBackground* pBackground = MGBackground::GetInstance();
  if (!pBackground) {
    HX2D_WARNING("MoveCamera: no game is running, the call does nothing");
    return;
  }
  pBackground->MoveCamera(LuaNumberToFloatKeepingNaN(dX), LuaNumberToFloatKeepingNaN(dY),
                          LuaNumberToFloatKeepingNaN(dSpeed), sCallback);
}

const MGLuaGlobal<> kGlobals[] = {
    {"Tile", MGLuaFunction<&Tile>},
    {"TextureDatabase", MGLuaFunction<&TextureDatabase>},
    {"FleePositions", MGLuaFunction<&FleePositions>},
    {"CheckTiles", MGLuaFunction<&CheckTiles>},
    {"MoveCamera", MGLuaFunction<&MoveCamera>},
};

} // namespace

ErrorCodeID MGRegisterMapGlobals(lua_State* L) { return MGRegisterGlobals(L, kGlobals); }
