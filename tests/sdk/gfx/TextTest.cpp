#include <gtest/gtest.h>

#include "sdk/gfx/TTextGraphic.h"
#include "sdk/gfx/TTexture.h"
#include "tests/sdk/gfx/GfxFixture.h"

namespace {

const char* const kFont = "fonts/DejaVuSans.ttf";

// The colour of the most opaque texel of a row band of the rendered text.
TColor DominantColor(const TTexture& t, int x0, int x1) {
  const lw::TImageData& img = t.GetImage();
  int best = -1;
  TColor c;
  for (int y = 0; y < img.m_iHeight; ++y)
    for (int x = x0; x < std::min(x1, img.m_iWidth); ++x) {
      const uint8_t* p = &img.m_vPixels[(static_cast<size_t>(y) * img.m_iWidth + x) * 4];
      if (p[3] > best) {
        best = p[3];
        c = TColor(p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f);
      }
    }
  return c;
}

const TTexture* Rendered(TTextGraphic& g) {
  const TTexture* pTexture = nullptr;
  lw::TRectF source;
  TVec2 offset;
  return g.GetVisiblePart(pTexture, source, offset) ? pTexture : nullptr;
}

class TextTest : public GfxTest {};

} // namespace

TEST_F(TextTest, TextWrapsAtTheBoxAndBreaksLines) {
  auto one = TTextGraphic::Create("Bramblewick", kFont, 16, TColor(), 0, 0);
  TRect single = one->GetTextBounds();
  EXPECT_GT(single.GetWidth(), 40);
  EXPECT_GT(single.GetHeight(), 10);

  struct Case {
    const char* text;
    int width, maxLines;
    int lines;
  };
  const Case cases[] = {
      {"Bramblewick", 0, 0, 1},
      {"Bramblewick\nMossglen", 0, 0, 2},
      {"dryads farfadets gnomes pixies", 90, 0, 4},    // one word per line in a narrow box
      {"dryads farfadets gnomes pixies", 90, 1, 1},    // one line: never wrapped
      {"dryads farfadets gnomes pixies", 2000, 0, 1},  // all fits
      {"a\nb\nc", 0, 2, 2},
  };
  for (const Case& c : cases) {
    auto g = TTextGraphic::Create(c.text, kFont, 16, TColor(), c.width, 0, TTextGraphic::kLeft, c.maxLines);
    EXPECT_EQ(g->GetTextBounds().GetHeight(), single.GetHeight() * c.lines) << c.text << " / " << c.width;
    if (c.width > 0 && c.maxLines != 1) {
      EXPECT_LE(g->GetTextBounds().GetWidth(), c.width) << c.text;
    }
  }
  EXPECT_TRUE(m_vAssetLog.empty());
}

// The last line of a text keeps the feet of its letters at every size: it holds as much ink as the same line with
// another one under it (a blank one, which adds none). At 12 points SDL_ttf draws a row past the line skip.
TEST_F(TextTest, TheLastLineKeepsTheFeetOfItsLetters) {
  const auto Ink = [](TTextGraphic& g) {
    const TTexture* t = Rendered(g);
    long lInk = 0;
    if (!t) return lInk;
    const lw::TImageData& img = t->GetImage();
    for (size_t i = 3; i < img.m_vPixels.size(); i += 4) lInk += img.m_vPixels[i];
    return lInk;
  };
  for (int iSize = 8; iSize <= 40; ++iSize) {
    auto last = TTextGraphic::Create("Knowledge gjpqy", kFont, iSize, TColor(), 0, 0);
    auto followed = TTextGraphic::Create("Knowledge gjpqy\n ", kFont, iSize, TColor(), 0, 0);
    EXPECT_EQ(Ink(*last), Ink(*followed)) << iSize << " points";
  }
}

