// A villager's emoticon with the shipped settings and pictures: the display timer in seconds, a still picture
// turning into its "_msg" icon with a French message scrolling beside it, an animated one that cannot, the same
// emoticon asked twice, Create's checks of the settings, and the scrolling window that never cuts a letter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>

#include "engine/render/HX2DAnimatedImage.h"
#include "engine/render/HX2DImage.h"
#include "engine/tools/HX2DTimer.h"
#include "game/core/MGSettings.h"
#include "game/world/MGBackground.h"
#include "game/world/MGEmoticon.h"
#include "sdk/gfx/TTextGraphic.h"
#include "sdk/gfx/TTexture.h"
#include "tests/game/world/DecorFixture.h"

namespace {

// What the display shows and counts, read from outside.
class EmoticonProbe : public MGEmoticon {
 public:
  using MGEmoticon::ShowVisibleMessagePart;
  using MGEmoticon::m_fTextPosition;
  using MGEmoticon::m_sMessage;

  HX2DTimer* Timer() const { return m_pDisplayTimer; }
  TTextSprite* Text() const { return m_pTextSprite.get(); }
  // Empty as well when there is no text sprite, so a test can ask before the sprite has been made.
  str ShownText() const { return m_pTextSprite ? m_pTextSprite->GetText() : str(); }
  // The file of the still picture shown; "" for an animated one.
  str PictureName() const {
    // The cast gives null for an animated picture, and a still one may have no texture; both cases
    // end in the empty string.
    auto* pImage = dynamic_cast<HX2DImage*>(m_pImage);
    return pImage && pImage->GetSprite()->GetTexture() ? pImage->GetSprite()->GetTexture()->GetName() : str();
  }
};

// Checks the structure only: a lead byte, then the number of continuation bytes it announces. This
// is enough to catch a window that cuts a letter at either end. Overlong forms and surrogates are
// not looked for. An empty string is valid.
bool IsValidUtf8(const str& s) {
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The length comes from the lead byte's top bits: 0xC3 >> 5 is 6, so "é" takes two bytes, and
    // 0xE2 >> 4 is 0xE, so "’" takes three. A continuation byte in this place, such as 0xA9,
    // matches no pattern and gives 0, which is how a string opening inside a letter is caught.
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // A letter whose last bytes are missing fails here, before the loop below would read past the
    // end.
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// The script name stays at its default, since a still picture has none. Show compares whole
// records, so two calls with the same path ask for the same emoticon.
EmoticonInfo Still(const str& sPicture) {
  EmoticonInfo info;
  info.m_eAnimated = EmoticonInfo::STATIC;
  info.m_sImageFileName = sPicture;
  return info;
}

const str kHappy = "backgrounds/emoticons/happy.png";
const str kSad = "backgrounds/emoticons/sad.png";
// The accents take two bytes each, so a window moving by bytes meets cut letters on the way. The
// scroll test also relies on the last character being '?', a single byte it can look for with
// back().
const str kFrenchMessage = "Il faut réparer le pont près de l'étang, ça presse ! Où est passée l'équipe ?";

} // namespace

// A game with its background, and the emoticon settings and tables of "config/emoticons.cfg".
class EmoticonTest : public DecorTest {
 protected:
  // The base comes first: it installs the sink that fills m_sScriptErrors, which is printed here
  // if the settings do not run.
  void SetUp() override {
    DecorTest::SetUp();
    ASSERT_TRUE(Script()->RunScript("config/emoticons.cfg")) << m_sScriptErrors;
  }

  void TearDown() override {
    // The picture map is static and would outlive the test, so it is emptied while the world is
    // still up.
    MGEmoticon::m_EmoticonTextureMap.Release();
    DecorTest::TearDown();
  }

  // A missing global reads as 0, so a renamed setting shows up as a zero time or offset in the
  // tests.
  double Setting(const char* sName) { return Script()->GetGlobalNumber(sName, 0); }

  // Frames of fMs milliseconds for fTotalMs, the owner standing at vOwner.
  void Play(EmoticonProbe& emoticon, float fTotalMs, const TVec2& vOwner, float fMs = 20.f) {
    // Plays whole frames, rounding up: 100 ms at 20 ms a frame is 5 updates, 110 ms is 6. A margin
    // around a deadline must therefore be wider than one frame. A failed ASSERT leaves only this
    // helper; the calling test carries on.
    for (float t = 0.f; t < fTotalMs; t += fMs) ASSERT_EQ(emoticon.Update(fMs, vOwner), 0);
  }

