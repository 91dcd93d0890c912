// Which of the two game sizes the display offers, the mode chosen at start, and the switches during play.
#include "tests/game/core/SettingsFixture.h"

namespace {

using Modes = std::vector<lw::DisplayMode>;

// Checks how the game chooses between 1024x768 and 1360x768, and between a window and fullscreen,
// at start and during play. SetDisplay gives the test backend a mode list and a desktop size and
// probes them. It has to run before InitDisplay or a toggle, which decide from the probed modes,
// the stored preferences and the desktop's shape. The outcome is read back from the settings, the
// backend, the preferences and the sizes and scrolls that the host recorded.
class DisplayTest : public SettingsTest {
 protected:
  // The backend gets both values first, because the probe reads the display through it. A test
  // that skips the probe would work with the results of an earlier one, as they are reached
  // through static methods.
  void SetDisplay(const Modes& modes, int iDesktopW, int iDesktopH) {
    m_pBackend->SetDisplayModes(modes);
    m_pBackend->SetDesktopMode(iDesktopW, iDesktopH);
    MGSettings::ProbeDisplayModes(m_pBackend);
  }
};

TEST_F(DisplayTest, ProbeFindsExactAndLargeEnoughModes) {
  struct Case {
    Modes modes;
    bool exact0, exact1, atLeast0, atLeast1;
  };
  // Index 0 stands for 1024x768 and index 1 for 1360x768. Exact needs both dimensions equal; at
  // least needs a single mode that reaches both. So 1280x1024 is large enough for the first size
  // but 80 pixels too narrow for the second, and 1366x700 fails both on its height.
  const Case cases[] = {
      {{{1280, 1024}, {1024, 768}}, true, false, true, false},
      {{{1600, 900}}, false, false, true, true},
      {{{1360, 768}}, false, true, true, true},
      {{{800, 600}, {1024, 700}, {1366, 700}}, false, false, false, false},
      {{}, false, false, false, false},
      {{{1024, 768}, {1360, 768}, {1920, 1080}}, true, true, true, true},
  };
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    SetDisplay(c.modes, 1920, 1080);
    EXPECT_EQ(MGSettings::GetExactModes().at(0), c.exact0);
    EXPECT_EQ(MGSettings::GetExactModes().at(1), c.exact1);
    EXPECT_EQ(MGSettings::GetAtLeastModes().at(0), c.atLeast0);
    EXPECT_EQ(MGSettings::GetAtLeastModes().at(1), c.atLeast1);
  }
}

TEST_F(DisplayTest, StartModeFollowsPreferencesOffersAndScreenShape) {
  struct Case {
    const char* pWhat;
    Modes modes;
    int iDesktopW, iDesktopH;  // 0 x 0: the desktop cannot be read
    int iFullscreenPref;       // -1: no preference stored
    int iResolutionPref;
    int iWidth;
    bool bFullscreen;
  };
  const Modes both = {{1024, 768}, {1360, 768}, {1920, 1080}};
  // In fullscreen the desktop's shape outranks the resolution preference. 1680 / 1050 is 1.6,
  // which is 0.18 from 16:9 and 0.27 from 4:3, so the wide mode wins although the preference is 0.
  // Without an exact mode the start falls back to a window, where the preference counts again, as
  // long as the display is large enough for it.
  const Case cases[] = {
      {"only 1024 exact: fullscreen 4:3 on a wide screen", {{1280, 1024}, {1024, 768}}, 1920, 1080, 1, 1, 1024, true},
      {"no exact mode, wide preference", {{1600, 900}}, 1920, 1080, 1, 1, 1360, false},
      {"no exact mode, 4:3 preference", {{1600, 900}}, 1920, 1080, 1, 0, 1024, false},
      {"16:10 screen is nearer to 16:9", both, 1680, 1050, 1, 0, 1360, true},
      {"4:3 screen", both, 1600, 1200, 1, 1, 1024, true},
      {"unreadable screen counts as 4:3", both, 0, 0, 1, 1, 1024, true},
      {"4:3 screen without 1024 exact falls back", {{1360, 768}}, 1600, 1200, 1, 0, 1360, true},
      {"windowed preference", both, 1920, 1080, 0, 1, 1360, false},
      {"windowed preference, display too small for wide", {{1024, 768}}, 1920, 1080, 0, 1, 1024, false},
      {"no preference: the script default (none) is windowed", both, 1920, 1080, -1, 0, 1024, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pWhat);
    // The file goes before the restart, so the new settings start without the preferences of the
    // previous case.
    TFile::DeleteFile("user:prefs.xml");
    MGSettings* s = Restart();
    SetDisplay(c.modes, c.iDesktopW, c.iDesktopH);
    // For -1 nothing is written, which leaves the choice to the script default.
    if (c.iFullscreenPref >= 0) s->GetPrefs()->SetInt("fullscreen", c.iFullscreenPref, -1, true);
    s->GetPrefs()->SetInt("resolution", c.iResolutionPref, -1, true);
    s->InitDisplay();
    EXPECT_EQ(MGSettings::GetScreenWidth(), c.iWidth);
    EXPECT_EQ(MGSettings::GetScreenHeight(), 768);
    EXPECT_EQ(MGSettings::IsWideScreen(), c.iWidth == 1360);
    EXPECT_EQ(m_pBackend->GetWidth(), c.iWidth);
    EXPECT_EQ(m_pBackend->IsFullscreen(), c.bFullscreen);
    // A fullscreen start is remembered; a preference that could not be honoured stays for the next start.
    EXPECT_EQ(s->GetPrefs()->GetInt("fullscreen", -1, -1), c.iFullscreenPref);
  }
}

