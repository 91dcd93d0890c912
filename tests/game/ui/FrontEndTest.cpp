// The front end: the main menu's drifting pictures and its buttons by tribe, the tribe choice's slots, the credits'
// layout and scroll, and the cinematic page's click.
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/MGLabels.h"
#include "game/ui/MGChooseTribe.h"
#include "game/ui/MGCinematicWindow.h"
#include "game/ui/MGCreditsWindow.h"
#include "game/ui/MGGameWindow.h"
#include "game/ui/MGMainMenu.h"
#include "game/ui/MGTooltip.h"
#include "sdk/gfx/TPictureLoader.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/sound/TSound.h"
#include "sdk/storage/TFile.h"
#include "sdk/ui/TButton.h"
#include "sdk/ui/TImage.h"
#include "sdk/ui/TText.h"
#include "tests/game/core/SettingsFixture.h"

namespace {

const char kMenuLayout[] =
    "return { type = 'MainMenu', name = 'mainmenu', x = 0, y = 0, w = 1024, h = 768, scrolling_speed = 0, "
    "image_background_left = 'backgrounds/test/meadow', image_background_right = 'backgrounds/test/meadow', "
    "image_scrolling_left = 'backgrounds/test/meadow', image_scrolling_right = 'backgrounds/test/meadow', "
    "image_foreground_left = 'backgrounds/test/meadow', image_foreground_right = 'backgrounds/test/meadow', "
    "{ type = 'Window', name = 'title', x = 10, y = 10, w = 200, h = 40 }, "
    "{ type = 'Image', name = 'current_tribe_name_window', x = 0, y = 60, w = 300, h = 40, visible = false, "
    "  { type = 'Text', name = 'current_tribe_name', translate = false } }, "
    "{ type = 'Button', name = 'switch_player_left', x = 0, y = 100, w = 40, h = 40, visible = false }, "
    "{ type = 'Button', name = 'switch_player_right', x = 300, y = 100, w = 40, h = 40, visible = false }, "
    "{ type = 'Image', name = 'menu_selection_background', x = 300, y = 150, w = 400, h = 400, "
    "  { type = 'Button', name = 'play', x = 0, y = 0, w = 300, h = 50, visible = false }, "
    "  { type = 'Image', name = 'fake_play', x = 0, y = 0, w = 300, h = 50 }, "
    "  { type = 'Button', name = 'startover', x = 0, y = 60, w = 300, h = 50, text = 'newstart' }, "
    "  { type = 'Button', name = 'highscores', x = 0, y = 120, w = 300, h = 50, visible = false }, "
    "  { type = 'Image', name = 'fake_highscores', x = 0, y = 120, w = 300, h = 50 } }, "
    "{ type = 'Image', name = 'menu_selection_background_first_start', x = 250, y = 200, w = 500, h = 300, "
    "  visible = false } }";

// Which windows show.
struct Shown {
  bool bFirstStart, bBoard, bName, bPlay, bFakePlay, bHighscores, bFakeHighscores, bLeft, bRight;
};

} // namespace

class FrontEndTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    Wm().AddWindowType("MainMenu", MGMainMenu::Factory);
    Wm().AddWindowType("ChooseTribeWindow", MGChooseTribe::Factory);
    Wm().AddWindowType("CinematicWindow", MGCinematicWindow::Factory);
    Wm().AddWindowType("CreditsWindow", MGCreditsWindow::Factory);
    Wm().SetScreenSize(1024, 768);
    Script()->DoLuaString("number_of_possible_musics = 3");
    WriteUserFile("user:ui/menu.lua", kMenuLayout);
  }
  void TearDown() override {
    Wm().DestroyAllWindows();
    SettingsTest::TearDown();
  }
  static TWindowManager& Wm() { return *TWindowManager::GetInstance(); }
  MGMainMenu* OpenMenu() {
    TModalWindow* pLayer = Wm().DoModal("user:ui/menu.lua");
    return pLayer ? MGFindChild<MGMainMenu>(pLayer, "mainmenu") : nullptr;
  }
  static bool On(TWindow* pTop, const char* sName) {
    TWindow* pWindow = pTop->GetChildWindow(sName, -1);
    return pWindow && pWindow->IsEnabled();
  }
  static Shown Read(MGMainMenu* p) {
    return {On(p, "menu_selection_background_first_start"), On(p, "menu_selection_background"),
            On(p, "current_tribe_name_window"), On(p, "play"), On(p, "fake_play"), On(p, "highscores"),
            On(p, "fake_highscores"), On(p, "switch_player_left"), On(p, "switch_player_right")};
  }
};

