/*
 * Turns marked-up text into one picture, on demand, and draws the part of it that a box shows.
 * Markup is split into runs of one style and colour, the runs are cut into words and placed on
 * lines, and the lines are stamped with a font into an image that becomes a texture. Setters only
 * mark the graphic as dirty; the work happens when its bounds or its visible part are next asked
 * for, and the result is kept until the text or colour changes. Fonts are shared by every graphic
 * through function-level caches. The sprite at the end wraps a graphic and hands the same visible
 * part to the sprite tree.
 */
#include "sdk/gfx/TTextGraphic.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "sdk/assets/AssetLog.h"
#include "sdk/backend/sdl/SdlFont.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/storage/TFile.h"

namespace {

using lw::SdlFont;

const char* const kSystemFontDir = "/usr/share/fonts/truetype/dejavu/";

// Tries the data folder first, in the order of the list, and then the system folder. For
// "fonts/Foo" the last step looks for "Foo" and "Foo.ttf" in kSystemFontDir, since everything up
// to the last slash is dropped.
bool ReadFontFile(const str& name, str& bytes) {
  const str candidates[] = {name, name + ".ttf", "fonts/" + name, "fonts/" + name + ".ttf"};
  for (const str& c : candidates) {
    if (TFile::Exists(c) && TFile::ReadAll(c, bytes)) return true;
  }
  // Only a plain file name is looked for outside the data folder.
  str base = name.substr(name.find_last_of('/') + 1);
  // A name ending in a slash leaves nothing to look for, and one with ".." could lead out of the
  // font folder.
  if (base.empty() || base.find("..") != str::npos) return false;
  for (const str& c : {base, base + ".ttf"}) {
    std::ifstream in(kSystemFontDir + c, std::ios::binary);
    if (!in) continue;
    str read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad() || read.empty()) continue;
    bytes.swap(read);
    return true;
  }
  return false;
}

// The cache owns the font and never drops it, so the returned pointer stays valid and callers must
// not delete it. The maps have no lock: calls must come from one thread.
SdlFont* GetFont(const str& name, int size) {
  static std::map<std::pair<str, int>, std::unique_ptr<SdlFont>> s_Fonts;
  auto key = std::make_pair(name, size);
  auto it = s_Fonts.find(key);
  if (it != s_Fonts.end()) return it->second.get();
  // The slot is made, still null, before anything can fail. A failed name and size is therefore
  // found as null next time, and is neither tried nor logged again.
  std::unique_ptr<SdlFont>& slot = s_Fonts[key];
  // A screen's texts take a font at several sizes: its file is read once, for all of them.
  static std::map<str, std::shared_ptr<const str>> s_FontFiles;
  std::shared_ptr<const str>& pBytes = s_FontFiles[name];
  if (!pBytes) {
    str bytes;
    if (!ReadFontFile(name, bytes)) {
      // Only the empty file entry goes, so another size of the same name searches the disk again.
      // pBytes refers to that entry and must not be used after this.
      s_FontFiles.erase(name);
      lw::LogAssetProblem("Font not found: \"" + name + "\"");
      return nullptr;
    }
    pBytes = std::make_shared<const str>(std::move(bytes));
  }
  str error;
  slot = SdlFont::Open(pBytes, size, error);
  if (!slot) lw::LogAssetProblem("Font could not be opened: \"" + name + "\" (" + error + ")");
  return slot.get();
}

struct Run {
  str m_sText;
  int m_iStyle = SdlFont::kNormal;  // SdlFont::EStyle bits
  TColor m_Color;
  bool m_bBreak = false;  // a line break, no text
};

// Takes 6 or 8 hex digits after an optional '#'; out is written only on success. "ff8000" gives
// 255, 128, 0 and the default alpha 255, so (1, 0.502, 0, 1).
bool ParseColor(str hex, TColor& out) {
  if (!hex.empty() && hex[0] == '#') hex.erase(0, 1);
  if (hex.size() != 6 && hex.size() != 8) return false;
  unsigned v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < hex.size() / 2; ++i) {
    char* end = nullptr;
    str byte = hex.substr(i * 2, 2);
    v[i] = static_cast<unsigned>(std::strtoul(byte.c_str(), &end, 16));
    if (*end != '\0') return false;
  }
  out = TColor(v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f);
  return true;
}