  // Screen y grows downwards, so the picture stands 125 above the owner: with the owner at (300,
  // 400) it is at (300, 275).
  const TVec2 kOffset{0.f, -125.f};
  const TVec2 kOwner{300.f, 400.f};
};

TEST_F(EmoticonTest, WithoutMessageItIsGoneOnceItsDisplayTimeInSecondsHasPassed) {
  EmoticonProbe emoticon;
  ASSERT_EQ(emoticon.Create(kOffset), 0);
  const double dDisplayMs = Setting("emoticon_display_time") * 1000.0;
  // The shipped times are seconds: a few seconds of frames, not thousands.
  ASSERT_LT(dDisplayMs, 10000.0);
  ASSERT_EQ(emoticon.Show(MGEmoticon::Choose("emoticone_happy", 0), kOwner, true, ""), 0);
  // The same pointer is looked at again after the time has run out, so the test counts on the
  // emoticon hiding and detaching its picture, not deleting it.
  HX2DImageInterface* pImage = emoticon.GetImage();
  ASSERT_NE(pImage, nullptr);
  EXPECT_EQ(pImage->GetSprite()->GetParent(), MGBackground::GetInstance()->GetRootSprite().get());
  EXPECT_EQ(pImage->GetSprite()->GetLayer(), static_cast<int>(Layer::AIR));
  EXPECT_EQ(pImage->GetPosition(), kOwner + kOffset);

  // The two calls straddle the deadline: this one ends 80 to 100 ms before it, the next at least
  // 100 ms after it, whatever Play's rounding adds.
  Play(emoticon, static_cast<float>(dDisplayMs) - 100.f, kOwner);
  EXPECT_TRUE(pImage->IsVisible());
  Play(emoticon, 200.f, kOwner);
  EXPECT_FALSE(pImage->IsVisible());
  EXPECT_EQ(pImage->GetSprite()->GetParent(), nullptr);
  // Going back to the default record is what lets the same emoticon be shown anew later.
  EXPECT_EQ(emoticon.GetCurrentEmoticon(), EmoticonInfo());
  EXPECT_EQ(ErrorCount(19) + ErrorCount(12) + ErrorCount(18), 0);
}

TEST_F(EmoticonTest, AStillEmoticonTurnsIntoItsMessageIconAndScrollsAFrenchMessage) {
  EmoticonProbe emoticon;
  ASSERT_EQ(emoticon.Create(kOffset), 0);
  ASSERT_EQ(emoticon.Show(MGEmoticon::Choose("emoticone_happy", 0), kOwner, true, kFrenchMessage), 0);
  EXPECT_EQ(emoticon.PictureName(), kHappy);

  const float fBeforeMessageMs = static_cast<float>(Setting("emoticon_time_before_message") * 1000.0);
  // Ends 40 to 60 ms before the message is due; the 100 ms that follow pass the moment by at least
  // 40 ms, more than a frame either way.
  Play(emoticon, fBeforeMessageMs - 60.f, kOwner);
  EXPECT_FALSE(emoticon.IsMessageShown());
  EXPECT_EQ(emoticon.PictureName(), kHappy);
  Play(emoticon, 100.f, kOwner);
  ASSERT_TRUE(emoticon.IsMessageShown());
  EXPECT_EQ(emoticon.PictureName(), "backgrounds/emoticons/happy_msg.png");
  HX2DImageInterface* pIcon = emoticon.GetImage();
  EXPECT_TRUE(pIcon->IsVisible());
  // The icon stands where the picture stood, moved sideways by the settings' offset, with the text beside it.
  const float fIconOffset = static_cast<float>(Setting("emoticon_image_offset_x"));
  EXPECT_EQ(pIcon->GetPosition(), TVec2(kOwner.x + fIconOffset, kOwner.y) + kOffset);
  EXPECT_EQ(pIcon->GetSprite()->GetParent(), MGBackground::GetInstance()->GetRootSprite().get());
  // The text is a child of the icon's sprite, so it follows the icon without being placed by
  // itself.
  EXPECT_EQ(emoticon.Text()->GetParent(), pIcon->GetSprite().get());
  // Compares as many bytes as are shown with the start of the message: whatever the box holds now
  // must be a prefix of it.
  EXPECT_EQ(kFrenchMessage.compare(0, emoticon.ShownText().size(), emoticon.ShownText()), 0);

  // The text scrolls through the whole message, shows only whole letters, and starts again after its end.
  bool bWrapped = false;
  float fLastPosition = emoticon.m_fTextPosition;
  str sSeen;
  // The wrap is seen as the scroll position going down between two frames. The bound of 5000
  // frames, 100 seconds of play, makes a text that never wraps fail below and not hang the run.
  for (int iFrame = 0; iFrame < 5000 && !bWrapped; ++iFrame) {
    ASSERT_EQ(emoticon.Update(20.f, kOwner), 0);
    const str sShown = emoticon.ShownText();
    ASSERT_TRUE(IsValidUtf8(sShown)) << "frame " << iFrame << ": " << sShown;
    ASSERT_NE(kFrenchMessage.find(sShown), str::npos) << sShown;
    if (emoticon.m_fTextPosition < fLastPosition) bWrapped = true;
    fLastPosition = emoticon.m_fTextPosition;
    // The window is empty on the frame that wraps, so empty ones are passed over to keep the last
    // text that was visible.
    if (!sShown.empty()) sSeen = sShown;
  }
  EXPECT_TRUE(bWrapped);
  // The last window before the wrap held the end of the message.
  EXPECT_EQ(sSeen.back(), '?');
  EXPECT_EQ(ErrorCount(18) + ErrorCount(12), 0);

  // Stop has to undo both halves, picture and text, and also reset the scroll and the timer; a
  // leftover of any of them would show in the next emoticon.
  emoticon.Stop();
  EXPECT_FALSE(pIcon->IsVisible());
  EXPECT_EQ(pIcon->GetSprite()->GetParent(), nullptr);
  EXPECT_EQ(emoticon.Text()->GetParent(), nullptr);
  EXPECT_FALSE(emoticon.IsMessageShown());
  EXPECT_EQ(emoticon.m_fTextPosition, 0.f);
  EXPECT_TRUE(emoticon.Timer()->IsPaused());
}

// What a villager lacks for a job, in both languages, told by a villager in the middle of the screen and at each of
// its edges: the whole message stands beside its icon and does not scroll away; icon and text stand whole on the
// screen, centred over the head when there is room.
TEST_F(EmoticonTest, WhatAVillagerLacksIsToldWholeAndOnTheScreen) {
  const int iScreenWidth = MGSettings::GetScreenWidth(), iScreenHeight = MGSettings::GetScreenHeight();
  MGSettings::SetScreenSizeForTests(1024, 768);
  MGBackground* pBackground = MGBackground::GetInstance();
  pBackground->SetViewPoint(0.f, 600.f);
  const TRect view = pBackground->GetViewRect();
  // One world unit is one pixel here, which lets the sprite rectangles and text widths be compared
  // with the view's edges directly.
  ASSERT_EQ(view.GetWidth(), 1024);
  const float fTextOffset = static_cast<float>(Setting("emoticon_text_offset_x"));

  struct Case {
    const char* sWhere;
    TVec2 vOwner;
  };
  const float fMiddleX = (view.left + view.right) * 0.5f;
  // Each edge case would leave the screen if the picture were simply put at owner plus offset: 40
  // below the top edge with an offset of -125 is 85 above it. The top case stands 100 to the right
  // of the middle, which also keeps it out of the exact centring check.
  const Case cases[] = {
      {"in the middle", TVec2(fMiddleX, view.top + 400.f)},
      {"at the right edge", TVec2(view.right - 20.f, view.top + 400.f)},
      {"at the left edge", TVec2(view.left + 20.f, view.top + 400.f)},
      {"at the top edge", TVec2(fMiddleX + 100.f, view.top + 40.f)},
  };
  for (const str& sMessage : {str("Needs level 1 of the tome in Exploration lore "),
                              str("Il faut le niveau 1 du grimoire en Science de l'exploration ")}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(sMessage + c.sWhere);
      EmoticonProbe emoticon;
      ASSERT_EQ(emoticon.Create(kOffset), 0);
      ASSERT_EQ(emoticon.Show(Still(kSad), c.vOwner, true, sMessage), 0);
      // One frame more than the waiting time, so that the message is up even if the last full
      // frame only just reaches it.
      Play(emoticon, static_cast<float>(Setting("emoticon_time_before_message") * 1000.0) + 20.f, c.vOwner);
      ASSERT_TRUE(emoticon.IsMessageShown());
      // Looks once at the start of each of six seconds. A message that scrolled would lose its
      // first letters in that time, and the comparison with the whole text would fail.
      for (int iSecond = 0; iSecond < 6; ++iSecond) {
        EXPECT_EQ(emoticon.ShownText(), sMessage) << iSecond << " s";
        HX2DImageInterface* pIcon = emoticon.GetImage();
        const TRect icon = pIcon->GetSprite()->GetRect(TDrawSpec(), 0);
        // The text's position is relative to its parent, the icon, so its left edge on the screen
        // is the icon's x plus the offset from the settings.
        const float fTextLeft = pIcon->GetPosition().x + fTextOffset;
        const int iTextWidth = emoticon.Text()->GetGraphic().GetTextBounds().GetWidth();
        const float fTextRight = fTextLeft + static_cast<float>(iTextWidth);
        // Icon and text are measured as one block, from the leftmost edge to the rightmost,
        // because either may reach further.
        const float fLeft = std::min(static_cast<float>(icon.left), fTextLeft);
        const float fRight = std::max(static_cast<float>(icon.right), fTextRight);
        EXPECT_GE(fLeft, view.left);
        EXPECT_LE(fRight, view.right);
        EXPECT_GE(icon.top, view.top);
        EXPECT_LE(icon.bottom, view.bottom);
        // Holds for "in the middle" only. Comparing floats exactly works since the case copied
        // fMiddleX unchanged. One pixel of tolerance covers the whole-number rectangles.
        if (c.vOwner.x == fMiddleX && c.vOwner.y > view.top + 200.f) {
          EXPECT_NEAR((fLeft + fRight) * 0.5f, c.vOwner.x, 1.f);
        }
        Play(emoticon, 1000.f, c.vOwner);
      }
    }
  }
  MGSettings::SetScreenSizeForTests(iScreenWidth, iScreenHeight);
}

