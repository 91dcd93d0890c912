#ifndef ENGINE_RENDER_HX2DIMAGE_H
#define ENGINE_RENDER_HX2DIMAGE_H

#include <memory>

#include "engine/render/HX2DImageInterface.h"
#include "sdk/gfx/TSprite.h"

class HX2DTextureDatabase;
class TAnimatedSprite;
class TTexture;

// A still picture: a texture of its own, or one frame of a texture database. Once it shows a database frame it
// keeps doing so, even if a plain texture is set later (that texture only goes to the sprite).
class HX2DImage : public HX2DSpriteImage {
 public:
  HX2DImage();

  // Whole-pixel placement: the translation is truncated toward zero, so still pictures never blur.
  void Draw(TDrawSpec spec, int iDepth) override;
  bool HitTest(const TPoint& point, const TDrawSpec& spec, int iAlphaTest) override;
  TRect GetRect() override;
  int GetWidth() override;
  int GetHeight() override;

  // Frame -1: the picture at path. Any other frame: that frame of the texture database registered under the
  // name path.
  ErrorCodeID SetTexture(str sPath, int iFrame);
  ErrorCodeID SetTexture(std::shared_ptr<TTexture> pRef);

  HX2DTextureDatabase* GetTextureDatabase() const { return m_pTextureDatabase; }
  int GetFrame() const { return m_iFrame; }

 private:
  // The database's sprite switched to this image's frame; null when the image shows no database frame, or the
  // database has gone since (then nothing is drawn rather than freed memory).
  std::shared_ptr<TAnimatedSprite> DatabaseSprite();

  std::shared_ptr<TSprite> m_pSprite;
  HX2DTextureDatabase* m_pTextureDatabase = nullptr;
  std::weak_ptr<TAnimatedSprite> m_pDatabaseSprite;
  int m_iFrame = -1;
};

#endif // ENGINE_RENDER_HX2DIMAGE_H