TEST_F(DisplayTest, StartTracesItsChoiceAndAppliesSoundAndSpeed) {
  MGSettings* s = Settings();
  s->CreateNewTribe("A");
  s->GetPrefs()->SetInt("time_factor", 3, 0, true);
  s->GetPrefs()->SetInt("musiclevel", 300, -1, true);
  // No fullscreen preference is stored in this test, so this script value is what makes the start
  // fullscreen.
  Script()->DoLuaString("G_default_fullscreen = 1");
  // 1280 / 1024 is 1.25, nearer to 4:3 than to 16:9, so the 4:3 branch is traced although the wide
  // mode is offered too.
  SetDisplay({{1024, 768}, {1360, 768}}, 1280, 1024);
  s->InitDisplay();
  // Matched as one piece of text, so the order of the steps counts as well. The ratio is followed
  // directly by the next message, with no line end between them.
  EXPECT_NE(ReadLog().find("INIT\nFULLSCREEN AU DEMARAGE\nGETSCREENRATIO\nSCREENRATIO IF NO 1\nSCREENRATIO IF NO 2\n"
                           "SCREEN RATIO : 1.250000FULLSCREEN 4/3 AU DEMARAGE\n"),
            str::npos)
      << ReadLog();
  EXPECT_EQ(s->GetPrefs()->GetInt("fullscreen", -1, -1), 1);
  // The stored level counts in thousandths: 300 becomes a volume of 0.3.
  EXPECT_FLOAT_EQ(m_Host.GetTypeVolume(1001), 0.3f);
  EXPECT_EQ(s->GetPrefs()->GetInt("time_factor", -1, 0), 3);
}

TEST_F(DisplayTest, ResolutionSwitchKeepsTheViewCentredAndSavesOnlyWhenAsked) {
  MGSettings* s = Settings();
  SetDisplay({{1024, 768}, {1360, 768}}, 1920, 1080);
  s->InitDisplay();
  ASSERT_EQ(MGSettings::GetScreenWidth(), 1024);
  m_Host.m_bGameWindow = true;

  s->ToggleResolution(1, false);
  EXPECT_EQ(MGSettings::GetScreenWidth(), 1360);
  EXPECT_EQ(m_pBackend->GetWidth(), 1360);
  ASSERT_EQ(m_Host.m_vScrolls.size(), 1u);
  // Half of the width gained: (1360 - 1024) / 2 = 168. Scrolling by it keeps the same point of the
  // map in the middle.
  EXPECT_EQ(m_Host.m_vScrolls[0], std::make_pair(168, 0));
  EXPECT_EQ(m_Host.m_vGameWindowSizes.back(), std::make_pair(1360, 768));
  EXPECT_EQ(m_Host.m_vModalSizes.back(), std::make_pair(1360, 768));
  // The switch was made with false, so the preference is still unset.
  EXPECT_EQ(s->GetPrefs()->GetInt("resolution", -1, -1), -1);

  // Already wide, or no such resolution: nothing happens and nothing is stored.
  s->ToggleResolution(1, true);
  s->ToggleResolution(2, true);
  s->ToggleResolution(-1, true);
  EXPECT_EQ(m_Host.m_vScrolls.size(), 1u);
  EXPECT_EQ(s->GetPrefs()->GetInt("resolution", -1, -1), -1);

  s->ToggleResolution(0, true);
  EXPECT_EQ(MGSettings::GetScreenWidth(), 1024);
  // The way back scrolls by the same amount in the other direction, so a round trip ends where it
  // began.
  EXPECT_EQ(m_Host.m_vScrolls.back(), std::make_pair(-168, 0));
  EXPECT_EQ(s->GetPrefs()->GetInt("resolution", -1, -1), 0);
}

