// The options window: cancel puts back what was there at opening, the display buttons follow the display, and the
// window's place and globals.
#include <gtest/gtest.h>

#include "game/core/MGSettings.h"
#include "game/ui/MGFillSlider.h"
#include "game/ui/MGOptions.h"
#include "sdk/ui/TButton.h"
#include "tests/game/core/SettingsFixture.h"

namespace {

const char kLayout[] =
    "return { type = 'Options', name = 'options', x = 0, y = 0, w = 600, h = 400, "
    "{ type = 'OurSlider', name = 'sfxlevelslider', x = 10, y = 10, w = 200, h = 20 }, "
    "{ type = 'OurSlider', name = 'musiclevelslider', x = 10, y = 40, w = 200, h = 20 }, "
    "{ type = 'Button', name = 'mutebox', x = 10, y = 70, w = 20, h = 20, kind = 'toggle' }, "
    "{ type = 'Button', name = 'tutobox', x = 10, y = 100, w = 20, h = 20, kind = 'toggle' }, "
    "{ type = 'Window', name = 'displaymode', x = 300, y = 10, w = 280, h = 200, "
    "  { type = 'Button', name = 'fullscreen', x = 0, y = 0, w = 20, h = 20 }, "
    "  { type = 'Text', name = 'fullscreenlabel', x = 30, y = 0, w = 100, h = 20 }, "
    "  { type = 'Button', name = 'windowed', x = 0, y = 30, w = 20, h = 20 }, "
    "  { type = 'Text', name = 'windowedlabel', x = 30, y = 30, w = 100, h = 20 }, "
    "  { type = 'Button', name = 'fourthird', x = 0, y = 60, w = 20, h = 20 }, "
    "  { type = 'Text', name = 'fourthirdlabel', x = 30, y = 60, w = 100, h = 20 }, "
    "  { type = 'Button', name = 'sixteennineth', x = 0, y = 90, w = 20, h = 20 }, "
    "  { type = 'Text', name = 'sixteenninethlabel', x = 30, y = 90, w = 100, h = 20 } } }";

} // namespace

class OptionsTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    Wm().AddWindowType("Options", MGOptions::Factory);
    Wm().AddWindowType("OurSlider", MGFillSlider::Factory);
    Wm().SetScreenSize(1024, 768);
    Settings()->CreateNewTribe("Oak");
    WriteUserFile("user:ui/options.lua", kLayout);
  }
  void TearDown() override {
    Wm().DestroyAllWindows();
    SettingsTest::TearDown();
  }
  static TWindowManager& Wm() { return *TWindowManager::GetInstance(); }
  MGOptions* Open() {
    TModalWindow* pLayer = Wm().DoModal("user:ui/options.lua");
    return pLayer ? MGFindChild<MGOptions>(pLayer, "options") : nullptr;
  }
  static bool Shown(MGOptions* pOptions, const char* sName) { return pOptions->GetChildWindow(sName, -1)->IsEnabled(); }
  static bool On(MGOptions* pOptions, const char* sName) { return MGFindChild<TButton>(pOptions, sName)->IsOn(); }
};

