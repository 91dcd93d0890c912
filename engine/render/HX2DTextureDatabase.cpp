#include "engine/render/HX2DTextureDatabase.h"

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "sdk/gfx/TAnimatedSprite.h"
#include "sdk/gfx/TAnimatedTexture.h"
#include "sdk/script/TLuaTable.h"

HX2DTextureDatabase::HX2DTextureDatabase() : m_pSprite(TAnimatedSprite::Create(0)) {}

ErrorCodeID HX2DTextureDatabase::LoadFromLua(TLuaTable* pTable, HX2DTextureDatabaseDesc* pDesc) {
  str sPack = pTable->GetString("texture_pack", "");
  HX2DObject::LoadFromLua(pTable, pDesc, sPack, HX2DObjectManager::GetAvailableID(Class::HX2D_TEXTURE_DATABASE));
  pDesc->m_sTexturePack = sPack;
  pDesc->m_iLayer = lw::ClampToInt(pTable->GetNumber("layer", 0));
  return 0;
}

ErrorCodeID HX2DTextureDatabase::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CALL(HX2DObject::Create( pDesc ));
  const HX2DTextureDatabaseDesc* pDatabaseDesc = dynamic_cast<const HX2DTextureDatabaseDesc*>(pDesc);
  HX2D_CHECK(pDatabaseDesc != NULL, ERROR_WRONG_TYPE);
  std::shared_ptr<TAnimatedTexture> pTexture = TAnimatedTexture::Get(pDatabaseDesc->m_sTexturePack, "", "");
  HX2D_CHECK(pTexture != NULL, ERROR_NULL_POINTER);
  m_pSprite->SetTexture(pTexture);
  m_pSprite->SetLayer(pDatabaseDesc->m_iLayer);
  HX2D_CALL(HX2DObjectManager::RegisterObjectWithID( this ));
  return 0;
}
