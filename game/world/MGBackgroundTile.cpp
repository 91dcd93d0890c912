#include "game/world/MGBackgroundTile.h"

#include <cstdint>

#include "engine/core/HX2DField.h"
#include "engine/render/HX2DImage.h"
#include "game/world/MGBackground.h"

namespace {

const HX2DField<MGBackgroundTileData> kBackgroundTileFields[] = {
    {"image", &MGBackgroundTileData::m_sImage, "", HX2DFieldFlags::LOAD_ONLY},
    {"frame_number", &MGBackgroundTileData::m_iFrame, -1, HX2DFieldFlags::LOAD_ONLY},
    {"path", &MGBackgroundTileData::m_sGraphFile, "", HX2DFieldFlags::LOAD_ONLY},
    {"positionX", &MGBackgroundTileData::m_iColumn, 0, HX2DFieldFlags::LOAD_ONLY},
    {"positionY", &MGBackgroundTileData::m_iRow, 0, HX2DFieldFlags::LOAD_ONLY},
};

} // namespace

MGBackgroundTile::MGBackgroundTile(str sImage, const int& iColumn, const int& iRow, int iFrame)
    : m_iRow(iRow), m_iColumn(iColumn) {
  auto* pImage = new HX2DImage();
  m_pImageInterface = pImage;
  // A missing picture is reported by the image; the tile stays, without a picture, and keeps its walkable areas.
  pImage->SetTexture(sImage, iFrame);
  TPoint place = GetPlace(iColumn, iRow);
  pImage->SetPosition(place.x, place.y);
  if (MGBackground* pBackground = MGBackground::GetInstance()) pBackground->AddChild(this);
}

ErrorCodeID MGBackgroundTile::LoadFromLua(TLuaTable* pTable, MGBackgroundTileDesc* pDesc) {
  HX2DLoadFields(pTable, *pDesc, kBackgroundTileFields);
  return 0;
}

TPoint MGBackgroundTile::GetPlace(int iColumn, int iRow) {
  // In 64 bits: a column or row from a script may be anywhere in the int range.
  int64_t x = (iColumn > -2 ? (static_cast<int64_t>(iColumn) + 2) * kTileSize : 0) - 1744;
  int64_t y = (iRow > 0 ? static_cast<int64_t>(iRow) * kTileSize : 0) - 44;
  return TPoint(lw::ClampToInt(static_cast<double>(x)), lw::ClampToInt(static_cast<double>(y)));
}

void MGBackgroundTile::SetIdentity(const str& sName, ObjectID id) {
  m_sName = sName;
  m_ObjectID = id;
}
