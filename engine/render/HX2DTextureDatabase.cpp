/*
 * Turns a Lua description into a registered object whose animated sprite holds a pack's texture.
 * LoadFromLua fills the description, then Create loads the texture by the pack path and hands it
 * to the sprite made in the constructor. GetSprite therefore returns a sprite without this texture
 * until Create has run.
 */
#include "engine/render/HX2DTextureDatabase.h"

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/core/HX2DObjectManager.h"
#include "sdk/gfx/TAnimatedSprite.h"
#include "sdk/gfx/TAnimatedTexture.h"

namespace {

const HX2DField<HX2DTextureDatabaseData> kTextureDatabaseFields[] = {
    {"texture_pack", &HX2DTextureDatabaseData::m_sTexturePack, "", HX2DFieldFlags::LOAD_ONLY},
    {"layer", &HX2DTextureDatabaseData::m_iLayer, 0, HX2DFieldFlags::LOAD_ONLY},
};

} // namespace

HX2DTextureDatabase::HX2DTextureDatabase() : m_pSprite(TAnimatedSprite::Create(0)) {}

ErrorCodeID HX2DTextureDatabase::LoadFromLua(TLuaTable* pTable, HX2DTextureDatabaseDesc* pDesc) {
  // The pack's path is the default name, so the name and id are read between the two fields.
  HX2DLoadFields(pTable, *pDesc, kTextureDatabaseFields, {"texture_pack"});
  HX2DObject::LoadFromLua(pTable, pDesc, pDesc->m_sTexturePack,
                          HX2DObjectManager::GetAvailableID(Class::HX2D_TEXTURE_DATABASE));
  HX2DLoadFields(pTable, *pDesc, kTextureDatabaseFields, {"layer"});
  return 0;
}

ErrorCodeID HX2DTextureDatabase::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CALL(HX2DObject::Create( pDesc ));
  HX2D_OWN_DESC(const HX2DTextureDatabaseDesc, pDatabaseDesc, pDesc);
  std::shared_ptr<TAnimatedTexture> pTexture = TAnimatedTexture::Get(pDatabaseDesc->m_sTexturePack, "", "");
  // Checked before the sprite takes the texture, so a missing pack is reported as
  // ERROR_NULL_POINTER.
  HX2D_CHECK(pTexture != NULL, ERROR_NULL_POINTER);
  m_pSprite->SetTexture(pTexture);
  m_pSprite->SetLayer(pDatabaseDesc->m_iLayer);
  // Registration comes last, so lookups through the manager find the database with its texture and
  // layer already set.
  HX2D_CALL(HX2DObjectManager::RegisterObjectWithID( this ));
  return 0;
}