TEST_F(EmoticonTest, AnAnimatedEmoticonWithAMessageReportsError18AndKeepsItsAnimation) {
  EmoticonProbe emoticon;
  ASSERT_EQ(emoticon.Create(kOffset), 0);
  // Depends on the first entry of the shipped table being an animated one; the ASSERT below says
  // so if the table is reordered.
  const EmoticonInfo animated = MGEmoticon::Choose("emoticone_very_happy", 0);
  ASSERT_EQ(animated.m_eAnimated, EmoticonInfo::ANIMATED);
  ASSERT_EQ(emoticon.Show(animated, kOwner, true, "Quelle belle journée !"), 0);
  HX2DImageInterface* pPicture = emoticon.GetImage();
  auto* pAnimation = dynamic_cast<HX2DAnimatedImage*>(pPicture);
  ASSERT_NE(pAnimation, nullptr);
  // It plays at its script's pace, not through every frame at once.
  EXPECT_GE(pAnimation->m_fDelay, 10.f);

  Play(emoticon, static_cast<float>(Setting("emoticon_time_before_message") * 1000.0) + 100.f, kOwner);
  EXPECT_EQ(ErrorCount(18), 1);
  // The log carries the text of the check that failed, which tells this error 18 from others with
  // the same number.
  EXPECT_NE(ReadLog().find("m_CurrentEmoticon.m_eAnimated == EmoticonInfo::STATIC"), str::npos);
  // The same pointer, still visible: the refused change to an icon must not have dropped or
  // replaced the animation.
  EXPECT_EQ(emoticon.GetImage(), pPicture);
  EXPECT_TRUE(pPicture->IsVisible());
  EXPECT_EQ(emoticon.Text()->GetParent(), nullptr);
  // Reported once: the message then waits with the timer stopped.
  Play(emoticon, 1000.f, kOwner);
  EXPECT_EQ(ErrorCount(18), 1);
}

