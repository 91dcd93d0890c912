#ifndef SDK_GFX_TTEXTGRAPHIC_H
#define SDK_GFX_TTEXTGRAPHIC_H

#include <memory>

#include "sdk/core/Types.h"
#include "sdk/gfx/DrawMath.h"
#include "sdk/gfx/TSprite.h"

class TTexture;

// Text laid out in a box and rendered with SDL_ttf. The text may hold two kinds of markup:
//   <i>...</i>                          italic
//   <b>...</b>                          bold
//   <u>...</u>                          underlined
//   <font color='rrggbb'>...</font>     another colour (also 'rrggbbaa', with or without '#')
// and "\n" line breaks. Words wrap at the box width (a width of 0 or less never wraps). Fonts are files of the
// data folder ("fonts/DejaVuSans.ttf"; the ".ttf" and the "fonts/" folder may be left out) or, failing that,
// of the system's DejaVu folder; a font that cannot be found gives empty text and a log line.
class TTextGraphic {
 public:
  // Alignment flags: horizontal (left, centre, right) plus vertical (top, middle, bottom).
  enum EAlign { kLeft = 0, kCenter = 1, kRight = 2, kTop = 0, kMiddle = 4, kBottom = 8 };

  // iMaxLines 0: as many lines as the text needs; 1: one line, never wrapped.
  static std::shared_ptr<TTextGraphic> Create(const str& text, const str& font, int iSize, const TColor& color,
                                              int iWidth, int iHeight, int iAlign = kLeft | kTop, int iMaxLines = 0);

  TTextGraphic(const str& font, int iSize, const TColor& color, int iWidth, int iHeight, int iAlign, int iMaxLines);
  ~TTextGraphic();
  TTextGraphic(const TTextGraphic&) = delete;
  TTextGraphic& operator=(const TTextGraphic&) = delete;

  void SetText(const str& text);
  const str& GetText() const { return m_sText; }
  void SetColor(const TColor& color);
  TColor GetColor() const { return m_Color; }
  int GetBoxWidth() const { return m_iWidth; }
  int GetBoxHeight() const { return m_iHeight; }
  // The laid-out text: (0, 0) to its width and height.
  TRect GetTextBounds();
  // Vertical scroll as a fraction of the text height: the box shows the text from that height down.
  void SetScroll(float fFraction) { m_fScroll = fFraction; }
  float GetScroll() const { return m_fScroll; }
  bool HasFont();

  // Draws the box with its top-left corner at the spec's origin, clipped to the box.
  void Draw(const TDrawSpec& spec);
  // Draws into a screen rectangle (its size replaces the box for this draw's clipping).
  void Draw(const TRect& rect, float fAlpha = 1.f);

  // The rendered text (null when it is empty), the part of it the box shows, and where that part stands in
  // the box: what a sprite draws.
  bool GetVisiblePart(const TTexture*& pTexture, lw::TRectF& source, TVec2& offset);

 private:
  void Render();

  str m_sFont;
  int m_iSize;
  TColor m_Color;
  int m_iWidth;
  int m_iHeight;
  int m_iAlign;
  int m_iMaxLines;
  str m_sText;
  float m_fScroll = 0.f;
  bool m_bDirty = true;
  int m_iTextWidth = 0;
  int m_iTextHeight = 0;
  std::shared_ptr<TTexture> m_pTexture;
};

// A text box that is a sprite, placed by its top-left corner.
class TTextSprite : public TSprite {
 public:
  static const TTypeMarker kType;

  static std::shared_ptr<TTextSprite> Create(int iWidth, int iHeight, int iAlign, const str& font, int iSize,
                                             const TColor& color, int iMaxLines);

  TTextSprite(int iWidth, int iHeight, int iAlign, const str& font, int iSize, const TColor& color, int iMaxLines);

  const char* GetTypeName() const override { return "TTextSprite"; }
  bool IsKindOf(const TTypeMarker* pMarker) const override { return pMarker == &kType || TSprite::IsKindOf(pMarker); }

  void SetText(const str& text) { m_Graphic.SetText(text); }
  const str& GetText() const { return m_Graphic.GetText(); }
  // The width the text may take: the box's.
  int GetTextWidth() const { return m_Graphic.GetBoxWidth(); }
  TTextGraphic& GetGraphic() { return m_Graphic; }

 protected:
  bool GetPicture(const TTexture*& pTexture, lw::TRectF& source, TVec2& anchor) const override;
  // The text changes through its graphic, which the sprite does not watch.
  bool IsPictureMarked() const override { return false; }

 private:
  mutable TTextGraphic m_Graphic;
};

#endif // SDK_GFX_TTEXTGRAPHIC_H