TEST_F(FrontEndTest, TheParallaxMovesByWholePixelsAndWrapsWithinOnePeriod) {
  struct Step {
    float fSpeed, fDtMs, fOffset, fAccumulator;
  };
  // One pixel a second: the fraction waits until it makes a whole pixel.
  const Step kSlow[] = {{1.f, 400.f, 0.f, 0.4f}, {1.f, 400.f, 0.f, 0.8f}, {1.f, 400.f, 1.f, 0.2f}};
  MGMainMenu::Parallax parallax;
  for (const Step& s : kSlow) {
    parallax.Advance(s.fSpeed, s.fDtMs);
    EXPECT_FLOAT_EQ(parallax.fOffset, s.fOffset);
    EXPECT_NEAR(parallax.fAccumulator, s.fAccumulator, 1e-5);
  }

  // Fast and long: the offset stays in (-1360, 1360], the copy a period's half away on the other side.
  MGMainMenu::Parallax fast;
  float fTravelled = 0.f;
  for (int i = 0; i < 400; ++i) {
    fast.Advance(300.f, 33.f);
    fTravelled += 300.f * 33.f * 0.001f;
    ASSERT_GT(fast.fOffset, -MGMainMenu::kParallaxHalfPeriod);
    ASSERT_LE(fast.fOffset, MGMainMenu::kParallaxHalfPeriod);
    EXPECT_FLOAT_EQ(std::fabs(fast.fOffset - fast.CopyOffset()), MGMainMenu::kParallaxHalfPeriod);
  }
  // Modulo the period the pictures went as far as the speed says (less the fraction still waiting).
  const float fExpected = std::fmod(fTravelled - fast.fAccumulator + 1360.f, 2720.f) - 1360.f;
  EXPECT_NEAR(fast.fOffset, fExpected, 0.5f);

  // Backwards, and standing still.
  MGMainMenu::Parallax back;
  back.fOffset = -1359.f;
  back.Advance(-2.f, 1000.f);
  EXPECT_FLOAT_EQ(back.fOffset, -1361.f + 2720.f);
  MGMainMenu::Parallax still;
  for (int i = 0; i < 10; ++i) still.Advance(0.f, 1000.f);
  EXPECT_FLOAT_EQ(still.fOffset, 0.f);
  EXPECT_FLOAT_EQ(still.CopyOffset(), -1360.f);
  still.Advance(std::nanf(""), 33.f);
  EXPECT_FLOAT_EQ(still.fOffset, 0.f) << "a speed that is no number leaves the pictures where they are";
}

// Each test makes its own window manager, often where the last one stood: each must still get the tooltip, once.
TEST_F(FrontEndTest, EveryWindowManagerGetsTheHoverTooltipOnce) {
  for (int i = 0; i < 2; ++i) {
    ASSERT_NE(OpenMenu(), nullptr);
    TWindowHoverHandler* pHandler = Wm().GetHoverHandler();
    EXPECT_NE(dynamic_cast<MGTooltip*>(pHandler), nullptr);
    ASSERT_TRUE(Wm().PopModal(Wm().GetTopModalWindow()));
    ASSERT_NE(OpenMenu(), nullptr);
    EXPECT_EQ(Wm().GetHoverHandler(), pHandler) << "the menu opened again keeps the tooltip it gave";
    // Destroying every window takes the handler with them (it lends its bubble to the tree): the menu opened
    // after that gives a new one, and opened once more keeps that one.
    Wm().DestroyAllWindows();
    EXPECT_EQ(Wm().GetHoverHandler(), nullptr);
    ASSERT_NE(OpenMenu(), nullptr);
    TWindowHoverHandler* pRenewed = Wm().GetHoverHandler();
    EXPECT_NE(dynamic_cast<MGTooltip*>(pRenewed), nullptr);
    ASSERT_TRUE(Wm().PopModal(Wm().GetTopModalWindow()));
    ASSERT_NE(OpenMenu(), nullptr);
    EXPECT_EQ(Wm().GetHoverHandler(), pRenewed);
    Wm().DestroyAllWindows();
    NewWindowManager();
    Wm().AddWindowType("MainMenu", MGMainMenu::Factory);
    Wm().SetScreenSize(1024, 768);
    Script()->DoLuaString("number_of_possible_musics = 3");
    ASSERT_EQ(MGRegisterLuaGlobals(Script()->GetState()), 0);
  }
}