TEST_F(EmoticonTest, TheSameEmoticonAskedTwiceLeavesItsTimerAsItWas) {
  EmoticonProbe emoticon;
  ASSERT_EQ(emoticon.Create(kOffset), 0);
  const float fDisplay = static_cast<float>(Setting("emoticon_display_time"));
  ASSERT_EQ(emoticon.Show(Still(kHappy), kOwner, true, ""), 0);
  HX2DImageInterface* pPicture = emoticon.GetImage();
  Play(emoticon, 1000.f, kOwner);
  // The timer counts in seconds while Update takes milliseconds: after 50 frames of 20 ms one
  // second is gone. The small tolerance is for the rounding of the summed frames.
  const float fLeft = emoticon.Timer()->GetTimeLeft();
  ASSERT_NEAR(fLeft, fDisplay - 1.f, 0.001f);

  ASSERT_EQ(emoticon.Show(Still(kHappy), kOwner, true, ""), 0);
  // Exact equality is meant: a second request must not touch the timer at all, not even restart it
  // and catch up.
  EXPECT_EQ(emoticon.Timer()->GetTimeLeft(), fLeft);
  EXPECT_EQ(emoticon.GetImage(), pPicture);

  // Another one replaces the picture and starts the time again.
  ASSERT_EQ(emoticon.Show(Still(kSad), kOwner, true, ""), 0);
  EXPECT_NE(emoticon.GetImage(), pPicture);
  EXPECT_EQ(emoticon.PictureName(), kSad);
  EXPECT_EQ(emoticon.Timer()->GetTimeLeft(), fDisplay);
  // Counts the root sprite's children to show that the replaced picture was detached, not left
  // under the new one.
  EXPECT_EQ(MGBackground::GetInstance()->GetRootSprite()->GetChildren().size(), 1u);

  // After a stop the same emoticon shows again.
  emoticon.Stop();
  ASSERT_EQ(emoticon.Show(Still(kSad), kOwner, true, ""), 0);
  EXPECT_TRUE(emoticon.GetImage()->IsVisible());
  EXPECT_FALSE(emoticon.Timer()->IsPaused());
}

