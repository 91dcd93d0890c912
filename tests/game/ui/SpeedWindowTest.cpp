// The speed window: the tribe's speed shown at opening, whatever the preferences hold, the speed stored from the
// buttons, and the options state while it is open.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/MGSettings.h"
#include "game/play/MGGame.h"
#include "game/ui/MGButtonSlider.h"
#include "game/ui/MGInternalButton.h"
#include "game/ui/MGSpeed.h"
#include "sdk/storage/TPrefs.h"
#include "sdk/ui/TButton.h"
#include "tests/game/core/SettingsFixture.h"

// Opens the speed window over a tribe's stored preference. Button i starts at i * 60 in the slider
// and is 40 wide, so its centre is at i * 60 + 20; the slide and drag checks depend on that
// spacing.
class SpeedWindowTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    Wm().AddWindowType("SpeedWindow", MGSpeed::Factory);
    Wm().AddWindowType("ButtonSlider", MGButtonSlider::Factory);
    Wm().AddWindowType("InternalButton", MGInternalButton::Factory);
    Settings()->CreateNewTribe("Oak");
    str s = "return { type = 'SpeedWindow', name = 'speed', x = 100, y = 100, w = 400, h = 100, "
            "{ type = 'ButtonSlider', name = 'timeslider', x = 50, y = 30, w = 300, h = 40, ";
    for (int i = 0; i < 5; ++i) {
      s += lw::Format("{ type = 'InternalButton', name = 'button%d', x = %d, y = 0, w = 40, h = 40, kind = 'radio', "
                      "group = 'speed' }, ",
                      i, i * 60);
    }
    WriteUserFile("user:ui/speed.lua", s + "} }");
  }
  void TearDown() override {
    Wm().DestroyAllWindows();
    // Only the test of the game's state creates a game. It goes after the windows, since closing
    // the speed window changes the game's state.
    if (MGGame::GetInstance()) MGGame::DestroyInstance();
    SettingsTest::TearDown();
  }
  static TWindowManager& Wm() { return *TWindowManager::GetInstance(); }

  MGSpeed* Open() {
    TModalWindow* pLayer = Wm().DoModal("user:ui/speed.lua");
    return pLayer ? MGFindChild<MGSpeed>(pLayer, "speed") : nullptr;
  }
  // Reads the raw preference of the current tribe. The fallback of -100 is no index used here, so
  // a missing value can't pass for a stored one.
  int StoredFactor() { return Settings()->GetPrefs()->GetInt("time_factor", -100, Settings()->GetCurrentTribe()); }
};

TEST_F(SpeedWindowTest, TheTribesSpeedIsOnAtOpeningAndTheSlideSitsOnIt) {
  struct Row {
    int iStored;
    int iOn;
  };
  // An index outside the five speeds (an edited preference) shows the default speed.
  const int iDefault = Settings()->GetDefaultSpeedIndex();
  const Row kRows[] = {{0, 0}, {3, 3}, {4, 4}, {7, iDefault}, {-1, iDefault}};
  for (const Row& row : kRows) {
    // Stored before Open(), because the window takes the speed as it opens.
    Settings()->GetPrefs()->SetInt("time_factor", row.iStored, Settings()->GetCurrentTribe(), true);
    MGSpeed* pSpeed = Open();
    ASSERT_NE(pSpeed, nullptr);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(MGFindChild<TButton>(pSpeed, lw::Format("button%d", i))->IsOn(), i == row.iOn)
          << "stored " << row.iStored << ", button " << i;
    }
    MGButtonSlider* pSlider = MGFindChild<MGButtonSlider>(pSpeed, "timeslider");
    // The slide rests on the centre of the button that is on: for index 3, 3 * 60 + 20 = 200.
    EXPECT_FLOAT_EQ(pSlider->GetSlidePosition().x, static_cast<float>(row.iOn * 60 + 20)) << row.iStored;
    Wm().PopModal();
    Wm().RunFrame(0);
  }
}

TEST_F(SpeedWindowTest, TheSmallestButtonOnIsStoredAndNoneKeepsTheStoredSpeed) {
  struct Row {
    std::vector<int> vOn;
    int iStored;
  };
  // With 1 and 3 both on, 1 is stored. With none on, the 2 written beforehand stays; no row turns
  // on button 2, so that 2 can only be the old value.
  const Row kRows[] = {{{3}, 3}, {{1, 3}, 1}, {{}, 2}, {{4}, 4}};
  for (const Row& row : kRows) {
    Settings()->GetPrefs()->SetInt("time_factor", 2, Settings()->GetCurrentTribe(), true);
    MGSpeed* pSpeed = Open();
    ASSERT_NE(pSpeed, nullptr);
    // Opening has already turned on the button of the stored speed, so all are cleared first.
    for (int i = 0; i < 5; ++i) MGFindChild<TButton>(pSpeed, lw::Format("button%d", i))->SetOn(false);
    // SetOn leaves the rest of the radio group alone: if it released them, the {1, 3} row would
    // end with 3 only.
    for (int i : row.vOn) MGFindChild<TButton>(pSpeed, lw::Format("button%d", i))->SetOn(true);
    Script()->DoLuaString("SaveTimeModifications()");
    EXPECT_EQ(StoredFactor(), row.iStored) << row.vOn.size();
    Wm().PopModal();
    Wm().RunFrame(0);
  }
  // Another tribe keeps its own: the default speed.
  Settings()->CreateNewTribe("Elm");
  // Creating Elm makes it the current tribe, so the 4 last stored for Oak must not show through.
  EXPECT_EQ(Settings()->GetTimeFactor(), Settings()->GetDefaultSpeedIndex());
}

TEST_F(SpeedWindowTest, TheGameIsInTheOptionsWhileItIsOpenAndItsGlobalGoesWithIt) {
  MGGame* pGame = MGGame::CreateInstance();
  pGame->SetGameState(GameState::MAP);
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(pGame->GetGameState(), GameState::OPTIONS);
  EXPECT_EQ(pGame->GetPreviousGameState(), GameState::MAP);
  Wm().PopModal();
  Wm().RunFrame(0);
  // Closing leads to PLAYING, not back to the MAP state the window was opened from.
  EXPECT_EQ(pGame->GetGameState(), GameState::PLAYING);
  EXPECT_EQ(pGame->GetPreviousGameState(), GameState::OPTIONS);
  EXPECT_EQ(EvalNumber("SaveTimeModifications == nil and 1 or 0"), 1);
}

TEST_F(SpeedWindowTest, DraggingTheSlideOntoASpeedPressesIt) {
  MGSpeed* pSpeed = Open();
  ASSERT_NE(pSpeed, nullptr);
  // The slider's screen origin is (150, 130); button0's centre is at x 20 in it.
  auto send = [](TEvent::EType eType, int x) {
    TEvent ev(eType);
    ev.point = TPoint(150 + x, 150);
    Wm().HandleEvent(ev);
  };
  // The press lands on button0. The move to 170 is in the gap between button2 (120 to 160) and
  // button3 (180 to 220), and the release at 190 is inside button3.
  send(TEvent::kMouseDown, 20);
  send(TEvent::kMouseMove, 170);
  send(TEvent::kMouseUp, 190);
  EXPECT_TRUE(MGFindChild<TButton>(pSpeed, "button3")->IsOn());
  EXPECT_FALSE(MGFindChild<TButton>(pSpeed, "button0")->IsOn());
  // The drag only changes which button is on; the script call is what stores the speed.
  Script()->DoLuaString("SaveTimeModifications()");
  EXPECT_EQ(StoredFactor(), 3);
}
