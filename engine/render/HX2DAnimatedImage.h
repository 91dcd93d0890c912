#ifndef ENGINE_RENDER_HX2DANIMATEDIMAGE_H
#define ENGINE_RENDER_HX2DANIMATEDIMAGE_H

#include <memory>

#include "engine/render/HX2DImageInterface.h"

class TAnimatedSprite;
class TAnimatedTexture;

// An animation played by a Lua script in the sprite's own globals. The image steers the script through "gDelay"
// (ms per frame), "gNbFrames" and the function "GetTimeFactor" (speed x base delay); the script's entry is
// "DoAnim". A base delay and a speed factor let owners slow, speed up or pause it without touching the script.
class HX2DAnimatedImage : public HX2DSpriteImage {
 public:
  HX2DAnimatedImage();
  ~HX2DAnimatedImage() override;

  // No rounding to whole pixels: animations move smoothly.
  void Draw(TDrawSpec spec, int iDepth) override;
  bool HitTest(const TPoint& point, const TDrawSpec& spec, int iAlphaTest) override;
  TRect GetRect() override;
  int GetWidth() override;
  int GetHeight() override;

  // The texture with its own animation script; m_fDelay becomes the script's "gDelay".
  ErrorCodeID SetTexture(std::shared_ptr<TAnimatedTexture> pTexture);
  // The texture, then sScript (when not empty) run in the sprite's state; the delay is left alone.
  ErrorCodeID SetTextureWithScript(std::shared_ptr<TAnimatedTexture> pTexture, const str& sScript);
  // The "gDelay" a script sets (0 counts as 67); 1.0 when the script cannot run.
  float GetScriptDelay(const str& sScriptName);
  // 0 pauses; any other value plays at m_fDelay / fSpeed ms per frame.
  void SetSpeed(const float& fSpeed);
  // Starts "DoAnim" at the current speed. At speed 0 it starts paused, on its first frame.
  void Play();
  void SetNbFrames(unsigned int uiNbFrames);
  bool IsAnimationFinished();
  bool IsOnLastFrame();

  std::shared_ptr<TAnimatedSprite> GetAnimatedSprite() const { return m_pSprite; }
  float GetSpeed() const { return m_fSpeed; }
  int GetNbFrames() const { return m_iNbFrames; }

  float m_fDelay = 0.f;
  bool m_bMirrored = false;

 private:
  void SetScriptDelay(float fDelayMs);

  std::shared_ptr<TAnimatedSprite> m_pSprite;
  float m_fSpeed = 1.f;
  int m_iNbFrames = 1;
  void* m_pUpvalue = nullptr;
  int m_iUpvalueRef = -2;  // LUA_NOREF
};

#endif // ENGINE_RENDER_HX2DANIMATEDIMAGE_H