TEST_F(EmoticonTest, TheNextEmoticonStartsFreeOfTheLastMessage) {
  EmoticonProbe emoticon;
  ASSERT_EQ(emoticon.Create(kOffset), 0);
  ASSERT_EQ(emoticon.Show(Still(kHappy), kOwner, true, kFrenchMessage), 0);
  // Long enough to pass the wait and scroll a little; the two ASSERTs below make sure there really
  // is an old message and position to leave behind.
  Play(emoticon, 3000.f, kOwner);
  ASSERT_TRUE(emoticon.IsMessageShown());
  ASSERT_GT(emoticon.m_fTextPosition, 0.f);

  ASSERT_EQ(emoticon.Show(Still(kSad), kOwner, true, "Encore ?"), 0);
  ASSERT_EQ(emoticon.Update(20.f, kOwner), 0);
  EXPECT_FALSE(emoticon.IsMessageShown());
  // The plain offset, without the icon's sideways shift: a shift kept from the last message would
  // show here.
  EXPECT_EQ(emoticon.GetImage()->GetPosition(), kOwner + kOffset);
  Play(emoticon, static_cast<float>(Setting("emoticon_time_before_message") * 1000.0), kOwner);
  ASSERT_TRUE(emoticon.IsMessageShown());
  EXPECT_EQ(emoticon.PictureName(), "backgrounds/emoticons/sad_msg.png");
  EXPECT_EQ(emoticon.ShownText(), "Encore ?");
}

TEST_F(EmoticonTest, AnUntimedEmoticonStaysUntilStopped) {
  EmoticonProbe emoticon;
  ASSERT_EQ(emoticon.Create(kOffset), 0);
  ASSERT_EQ(emoticon.Show(Still(kHappy), kOwner, false, ""), 0);
  // The first test holds the shipped display time under 10 seconds, so a timed emoticon would be
  // gone by now. Frames of 100 ms make this 100 updates.
  Play(emoticon, 10000.f, kOwner, 100.f);
  EXPECT_TRUE(emoticon.GetImage()->IsVisible());
  EXPECT_TRUE(emoticon.Timer()->IsPaused());
  // It follows its owner.
  ASSERT_EQ(emoticon.Update(20.f, TVec2(10.f, 20.f)), 0);
  EXPECT_EQ(emoticon.GetImage()->GetPosition(), TVec2(10.f, 20.f) + kOffset);
}