TEST_F(TextTest, MarkupColoursAndStylesItsSpans) {
  // White, then a red span: the left part's strongest texel is white, the right part's red.
  auto g = TTextGraphic::Create("WWWW<font color='ff0000'>WWWW</font>", kFont, 20, TColor(), 0, 0);
  const TTexture* t = Rendered(*g);
  ASSERT_TRUE(t);
  int half = t->GetWidth() / 2;
  TColor left = DominantColor(*t, 0, half - 4), right = DominantColor(*t, half + 4, t->GetWidth());
  EXPECT_GT(left.g, 0.9f);
  EXPECT_GT(right.r, 0.9f);
  EXPECT_LT(right.g, 0.1f);
  // Tags are not text: the marked-up line is as wide as the plain one.
  auto plain = TTextGraphic::Create("WWWWWWWW", kFont, 20, TColor(), 0, 0);
  EXPECT_EQ(g->GetTextBounds().GetWidth(), plain->GetTextBounds().GetWidth());
  // Italic changes the shapes; an unknown tag stays as text.
  auto italic = TTextGraphic::Create("<i>WWWW</i>", kFont, 20, TColor(), 0, 0);
  EXPECT_NE(Rendered(*italic)->GetImage().m_vPixels, Rendered(*TTextGraphic::Create("WWWW", kFont, 20, TColor(), 0, 0))->GetImage().m_vPixels);
  auto unknown = TTextGraphic::Create("<q>W", kFont, 20, TColor(), 0, 0);
  EXPECT_GT(unknown->GetTextBounds().GetWidth(), TTextGraphic::Create("W", kFont, 20, TColor(), 0, 0)->GetTextBounds().GetWidth());
}

TEST_F(TextTest, BoldAndUnderlinedHeadingsAreStylesNotText) {
  auto plain = TTextGraphic::Create("Moral", kFont, 20, TColor(), 0, 0);
  auto bold = TTextGraphic::Create("<b>Moral</b>", kFont, 20, TColor(), 0, 0);
  auto heading = TTextGraphic::Create("<u><b>Moral</b></u>", kFont, 20, TColor(), 0, 0);
  int w = plain->GetTextBounds().GetWidth();
  // The tags are not text: they add nothing like their own width; bold changes the letters' ink.
  EXPECT_LT(bold->GetTextBounds().GetWidth(), w + w / 3);
  EXPECT_NE(Rendered(*bold)->GetImage().m_vPixels, Rendered(*plain)->GetImage().m_vPixels);
  EXPECT_EQ(heading->GetTextBounds().GetWidth(), bold->GetTextBounds().GetWidth());
  // The underline adds ink under the letters.
  EXPECT_NE(Rendered(*heading)->GetImage().m_vPixels, Rendered(*bold)->GetImage().m_vPixels);
}

TEST_F(TextTest, TextSpritesDrawTheirBoxFromItsTopLeftCorner) {
  auto sprite = TTextSprite::Create(200, 40, TTextGraphic::kLeft | TTextGraphic::kMiddle, "DejaVuSans", 14,
                                    TColor(1, 1, 0, 1), 1);
  EXPECT_EQ(sprite->GetTextWidth(), 200);
  sprite->SetText("Hello, Mossglen");
  sprite->SetPosition(10, 20);
  sprite->Draw(TDrawSpec(), -1);
  auto quads = Quads();
  ASSERT_EQ(quads.size(), 1u);
  // Vertically centred in the 40-pixel box, left aligned.
  lw::TRectF b = quads[0].Bounds();
  EXPECT_EQ(b.x, 10.f);
  EXPECT_NEAR(b.y + b.h / 2.f, 40.f, 1.f);
  EXPECT_TRUE(quads[0].m_sTexture.find("Hello") != str::npos);

  // Scrolling shows the text from further down; beyond its end nothing is drawn.
  auto g = TTextGraphic::Create("one\ntwo\nthree\nfour", kFont, 14, TColor(), 100, 20);
  const TTexture* pTexture = nullptr;
  lw::TRectF source;
  TVec2 offset;
  g->SetScroll(0.5f);
  ASSERT_TRUE(g->GetVisiblePart(pTexture, source, offset));
  EXPECT_FLOAT_EQ(source.y, static_cast<float>(g->GetTextBounds().GetHeight() / 2));
  EXPECT_FLOAT_EQ(source.h, 20.f);
  g->SetScroll(1.f);
  EXPECT_FALSE(g->GetVisiblePart(pTexture, source, offset));
}

TEST_F(TextTest, AMissingFontGivesEmptyTextAndALogLine) {
  auto g = TTextGraphic::Create("nothing to see", "fonts/NoSuchFont.ttf", 12, TColor(), 100, 20);
  EXPECT_FALSE(g->HasFont());
  EXPECT_EQ(g->GetTextBounds(), TRect());
  EXPECT_TRUE(AssetLogMentions("Font not found: \"fonts/NoSuchFont.ttf\""));
  g->Draw(TRect(0, 0, 100, 20));
  EXPECT_TRUE(Quads().empty());
}