// Splits markup into runs of one style; unknown tags stay as text.
std::vector<Run> ParseMarkup(const str& text, const TColor& base) {
  std::vector<Run> runs;
  std::vector<TColor> colors{base};
  // The style tags and how many of each are open: nested or repeated tags close one at a time.
  struct StyleTag {
    const char* m_pName;
    int m_iStyle;
    int m_iOpen;
  } styles[] = {{"i", SdlFont::kItalic, 0}, {"b", SdlFont::kBold, 0}, {"u", SdlFont::kUnderline, 0}};
  Run current;
  current.m_Color = base;
  // Ends the run being gathered and sets up the next one from the open tags and the top of the
  // colour stack. Empty text adds no run, so calling it twice in a row does no harm.
  auto flush = [&]() {
    if (!current.m_sText.empty()) runs.push_back(current);
    current.m_sText.clear();
    current.m_iStyle = SdlFont::kNormal;
    for (const StyleTag& st : styles) {
      if (st.m_iOpen > 0) current.m_iStyle |= st.m_iStyle;
    }
    current.m_Color = colors.back();
  };
  // Opens or closes a style tag ("b", "/b"); false when the tag is not one.
  auto styleTag = [&](const str& tag) {
    bool bClosing = !tag.empty() && tag[0] == '/';
    str name = bClosing ? tag.substr(1) : tag;
    for (StyleTag& st : styles) {
      if (name != st.m_pName) continue;
      flush();
      // Counting lets "<b>a<b>b</b>c</b>" keep c bold: the count goes 1, 2, 1, 0. A stray closing
      // tag stays at 0 and is swallowed.
      st.m_iOpen = bClosing ? std::max(0, st.m_iOpen - 1) : st.m_iOpen + 1;
      return true;
    }
    return false;
  };
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\n') {
      flush();
      Run br;
      br.m_bBreak = true;
      runs.push_back(br);
      ++i;
      continue;
    }
    if (c == '<') {
      size_t close = text.find('>', i);
      if (close != str::npos) {
        str tag = text.substr(i + 1, close - i - 1);
        bool known = true;
        if (styleTag(tag)) {
          // opened or closed a style
        } else if (tag.compare(0, 11, "font color=") == 0) {
          str value = tag.substr(11);
          // Drops the first and last characters, so 'ff0000' in quotes becomes the bare digits.
          if (value.size() >= 2 && (value[0] == '\'' || value[0] == '"')) value = value.substr(1, value.size() - 2);
          TColor color;
          if (ParseColor(value, color)) {
            flush();
            colors.push_back(color);
          } else {
            known = false;
          }
        } else if (tag == "/font") {
          flush();
          // The base colour at the bottom must stay, as flush reads colors.back(); an extra
          // "</font>" changes nothing.
          if (colors.size() > 1) colors.pop_back();
        } else {
          known = false;
        }
        if (known) {
          // The text before the tag has already been pushed; this call makes the following text
          // take the style and colour the tag has just set.
          flush();
          i = close + 1;
          continue;
        }
      }
    }
    // For an unknown or unclosed tag only the '<' is taken here, and the scan goes on right after
    // it, so a valid tag further along is still recognised.
    current.m_sText += c;
    ++i;
  }
  flush();
  return runs;
}

// A stretch of one line drawn in a single call. m_iX counts from the start of the line, before
// alignment shifts it.
struct Piece {
  str m_sText;
  int m_iStyle;
  TColor m_Color;
  int m_iX;
  int m_iWidth;
};