TEST_F(EmoticonTest, APictureThatCannotBeHadLeavesTheOldOneShown) {
  EmoticonProbe emoticon;
  ASSERT_EQ(emoticon.Create(kOffset), 0);
  ASSERT_EQ(emoticon.ChangeImage(Still(kHappy)), 0);
  HX2DImageInterface* pPicture = emoticon.GetImage();

  // The new picture must be obtained before the old one is let go; otherwise a missing file would
  // leave the villager with nothing or with a dangling pointer.
  EXPECT_EQ(emoticon.ChangeImage(Still("backgrounds/emoticons/nowhere.png")), 1);
  EXPECT_EQ(ErrorCount(12), 1);
  EXPECT_EQ(emoticon.GetImage(), pPicture);

  // A frame file that is not there, for an animated emoticon: no still picture stands in for it.
  EmoticonInfo animated;
  animated.m_eAnimated = EmoticonInfo::ANIMATED;
  animated.m_sImageFileName = "backgrounds/emoticons/nowhere.xml";
  animated.m_sScriptName = "anim/anim_loop.lua";
  EXPECT_EQ(emoticon.ChangeImage(animated), 1);
  EXPECT_EQ(ErrorCount(18), 1);
  EXPECT_NE(ReadLog().find("emoticon.m_eAnimated == EmoticonInfo::STATIC"), str::npos);
  EXPECT_EQ(emoticon.GetImage(), pPicture);
}

TEST_F(EmoticonTest, TheGameTakesTheEmoticonPicturesWithIt) {
  EmoticonProbe emoticon;
  ASSERT_EQ(emoticon.Create(kOffset), 0);
  ASSERT_EQ(emoticon.ChangeImage(Still(kHappy)), 0);
  // Checked first, so that the zero after the world closes means the map was emptied and not that
  // it never held anything.
  EXPECT_GT(MGEmoticon::m_EmoticonTextureMap.GetSize(), 0u);
  CloseWorldNow();
  EXPECT_EQ(MGEmoticon::m_EmoticonTextureMap.GetSize(), 0u);
}

// Create refuses settings it cannot show an emoticon with.
struct CreateCase {
  const char* sLua;    // run after the shipped settings
  const char* sCheck;  // the check reported, "" when Create succeeds
};
// Found by GoogleTest through the argument's namespace, so a failing case prints its Lua line
// instead of raw bytes. It must stay in the same namespace as CreateCase.
std::ostream& operator<<(std::ostream& out, const CreateCase& c) { return out << c.sLua; }

// The parameter interface is mixed in separately because the fixture already derives from
// ::testing::Test through its bases.
class EmoticonCreateTest : public EmoticonTest, public ::testing::WithParamInterface<CreateCase> {};

TEST_P(EmoticonCreateTest, ChecksEverySetting) {
  const CreateCase& c = GetParam();
  ASSERT_TRUE(Script()->DoLuaString(c.sLua)) << m_sScriptErrors;
  MGEmoticon emoticon;
  const bool bFails = c.sCheck[0] != '\0';
  EXPECT_EQ(emoticon.Create(TVec2()), bFails ? 1 : 0);
  // Exactly one report: Create stops at the first check that fails and does not go on to the
  // others.
  EXPECT_EQ(ErrorCount(19), bFails ? 1 : 0);
  if (bFails) {
    EXPECT_NE(ReadLog().find(c.sCheck), str::npos) << ReadLog();
  }
}

// Each case changes one setting, so only one check can answer. Zero, nil and 0/0 all end at the
// "!= 0" check, while -2 passes it and ends at "> 0". A width of 0.5 is refused as 0 because the
// width is a whole number. A scrolling speed of 0 is accepted, and so are the untouched settings.
// A colour given as a number is not a table.
INSTANTIATE_TEST_SUITE_P(
    Settings, EmoticonCreateTest,
    ::testing::Values(CreateCase{"", ""},
                      CreateCase{"emoticon_text_scrolling_speed = 0", ""},
                      CreateCase{"emoticon_display_time = 0", "m_fDisplayTime != 0.f"},
                      CreateCase{"emoticon_display_time = nil", "m_fDisplayTime != 0.f"},
                      CreateCase{"emoticon_display_time = 0/0", "m_fDisplayTime != 0.f"},
                      CreateCase{"emoticon_display_time = -2", "m_fDisplayTime > 0.f"},
                      CreateCase{"emoticon_time_before_message = 0", "m_fTimeBeforeMessage != 0.f"},
                      CreateCase{"emoticon_time_before_message = -1", "m_fTimeBeforeMessage > 0.f"},
                      CreateCase{"emoticon_image_offset_x = 0", "m_fMessageIconeOffsetX != 0.f"},
                      CreateCase{"emoticon_text_width = 0.5", "width != 0"},
                      CreateCase{"emoticon_text_height = nil", "height != 0"},
                      CreateCase{"emoticon_text_font = ''", "sFont != \"\""},
                      CreateCase{"emoticon_text_size = 0", "textSize != 0"},
                      CreateCase{"emoticon_text_color = 0x2B2233FF", "colorTable != NULL"}));

