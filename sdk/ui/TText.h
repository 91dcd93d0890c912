#ifndef SDK_UI_TTEXT_H
#define SDK_UI_TTEXT_H

#include <memory>

#include "sdk/ui/TWindow.h"

class TTextGraphic;

// Text laid out in the window's rectangle. The text may hold the markup the text graphic reads (<i>, <font
// color='rrggbbaa'>, line breaks). Style keys: "text" (a string-table key when the manager's string table is
// enabled and holds it, else the text itself; with "translate" = false always the text itself), "font" (default
// "DejaVuSans"), "size" (default 16), "flags" (alignment, below), "color" and "alpha".
class TText : public TWindow {
  T_WINDOW_CLASS(TText, TWindow)

public:
  // Alignment flags: horizontal kLeft / kCenter / kRight, plus kMiddle or kBottom; the game's centred text is
  // 5 (kCenter | kMiddle).
  enum EFlags { kLeft = 0, kCenter = 1, kRight = 2, kMiddle = 4, kBottom = 8 };
  static constexpr const char* kDefaultFont = "DejaVuSans";
  static constexpr int kDefaultSize = 16;

  // A text window of that size at (0, 0), owned by the caller until adopted.
  static TText* Create(const str& text, int width, int height, int flags, const str& font, int size,
                       const TColor& color);

  TText();
  ~TText() override;

  void Init(TWindowStyle& style) override;
  void Draw() override;

  virtual void SetText(const str& text);
  virtual const str& GetText() const { return m_sText; }

  void SetAlpha(float fAlpha);
  float GetAlpha() const { return m_fAlpha; }
  void SetColor(const TColor& color);
  const TColor& GetColor() const { return m_Color; }
  void SetFont(const str& font, int size);
  const str& GetFont() const { return m_sFont; }
  int GetFontSize() const { return m_iSize; }
  void SetTextFlags(int flags);
  int GetTextFlags() const { return m_iFlags; }
  // The laid-out text, from (0, 0) to its width and height (empty without a font or text).
  TRect GetTextBounds();
  // The graphic the text is drawn with, sized to the window (made on first use).
  TTextGraphic* GetTextGraphic();

private:
  void ForgetGraphic() { m_pGraphic.reset(); }

  str m_sText;
  str m_sFont = kDefaultFont;
  int m_iSize = kDefaultSize;
  int m_iFlags = kLeft;
  TColor m_Color;
  float m_fAlpha = 1.f;
  std::shared_ptr<TTextGraphic> m_pGraphic;
};

#endif // SDK_UI_TTEXT_H