TEST_F(OptionsTest, CancelPutsBackTheVolumesTheMuteAndTheTutorial) {
  Settings()->SetSoundLevel(0.4f);
  Settings()->SetMusicLevel(0.6f);
  const bool bTuto = Settings()->GetTutoOn();
  MGOptions* pOptions = Open();
  ASSERT_NE(pOptions, nullptr);
  EXPECT_FLOAT_EQ(MGFindChild<MGFillSlider>(pOptions, "sfxlevelslider")->GetValue(), 0.4f);
  EXPECT_FALSE(On(pOptions, "mutebox"));
  EXPECT_EQ(On(pOptions, "tutobox"), bTuto);

  // As the layout's controls do: the sliders save as they move, the boxes flip the settings at once.
  MGFindChild<MGFillSlider>(pOptions, "sfxlevelslider")->SetValue(0.9f, false);
  MGFindChild<MGFillSlider>(pOptions, "musiclevelslider")->SetValue(0.1f, false);
  Script()->DoLuaString("SaveOptions()");
  EXPECT_FLOAT_EQ(Settings()->GetSoundLevel(), 0.9f);
  EXPECT_FLOAT_EQ(Settings()->GetMusicLevel(), 0.1f);
  MGFindChild<TButton>(pOptions, "mutebox")->SetOn(true);
  Settings()->ToggleSoundMute();
  MGFindChild<TButton>(pOptions, "tutobox")->SetOn(!bTuto);
  Settings()->ToggleTuto();
  ASSERT_TRUE(m_Host.IsGameMuted());

  Script()->DoLuaString("CancelOptions()");
  EXPECT_FLOAT_EQ(Settings()->GetSoundLevel(), 0.4f);
  EXPECT_FLOAT_EQ(Settings()->GetMusicLevel(), 0.6f);
  EXPECT_FALSE(m_Host.IsGameMuted());
  EXPECT_EQ(Settings()->GetTutoOn(), bTuto);

  // What was saved survives a restart of the settings; the globals go with the window.
  Wm().PopModal();
  Wm().RunFrame(0);
  EXPECT_FLOAT_EQ(Restart()->GetSoundLevel(), 0.4f);
  EXPECT_EQ(EvalNumber("(SaveOptions == nil and CancelOptions == nil and PlayVolumeSound == nil) and 1 or 0"), 1);
}

TEST_F(OptionsTest, TheDisplayButtonsFollowTheDisplay) {
  MGOptions* pOptions = Open();
  ASSERT_NE(pOptions, nullptr);
  struct Row {
    const char* sCase;
    MGOptions::Display d;
    bool bFull, bWindowed, bFourThird, bSixteen, bDisplayMode;
  };
  MGOptions::Display fullscreen43;
  fullscreen43.bFullscreen = true;
  fullscreen43.bFullscreenModes[0] = fullscreen43.bWindowedModes[0] = fullscreen43.bWindowedModes[1] = true;
  MGOptions::Display window169;
  window169.bWide = true;
  window169.bFullscreenModes[0] = window169.bWindowedModes[0] = window169.bWindowedModes[1] = true;
  MGOptions::Display noFullscreen;
  noFullscreen.bWindowedModes[0] = true;
  const Row kRows[] = {
      {"in full screen the modes and the mode frame go", fullscreen43, true, true, false, false, false},
      {"in a window both offered modes show", window169, true, true, true, true, true},
      {"no full screen anywhere: the four switches go", noFullscreen, false, false, true, false, true},
  };
  for (const Row& row : kRows) {
    pOptions->RefreshDisplayButtons(row.d);
    EXPECT_EQ(Shown(pOptions, "fullscreen"), row.bFull) << row.sCase;
    EXPECT_EQ(Shown(pOptions, "fullscreenlabel"), row.bFull) << row.sCase;
    EXPECT_EQ(Shown(pOptions, "windowed"), row.bWindowed) << row.sCase;
    EXPECT_EQ(Shown(pOptions, "windowedlabel"), row.bWindowed) << row.sCase;
    EXPECT_EQ(Shown(pOptions, "fourthird"), row.bFourThird) << row.sCase;
    EXPECT_EQ(Shown(pOptions, "fourthirdlabel"), row.bFourThird) << row.sCase;
    EXPECT_EQ(Shown(pOptions, "sixteennineth"), row.bSixteen) << row.sCase;
    EXPECT_EQ(Shown(pOptions, "displaymode"), row.bDisplayMode) << row.sCase;
  }
  // The buttons that are on tell the current state, when the current mode has a full screen.
  window169.bFullscreenModes[1] = true;
  pOptions->RefreshDisplayButtons(window169);
  EXPECT_TRUE(On(pOptions, "sixteennineth"));
  EXPECT_FALSE(On(pOptions, "fourthird"));
  EXPECT_TRUE(On(pOptions, "windowed"));
  EXPECT_FALSE(On(pOptions, "fullscreen"));
}