TEST_F(EmoticonTest, TheTextColourComesFromItsFourEntries) {
  // The named key brings the table to four entries, but there is no fourth number, so alpha reads
  // as 0. The three values are exact in binary, which allows EXPECT_EQ on floats.
  ASSERT_TRUE(Script()->DoLuaString("emoticon_text_color = { 0.25, 0.5, 0.75, name = 'x' }"));
  EmoticonProbe emoticon;
  ASSERT_EQ(emoticon.Create(TVec2()), 0);
  const TColor color = emoticon.Text()->GetGraphic().GetColor();
  EXPECT_EQ(color.r, 0.25f);
  EXPECT_EQ(color.g, 0.5f);
  EXPECT_EQ(color.b, 0.75f);
  EXPECT_EQ(color.a, 0.f);
  EXPECT_EQ(emoticon.Text()->GetPosition(), TVec2(static_cast<float>(Setting("emoticon_text_offset_x")),
                                                  static_cast<float>(Setting("emoticon_text_offset_y"))));
}

// The window of a message the text box shows, five bytes wide.
struct WindowCase {
  // Positions are in pixels and texts in bytes, at 7 pixels a byte: position 15 opens the window
  // at byte 2. The name also becomes the test's name, so it may hold only letters, digits and
  // underscores and must be unique.
  const char* sName;
  const char* sMessage;
  float fPosition;
  const char* sShown;
  float fPositionAfter;
};
std::ostream& operator<<(std::ostream& out, const WindowCase& c) { return out << c.sName; }

class EmoticonWindowTest : public EmoticonTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(EmoticonWindowTest, ShowsWholeLettersAndWrapsAtTheEnd) {
  const WindowCase& c = GetParam();
  // 35 pixels: five bytes of 7.
  ASSERT_TRUE(Script()->DoLuaString("emoticon_text_width = 35"));
  EmoticonProbe emoticon;
  ASSERT_EQ(emoticon.Create(TVec2()), 0);
  // Message and position are set directly, past Show and Update, so the result depends on these
  // two values and the box width alone.
  emoticon.m_sMessage = c.sMessage;
  emoticon.m_fTextPosition = c.fPosition;
  emoticon.ShowVisibleMessagePart();
  EXPECT_EQ(emoticon.ShownText(), c.sShown);
  EXPECT_EQ(emoticon.m_fTextPosition, c.fPositionAfter);
}

// "FurtherOn" opens at byte 15 / 7 = 2 and shows five bytes, "njour". "AtTheEndWraps" opens at
// byte 21 / 7 = 3, the length of "Oui". In "abcdé" the fifth byte is the first of "é", so six
// bytes are shown. In "aé bc" byte 2 is the second of "é", so the text starts at byte 3 while the
// position stays at 14. The closing quote and guillemet are completed too, but move nothing.
INSTANTIATE_TEST_SUITE_P(
    Windows, EmoticonWindowTest,
    ::testing::Values(
        WindowCase{"FromTheStart", "Bonjour", 0.f, "Bonjo", 0.f},
        WindowCase{"FurtherOn", "Bonjour", 15.f, "njour", 15.f},
        WindowCase{"ShorterThanTheBox", "Oui", 0.f, "Oui", 0.f},
        WindowCase{"AtTheEndWraps", "Oui", 21.f, "", 0.f},
        WindowCase{"FarPastTheEndWraps", "Oui", 1.0e9f, "", 0.f},
        WindowCase{"BeforeTheStartWraps", "Oui", -10.f, "", 0.f},
        WindowCase{"NotANumberWraps", "Oui", std::nanf(""), "", 0.f},
        // Opening on "é": the letter is skipped and the scroll moves 13 pixels on.
        WindowCase{"OpeningOnAnAccentSkipsIt", "été bon", 0.f, "t\xC3\xA9 b", 13.f},
        // The skip runs past the end: nothing left, start again.
        WindowCase{"SkippingTheLastLetterWraps", "à", 0.f, "", 0.f},
        // Closing on the first byte of "é": the letter is taken whole and the scroll moves 1 pixel on.
        WindowCase{"ClosingOnAnAccentTakesItWhole", "abcdé", 0.f, "abcdé", 1.f},
        WindowCase{"OpeningInsideALetterStartsAfterIt", "aé bc", 14.f, " bc", 14.f},
        WindowCase{"OpeningInsideAnOeStartsAfterIt", "xœuf", 14.f, "uf", 14.f},
        WindowCase{"ClosingInsideAQuoteTakesItWhole", "abcd’e", 0.f, "abcd’", 0.f},
        WindowCase{"ClosingInsideAGuillemetTakesItWhole", "abcd«e»", 0.f, "abcd«", 0.f}),
    [](const ::testing::TestParamInfo<WindowCase>& param) { return str(param.param.sName); });

