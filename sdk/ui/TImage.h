#ifndef SDK_UI_TIMAGE_H
#define SDK_UI_TIMAGE_H

#include <memory>

#include "sdk/ui/TWindow.h"

class TTexture;

// A picture stretched over the window. Style keys: "texture" (a picture path; without "w" and "h" the window
// takes the picture's size), "alpha" (0..1, default 1) and "color" (multiplies the picture; without a picture,
// the window is filled with it).
class TImage : public TWindow {
  T_WINDOW_CLASS(TImage, TWindow)

public:
  TImage();
  ~TImage() override;

  void Init(TWindowStyle& style) override;
  void Draw() override;

  void SetTexture(const std::shared_ptr<TTexture>& pTexture, float fAlpha = 1.f);
  // Loads the picture at path (null texture, and a log line, when there is none). False when it is missing.
  bool SetTexture(const str& path, float fAlpha = 1.f);
  const std::shared_ptr<TTexture>& GetTexture() const { return m_pTexture; }
  void SetAlpha(float fAlpha);
  float GetAlpha() const { return m_fAlpha; }
  // Multiplies the picture's colours (white leaves it as it is).
  void SetTint(const TColor& color) { m_Tint = color; }

private:
  std::shared_ptr<TTexture> m_pTexture;
  float m_fAlpha = 1.f;
  TColor m_Tint;
  bool m_bFill = false;
};

#endif // SDK_UI_TIMAGE_H