// Cuts a run into words, each keeping the blanks that follow it, so wrapping can break after any blank.
std::vector<str> Words(const str& text) {
  std::vector<str> words;
  str word;
  for (size_t i = 0; i < text.size(); ++i) {
    word += text[i];
    if (text[i] == ' ' && (i + 1 == text.size() || text[i + 1] != ' ')) {
      words.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

} // namespace

std::shared_ptr<TTextGraphic> TTextGraphic::Create(const str& text, const str& font, int iSize, const TColor& color,
                                                   int iWidth, int iHeight, int iAlign, int iMaxLines) {
  auto graphic = std::make_shared<TTextGraphic>(font, iSize, color, iWidth, iHeight, iAlign, iMaxLines);
  graphic->SetText(text);
  return graphic;
}

TTextGraphic::TTextGraphic(const str& font, int iSize, const TColor& color, int iWidth, int iHeight, int iAlign,
                           int iMaxLines)
    : m_sFont(font), m_iSize(iSize), m_Color(color), m_iWidth(iWidth), m_iHeight(iHeight), m_iAlign(iAlign),
      m_iMaxLines(iMaxLines) {}

TTextGraphic::~TTextGraphic() = default;

void TTextGraphic::SetText(const str& text) {
  if (text == m_sText) return;
  m_sText = text;
  m_bDirty = true;
}

void TTextGraphic::SetColor(const TColor& color) {
  m_Color = color;
  m_bDirty = true;
}

bool TTextGraphic::HasFont() { return GetFont(m_sFont, m_iSize) != nullptr; }

TRect TTextGraphic::GetTextBounds() {
  Render();
  return TRect(0, 0, m_iTextWidth, m_iTextHeight);
}

void TTextGraphic::Render() {
  if (!m_bDirty) return;
  // Cleared before the early returns, so a missing font is not asked for again until the text or
  // colour changes.
  m_bDirty = false;
  m_pTexture.reset();
  m_iTextWidth = m_iTextHeight = 0;
  SdlFont* font = m_sText.empty() ? nullptr : GetFont(m_sFont, m_iSize);
  if (!font) return;

  // Lay the runs out in lines of pieces.
  std::vector<std::vector<Piece>> lines(1);
  int x = 0;
  bool wrap = m_iWidth > 0 && m_iMaxLines != 1;
  for (const Run& run : ParseMarkup(m_sText, m_Color)) {
    if (run.m_bBreak) {
      // A one-line text drops its breaks and joins what they separated: "a\nb" shows as "ab".
      if (m_iMaxLines == 1) continue;
      lines.emplace_back();
      x = 0;
      continue;
    }
    for (const str& word : wrap ? Words(run.m_sText) : std::vector<str>{run.m_sText}) {
      int w = font->Measure(word, run.m_iStyle);
      // In a box 100 wide, a word of 40 at x 70 would end at 110 and moves to a new line. The x >
      // 0 test keeps a word wider than the box from leaving an empty line before it.
      if (wrap && x > 0 && x + w > m_iWidth) {
        lines.emplace_back();
        x = 0;
      }
      auto& line = lines.back();
      // Words of the same style side by side render as one piece.
      if (!line.empty() && line.back().m_iStyle == run.m_iStyle && line.back().m_iX + line.back().m_iWidth == x &&
          line.back().m_Color.r == run.m_Color.r && line.back().m_Color.g == run.m_Color.g &&
          line.back().m_Color.b == run.m_Color.b && line.back().m_Color.a == run.m_Color.a) {
        line.back().m_sText += word;
        // The joined text is measured afresh, because its width may differ from the sum of its
        // words' widths.
        line.back().m_iWidth = font->Measure(line.back().m_sText, run.m_iStyle);
        x = line.back().m_iX + line.back().m_iWidth;
        continue;
      }
      line.push_back(Piece{word, run.m_iStyle, run.m_Color, x, w});
      x += w;
    }
  }
  if (m_iMaxLines > 0 && static_cast<int>(lines.size()) > m_iMaxLines) lines.resize(static_cast<size_t>(m_iMaxLines));

  // With a skip of 20 and a line height of 24, three lines make a picture 2 * 20 + 24 = 64 high.
  int lineHeight = font->GetLineSkip();
  for (const auto& line : lines) {
    int w = 0;
    for (const Piece& p : line) w = std::max(w, p.m_iX + p.m_iWidth);
    m_iTextWidth = std::max(m_iTextWidth, w);
  }
  // The last line keeps the rows its letters are drawn on below the line skip: the picture would cut their feet.
  m_iTextHeight = lineHeight * static_cast<int>(lines.size() - 1) + font->GetLineHeight();
  int canvasWidth = m_iWidth > 0 ? m_iWidth : m_iTextWidth;
  // Line breaks alone in a box without a width end here: there is no texture, though the text
  // height is already set.
  if (canvasWidth <= 0 || m_iTextHeight <= 0) return;

  lw::TImageData image(canvasWidth, m_iTextHeight);
  int y = 0;
  for (const auto& line : lines) {
    int w = 0;
    for (const Piece& p : line) w = std::max(w, p.m_iX + p.m_iWidth);
    int shift = 0;
    // The low two bits hold the horizontal alignment. A line of 120 on a canvas of 200 shifts by
    // 40 when centred and by 80 when right-aligned.
    if ((m_iAlign & 3) == kCenter) shift = (canvasWidth - w) / 2;
    if ((m_iAlign & 3) == kRight) shift = canvasWidth - w;
    for (const Piece& p : line) font->Stamp(p.m_sText, p.m_iStyle, p.m_Color, image, shift + p.m_iX, y);
    y += lineHeight;
  }
  m_pTexture = TTexture::FromImage(std::move(image), "text:" + m_sText.substr(0, 32));
}

// Scrolling only moves the source window, so it needs no new rendering. The texture stays owned by
// the graphic: pTexture holds until a later call renders changed text.
bool TTextGraphic::GetVisiblePart(const TTexture*& pTexture, lw::TRectF& source, TVec2& offset) {
  Render();
  if (!m_pTexture) return false;
  float texW = static_cast<float>(m_pTexture->GetWidth()), texH = static_cast<float>(m_pTexture->GetHeight());
  float boxW = m_iWidth > 0 ? static_cast<float>(m_iWidth) : texW;
  float boxH = m_iHeight > 0 ? static_cast<float>(m_iHeight) : texH;
  // For a picture 300 high, a scroll of 0.5 starts at row 150. A scroll of 1 leaves no rows, and
  // the function returns false.
  float top = std::clamp(std::floor(m_fScroll * texH), 0.f, texH);
  source = lw::TRectF(0.f, top, std::min(texW, boxW), std::min(texH - top, boxH));
  if (source.w <= 0.f || source.h <= 0.f) return false;
  offset = TVec2();
  if (source.h < boxH) {
    // When 40 rows show in a box of 100, the offset is 30 for middle and 60 for bottom. The floor
    // keeps the text on whole pixels.
    if (m_iAlign & kMiddle) offset.y = std::floor((boxH - source.h) * 0.5f);
    if (m_iAlign & kBottom) offset.y = boxH - source.h;
  }
  pTexture = m_pTexture.get();
  return true;
}

void TTextGraphic::Draw(const TDrawSpec& spec) {
  const TTexture* pTexture = nullptr;
  lw::TRectF source;
  TVec2 offset;
  if (!GetVisiblePart(pTexture, source, offset)) return;
  // The anchor is the picture's point that lands on the spec's origin, so a negative one moves the
  // picture down by the offset.
  TRenderer::GetInstance()->DrawTexture(*pTexture, source, TVec2(-offset.x, -offset.y), spec);
}

// The rectangle gives only the origin and the clip; wrapping and alignment still follow the
// graphic's own box.
void TTextGraphic::Draw(const TRect& rect, float fAlpha) {
  TRenderer* renderer = TRenderer::GetInstance();
  renderer->SetClip(&rect);
  Draw(TDrawSpec(TVec2(static_cast<float>(rect.left), static_cast<float>(rect.top)), fAlpha));
  renderer->SetClip(nullptr);
}

const TTypeMarker TTextSprite::kType = {"TTextSprite", &TSprite::kType};

std::shared_ptr<TTextSprite> TTextSprite::Create(int iWidth, int iHeight, int iAlign, const str& font, int iSize,
                                                 const TColor& color, int iMaxLines) {
  return std::make_shared<TTextSprite>(iWidth, iHeight, iAlign, font, iSize, color, iMaxLines);
}

TTextSprite::TTextSprite(int iWidth, int iHeight, int iAlign, const str& font, int iSize, const TColor& color,
                         int iMaxLines)
    : TSprite(0, nullptr), m_Graphic(font, iSize, color, iWidth, iHeight, iAlign, iMaxLines) {}

// Asking may lay the text out, which is why m_Graphic is mutable. Being const, this calls the
// const GetSpec, which does not mark the sprite as changed. A reference point, when set, replaces
// the alignment offset.
bool TTextSprite::GetPicture(const TTexture*& pTexture, lw::TRectF& source, TVec2& anchor) const {
  TVec2 offset;
  if (!m_Graphic.GetVisiblePart(pTexture, source, offset)) return false;
  anchor = GetSpec().HasRefPoint() ? GetSpec().m_vRefPoint : TVec2(-offset.x, -offset.y);
  return true;
}
