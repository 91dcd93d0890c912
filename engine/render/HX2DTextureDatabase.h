#ifndef ENGINE_RENDER_HX2DTEXTUREDATABASE_H
#define ENGINE_RENDER_HX2DTEXTUREDATABASE_H

#include <memory>

#include "engine/core/HX2DObject.h"

class TAnimatedSprite;

// What a texture database reads from its description; it saves nothing of its own.
struct HX2DTextureDatabaseData {
  str m_sTexturePack;
  int m_iLayer = 0;
};

class HX2DTextureDatabaseDesc : public HX2DObjectDesc, public HX2DTextureDatabaseData {};

// A texture pack: one animated texture of many frames, registered under the pack's path so that any HX2DImage
// can show one of its frames (HX2DImage::SetTexture (path, frame)).
class HX2DTextureDatabase : public HX2DObject {
 public:
  HX2DTextureDatabase();

  // Reads "texture_pack" (also the default name), "layer"; the id defaults to the class's next free one.
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, HX2DTextureDatabaseDesc* pDesc);
  // Loads the pack and registers the database with the object manager.
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;

  const std::shared_ptr<TAnimatedSprite>& GetSprite() const { return m_pSprite; }

 private:
  std::shared_ptr<TAnimatedSprite> m_pSprite;
};

#endif // ENGINE_RENDER_HX2DTEXTUREDATABASE_H