// The emoticons of the scripts' tables.
TEST_F(EmoticonTest, EmoticonIsTakenFromTheTableByIndexOrAtRandom) {
  ASSERT_TRUE(Script()->DoLuaString("three = { 'a.png', 'b.png', 'c.png' } "
                                    "mixed = { { 'd.png', 'anim/d.lua' }, 'e.png', 42, { 'f.png' } }"));
  // The index counts from 0, unlike Lua's own: 2 is the third entry.
  EmoticonInfo e = MGEmoticon::Choose("three", 2);
  EXPECT_EQ(e.m_eAnimated, EmoticonInfo::STATIC);
  EXPECT_EQ(e.m_sImageFileName, "c.png");
  EXPECT_EQ(e.m_sScriptName, "");

  std::set<str> vSeen;
  // -1 asks for a random entry. With even draws, 60 of them miss one of three pictures less than
  // once in a billion runs, and the fixture's fixed seed makes the outcome the same every time.
  for (int i = 0; i < 60; ++i) vSeen.insert(MGEmoticon::Choose("three", -1).m_sImageFileName);
  EXPECT_EQ(vSeen, std::set<str>({"a.png", "b.png", "c.png"}));

  e = MGEmoticon::Choose("mixed", 0);
  EXPECT_EQ(e.m_eAnimated, EmoticonInfo::ANIMATED);
  EXPECT_EQ(e.m_sImageFileName, "d.png");
  EXPECT_EQ(e.m_sScriptName, "anim/d.lua");
  // An entry that is neither a table nor a text repeats the one before it.
  e = MGEmoticon::Choose("mixed", 2);
  EXPECT_EQ(e.m_eAnimated, EmoticonInfo::STATIC);
  EXPECT_EQ(e.m_sImageFileName, "e.png");
  // Being a table is what makes an entry animated, even when it names no script; the script name
  // is then empty.
  e = MGEmoticon::Choose("mixed", 3);
  EXPECT_EQ(e.m_eAnimated, EmoticonInfo::ANIMATED);
  EXPECT_EQ(e.m_sImageFileName, "f.png");
  EXPECT_EQ(e.m_sScriptName, "");
  // Neither the number 42 nor the missing script counts as an error.
  EXPECT_EQ(ReadLog(), "");
}

TEST_F(EmoticonTest, EmoticonLookupFailuresGiveAnEmptyRecord) {
  // "named" has a key but no numbered entries, so its size is 0 and it is refused just like
  // "empty".
  ASSERT_TRUE(Script()->DoLuaString("three = { 'a.png', 'b.png', 'c.png' } empty = {} named = { x = 'a.png' }"));
  // Only -1 means random; -2 is out of range like 3, the first index past the end. For "empty" the
  // size check comes before any draw, so -1 has nothing to pick from and is reported.
  const struct {
    const char* pTable;
    int iIndex;
    const char* pExpression;
  } cases[] = {
      {"three", 3, "index >= 0 && static_cast< size_t >( index ) < vEmoticons.size()"},
      {"three", -2, "index >= 0 && static_cast< size_t >( index ) < vEmoticons.size()"},
      {"nowhere", 0, "pTable != NULL"},
      {"empty", -1, "pTable->GetSize() >= 1"},
      {"named", 0, "pTable->GetSize() >= 1"},
  };
  for (const auto& c : cases) {
    // The log keeps growing and some cases expect the same text, so each search starts where the
    // log ended before its own call.
    const size_t uLogBefore = ReadLog().size();
    EmoticonInfo e = MGEmoticon::Choose(c.pTable, c.iIndex);
    EXPECT_EQ(e.m_eAnimated, EmoticonInfo::NONE) << c.pTable << c.iIndex;
    EXPECT_EQ(e.m_sImageFileName, "");
    EXPECT_NE(ReadLog().find(c.pExpression, uLogBefore), str::npos) << c.pTable << c.iIndex << ReadLog();
  }
}
