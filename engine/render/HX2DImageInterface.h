#ifndef ENGINE_RENDER_HX2DIMAGEINTERFACE_H
#define ENGINE_RENDER_HX2DIMAGEINTERFACE_H

#include <memory>

#include "engine/core/HX2DErrorCodes.h"
#include "sdk/core/Types.h"
#include "sdk/gfx/DrawMath.h"

class HX2DFile;
class TSprite;

// What a world object shows: a still picture or an animation, each wrapping one platform sprite.
class HX2DImageInterface {
 public:
  virtual ~HX2DImageInterface() = default;

  virtual void Draw(TDrawSpec spec, int iDepth) = 0;
  virtual bool HitTest(const TPoint& point, const TDrawSpec& spec, int iAlphaTest) = 0;
  virtual void SetVisible(const bool& bVisible) = 0;
  virtual bool IsVisible() = 0;
  virtual void SetAlpha(const float& fAlpha) = 0;
  virtual float GetAlpha() = 0;
  virtual void SetPosition(const int& x, const int& y) = 0;
  virtual void SetPosition(const float& x, const float& y) = 0;
  virtual void SetPosition(const TVec2& position) = 0;
  virtual void SetPosition(const TPoint& position) = 0;
  virtual TVec2 GetPosition() = 0;
  virtual void AttachTo(std::shared_ptr<TSprite> pParent) = 0;
  virtual int GetWidth() = 0;
  virtual int GetHeight() = 0;
  virtual TPoint GetTextureInternalSize() = 0;
  // By reference: the rendering list asks for it several times per object and frame.
  virtual const std::shared_ptr<TSprite>& GetSprite() = 0;
  // In the coordinates of the sprite's parent.
  virtual TRect GetRect() = 0;
  // Images keep nothing of their own in a save.
  virtual ErrorCodeID Save(HX2DFile* pFile) { return 0; }
};

// The operations both images do the same way on their sprite. The sprite leaves the scene with the image:
// a parent that still held it would go on drawing a picture nobody owns.
class HX2DSpriteImage : public HX2DImageInterface {
 public:
  ~HX2DSpriteImage() override;

  void SetVisible(const bool& bVisible) override;
  bool IsVisible() override;
  void SetAlpha(const float& fAlpha) override;
  float GetAlpha() override;
  void SetPosition(const int& x, const int& y) override;
  void SetPosition(const float& x, const float& y) override;
  void SetPosition(const TVec2& position) override;
  void SetPosition(const TPoint& position) override;
  TVec2 GetPosition() override;
  void AttachTo(std::shared_ptr<TSprite> pParent) override;
  TPoint GetTextureInternalSize() override;
  const std::shared_ptr<TSprite>& GetSprite() override { return m_pBaseSprite; }

 protected:
  explicit HX2DSpriteImage(std::shared_ptr<TSprite> pSprite) : m_pBaseSprite(std::move(pSprite)) {}

 private:
  std::shared_ptr<TSprite> m_pBaseSprite;
};

#endif // ENGINE_RENDER_HX2DIMAGEINTERFACE_H