TEST_F(DisplayTest, WideResolutionNeedsALargeEnoughDisplay) {
  MGSettings* s = Settings();
  SetDisplay({{1024, 768}}, 1024, 768);
  s->InitDisplay();
  // The only mode is 1024 wide, so the switch is refused, and a refused switch stores nothing even
  // when saving is asked for.
  s->ToggleResolution(1, true);
  EXPECT_EQ(MGSettings::GetScreenWidth(), 1024);
  EXPECT_EQ(s->GetPrefs()->GetInt("resolution", -1, -1), -1);
}

TEST_F(DisplayTest, FullscreenToggleAndDisplayChanges) {
  MGSettings* s = Settings();
  SetDisplay({{1024, 768}, {1360, 768}}, 1920, 1080);
  // Stored so that there is a resolution to return to after the fullscreen part below.
  s->GetPrefs()->SetInt("resolution", 0, -1, true);
  s->InitDisplay();
  ASSERT_FALSE(m_pBackend->IsFullscreen());

  // Asking for the state that already holds counts as success.
  EXPECT_TRUE(s->ToggleFullScreen(false));  // already windowed
  EXPECT_TRUE(s->ToggleFullScreen(true));
  EXPECT_TRUE(m_pBackend->IsFullscreen());
  EXPECT_EQ(MGSettings::GetScreenWidth(), 1360);  // the wide desktop prefers the wide mode
  EXPECT_EQ(s->GetPrefs()->GetInt("fullscreen", -1, -1), 1);
  // The wide mode forced by fullscreen must not overwrite the stored resolution, or the return to
  // a window could not bring 1024 back.
  EXPECT_EQ(s->GetPrefs()->GetInt("resolution", -1, -1), 0);

  // Back to a window: the stored resolution comes back.
  EXPECT_TRUE(s->ToggleFullScreen(false));
  EXPECT_FALSE(m_pBackend->IsFullscreen());
  EXPECT_EQ(MGSettings::GetScreenWidth(), 1024);
  EXPECT_EQ(s->GetPrefs()->GetInt("fullscreen", -1, -1), 0);

  // The platform went fullscreen by itself (a display change): the settings follow.
  m_pPlatform->SetFullscreen(true);
  s->OnDisplayChanged();
  EXPECT_EQ(s->GetPrefs()->GetInt("fullscreen", -1, -1), 1);
  EXPECT_EQ(MGSettings::GetScreenWidth(), 1360);
  m_pPlatform->SetFullscreen(false);
  s->OnDisplayChanged();
  EXPECT_EQ(s->GetPrefs()->GetInt("fullscreen", -1, -1), 0);
  EXPECT_EQ(MGSettings::GetScreenWidth(), 1024);
}

TEST_F(DisplayTest, LuaGlobalsReportTheScreen) {
  MGSettings* s = Settings();
  SetDisplay({{1360, 768}}, 1920, 1080);
  s->GetPrefs()->SetInt("fullscreen", 1, -1, true);
  s->InitDisplay();
  // IsWideScreen gives Lua a boolean, which cannot be concatenated without tostring. The two
  // numbers can.
  ASSERT_TRUE(Script()->DoLuaString("gScreen = GetScreenWidth() .. 'x' .. GetScreenHeight() .. ' ' .. "
                                    "tostring(IsWideScreen())"));
  EXPECT_EQ(Script()->GetGlobalString("gScreen"), "1360x768 true");
}

} // namespace