TEST_F(FrontEndTest, TheMenuShowsTheButtonsThatFitTheTribesAndTheSave) {
  struct Case {
    int iTribes;
    int iCurrent;
    bool bSaved;
    Shown shown;
  };
  const Case kCases[] = {
      // No tribe: only the first-start board; the rest keeps the layout's state.
      {0, -1, false, {true, false, false, false, true, false, true, false, false}},
      // One tribe, current: no arrow.
      {1, 0, false, {false, true, true, false, true, false, true, false, false}},
      {1, 0, true, {false, true, true, true, false, true, false, false, false}},
      // Three tribes: the first has only the right arrow, the middle both, the last only the left one.
      {3, 0, true, {false, true, true, true, false, true, false, false, true}},
      {3, 1, false, {false, true, true, false, true, false, true, true, true}},
      {3, 2, true, {false, true, true, true, false, true, false, true, false}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(lw::Format("%d tribes, current %d, %s", c.iTribes, c.iCurrent, c.bSaved ? "saved" : "no save"));
    while (Settings()->GetNumTribes() > 0) Settings()->DeleteTribe(0);
    for (int i = 0; i < c.iTribes; ++i) Settings()->CreateNewTribe(lw::Format("Tribe%d", i));
    Settings()->SetCurrentTribe(c.iCurrent);
    if (c.iTribes > 0) {
      if (c.bSaved) WriteUserFile(Settings()->GetSaveFileName(), "-- a save\n");
      else TFile::DeleteFile(Settings()->GetSaveFileName());
    }
    MGMainMenu* pMenu = OpenMenu();
    ASSERT_NE(pMenu, nullptr);
    const Shown s = Read(pMenu);
    EXPECT_EQ(s.bFirstStart, c.shown.bFirstStart);
    EXPECT_EQ(s.bBoard, c.shown.bBoard);
    EXPECT_EQ(s.bName, c.shown.bName);
    EXPECT_EQ(s.bPlay, c.shown.bPlay);
    EXPECT_EQ(s.bFakePlay, c.shown.bFakePlay);
    EXPECT_EQ(s.bHighscores, c.shown.bHighscores);
    EXPECT_EQ(s.bFakeHighscores, c.shown.bFakeHighscores);
    EXPECT_EQ(s.bLeft, c.shown.bLeft);
    EXPECT_EQ(s.bRight, c.shown.bRight);
    if (c.iTribes > 0) {
      EXPECT_EQ(MGFindChild<TText>(pMenu, "current_tribe_name")->GetText(), lw::Format("Tribe%d", c.iCurrent));
      EXPECT_EQ(MGFindChild<TText>(MGFindChild<TButton>(pMenu, "startover"), "text")->GetText(),
                MGLabels::Get(c.bSaved ? "startover" : "newstart", ""));
    }
    Wm().PopModal();
    Wm().RunFrame(0);
  }
}

TEST_F(FrontEndTest, SelectNextTribeMovesTheCurrentTribeAndTheLayoutFollows) {
  for (const char* sName : {"Ash", "Birch", "Cedar"}) Settings()->CreateNewTribe(sName);
  Settings()->SetCurrentTribe(0);
  for (int i = 0; i < 3; ++i) TFile::DeleteFile(Settings()->GetSaveFileNameOf(i));
  WriteUserFile(Settings()->GetSaveFileNameOf(1), "-- a save\n");
  MGMainMenu* pMenu = OpenMenu();
  ASSERT_NE(pMenu, nullptr);
  Script()->DoLuaString("SelectNextTribe(false)");
  EXPECT_EQ(Settings()->GetCurrentTribe(), 1);
  EXPECT_EQ(MGFindChild<TText>(pMenu, "current_tribe_name")->GetText(), "Birch");
  EXPECT_TRUE(On(pMenu, "play")) << "Birch has a save";
  EXPECT_TRUE(On(pMenu, "switch_player_left"));
  Script()->DoLuaString("SelectNextTribe(true) SelectNextTribe(true)");
  EXPECT_EQ(MGFindChild<TText>(pMenu, "current_tribe_name")->GetText(), Settings()->GetCurrentTribeName());
  EXPECT_FALSE(On(pMenu, "play"));
  // The global goes with the menu.
  Wm().PopModal();
  Wm().RunFrame(0);
  EXPECT_EQ(EvalNumber("SelectNextTribe == nil and 1 or 0"), 1);
  EXPECT_EQ(MGMainMenu::GetInstance(), nullptr);
}

TEST_F(FrontEndTest, AnEmptyPictureKeyIsReportedAndTheMenuGoesOn) {
  WriteUserFile("user:ui/bare.lua",
                "return { type = 'MainMenu', name = 'mainmenu', x = 0, y = 0, w = 1024, h = 768, "
                "image_background_left = 'backgrounds/test/meadow' }");
  TModalWindow* pLayer = Wm().DoModal("user:ui/bare.lua");
  ASSERT_NE(pLayer, nullptr);
  MGMainMenu* pMenu = MGFindChild<MGMainMenu>(pLayer, "mainmenu");
  ASSERT_NE(pMenu, nullptr);
  EXPECT_NE(pMenu->GetSprite(MGMainMenu::kBackgroundLeft)->GetTexture(), nullptr);
  EXPECT_EQ(pMenu->GetSprite(MGMainMenu::kForegroundRight)->GetTexture(), nullptr);
  EXPECT_NE(ReadLog().find("sImage != \"\""), str::npos) << ReadLog();
  // One of the menu's musics plays once (the next one follows when it ends), in the music group.
  ASSERT_NE(pMenu->GetMusic(), nullptr);
  EXPECT_FALSE(pMenu->GetMusic()->IsLooping());
  EXPECT_EQ(pMenu->GetMusic()->GetGroupId(), SoundGroup::MUSIC);
  pMenu->Draw();
}

TEST_F(FrontEndTest, TheTribeSlotsFollowTheTribes) {
  str sLayout = "return { type = 'ChooseTribeWindow', name = 'choosetribe', x = 0, y = 0, w = 640, h = 480, ";
  for (int i = 0; i < 5; ++i) {
    sLayout += lw::Format("{ type = 'Image', name = 'cadre%d', x = 0, y = %d, w = 400, h = 60 }, "
                          "{ type = 'Button', name = 'button%d', x = 10, y = %d, w = 300, h = 40, text = '' }, "
                          "{ type = 'Button', name = 'erase%d', x = 330, y = %d, w = 40, h = 40 }, ",
                          i, i * 70, i, i * 70, i, i * 70);
  }
  sLayout += "{ type = 'Button', name = 'rename', x = 0, y = 400, w = 120, h = 36 } ";
  WriteUserFile("user:ui/tribes.lua", sLayout + "}");
  for (int iTribes = 0; iTribes <= 5; ++iTribes) {
    SCOPED_TRACE(lw::Format("%d tribes", iTribes));
    while (Settings()->GetNumTribes() > 0) Settings()->DeleteTribe(0);
    for (int i = 0; i < iTribes; ++i) Settings()->CreateNewTribe(lw::Format("Tribe%d", i));
    TModalWindow* pLayer = Wm().DoModal("user:ui/tribes.lua");
    ASSERT_NE(pLayer, nullptr);
    for (int i = 0; i < 5; ++i) {
      TButton* pSlot = MGFindChild<TButton>(pLayer, lw::Format("button%d", i));
      const bool bUsed = i < iTribes;
      EXPECT_EQ(pSlot->IsEnabled(), i <= iTribes) << "slot " << i;
      EXPECT_EQ(pLayer->GetChildWindow(lw::Format("erase%d", i), -1)->IsEnabled(), bUsed) << "slot " << i;
      EXPECT_FLOAT_EQ(MGFindChild<TImage>(pLayer, lw::Format("cadre%d", i))->GetAlpha(),
                      i <= iTribes ? 1.f : MGChooseTribe::kUnusedFrameAlpha);
      if (i <= iTribes) {
        EXPECT_EQ(MGFindChild<TText>(pSlot, "text")->GetText(),
                  bUsed ? lw::Format("Tribe%d", i) : MGLabels::Get("createtribe", ""));
      }
    }
    // Nothing to rename without a tribe.
    EXPECT_EQ(pLayer->GetChildWindow("rename", -1)->IsEnabled(), iTribes > 0);
    // Refresh follows a tribe created meanwhile.
    if (iTribes < 5) {
      Settings()->CreateNewTribe("Late");
      Script()->DoLuaString("Refresh()");
      EXPECT_EQ(MGFindChild<TText>(MGFindChild<TButton>(pLayer, lw::Format("button%d", iTribes)), "text")->GetText(),
                "Late");
      EXPECT_TRUE(pLayer->GetChildWindow("rename", -1)->IsEnabled());
    }
    // And follows the last tribe erased while it is open.
    while (Settings()->GetNumTribes() > 0) Settings()->DeleteTribe(0);
    Script()->DoLuaString("Refresh()");
    EXPECT_FALSE(pLayer->GetChildWindow("rename", -1)->IsEnabled());
    Wm().PopModal();
    Wm().RunFrame(0);
    EXPECT_EQ(EvalNumber("Refresh == nil and 1 or 0"), 1);
  }
}

TEST_F(FrontEndTest, ClosingTheTribeChoiceSetsTheMenuForTheTribesItLeaves) {
  MGMainMenu* pMenu = OpenMenu();
  ASSERT_NE(pMenu, nullptr);
  ASSERT_TRUE(On(pMenu, "menu_selection_background_first_start"));
  WriteUserFile("user:ui/tribes.lua", "return { type = 'ChooseTribeWindow', name = 'choosetribe' }");
  ASSERT_NE(Wm().DoModal("user:ui/tribes.lua"), nullptr);
  Settings()->CreateNewTribe("Oakfolk");
  Wm().PopModal();
  Wm().RunFrame(0);
  EXPECT_FALSE(On(pMenu, "menu_selection_background_first_start"));
  EXPECT_TRUE(On(pMenu, "menu_selection_background"));
  EXPECT_EQ(MGFindChild<TText>(pMenu, "current_tribe_name")->GetText(), "Oakfolk");
}

namespace {

str Translate(const str& sKey) { return "<" + sKey + ">"; }
int ImageHeight(const str& sTexture) { return sTexture == "tall" ? 50 : 16; }

} // namespace

TEST_F(FrontEndTest, TheCreditsLayOutColumnsHeadingsKeysAndPictures) {
  MGCreditsWindow::Metrics m;
  m.iFontSize = 16;
  m.iColumnGap = 20;
  m.iWidth = 800;
  m.iHeight = 64;
  m.sHeaderColor = "ff8000ff";
  struct Case {
    const char* sText;
    const char* sLeft;
    const char* sRight;
    const char* sCentre;
  };
  const char* kTail = "\n\n\n\n";  // the window's height in lines
  const Case kCases[] = {
      {"Code | Ann", "\nCode\n", "\nAnn\n", "\n\n"},
      {"  Hello\t", "\n\n", "\n\n", "\nHello\n"},
      {"[Team]", "\n\n", "\n\n", "\n<font color='ff8000ff'>Team</font>\n"},
      {"#who# and #you#", "\n\n", "\n\n", "\n<who> and <you>\n"},
      {"a|b\r\nc", "\na\n\n", "\nb\n\n", "\n\nc\n"},
      // Only the line break goes: a last line without one keeps all its characters.
      {"ab", "\n\n", "\n\n", "\nab\n"},
      {"", "\n", "\n", "\n"},
      // A picture keeps as many lines free as it is high (50 / 16: 3), before the line's text.
      {"x~tall~y", "\n\n\n\n\n", "\n\n\n\n\n", "\n\n\n\nxy\n"},
      // Written by hand, a credits file can leave a heading or a marker open, or close what was never opened:
      // the heading ends with its line, a marker left open is shown as written, a stray bracket is dropped.
      {"[Team\nNext", "\n\n\n", "\n\n\n", "\n<font color='ff8000ff'>Team</font>\nNext\n"},
      {"a] b", "\n\n", "\n\n", "\na b\n"},
      {"see #who", "\n\n", "\n\n", "\nsee #who\n"},
      {"pic ~tall", "\n\n", "\n\n", "\npic ~tall\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.sText);
    const MGCreditsWindow::Layout layout = MGCreditsWindow::LayOut(c.sText, m, Translate, ImageHeight);
    EXPECT_EQ(layout.sLeft, str(c.sLeft) + kTail);
    EXPECT_EQ(layout.sRight, str(c.sRight) + kTail);
    EXPECT_EQ(layout.sCentre, str(c.sCentre) + kTail);
  }

  // Pictures: where they stand, by column and line.
  const MGCreditsWindow::Layout layout = MGCreditsWindow::LayOut("~a~|~tall~\nx\n~b~", m, Translate, ImageHeight);
  ASSERT_EQ(layout.vImages.size(), 3u);
  EXPECT_EQ(layout.vImages[0].sTexture, "a");
  EXPECT_EQ(layout.vImages[0].iX, 20);
  EXPECT_EQ(layout.vImages[0].iY, 32);
  EXPECT_EQ(layout.vImages[1].sTexture, "tall");
  EXPECT_EQ(layout.vImages[1].iX, 410);
  EXPECT_EQ(layout.vImages[1].iY, 32);
  // The first line took 3 free lines and its own, the second one line.
  EXPECT_EQ(layout.vImages[2].iX, 400);
  EXPECT_EQ(layout.vImages[2].iY, 32 + 4 * 16 + 16);
}

TEST_F(FrontEndTest, TheCreditsScrollAfterTheirPauseAndNeverWithoutSpeedOrText) {
  struct Case {
    uint32_t uElapsed;
    int iPause, iSpeed, iHalf;
    float fScroll;
  };
  const Case kCases[] = {
      {500, 1000, 20, 400, 0.f},      // still in the intro pause
      {2000, 1000, 20, 400, 20.f},    // one second of scrolling at 20 px/s
      {21000, 0, 20, 400, 20.f},      // the period is 20 s: round again
      {5000, 0, 0, 400, 0.f},         // no speed
      {5000, 0, -10, 400, 0.f},       // a speed backwards counts as none
      {5000, 0, 20, 0, 0.f},          // no text
      {5000, 0, 100000, 10, 0.f},     // a period under a millisecond
  };
  for (const Case& c : kCases) {
    EXPECT_FLOAT_EQ(MGCreditsWindow::ScrollAt(c.uElapsed, c.iPause, c.iSpeed, c.iHalf), c.fScroll)
        << c.uElapsed << " ms, pause " << c.iPause << ", speed " << c.iSpeed << ", half " << c.iHalf;
  }
}

TEST_F(FrontEndTest, ACreditsFileThatCannotBeReadLeavesEmptyColumnsAndAWarning) {
  WriteUserFile("user:ui/credits.lua",
                "return { type = 'Window', name = 'screen', x = 0, y = 0, w = 1024, h = 768, "
                "{ type = 'Image', name = 'game_sprite', x = 0, y = 100, w = 48, h = 48 }, "
                "{ type = 'CreditsWindow', name = 'credits', x = 300, y = 0, w = 600, h = 320, speed = 0, "
                "  file = 'user:ui/nowhere.txt', fontsize = 32, changedelay = 0, "
                "  sprites_list = { 'backgrounds/test/meadow', 'backgrounds/test/meadow' } } }");
  TModalWindow* pLayer = Wm().DoModal("user:ui/credits.lua");
  ASSERT_NE(pLayer, nullptr);
  MGCreditsWindow* pCredits = MGFindChild<MGCreditsWindow>(pLayer, "credits");
  ASSERT_NE(pCredits, nullptr);
  EXPECT_EQ(pCredits->GetLayout().sCentre, str(11, '\n')) << "one line, then the window's 10 lines";
  EXPECT_NE(ReadLog().find("nowhere.txt"), str::npos);
  // With no delay the picture changes at every frame in which time passed.
  pCredits->Draw();
  EXPECT_EQ(pCredits->GetPictureIndex(), 0u);
  m_pBackend->Advance(40);
  pCredits->Draw();
  EXPECT_EQ(pCredits->GetPictureIndex(), 1u);
  m_pBackend->Advance(40);
  pCredits->Draw();
  EXPECT_EQ(pCredits->GetPictureIndex(), 0u);
  EXPECT_EQ(MGCreditsWindow::GetInstance(), pCredits);
}

TEST_F(FrontEndTest, ACinematicPagePressesNextOnlyOnceDrawn) {
  Script()->DoLuaString("gNext = 0");
  WriteUserFile("user:ui/page.lua",
                "return { type = 'CinematicWindow', name = 'page', x = 0, y = 0, w = 1024, h = 768, first = true, "
                "last = true, music = 'sounds/none', "
                "{ type = 'Button', name = 'next', x = 900, y = 700, w = 100, h = 40, "
                "  command = function() gNext = gNext + 1 end } }");
  TModalWindow* pLayer = Wm().DoModal("user:ui/page.lua");
  ASSERT_NE(pLayer, nullptr);
  MGCinematicWindow* pPage = MGFindChild<MGCinematicWindow>(pLayer, "page");
  ASSERT_NE(pPage, nullptr);
  EXPECT_TRUE(pPage->OnMouseDown(TPoint(10, 10))) << "a click before the first frame is taken";
  Wm().RunFrame(0);
  EXPECT_EQ(EvalNumber("gNext"), 0);
  pPage->Draw();
  EXPECT_TRUE(pPage->OnMouseDown(TPoint(10, 10)));
  Wm().RunFrame(0);
  EXPECT_EQ(EvalNumber("gNext"), 1);
  EXPECT_NE(ReadLog().find("pMusicRef != NULL"), str::npos) << "a missing music is a warning";
  EXPECT_EQ(EvalNumber("type(KillMusic) == 'function' and 1 or 0"), 1);
  Wm().PopModal();
  Wm().RunFrame(0);
  EXPECT_EQ(EvalNumber("KillMusic == nil and 1 or 0"), 1);
}

TEST_F(FrontEndTest, AStoryStartedAgainStopsTheMusicItReplacesAndTheLastPageStopsItsOwn) {
  WriteUserFile("user:ui/first.lua",
                "return { type = 'CinematicWindow', name = 'page', first = true, music = 'sounds/music1' }");
  WriteUserFile("user:ui/last.lua", "return { type = 'CinematicWindow', name = 'page', last = true }");
  ASSERT_NE(Wm().DoModal("user:ui/first.lua"), nullptr);
  const std::shared_ptr<TSoundInstance> pFirst = MGCinematicWindow::GetMusic();
  ASSERT_NE(pFirst, nullptr);
  EXPECT_TRUE(pFirst->IsPlaying());
  EXPECT_TRUE(pFirst->IsLooping());
  // The story again from its first page, over the page that plays it.
  ASSERT_NE(Wm().SwapToModal("user:ui/first.lua"), nullptr);
  Wm().RunFrame(0);
  const std::shared_ptr<TSoundInstance> pSecond = MGCinematicWindow::GetMusic();
  ASSERT_NE(pSecond, nullptr);
  EXPECT_NE(pSecond, pFirst);
  EXPECT_FALSE(pFirst->IsPlaying()) << "the loop it replaced would play on out of reach";
  EXPECT_TRUE(pSecond->IsPlaying());
  // Turning to the last page keeps it; that page's close stops it.
  ASSERT_NE(Wm().SwapToModal("user:ui/last.lua"), nullptr);
  Wm().RunFrame(0);
  EXPECT_TRUE(pSecond->IsPlaying());
  Wm().PopModal();
  Wm().RunFrame(0);
  EXPECT_FALSE(pSecond->IsPlaying());
  EXPECT_EQ(MGCinematicWindow::GetMusic(), nullptr);
}

// Whatever the clock: a run one step a tick takes the pictures at the same steps, decoded ahead or not.
TEST_F(FrontEndTest, AMenuOpenedAgainDecodesTheGameScreenAheadUnderEitherClock) {
  // A picture of the bottom HUD, which a new game's first frame shows.
  const str kHUDPicture = "buttons/hud/fee_up.png";
  ASSERT_TRUE(TFile::Exists(kHUDPicture)) << kHUDPicture << " is made by the build";
  struct Case {
    const char* sName;
    bool bWallClock;
  };
  const Case kCases[] = {{"a clock that stands still while the program works", false}, {"the wall clock", true}};
  // The first menu has made the pointer: each one below is a menu opened again, after a game.
  ASSERT_NE(OpenMenu(), nullptr);
  Wm().DestroyAllWindows();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.sName);
    if (c.bWallClock) m_pBackend->SetClockReal(16);
    MGGameWindow::ForgetScreenPicturesAhead();
    MGMainMenu* pMenu = OpenMenu();
    ASSERT_NE(pMenu, nullptr);
    // Begun once the menu's first frame is drawn whole (the menu, then its windows), at the next: that first frame is
    // not held back by it.
    bool bFound = true;
    pMenu->Draw();
    pMenu->PostDraw();
    TPictureLoader::TakeFile(kHUDPicture, bFound);
    EXPECT_FALSE(bFound);
    pMenu->Draw();
    TPictureLoader::TakeFile(kHUDPicture, bFound);
    EXPECT_TRUE(bFound);
    Wm().DestroyAllWindows();
  }
  MGGameWindow::ForgetScreenPicturesAhead();
}