// A 1360 x 768 screen has a full screen in 16:9 only: in 4:3 the switch between full screen and a window still
// shows (the other mode has a full screen), and it must say which of the two the game is in.
TEST_F(OptionsTest, TheSwitchShownWithoutAFullScreenInTheCurrentModeSaysWhichTheGameIsIn) {
  // The game started on that screen, in a window at 4:3, and the options opened before any switch.
  SetTestScreen(m_pBackend, 1360, 768);
  Settings()->InitDisplay();
  ASSERT_EQ(MGSettings::GetScreenWidth(), 1024);
  MGOptions* pOptions = Open();
  ASSERT_NE(pOptions, nullptr);
  EXPECT_TRUE(Shown(pOptions, "fullscreen"));
  EXPECT_TRUE(Shown(pOptions, "windowed"));
  EXPECT_TRUE(On(pOptions, "windowed"));
  EXPECT_FALSE(On(pOptions, "fullscreen"));

  struct Row {
    const char* sCase;
    bool bFullscreen;
  };
  // Each row ticks the other button than the row before.
  const Row kRows[] = {
      {"4:3 over the whole screen", true},
      {"a 4:3 window again", false},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.sCase);
    MGOptions::Display d = MGOptions::CurrentDisplay();
    d.bFullscreen = row.bFullscreen;
    pOptions->RefreshDisplayButtons(d);
    ASSERT_TRUE(Shown(pOptions, "fullscreen"));
    ASSERT_TRUE(Shown(pOptions, "windowed"));
    EXPECT_EQ(On(pOptions, "fullscreen"), row.bFullscreen);
    EXPECT_EQ(On(pOptions, "windowed"), !row.bFullscreen);
  }
}

// The game's own layout: in full screen the shape of the picture is not offered, but the switch back to a window
// stays on screen; in a window everything is.
TEST_F(OptionsTest, TheGamesLayoutKeepsTheWayBackFromFullScreen) {
  TModalWindow* pLayer = Wm().DoModal("scripts/options.lua");
  ASSERT_NE(pLayer, nullptr);
  MGOptions* pOptions = MGFindChild<MGOptions>(pLayer, "options");
  ASSERT_NE(pOptions, nullptr);
  MGOptions::Display fullscreen;
  fullscreen.bFullscreen = true;
  fullscreen.bFullscreenModes[0] = fullscreen.bWindowedModes[0] = fullscreen.bWindowedModes[1] = true;
  MGOptions::Display window = fullscreen;
  window.bFullscreen = false;
  struct Row {
    const char* sCase;
    const MGOptions::Display& d;
    bool bSwitch, bShape;
  };
  const Row kRows[] = {
      {"full screen", fullscreen, true, false},
      {"a window", window, true, true},
  };
  for (const Row& row : kRows) {
    pOptions->RefreshDisplayButtons(row.d);
    for (const char* sName : {"fullscreen", "fullscreenlabel", "windowed", "windowedlabel"})
      EXPECT_EQ(pOptions->GetChildWindow(sName, -1)->IsShownOnScreen(), row.bSwitch) << row.sCase << ": " << sName;
    for (const char* sName : {"fourthird", "sixteennineth"})
      EXPECT_EQ(pOptions->GetChildWindow(sName, -1)->IsShownOnScreen(), row.bShape) << row.sCase << ": " << sName;
  }
}

TEST_F(OptionsTest, FromTheMenuTheWindowSitsLowerThanTheMiddle) {
  MGOptions* pOptions = Open();
  ASSERT_NE(pOptions, nullptr);
  pOptions->OnTaskAnimate();
  EXPECT_EQ(pOptions->GetWindowRect().left, 1024 / 2 - 300);
  EXPECT_EQ(pOptions->GetWindowRect().top, (768 + MGOptions::kMenuOffset) / 2 - 200);
}

TEST_F(OptionsTest, AMissingTestSoundIsWarnedAndNothingPlays) {
  MGOptions* pOptions = Open();
  ASSERT_NE(pOptions, nullptr);
  Script()->DoLuaString("PlayVolumeSound('voice')");
  EXPECT_EQ(ReadLog().find("pRef != NULL"), str::npos) << "another kind plays nothing and says nothing";
}
