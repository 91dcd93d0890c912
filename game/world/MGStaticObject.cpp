#include "game/world/MGStaticObject.h"

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/render/HX2DImage.h"
#include "game/core/MGGameHooks.h"
#include "game/world/MGBackground.h"
#include "sdk/gfx/TSprite.h"

namespace {

// Read from the level's description only: a save keeps the renderable lines alone.
const HX2DField<MGDecorImageData> kDecorImageFields[] = {
    {"image", &MGDecorImageData::m_sTextureFileName, "", HX2DFieldFlags::LOAD_ONLY},
    {"frame_number", &MGDecorImageData::m_iFrame, -1, HX2DFieldFlags::LOAD_ONLY},
    {"layer", &MGDecorImageData::m_iLayer, Layer::FLOOR, HX2DFieldFlags::LOAD_ONLY},
    {"ref_point_y", &MGDecorImageData::m_vRefPoint, HX2DAxis::Y, HX2DFieldFlags::LOAD_ONLY},
    {"ref_point_x", &MGDecorImageData::m_vRefPoint, HX2DAxis::X, HX2DFieldFlags::LOAD_ONLY},
    {"use_ref_point_x", &MGDecorImageData::m_bUseRefPointX, false, HX2DFieldFlags::LOAD_ONLY},
    {"use_ref_point_y", &MGDecorImageData::m_bUseRefPointY, false, HX2DFieldFlags::LOAD_ONLY},
};

const HX2DField<MGStaticObjectData> kStaticObjectFields[] = {
    {"HUD_name", &MGStaticObjectData::m_sHUDName, "", HX2DFieldFlags::LOAD_ONLY},
};

} // namespace

MGStaticObject::MGStaticObject() { m_pImageInterface = new HX2DImage(); }

HX2DImage* MGStaticObject::GetStaticImage() const { return static_cast<HX2DImage*>(m_pImageInterface); }

ErrorCodeID MGStaticObject::LoadImageFromLua(TLuaTable* pTable, MGDecorImageData* pDesc) {
  HX2DLoadFields(pTable, *pDesc, kDecorImageFields);
  HX2D_CHECK(pDesc->m_sTextureFileName != "", ERROR_MISSING_PARAMETER);
  return 0;
}

ErrorCodeID MGStaticObject::LoadFromLua(TLuaTable* pTable, MGStaticObjectDesc* pDesc) {
  // The image is this loader's own first key: its report stands for this call, with no line for the helper.
  if (LoadImageFromLua(pTable, pDesc) != 0) return 1;
  HX2DLoadFields(pTable, *pDesc, kStaticObjectFields);
  return 0;
}

void MGStaticObject::SetUpImage(HX2DImage* pImage, const MGDecorImageData& data) {
  static_cast<void>(pImage->SetTexture(data.m_sTextureFileName, data.m_iFrame));
  std::shared_ptr<TSprite> pSprite = pImage->GetSprite();
  pSprite->SetLayer(data.m_iLayer);
  // A database frame is placed by its database: only a plain texture takes an anchor of its own.
  if (data.m_iFrame == -1 && (data.m_bUseRefPointX || data.m_bUseRefPointY)) {
    TVec2 vRefPoint = data.m_vRefPoint;
    if (!data.m_bUseRefPointX) vRefPoint.x = pImage->GetWidth() * 0.5f;
    if (!data.m_bUseRefPointY) vRefPoint.y = pImage->GetHeight() * 0.5f;
    pSprite->GetSpec().SetRefPoint(vRefPoint);
  }
}

ErrorCodeID MGStaticObject::EnterWorld(HX2DRenderableObject* pObject) {
  MGIGame* pGame = MGIGame::Get();
  HX2DRenderableObject::QuadTree* pQuadTree = pGame ? pGame->GetQuadTree() : nullptr;
  HX2D_CHECK(pQuadTree != NULL, ERROR_NULL_POINTER);
  MGBackground* pBackground = MGBackground::GetInstance();
  HX2D_CHECK(pBackground != NULL && pBackground->GetRootSprite() != NULL, ERROR_NULL_POINTER);
  // From the root, an object placed outside the world is remembered there and indexed once it moves in (a fog
  // drifting over the edge, a script moving it), instead of being lost to the rendering list for good.
  pQuadTree->Reinsert(pObject);
  pBackground->GetRootSprite()->AddChild(pObject->GetImage()->GetSprite());
  return 0;
}

ErrorCodeID MGStaticObject::Create(const HX2DObjectDesc* pDesc) {
  HX2D_OWN_DESC(const MGStaticObjectDesc, pStaticDesc, pDesc);
  SetUpImage(GetStaticImage(), *pStaticDesc);
  HX2D_CALL(HX2DRenderableObject::Create( pDesc ));
  static_cast<MGDecorImageData&>(*this) = *pStaticDesc;
  static_cast<MGStaticObjectData&>(*this) = *pStaticDesc;
  HX2D_CALL(EnterWorld( this ));
  return 0;
}

ErrorCodeID MGStaticObject::Description(HX2DObjectDesc* pDesc) {
  HX2D_OWN_DESC(MGStaticObjectDesc, pStaticDesc, pDesc);
  HX2D_CALL(HX2DRenderableObject::Description( pDesc ));
  static_cast<MGDecorImageData&>(*pStaticDesc) = *this;
  static_cast<MGStaticObjectData&>(*pStaticDesc) = *this;
  return 0;
}

ErrorCodeID MGStaticObject::Save(HX2DFile* pFile) {
  HX2D_CALL(HX2DRenderableObject::Save( pFile ));
  return 0;
}
