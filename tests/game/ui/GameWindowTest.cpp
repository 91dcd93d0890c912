// The game window: the loading stages tick by tick over a small data folder of the test's own, the loading dialog,
// the messages, the keys and the pointer, what an error stops, and what the program learns of the window. The whole
// program loading the sample level is tests/scenarios' work; here only the window's own part is looked at, and the
// tests that are not about the loading put the game in play directly.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/render/HX2DRenderableObject.h"
#include "engine/tools/HX2DTimer.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGHost.h"
#include "game/core/MGLabels.h"
#include "game/core/MGSettings.h"
#include "game/core/MGSoundBook.h"
#include "game/play/MGGame.h"
#include "game/play/MGScriptBindings.h"
#include "game/ui/MGBottomHUD.h"
#include "game/ui/MGDialog.h"
#include "game/ui/MGGameWindow.h"
#include "sdk/backend/headless/HeadlessAudioDevice.h"
#include "sdk/backend/headless/HeadlessBackend.h"
#include "sdk/core/TEvent.h"
#include "sdk/core/TPlatform.h"
#include "sdk/gfx/TPictureLoader.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/sound/TSoundManager.h"
#include "sdk/assets/AssetLog.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/Paths.h"
#include "sdk/ui/TSlider.h"
#include "sdk/ui/TText.h"
#include "sdk/ui/TWindowManager.h"
#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;

const char* const kLoadingLayout =
    "return { type = 'Window', name = 'loading',"
    "  { type = 'Text', name = 'loading_status', translate = false },"
    "  { type = 'Slider', name = 'loading_bar', w = 100, h = 10 } }";

struct CountingWriter : MGISaveWriter {
  ErrorCodeID Save() override {
    ++m_iSaves;
    return m_Result;
  }
  ErrorCodeID SaveRotatingBackups() override { return Save(); }
  ErrorCodeID BackupSaveFiles() override { return 0; }
  int m_iSaves = 0;
  ErrorCodeID m_Result = 0;
};

// A piece of ground with no picture: the world is built over the level's tiles, and a level has one at least.
class GroundTile : public HX2DRenderableObject {
 public:
  explicit GroundTile(int iIndex) {
    m_sName = lw::Format("tile_%d", iIndex);
    m_ObjectID = static_cast<ObjectID>((Class::MG_BACKGROUND_TILE << 8) | iIndex);
  }
};

// The fixture's levels lay their ground with PlaceTile(), which the game binds while it prepares the level.
int PlaceTile(lua_State*) {
  int iIndex = static_cast<int>(HX2DObjectManager::GetIDMap(Class::MG_BACKGROUND_TILE).size());
  HX2DObjectManager::RegisterObjectWithID(new GroundTile(iIndex));
  return 0;
}
ErrorCodeID BindPlaceTile(MGGame*) {
  lua_register(TWindowManager::GetInstance()->GetScript()->GetState(), "PlaceTile", &PlaceTile);
  return 0;
}

// What every level's main script gives the game: its ground, its musics and the functions of its first frame.
const str kLevelBasics =
    "PlaceTile() number_of_possible_musics = 1 function InitLevel() end function InitNewGame() end ";

// What one tick left on screen.
struct Tick {
  int iStep;
  float fBar;
  str sStatus;
};

class GameWindowTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    m_vData = lw::GetDataRoots();
    m_Root = fs::temp_directory_path() / lw::Format("bw-game-window-%d", static_cast<int>(getpid()));
    fs::remove_all(m_Root);
    Write("scripts/game.lua", "return { type = 'Window', name = 'game', { type = 'GameWindow', name = 'gamewindow' } }");
    Write("scripts/loading.lua", kLoadingLayout);
    Write("scripts/mainmenu.lua", "return { type = 'Window', name = 'mainmenu' }");
    Write("scripts/quitverify.lua", "return { type = 'Window', name = 'quitverify' }");
    Write("scripts/continueverify.lua", "return { type = 'Window', name = 'continueverify' }");
    Write("package/main.lua", kLevelBasics + "gMainRuns = (gMainRuns or 0) + 1");
    GetScriptBindings().pfnBindLuaFunctions = &BindPlaceTile;
    // Every level names its texture packs, and the game reads the configuration scripts: none of them holds
    // anything here.
    Write("backgrounds/texture_databases.lua", "");
    for (const char* pName : {"config", "sounds", "tooltips", "characters", "emoticons", "bestiary"}) {
      Write(str("config/") + pName + ".cfg", "");
    }
    // The level starts one of its musics as it ends loading: the game's first track serves.
    CopyFromData("sounds/music1.ogg");
    // The pets' animation sets are made as every game is prepared: their frame files come with the data.
    for (auto itRoot = m_vData.rbegin(); itRoot != m_vData.rend(); ++itRoot) {
      if (!fs::exists(fs::path(*itRoot) / "anim/animals")) continue;
      fs::create_directories(m_Root / "anim");
      fs::copy(fs::path(*itRoot) / "anim/animals", m_Root / "anim/animals",
               fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    // A new game: its record, with nothing in it.
    Write("config/init.cfg", "");
    g_bContinue = false;
    MGSettings::CreateInstance();
    lw::SetDataRoot(m_Root.string());
    Wm()->AddWindowType("GameWindow", MGGameWindow::Factory);
  }

  void TearDown() override {
    // The windows go while what their destructors report to still exists.
    Wm()->DestroyAllWindows();
    MGSettings::DestroyInstance();
    GetScriptBindings() = MGScriptBindings();
    lw::SetDataRoots(m_vData);
    fs::remove_all(m_Root);
    EngineTest::TearDown();
  }

  static TWindowManager* Wm() { return TWindowManager::GetInstance(); }
  // Where the level would be once loaded, for what does not depend on the loading itself.
  static void Play() { MGGame::GetInstance()->SetGameState(GameState::PLAYING); }
  static MGGameWindow* Window() { return MGGameWindow::GetInstance(); }

  void Write(const str& rel, const str& text) {
    fs::create_directories((m_Root / rel).parent_path());
    std::ofstream(m_Root / rel, std::ios::binary) << text;
  }

  // The game's own file at sPath, from the first data root that has it, copied into the level at sTo (sPath when
  // empty). False when no root has it.
  bool CopyFromData(const str& sPath, const str& sTo = "") {
    for (const str& sRoot : m_vData) {
      if (!fs::exists(fs::path(sRoot) / sPath)) continue;
      const fs::path to = m_Root / (sTo.empty() ? sPath : sTo);
      fs::create_directories(to.parent_path());
      fs::copy_file(fs::path(sRoot) / sPath, to, fs::copy_options::overwrite_existing);
      return true;
    }
    return false;
  }

  MGGameWindow* Open() {
    EXPECT_TRUE(Wm()->SwapToModal("scripts/game.lua"));
    return Window();
  }

  // One tick of the window's task, as the platform runs it.
  Tick Step() {
    Wm()->RunAdoptedAnimation(Window());
    Tick t{Window() ? Window()->GetLoadingStep() : -1, -1.f, ""};
    if (TModalWindow* pDialog = MGGameWindow::FindLoadingDialog()) {
      if (TSlider* pBar = MGGameWindow::CastLoadingBar(pDialog->GetChildWindow("loading_bar", -1))) {
        t.fBar = pBar->GetValue();
      }
      if (TWindow* pText = pDialog->GetChildWindow("loading_status", -1)) t.sStatus = static_cast<TText*>(pText)->GetText();
    }
    return t;
  }

  std::vector<Tick> LoadToTheEnd(int iMaxTicks = 100) {
    std::vector<Tick> ticks;
    while (Window() && Window()->GetLoadingStep() > MGGameWindow::kPlaying && !Window()->HasError() &&
           static_cast<int>(ticks.size()) < iMaxTicks) {
      ticks.push_back(Step());
    }
    return ticks;
  }

  static bool TopIs(const str& name) {
    TModalWindow* pTop = Wm()->GetTopModalWindow();
    return pTop && pTop->GetChildWindow(name, 1) != nullptr;
  }

  bool IsGlobalFunction(const str& name) { return Script()->IsGlobalFunction(name); }

  static int Count(const str& text, const str& part) {
    int n = 0;
    for (size_t pos = text.find(part); pos != str::npos; pos = text.find(part, pos + 1)) ++n;
    return n;
  }

  std::vector<str> m_vData;
  fs::path m_Root;
};

} // namespace

TEST_F(GameWindowTest, ALevelWithOnlyItsMainScriptTakesEveryStageAndTheBarEndsFull) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_NE(MGGame::GetInstance(), nullptr);
  EXPECT_EQ(MGGame::GetInstance()->GetGameState(), GameState::LOADING);
  std::vector<Tick> ticks = LoadToTheEnd();
  // 7 | 6: main.lua is skipped | 6: nothing left, main.lua runs | 5 | 4 | 3 | 2 | 1.
  ASSERT_EQ(ticks.size(), 8u) << ReadLog();
  const int kSteps[] = {6, 6, 5, 4, 3, 2, 1, 0};
  for (size_t i = 0; i < ticks.size(); ++i) EXPECT_EQ(ticks[i].iStep, kSteps[i]) << "tick " << i;
  EXPECT_FLOAT_EQ(ticks[0].fBar, 0.f);
  EXPECT_EQ(ticks[0].sStatus, MGLabels::Get("prepare_game", ""));
  EXPECT_FLOAT_EQ(ticks[1].fBar, MGGameWindow::kPackageBarValue);
  EXPECT_EQ(ticks[2].sStatus, MGLabels::Get("load_level_design", ""));
  EXPECT_FLOAT_EQ(ticks[3].fBar, 0.5f);  // 1 loaded (the main script) of 1 + 1
  EXPECT_EQ(ticks[4].sStatus, MGLabels::Get("load_init", ""));
  EXPECT_EQ(ticks[5].sStatus, MGLabels::Get("load_simulate", ""));
  EXPECT_FLOAT_EQ(ticks[6].fBar, 1.f);
  EXPECT_EQ(ticks[7].fBar, -1.f) << "the loading dialog is closed once the level is loaded";
  EXPECT_EQ(MGGameWindow::FindLoadingDialog(), nullptr);
  EXPECT_EQ(Script()->GetGlobalNumber("gMainRuns", 0), 1);
  EXPECT_EQ(MGGame::GetInstance()->GetGameState(), GameState::PLAYING);
  EXPECT_EQ(MGGame::GetInstance()->GetPreviousGameState(), GameState::LOADING);
  EXPECT_FALSE(Window()->HasError());
  // From now on one frame per tick.
  EXPECT_EQ(Step().iStep, MGGameWindow::kPlaying);
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
}

TEST_F(GameWindowTest, TheScriptsAreCountedInEveryFolderAndLoadedFolderByFolderOnePerTick) {
  Write("package/a.lua", "");
  Write("package/readme.txt", "not a script");
  Write("package/sub/b.lua", "");
  Write("package/main.lua",
        kLevelBasics + "gMainRuns = (gMainRuns or 0) + 1 "
        "leveldesign_variable_defines = 'package/leveldesign/defines.lua' "
        "quests_variable_defines = 'package/quests/vars.lua'");
  Write("package/leveldesign/defines.lua", "");
  Write("package/leveldesign/level.lua", "");
  Write("package/leveldesign/notes.txt", "");
  Write("package/quests/q1.lua", "");
  Write("package/quests/vars.lua", "");
  ASSERT_NE(Open(), nullptr);

  Step();  // 7
  // Every ".lua" under package, its sub-folders included, and the end of the package stage.
  EXPECT_EQ(Window()->GetLoadingTotal(), 8);
  Step();  // 6: a.lua
  EXPECT_EQ(Window()->GetLoadedCount(), 1);
  EXPECT_EQ(Script()->GetGlobalNumber("gMainRuns", 0), 0) << "the main script runs after the others";
  Step();  // 6: main.lua, skipped
  Step();  // 6: readme.txt, skipped
  EXPECT_EQ(Window()->GetLoadedCount(), 1);
  Tick t = Step();  // 6: the end; sub/b.lua was never a top-level file
  EXPECT_EQ(t.iStep, MGGameWindow::kStageLevelDesign);
  EXPECT_EQ(Window()->GetLoadedCount(), 2);
  EXPECT_EQ(Script()->GetGlobalNumber("gMainRuns", 0), 1);

  // Level design: defines.lua is skipped, notes.txt is loaded like a script; then the end of the folder.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Step().iStep, i < 3 ? MGGameWindow::kStageLevelDesign : MGGameWindow::kStageQuests);
  EXPECT_EQ(Window()->GetLoadedCount(), 4);
  // Quests: q1.lua, vars.lua skipped, the end.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Step().iStep, i < 2 ? MGGameWindow::kStageQuests : MGGameWindow::kStageInit);
  EXPECT_EQ(Window()->GetLoadedCount(), 5);
  EXPECT_FLOAT_EQ(Step().fBar, 5.f / 8.f);  // 3: the share loaded
  EXPECT_EQ(Script()->GetGlobalNumber("gMainRuns", 0), 1);
}

TEST_F(GameWindowTest, AFailingMainScriptStopsTheLoadingAndTheAcknowledgedErrorLeadsBackToTheMenu) {
  Write("package/main.lua", "error('the level is broken')");
  ASSERT_NE(Open(), nullptr);
  std::vector<Tick> ticks = LoadToTheEnd();
  ASSERT_TRUE(Window()->HasError());
  EXPECT_EQ(ticks.back().iStep, MGGameWindow::kStageLevelDesign);
  str log = ReadLog();
  EXPECT_NE(log.find("ERROR ( ID : 2 )"), str::npos) << log;
  EXPECT_NE(log.find("\"pScript != NULL && pScript->RunScript( kMainScript )\""), str::npos) << log;
  EXPECT_EQ(QueuedBoxes(), 1);

  // Nothing more is done: no stage, no frame, the bar where it was.
  for (int i = 0; i < 5; ++i) {
    Tick t = Step();
    EXPECT_EQ(t.iStep, MGGameWindow::kStageLevelDesign);
    EXPECT_FLOAT_EQ(t.fBar, MGGameWindow::kPackageBarValue);
  }
  EXPECT_EQ(MGGame::GetInstance()->GetGameState(), GameState::LOADING);

  // The player closes the error box: the loading dialog, the game and its screen go, the menu comes.
  ASSERT_TRUE(IsGlobalFunction("ErrorCatched"));
  Script()->DoLuaString("ErrorCatched()");
  Step();
  EXPECT_TRUE(TopIs("mainmenu"));
  EXPECT_EQ(Wm()->GetModalCount(), 2);
  EXPECT_EQ(Window(), nullptr);
  EXPECT_EQ(MGGame::GetInstance(), nullptr);
  EXPECT_FALSE(IsGlobalFunction("ErrorCatched"));
  EXPECT_FALSE(IsGlobalFunction("DisableInput"));
}

TEST_F(GameWindowTest, ALoadingDialogWithoutItsTextOrBarIsWarnedAboutOnceAndTheLevelStillLoads) {
  Write("scripts/loading.lua", "return { type = 'Window', name = 'loading' }");
  ASSERT_NE(Open(), nullptr);
  LoadToTheEnd();
  EXPECT_EQ(Window()->GetLoadingStep(), MGGameWindow::kPlaying);
  EXPECT_FALSE(Window()->HasError());
  str log = ReadLog();
  EXPECT_EQ(Count(log, "no text \"loading_status\""), 1) << log;
  EXPECT_EQ(Count(log, "no slider \"loading_bar\""), 1) << log;
  EXPECT_EQ(Count(log, "no bottom HUD"), 1) << log;
  EXPECT_EQ(log.find("ERROR"), str::npos) << log;
}

TEST_F(GameWindowTest, TheEndOfLoadingClosesTheLoadingDialogEvenUnderAnotherDialog) {
  ASSERT_NE(Open(), nullptr);
  Step();
  ASSERT_NE(MGGameWindow::FindLoadingDialog(), nullptr);
  ASSERT_TRUE(Wm()->DoModal("scripts/quitverify.lua"));
  LoadToTheEnd();
  EXPECT_EQ(MGGameWindow::FindLoadingDialog(), nullptr);
  EXPECT_TRUE(TopIs("quitverify"));
}

namespace {

// Every speed of the game at 1: a frame of the platform's clock is as long in the world.
const char* const kEvenSpeeds =
    "timespeed0 = 1 timespeed1 = 1 timespeed2 = 1 timespeed3 = 1 timespeed4 = 1 defaultspeedindex = 0";

// A timer of 100 seconds in the world, whose time left tells how long the world ran; null when it could not be made.
HX2DTimer* AddWorldTimer() {
  HX2DTimerDesc desc;
  desc.m_sName = "T_world";
  desc.m_ObjectID = HX2DObjectManager::GetAvailableID(Class::HX2D_TIMER);
  desc.m_fLength = desc.m_fTimeLeft = 100.f;
  auto pTimer = std::make_unique<HX2DTimer>();
  if (pTimer->Create(&desc) != 0) return nullptr;
  return HX2DObjectManager::RegisterObjectWithID(pTimer.get()) == 0 ? pTimer.release() : nullptr;
}

// A platform over the headless backend, whose clock the test moves.
struct HeadlessPlatform {
  HeadlessPlatform() {
    std::unique_ptr<lw::IBackend> pBackend = lw::CreateHeadlessBackend();
    str sError;
    EXPECT_TRUE(pBackend->Init(lw::BackendOptions(), sError)) << sError;
    m_pHeadless = static_cast<lw::HeadlessBackend*>(pBackend.get());
    m_pPlatform = std::make_unique<TPlatform>(std::move(pBackend), 0);
  }
  void Advance(uint32_t uMs) { m_pHeadless->Advance(uMs); }
  uint32_t Timer() const { return m_pPlatform->Timer(); }

  lw::HeadlessBackend* m_pHeadless = nullptr;
  std::unique_ptr<TPlatform> m_pPlatform;
};

} // namespace

// The platform ticks the game under every layer; a yes-or-no question or a plain acknowledgement holds the world
// still while it is open, and the time it stayed open is not played once it has gone. Any other dialog leaves the
// world running under it.
TEST_F(GameWindowTest, AQuestionOrAnAcknowledgementHoldsTheWorldStillAndItsTimeIsNotPlayedAfter) {
  Write("config/config.cfg", kEvenSpeeds);
  Wm()->AddWindowType("Dialog", MGDialog::Factory);
  HeadlessPlatform platform;
  ASSERT_NE(Open(), nullptr);
  LoadToTheEnd();
  ASSERT_EQ(Window()->GetLoadingStep(), MGGameWindow::kPlaying) << ReadLog();
  Play();
  Step();  // the first frame
  HX2DTimer* pTimer = AddWorldTimer();
  ASSERT_NE(pTimer, nullptr);
  struct Case {
    const char* sName;
    bool bHeld;
  };
  const Case kCases[] = {{"okboxwindow", true}, {"yesnowindow", true}, {"dialog", false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.sName);
    platform.Advance(16);
    Step();
    float fLeft = pTimer->GetTimeLeft();
    Write(str("scripts/") + c.sName + ".lua", lw::Format("return { type = 'Dialog', name = '%s', holds_world = %s }",
                                                         c.sName, c.bHeld ? "true" : "false"));
    ASSERT_TRUE(Wm()->DoModal(str("scripts/") + c.sName + ".lua"));
    EXPECT_EQ(MGDialog::IsWorldHeld(), c.bHeld);
    for (int i = 0; i < 10; ++i) {
      platform.Advance(100);
      Step();
    }
    EXPECT_NEAR(pTimer->GetTimeLeft(), c.bHeld ? fLeft : fLeft - 1.f, 1e-3f);
    fLeft = pTimer->GetTimeLeft();
    ASSERT_TRUE(Wm()->PopModal());
    Wm()->RunFrame(platform.Timer());
    EXPECT_FALSE(MGDialog::IsWorldHeld());
    platform.Advance(16);
    Step();
    EXPECT_NEAR(pTimer->GetTimeLeft(), fLeft - 0.016f, 1e-3f) << "one frame's time, not the time the box was open";
  }
}

TEST_F(GameWindowTest, SaveWritesThroughTheWriterOnlyWhenOneIsThereAndNoErrorWasReported) {
  ASSERT_NE(Open(), nullptr);
  EXPECT_FALSE(Wm()->SendMessage(TMessage(TMessage::kUser, "save"))) << "nothing to write with yet";

  CountingWriter writer;
  MGGame::GetInstance()->SetSaveWriter(&writer);
  EXPECT_TRUE(Wm()->SendMessage(TMessage(TMessage::kUser, "save")));
  EXPECT_EQ(writer.m_iSaves, 1);
  EXPECT_FALSE(Window()->OnMessage(TMessage(TMessage::kUser + 1, "save"))) << "only the game's own messages";

  LogWarning("not an error", __LINE__, __FILE__);
  EXPECT_TRUE(Wm()->SendMessage(TMessage(TMessage::kUser, "save")));
  HX2D_REPORT(ERROR_WRONG_VALUE);
  EXPECT_FALSE(Wm()->SendMessage(TMessage(TMessage::kUser, "save")));
  EXPECT_EQ(writer.m_iSaves, 2);
  MGGame::GetInstance()->SetSaveWriter(nullptr);
}

// The save asked on the way out is refused after an error of the game itself only: one reported in the menu before
// it, or in an earlier game (a Continue whose save was refused, the player back on the menu), does not count. Each
// case reports its error at its moment, then a game is asked to save on leaving.
TEST_F(GameWindowTest, OnlyAnErrorOfTheGameItselfRefusesItsSaveOnTheWayOut) {
  const struct {
    const char* sWhen;
    bool bInAnEarlierGame;
    bool bInThisGame;
    bool bSaved;
  } kCases[] = {
      {"in the menu", false, false, true},
      {"in an earlier game", true, false, true},
      {"in this game", false, true, false},
      {"in an earlier game and in this one", true, true, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.sWhen);
    HX2D_REPORT(ERROR_WRONG_VALUE);
    if (c.bInAnEarlierGame) {
      ASSERT_NE(Open(), nullptr);
      HX2D_REPORT(ERROR_WRONG_VALUE);
      ASSERT_TRUE(Wm()->SendMessage(TMessage(TMessage::kUser, "quit")));
      ASSERT_EQ(Window(), nullptr);
    }
    ASSERT_NE(Open(), nullptr);
    CountingWriter writer;
    MGGame::GetInstance()->SetSaveWriter(&writer);
    if (c.bInThisGame) HX2D_REPORT(ERROR_WRONG_VALUE);
    EXPECT_EQ(Wm()->SendMessage(TMessage(TMessage::kUser, "save")), c.bSaved);
    EXPECT_EQ(writer.m_iSaves, c.bSaved ? 1 : 0);
    MGGame::GetInstance()->SetSaveWriter(nullptr);
    ASSERT_TRUE(Wm()->SendMessage(TMessage(TMessage::kUser, "quit")));
  }
}

TEST_F(GameWindowTest, QuitClosesTheDialogsAboveTheGameAndTheMenuTakesTheGamesPlace) {
  ASSERT_NE(Open(), nullptr);
  Play();
  ASSERT_TRUE(IsGlobalFunction("DisableInput"));
  EXPECT_TRUE(Wm()->SendMessage(TMessage(TMessage::kUser, "continueverify")));
  EXPECT_TRUE(TopIs("continueverify"));
  const int iLayers = Wm()->GetModalCount();
  EXPECT_TRUE(Wm()->SendMessage(TMessage(TMessage::kUser, "continueverify")));
  EXPECT_EQ(Wm()->GetModalCount(), iLayers) << "the question is asked once";
  EXPECT_TRUE(Wm()->SendMessage(TMessage(TMessage::kUser, "quit")));
  EXPECT_TRUE(TopIs("mainmenu"));
  EXPECT_EQ(Wm()->GetModalCount(), 2);
  EXPECT_EQ(Window(), nullptr);
  EXPECT_EQ(MGGame::GetInstance(), nullptr);
  EXPECT_FALSE(IsGlobalFunction("DisableInput"));
  EXPECT_FALSE(Wm()->SendMessage(TMessage(TMessage::kUser, "save")));
}

TEST_F(GameWindowTest, EscapeAsksToQuitWhileLoadingAndCallsTheLevelWhilePlaying) {
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(Window()->OnKeyDown(TEvent::kEscape, 0));
  EXPECT_TRUE(TopIs("quitverify"));
  Wm()->PopModal();

  Play();
  Script()->DoLuaString("gQuits = 0 function F_quit_ig() gQuits = gQuits + 1 end");
  EXPECT_TRUE(Window()->OnKeyDown(TEvent::kEscape, 0));
  EXPECT_EQ(Script()->GetGlobalNumber("gQuits", 0), 1);
  EXPECT_FALSE(TopIs("quitverify"));
  EXPECT_FALSE(Window()->OnKeyDown('A', 0)) << "other keys are the game's";
  EXPECT_FALSE(Window()->HasError());

  // A level without the function: reported, and the game stops.
  Script()->DoLuaString("F_quit_ig = nil");
  EXPECT_TRUE(Window()->OnKeyDown(TEvent::kEscape, 0));
  EXPECT_TRUE(Window()->HasError());
  EXPECT_NE(ReadLog().find("F_quit_ig"), str::npos) << ReadLog();
}

TEST_F(GameWindowTest, DisabledInputIsConsumedWhileThePointerIsStillFollowed) {
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(Window()->OnMouseDown(TPoint(10, 10))) << "the game takes the press";
  EXPECT_TRUE(Wm()->IsMouseListener(Window())) << "a drag goes on outside the window";
  EXPECT_TRUE(Window()->OnMouseUp(TPoint(10, 10)));
  EXPECT_FALSE(Wm()->IsMouseListener(Window()));

  Script()->DoLuaString("DisableInput(true)");
  ASSERT_TRUE(Window()->IsInputDisabled());
  EXPECT_TRUE(Window()->OnMouseDown(TPoint(1, 2)));
  EXPECT_TRUE(Window()->OnMouseUp(TPoint(1, 2)));
  EXPECT_TRUE(Window()->OnExtendedMouseEvent(TPoint(1, 2), TEvent::kWheelUp));
  EXPECT_TRUE(Window()->OnKeyDown('A', 0));
  EXPECT_TRUE(Window()->OnKeyUp('A', 0));
  EXPECT_TRUE(Window()->OnMouseMove(TPoint(40, 50)));
  EXPECT_EQ(Window()->GetCurrentMousePoint(), TPoint(40, 50));

  Script()->DoLuaString("DisableInput(false)");
  EXPECT_FALSE(Window()->IsInputDisabled());
  EXPECT_TRUE(Window()->OnKeyUp('A', 0)) << "a scroll key reaches the game again";
  EXPECT_FALSE(Window()->OnKeyUp('X', 0));
}

TEST_F(GameWindowTest, TheHostReachesTheGameWindowWhileItIsOpen) {
  MGHost* pHost = MGHost::Get();
  EXPECT_FALSE(pHost->HasGameWindow());
  pHost->SetGameWindowError();  // nothing to stop: no effect, no crash
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(pHost->HasGameWindow());
  EXPECT_FALSE(pHost->IsGamePlaying()) << "still loading";
  Play();
  EXPECT_TRUE(pHost->IsGamePlaying());

  pHost->ResizeGameWindows(1360, 768);
  EXPECT_EQ(Window()->GetWindowWidth(), 1360);
  EXPECT_EQ(Window()->GetParent()->GetWindowWidth(), 1360) << "the windows above it too";

  pHost->SetGameWindowError();
  EXPECT_TRUE(Window()->HasError());
  EXPECT_EQ(Step().iStep, MGGameWindow::kStagePrepare) << "no stage runs any more";

  pHost->CloseGameWindow();
  EXPECT_EQ(Window(), nullptr);
  EXPECT_FALSE(pHost->HasGameWindow());
  EXPECT_FALSE(pHost->IsGamePlaying());
}

TEST_F(GameWindowTest, AGameScreenOpenedOverADyingOneHasAGameOfItsOwn) {
  ASSERT_NE(Open(), nullptr);
  Play();
  // The new screen is built while the old one only waits for its deletion.
  Script()->DoLuaString("SwapToModal('scripts/game.lua')");
  ASSERT_NE(Window(), nullptr);
  ASSERT_NE(MGGame::GetInstance(), nullptr);
  EXPECT_EQ(Window()->GetLoadingStep(), MGGameWindow::kStagePrepare);
  EXPECT_EQ(MGGame::GetInstance()->GetGameState(), GameState::LOADING);
  EXPECT_TRUE(IsGlobalFunction("ErrorCatched"));
  Step();
  EXPECT_FALSE(Window()->HasError());
}

TEST_F(GameWindowTest, AGameScreenOpenedByTheRunningGamesOwnScriptTakesTheGameOverOnItsFirstTick) {
  // The first frame's function opens a new game screen while the game's update is on the stack.
  Write("package/main.lua", kLevelBasics + "function InitNewGame() SwapToModal('scripts/game.lua') end");
  ASSERT_NE(Open(), nullptr);
  MGGameWindow* pFirst = Window();
  LoadToTheEnd();
  ASSERT_FALSE(pFirst->HasError()) << ReadLog();
  ASSERT_EQ(pFirst->GetLoadingStep(), MGGameWindow::kPlaying);
  // The first frame: InitNewGame opens the new screen in the middle of the game's update. The running game
  // outlives its update and goes with its window once the tick is over; the new window has no game yet.
  Step();
  EXPECT_EQ(Window(), nullptr);
  EXPECT_EQ(MGGame::GetInstance(), nullptr);
  // Its first tick gives the new screen a game of its own, which starts loading.
  TModalWindow* pTop = Wm()->GetTopModalWindow();
  ASSERT_NE(pTop, nullptr);
  auto* pSecond = static_cast<MGGameWindow*>(pTop->GetChildWindow("gamewindow", -1));
  ASSERT_NE(pSecond, nullptr);
  Wm()->RunAdoptedAnimation(pSecond);
  EXPECT_EQ(Window(), pSecond);
  ASSERT_NE(MGGame::GetInstance(), nullptr);
  EXPECT_EQ(MGGame::GetInstance()->GetGameState(), GameState::LOADING);
  EXPECT_FALSE(pSecond->HasError()) << ReadLog();
}

TEST_F(GameWindowTest, TheHUDOfAScreenOpenedByTheRunningGamesScriptPlugsIntoTheGameItsWindowTakesOver) {
  // The new screen's HUD is made while the old game runs, before the new screen has a game of its own: on the
  // first tick after the take-over it is the new game's HUD.
  Wm()->AddWindowType("BottomHUD", MGBottomHUD::Factory);
  Write("scripts/game.lua", "return { type = 'Window', name = 'game', { type = 'GameWindow', name = 'gamewindow' }, "
                            "{ type = 'BottomHUD', name = 'bottomHUD', y = 600, h = 168 } }");
  Write("package/main.lua", kLevelBasics + "function InitNewGame() SwapToModal('scripts/game.lua') end");
  ASSERT_NE(Open(), nullptr);
  MGGameWindow* pFirst = Window();
  ASSERT_NE(MGGame::GetInstance(), nullptr);
  EXPECT_NE(MGGame::GetInstance()->GetBottomHUD(), nullptr) << "a HUD opened with its game is its HUD at once";
  LoadToTheEnd();
  ASSERT_EQ(pFirst->GetLoadingStep(), MGGameWindow::kPlaying) << ReadLog();
  Step();
  TModalWindow* pTop = Wm()->GetTopModalWindow();
  ASSERT_NE(pTop, nullptr);
  auto* pSecond = static_cast<MGGameWindow*>(pTop->GetChildWindow("gamewindow", -1));
  auto* pHUD = static_cast<MGBottomHUD*>(pTop->GetChildWindow("bottomHUD", -1));
  ASSERT_NE(pSecond, nullptr);
  ASSERT_NE(pHUD, nullptr);
  Wm()->RunAdoptedAnimation(pSecond);
  ASSERT_NE(MGGame::GetInstance(), nullptr);
  pHUD->OnTaskAnimate();
  EXPECT_EQ(MGGame::GetInstance()->GetBottomHUD(), pHUD);
}

TEST_F(GameWindowTest, UnderTheWallClockTheMapPicturesAndTheSheetsAreTakenOneAStepBeforeWhatWantsThemAndTheBarMovesAsBefore) {
  // A few of the sample's map pictures, beside the pets' packed sheets the fixture copies.
  int iSheets = 0;
  std::vector<str> vSheets;
  for (const auto& entry : fs::recursive_directory_iterator(m_Root / "anim")) {
    const str sFile = entry.path().filename().string();
    if (entry.path().extension() == ".rgba" || sFile.find("_sheet.png") != str::npos) {
      ++iSheets;
      vSheets.push_back(fs::relative(entry.path(), m_Root).string());
    }
  }
  // The effects' sounds the record's objects start, each decoded in a step of its own before it (a step that finds
  // no file does nothing).
  const int iStartSounds = static_cast<int>(MGGame::GetStartSoundFiles().size());
  ASSERT_GT(iSheets, 0) << "the pets' sheets come with the built data";
  const int kTiles = 3;
  for (int i = 0; i < kTiles; ++i) {
    const str sTile = lw::Format("backgrounds/tiles/t_%d_0.png", i);
    ASSERT_TRUE(CopyFromData(sTile)) << sTile << " is made by the build";
  }
  Write("package/a.lua", "gScriptRan = true");
  Write("package/leveldesign/level.lua", "");
  Write("package/quests/q1.lua", "");

  // One step a tick, the clock standing still while the program works: the loading as it always ran.
  ASSERT_NE(Open(), nullptr);
  std::vector<Tick> vOneATick = LoadToTheEnd();
  ASSERT_EQ(Window()->GetLoadingStep(), MGGameWindow::kPlaying) << ReadLog();
  Wm()->DestroyAllWindows();

  // Under a clock that passes for the wall clock, each reading of it 20 ms of work: past the frame's budget after
  // any step, so each tick is one step.
  std::unique_ptr<lw::IBackend> pBackend = lw::CreateHeadlessBackend();
  str sError;
  ASSERT_TRUE(pBackend->Init(lw::BackendOptions(), sError)) << sError;
  auto* pHeadless = static_cast<lw::HeadlessBackend*>(pBackend.get());
  pHeadless->SetClockReal(20);
  TPlatform platform(std::move(pBackend), 0);
  lw::RecordingRenderDevice* pDevice = pHeadless->GetRecorder();
  Script()->DoLuaString("gScriptRan = nil");
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(Step().iStep, MGGameWindow::kStagePackage);
  // The map's pictures, one a tick, each taken decoded as its tick ends, before the package's first script runs.
  // Their device copies wait: only those of the pictures taken before may be made while a picture is decoded.
  const int iLiveAtFirst = pDevice->GetLiveTextureCount();
  for (int i = 0; i < kTiles; ++i) {
    const Tick t = Step();
    EXPECT_EQ(t.iStep, MGGameWindow::kStagePackage) << "tile " << i;
    EXPECT_LE(pDevice->GetLiveTextureCount(), iLiveAtFirst + i) << "tile " << i;
    EXPECT_EQ(EvalNumber("gScriptRan and 1 or 0"), 0) << "tile " << i;
  }
  std::vector<Tick> vWallClock = LoadToTheEnd();
  ASSERT_EQ(Window()->GetLoadingStep(), MGGameWindow::kPlaying) << ReadLog();
  EXPECT_EQ(EvalNumber("gScriptRan and 1 or 0"), 1);
  // The ticks of play make the copies the loading left, until every picture is on the device.
  std::vector<str> vPictures = vSheets;
  for (int i = 0; i < kTiles; ++i) vPictures.push_back(lw::Format("backgrounds/tiles/t_%d_0.png", i));
  std::vector<std::shared_ptr<TTexture>> vHeld;
  for (const str& sPicture : vPictures) {
    vHeld.push_back(TTexture::Get(sPicture));
    EXPECT_TRUE(vHeld.back()) << sPicture;
  }
  auto copiesLeft = [&]() {
    int iLeft = 0;
    for (const std::shared_ptr<TTexture>& pPicture : vHeld) iLeft += pPicture && !pPicture->IsOnDevice(pDevice) ? 1 : 0;
    return iLeft;
  };
  // A tick whose update took its share of the tick makes none (each reading of the clock here is 20 ms of work);
  // one that left room makes them while the room lasts (here, with a clock standing still, all of them).
  if (copiesLeft() > 0) {
    const int iLive = pDevice->GetLiveTextureCount();
    EXPECT_EQ(Step().iStep, MGGameWindow::kPlaying);
    EXPECT_EQ(pDevice->GetLiveTextureCount(), iLive) << "a tick with no room left made a copy";
    EXPECT_GT(copiesLeft(), 0);
  }
  // Yet a machine on which no tick has room still makes a part every few ticks, so that the copies end and their
  // pixels go.
  const int iLeftAtPlay = copiesLeft();
  const int iTicksAtMost = (iLeftAtPlay + 1) * (MGGameWindow::kTicksWithoutCopyAtMost + 1);
  for (int i = 0; i < iTicksAtMost && copiesLeft() > 0; ++i) EXPECT_EQ(Step().iStep, MGGameWindow::kPlaying);
  EXPECT_EQ(copiesLeft(), 0) << "of " << iLeftAtPlay << " after " << iTicksAtMost << " ticks without room";
  pHeadless->SetClockReal(0);
  EXPECT_EQ(Step().iStep, MGGameWindow::kPlaying);
  EXPECT_EQ(copiesLeft(), 0);
  // The sheets took a tick each at the start of the init stage, and nothing else changed: the same stages in the
  // same order, with the same bar and texts, only held for the extra ticks.
  int iInitTicks = 0, iInitTicksBefore = 0;
  for (const Tick& t : vWallClock) iInitTicks += t.iStep == MGGameWindow::kStageInit ? 1 : 0;
  for (const Tick& t : vOneATick) iInitTicksBefore += t.iStep == MGGameWindow::kStageInit ? 1 : 0;
  // The start of the level, one step a tick, is one part a tick under the wall clock.
  EXPECT_EQ(iInitTicks, iInitTicksBefore + iSheets + iStartSounds + MGGame::kInitParts - 1);
  auto collapse = [](const std::vector<Tick>& vTicks) {
    std::vector<str> vSeen;
    for (const Tick& t : vTicks) {
      const str sTick = lw::Format("%d %.4f ", t.iStep, t.fBar) + t.sStatus;
      if (vSeen.empty() || vSeen.back() != sTick) vSeen.push_back(sTick);
    }
    return vSeen;
  };
  // The first tick and the tiles' were looked at above.
  std::vector<str> vExpected = collapse(vOneATick), vSeen = collapse(vWallClock);
  ASSERT_FALSE(vExpected.empty());
  vExpected.erase(vExpected.begin());
  EXPECT_EQ(vSeen, vExpected);
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
}

// The loading's work, each piece costing the clock what the level says: Work(name, ms) in its scripts, and the
// forced tick of the HUD where the first frame of play is listed. Where each piece began: in which tick, and how long
// after the tick's start.
struct LoadingWork {
  struct Piece {
    str sName;
    int iTick;
    uint32_t uOffsetMs;
  };
  // The clock the pieces move (null: a clock that stands still while the program works).
  lw::HeadlessBackend* pClock = nullptr;
  int iTick = 0;
  uint32_t uTickStart = 0;
  std::vector<Piece> vPieces;

  static LoadingWork*& Current() {
    static LoadingWork* s_pCurrent = nullptr;
    return s_pCurrent;
  }
  static void Begin(const str& sName, uint32_t uMs) {
    LoadingWork* pWork = Current();
    if (!pWork) return;
    TPlatform* pPlatform = TPlatform::GetInstance();
    const uint32_t uNow = pPlatform ? pPlatform->Timer() : 0;
    pWork->vPieces.push_back({sName, pWork->iTick, uNow - pWork->uTickStart});
    if (pWork->pClock) pWork->pClock->Advance(uMs);
  }
  static int Work(lua_State* L) {
    Begin(luaL_checkstring(L, 1), static_cast<uint32_t>(luaL_checknumber(L, 2)));
    return 0;
  }
  static ErrorCodeID Bind(MGGame* pGame) {
    BindPlaceTile(pGame);
    lua_register(TWindowManager::GetInstance()->GetScript()->GetState(), "Work", &Work);
    return 0;
  }
};

// The HUD whose forced tick the end of the loading runs as it lists the first frame of play.
class ListingHUD : public MGIBottomHUD {
 public:
  explicit ListingHUD(uint32_t uMs) : m_uMs(uMs) {}
  void ForceTick() override { LoadingWork::Begin("listing", m_uMs); }
  void UpdateInterfaceFX(float) override {}
  int GetHeight() override { return 0; }
  ErrorCodeID HighlightButton(const str&, bool) override { return 0; }
  void HighlightText(const str&, float) override {}
  ErrorCodeID AddInterfaceFX(const str&, int, int) override { return 0; }
  void SetActionDescription(const str&) override {}
  ErrorCodeID PlayInterfaceFXOnWindow(const str&, const str&, const str&) override { return 0; }

 private:
  uint32_t m_uMs;
};

// Under the wall clock each frame of the loading keeps to its share, whatever its pieces of work cost: a piece
// begins once the share is spent only as its frame's first, and the record's scripts (the longest) always as their
// frame's first; the frame that begins with the dialog's first drawing runs one piece; the frame that lists the first
// frame of play does nothing after it; the dialog stays up until the loading's last step. The same work is done, in
// the same order, as one step a tick.
TEST_F(GameWindowTest, UnderTheWallClockEachFrameOfTheLoadingKeepsToItsShareAndTheDialogStaysUntilTheLastStep) {
  struct Case {
    const char* sName;
    bool bWallClock;
    uint32_t uPieceMs;
  };
  const uint32_t kShare = MGGameWindow::kLoadingBudgetMs;
  const uint32_t kRecordMs = 2 * kShare + 1;
  const Case kCases[] = {
      {"one step a tick", false, 5},
      {"the wall clock, short pieces", true, 1},
      {"the wall clock, a few pieces a frame", true, 5},
      {"the wall clock, each piece past the share", true, kShare + 1},
  };
  GetScriptBindings().pfnBindLuaFunctions = &LoadingWork::Bind;
  std::vector<str> vOneATick;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.sName);
    const str sPiece = lw::Format("%u)", c.uPieceMs);
    for (const char* sScript : {"a", "b", "c"}) {
      Write(lw::Format("package/%s.lua", sScript), lw::Format("Work('%s', ", sScript) + sPiece);
    }
    Write("package/main.lua", kLevelBasics + "Work('main', " + sPiece);
    for (const char* sScript : {"l1", "l2", "l3"}) {
      Write(lw::Format("package/leveldesign/%s.lua", sScript), lw::Format("Work('%s', ", sScript) + sPiece);
    }
    for (const char* sScript : {"q1", "q2", "q3"}) {
      Write(lw::Format("package/quests/%s.lua", sScript), lw::Format("Work('%s', ", sScript) + sPiece);
    }
    Write("config/init.cfg", lw::Format("Work('record', %u)", kRecordMs));
    LoadingWork work;
    LoadingWork::Current() = &work;
    std::unique_ptr<TPlatform> pPlatform;
    if (c.bWallClock) {
      auto pBackend = std::make_unique<lw::HeadlessBackend>();
      str sError;
      ASSERT_TRUE(pBackend->Init(lw::BackendOptions(), sError)) << sError;
      // The clock passes for the wall clock and moves only with the pieces' work.
      pBackend->SetClockReal(0);
      work.pClock = pBackend.get();
      pPlatform = std::make_unique<TPlatform>(std::move(pBackend), 0);
    }
    ASSERT_NE(Open(), nullptr);
    ListingHUD hud(c.uPieceMs);
    MGGame::GetInstance()->SetBottomHUD(&hud);
    struct Seen {
      int iStep;
      bool bDialog;
    };
    std::vector<Seen> vTicks;
    for (; Window()->GetLoadingStep() > MGGameWindow::kPlaying && !Window()->HasError() && vTicks.size() < 200;
         ++work.iTick) {
      work.uTickStart = pPlatform ? pPlatform->Timer() : 0;
      const int iStep = Step().iStep;
      vTicks.push_back({iStep, MGGameWindow::FindLoadingDialog() != nullptr});
    }
    LoadingWork::Current() = nullptr;
    ASSERT_EQ(Window()->GetLoadingStep(), MGGameWindow::kPlaying) << ReadLog();
    std::vector<str> vNames;
    for (const LoadingWork::Piece& piece : work.vPieces) vNames.push_back(piece.sName);
    if (!c.bWallClock) {
      vOneATick = vNames;
      ASSERT_EQ(vOneATick.size(), 12u) << "every script and the listing";
    } else {
      EXPECT_EQ(vNames, vOneATick);
      for (size_t i = 0; i < work.vPieces.size(); ++i) {
        const LoadingWork::Piece& piece = work.vPieces[i];
        const bool bFirstOfItsTick = i == 0 || work.vPieces[i - 1].iTick != piece.iTick;
        const bool bLastOfItsTick = i + 1 == work.vPieces.size() || work.vPieces[i + 1].iTick != piece.iTick;
        if (!bFirstOfItsTick) {
          EXPECT_LT(piece.uOffsetMs, kShare) << piece.sName << " began past its frame's share";
        }
        if (piece.sName == "record") {
          EXPECT_TRUE(bFirstOfItsTick) << "the record's scripts followed other work";
        }
        // The tick after the one that opened the dialog.
        if (piece.iTick == 1) {
          EXPECT_TRUE(bFirstOfItsTick && bLastOfItsTick) << piece.sName;
        }
        if (piece.sName == "listing") {
          EXPECT_TRUE(bLastOfItsTick) << "work followed the listing in its tick";
          EXPECT_EQ(vTicks[piece.iTick].iStep, MGGameWindow::kStageFirstFrame) << "the loading ended with the listing";
        }
      }
    }
    // Up after every tick of the loading but its last, which closes it.
    ASSERT_FALSE(vTicks.empty());
    for (size_t i = 0; i + 1 < vTicks.size(); ++i) EXPECT_TRUE(vTicks[i].bDialog) << "tick " << i;
    EXPECT_FALSE(vTicks.back().bDialog);
    EXPECT_EQ(vTicks.back().iStep, MGGameWindow::kPlaying);
    Wm()->DestroyAllWindows();
  }
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
}

// The level's start runs a part a step under the wall clock: a part that fails stops the loading where the whole
// start failing stopped it, with the same report, and nothing after it runs.
TEST_F(GameWindowTest, UnderTheWallClockAFailingPartOfTheLevelsStartStopsTheLoadingAsTheWholeStartDid) {
  struct Case {
    const char* sName;
    const char* sRecord;
    const char* sMainExtra;
    bool bLinked;
  };
  const Case kCases[] = {
      {"a broken record", "error('the record is broken')", "", false},
      {"no music to start", "", " number_of_possible_musics = 0", true},
  };
  // The error lines of the log below the window's own (which names the call it made: the start or its part).
  auto errorLines = [](const str& sLog) {
    std::vector<str> vLines;
    size_t uStart = 0;
    for (size_t uEnd = sLog.find('\n'); uStart < sLog.size(); uEnd = sLog.find('\n', uStart)) {
      if (uEnd == str::npos) uEnd = sLog.size();
      const str sLine = sLog.substr(uStart, uEnd - uStart);
      if (sLine.find("ERROR") != str::npos && sLine.find("MGGameWindow.cpp") == str::npos) vLines.push_back(sLine);
      uStart = uEnd + 1;
    }
    return vLines;
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.sName);
    Write("config/init.cfg", c.sRecord);
    Write("package/main.lua", kLevelBasics + c.sMainExtra);
    struct Run {
      int iStep = -1;
      bool bError = false;
      bool bLinked = false;
      bool bMusic = false;
      std::vector<str> vErrors;
      int iWindowLines = 0;
    };
    auto load = [&](bool bWallClock) {
      const size_t uLogBefore = ReadLog().size();
      std::unique_ptr<TPlatform> pPlatform;
      if (bWallClock) {
        std::unique_ptr<lw::IBackend> pBackend = lw::CreateHeadlessBackend();
        str sError;
        EXPECT_TRUE(pBackend->Init(lw::BackendOptions(), sError)) << sError;
        // Each reading of the clock 20 ms of work: every step ends its tick.
        static_cast<lw::HeadlessBackend*>(pBackend.get())->SetClockReal(20);
        pPlatform = std::make_unique<TPlatform>(std::move(pBackend), 0);
      }
      Run run;
      if (!Open()) return run;
      LoadToTheEnd();
      run.iStep = Window()->GetLoadingStep();
      run.bError = Window()->HasError();
      run.bLinked = MGGame::GetInstance()->IsLevelLoaded();
      run.bMusic = !MGSoundBook::Get().GetCurrentMusic().empty();
      const str sLog = ReadLog().substr(uLogBefore);
      run.vErrors = errorLines(sLog);
      run.iWindowLines = Count(sLog, "MGGameWindow.cpp");
      Wm()->DestroyAllWindows();
      return run;
    };
    const Run oneATick = load(false);
    const Run wallClock = load(true);
    EXPECT_TRUE(oneATick.bError);
    EXPECT_EQ(oneATick.iStep, MGGameWindow::kStageSimulate);
    EXPECT_EQ(oneATick.bLinked, c.bLinked);
    EXPECT_FALSE(oneATick.bMusic);
    EXPECT_FALSE(oneATick.vErrors.empty());
    EXPECT_EQ(wallClock.bError, oneATick.bError);
    EXPECT_EQ(wallClock.iStep, oneATick.iStep);
    EXPECT_EQ(wallClock.bLinked, oneATick.bLinked);
    EXPECT_EQ(wallClock.bMusic, oneATick.bMusic);
    EXPECT_EQ(wallClock.vErrors, oneATick.vErrors);
    EXPECT_EQ(oneATick.iWindowLines, 1);
    EXPECT_EQ(wallClock.iWindowLines, 1);
  }
}

// A player's save of five blocks, run as the game's save runner runs one: it pauses after a block when the frame's
// share is spent, and may fail at one of its blocks (reported as the runner reports).
struct FiveBlockSave : MGISaveRun {
  static constexpr int kBlocks = 5;
  static int s_iParts;
  static int s_iFailAt;
  int m_iBlock = 0;
  ErrorCodeID Continue(const std::function<bool()>& fnHasTimeLeft, bool& bDone) override {
    ++s_iParts;
    bDone = true;
    while (m_iBlock < kBlocks) {
      if (++m_iBlock == s_iFailAt) return HX2DReport(ERROR_INIT_FAILED, "the save's block was refused", __LINE__, __FILE__);
      if (m_iBlock < kBlocks && fnHasTimeLeft && !fnHasTimeLeft()) {
        bDone = false;
        return 0;
      }
    }
    return 0;
  }
  static ErrorCodeID Begin(MGGame*, const str&, std::unique_ptr<MGISaveRun>& pRun) {
    pRun = std::make_unique<FiveBlockSave>();
    return 0;
  }
};
int FiveBlockSave::s_iParts = 0;
int FiveBlockSave::s_iFailAt = 0;

// Continuing a game, the player's save runs in the record's step. Under the wall clock it runs on while the frame's
// share lasts and on in the ticks after, a part a tick, the loading then going on as after a save run at once; one
// step a tick, it runs at once. A part that fails stops the loading where a save failing at once stops it.
TEST_F(GameWindowTest, UnderTheWallClockAPlayersSaveRunsAPartATick) {
  MGSettings::GetInstance()->CreateNewTribe("Moss");
  GetScriptBindings().pfnBeginSaveRun = &FiveBlockSave::Begin;
  struct Case {
    const char* sName;
    // -1: one step a tick; otherwise the milliseconds each reading of the clock takes.
    int iClockReadMs;
    int iFailAt;
    int iParts;
    bool bPlaying;
  };
  const Case kCases[] = {
      {"one step a tick", -1, 0, 1, true},
      {"the wall clock, the share lasting", 0, 0, 1, true},
      {"the wall clock, each step past the share", 20, 0, FiveBlockSave::kBlocks, true},
      {"one step a tick, a block refused", -1, 3, 1, false},
      {"the wall clock, a block refused", 20, 3, 3, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.sName);
    g_bContinue = true;
    FiveBlockSave::s_iParts = 0;
    FiveBlockSave::s_iFailAt = c.iFailAt;
    std::unique_ptr<TPlatform> pPlatform;
    if (c.iClockReadMs >= 0) {
      std::unique_ptr<lw::IBackend> pBackend = lw::CreateHeadlessBackend();
      str sError;
      ASSERT_TRUE(pBackend->Init(lw::BackendOptions(), sError)) << sError;
      static_cast<lw::HeadlessBackend*>(pBackend.get())->SetClockReal(c.iClockReadMs);
      pPlatform = std::make_unique<TPlatform>(std::move(pBackend), 0);
    }
    const size_t iLogStart = ReadLog().size();
    ASSERT_NE(Open(), nullptr);
    int iMostPartsATick = 0;
    for (int i = 0; i < 100 && Window()->GetLoadingStep() > MGGameWindow::kPlaying && !Window()->HasError(); ++i) {
      const int iPartsBefore = FiveBlockSave::s_iParts;
      Step();
      iMostPartsATick = std::max(iMostPartsATick, FiveBlockSave::s_iParts - iPartsBefore);
    }
    EXPECT_EQ(FiveBlockSave::s_iParts, c.iParts);
    EXPECT_EQ(iMostPartsATick, 1);
    EXPECT_EQ(Window()->GetLoadingStep() == MGGameWindow::kPlaying, c.bPlaying) << ReadLog();
    EXPECT_EQ(Window()->HasError(), !c.bPlaying);
    EXPECT_EQ(MGGame::GetInstance()->IsLevelLoaded(), c.bPlaying);
    const str sLog = ReadLog().substr(iLogStart);
    if (c.bPlaying) {
      EXPECT_EQ(sLog.find("ERROR"), str::npos) << sLog;
    } else {
      // Where a failed start leaves the loading, whatever part failed.
      EXPECT_EQ(Window()->GetLoadingStep(), MGGameWindow::kStageSimulate);
      EXPECT_EQ(Count(sLog, "the save's block was refused"), 1) << sLog;
    }
    Wm()->DestroyAllWindows();
  }
}
// As the loading begins, the audio device is asked to decode on its own thread the sounds the record starts: every
// kind's talk and laugh (a saved village starts them again by the hundred), each once, a file the level lacks not at
// all, and nothing is decoded on the program's thread for them.
TEST_F(GameWindowTest, TheLoadingHasTheVillagersVoicesDecodedAheadOnTheAudioDevicesThread) {
  class AskedDevice : public lw::HeadlessAudioDevice {
   public:
    AskedDevice() : lw::HeadlessAudioDevice([] { return 0u; }) {}
    bool DecodesAhead() const override { return true; }
    void DecodeAhead(const str& bytes, const str& sName) override { m_vAsked.push_back(sName); }
    lw::SampleHandle LoadSample(const str& bytes, const str& sName, str* pError) override {
      m_vLoaded.push_back(sName);
      return lw::HeadlessAudioDevice::LoadSample(bytes, sName, pError);
    }
    std::vector<str> m_vAsked, m_vLoaded;
  };
  Write("config/sounds.cfg", "sound_dialogs = { 'babble1.ogg', 'babble2.ogg' } sound_laugh = 'laugh.ogg'");
  for (const char* sKind : {"dryade", "farfadet", "gnome", "pixies"}) {
    for (const char* sFile : {"babble1.ogg", "babble2.ogg", "laugh.ogg"}) {
      // The pixies' laugh is missing from this level.
      if (str(sKind) != "pixies" || str(sFile) != "laugh.ogg") {
        ASSERT_TRUE(CopyFromData("sounds/test/beep.ogg", lw::Format("sounds/characters/%s/%s", sKind, sFile)))
            << "the test sounds come with the data";
      }
    }
  }
  AskedDevice device;
  TSoundManager manager(&device);
  ASSERT_NE(Open(), nullptr);
  Step();
  EXPECT_EQ(Window()->GetLoadingStep(), MGGameWindow::kStagePackage);
  const std::vector<str> vVoices = {
      "sounds/characters/dryade/babble1.ogg",   "sounds/characters/dryade/babble2.ogg",
      "sounds/characters/dryade/laugh.ogg",     "sounds/characters/farfadet/babble1.ogg",
      "sounds/characters/farfadet/babble2.ogg", "sounds/characters/farfadet/laugh.ogg",
      "sounds/characters/gnome/babble1.ogg",    "sounds/characters/gnome/babble2.ogg",
      "sounds/characters/gnome/laugh.ogg",      "sounds/characters/pixies/babble1.ogg",
      "sounds/characters/pixies/babble2.ogg",
  };
  EXPECT_EQ(device.m_vAsked, vVoices);
  EXPECT_TRUE(device.m_vLoaded.empty()) << "nothing is decoded on the program's thread as the loading begins";
  LoadToTheEnd();
  ASSERT_EQ(Window()->GetLoadingStep(), MGGameWindow::kPlaying) << ReadLog();
  EXPECT_EQ(device.m_vAsked, vVoices) << "each asked for once";
  EXPECT_EQ(device.m_vLoaded, std::vector<str>{"sounds/music1"}) << "only the level's music was loaded";
}


TEST_F(GameWindowTest, ScreenPicturesDecodedAheadAreTheOnesGetWouldDecodeAndBadOnesAreReportedAsBefore) {
  // A picture of the HUD as the build makes it, one that does not decode, and one that is not there.
  const str kHUDPicture = "buttons/hud/fee_up.png";
  ASSERT_TRUE(CopyFromData(kHUDPicture)) << kHUDPicture << " is made by the build";
  Write("interface/hud/broken.png", "not a picture");
  Write("buttons/hud/spare.png", "");
  std::vector<str> vLog;
  lw::SetAssetLogSink([&vLog](const str& s) { vLog.push_back(s); });
  struct Seen {
    bool bLoaded;
    int iWidth, iHeight;
    std::vector<uint8_t> vPixels;
    std::vector<str> vLog;
  };
  const char* const kAsked[] = {"buttons/hud/fee_up", "interface/hud/broken", "interface/hud/nowhere"};
  auto Ask = [&](const char* pName) {
    vLog.clear();
    Seen seen{false, 0, 0, {}, {}};
    if (std::shared_ptr<TTexture> pTexture = TTexture::Get(pName)) {
      seen.bLoaded = true;
      seen.iWidth = pTexture->GetImage().m_iWidth;
      seen.iHeight = pTexture->GetImage().m_iHeight;
      seen.vPixels.assign(pTexture->GetImage().m_vPixels.begin(), pTexture->GetImage().m_vPixels.end());
    }
    seen.vLog = vLog;
    return seen;
  };
  // Each texture is let go before the next reading, so that the second finds none shared.
  std::vector<Seen> vHere;
  for (const char* pName : kAsked) vHere.push_back(Ask(pName));
  ASSERT_TRUE(vHere[0].bLoaded);
  ASSERT_FALSE(vHere[1].bLoaded);
  ASSERT_FALSE(vHere[2].bLoaded);

  MGGameWindow::DecodeScreenPicturesAhead();
  // The loader has the screen's folders: a picture of them is taken from it, not decoded again.
  bool bFound = false;
  TPictureLoader::TakeFile("buttons/hud/spare.png", bFound);
  EXPECT_TRUE(bFound);
  // Asked again (a menu opened again from the credits), the decoding begun is kept, not thrown away and begun
  // again: what was taken from it stays taken.
  MGGameWindow::DecodeScreenPicturesAhead();
  TPictureLoader::TakeFile("buttons/hud/spare.png", bFound);
  EXPECT_FALSE(bFound);
  for (size_t i = 0; i < std::size(kAsked); ++i) {
    const Seen ahead = Ask(kAsked[i]);
    EXPECT_EQ(ahead.bLoaded, vHere[i].bLoaded) << kAsked[i];
    EXPECT_EQ(ahead.iWidth, vHere[i].iWidth) << kAsked[i];
    EXPECT_EQ(ahead.iHeight, vHere[i].iHeight) << kAsked[i];
    EXPECT_TRUE(ahead.vPixels == vHere[i].vPixels) << kAsked[i];
    EXPECT_EQ(ahead.vLog, vHere[i].vLog) << kAsked[i];
  }
  MGGameWindow::ForgetScreenPicturesAhead();
  TPictureLoader::TakeFile("buttons/hud/spare.png", bFound);
  EXPECT_FALSE(bFound);
  lw::SetAssetLogSink({});
}

// A box that holds the world, open as the game begins to play: opened while the level loads (a message the program
// queued meanwhile), or by the level's first-frame functions. The world stands still from the first frame; the
// first-frame functions run once, those that did not run yet once the box is answered, and the village plays on.
TEST_F(GameWindowTest, ABoxOpenAtTheFirstFrameOfPlayHoldsTheWorldFromItAndTheFirstFrameRunsOnce) {
  Write("config/config.cfg", kEvenSpeeds);
  Write("package/main.lua", kLevelBasics +
                                "function InitLevel() gInitLevel = (gInitLevel or 0) + 1 end "
                                "function InitNewGame() gInitNewGame = (gInitNewGame or 0) + 1 "
                                "  if gAskAtStart then DoModal('scripts/askfirst.lua') end end");
  Write("scripts/askfirst.lua", "return { type = 'Dialog', name = 'askfirst', holds_world = true }");
  Wm()->AddWindowType("Dialog", MGDialog::Factory);
  HeadlessPlatform platform;
  struct Case {
    const char* sWhen;
    bool bDuringTheLoading;  // else by the level's InitNewGame
    int iInitsUnderTheBox;   // the first-frame functions' runs while the box is open
    float fPlayedAfter;      // the world's seconds in the two frames of 16 ms after the answer
  };
  // Opened during the loading, the box is there before the first frame, which waits for the answer and then takes
  // no time: a frame's time is counted from the frame before.
  const Case kCases[] = {{"opened during the loading", true, 0, 0.016f}, {"opened by InitNewGame", false, 1, 0.032f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.sWhen);
    Script()->DoLuaString(lw::Format("gInitLevel = 0 gInitNewGame = 0 gAskAtStart = %s",
                                     c.bDuringTheLoading ? "false" : "true"));
    ASSERT_NE(Open(), nullptr);
    Step();  // the loading dialog opens
    if (c.bDuringTheLoading) {
      ASSERT_TRUE(Wm()->DoModal("scripts/askfirst.lua"));
    }
    LoadToTheEnd();
    ASSERT_EQ(Window()->GetLoadingStep(), MGGameWindow::kPlaying) << ReadLog();
    HX2DTimer* pTimer = AddWorldTimer();
    ASSERT_NE(pTimer, nullptr);
    platform.Advance(16);
    Step();  // the first frame of play
    EXPECT_TRUE(TopIs("askfirst"));
    EXPECT_TRUE(MGDialog::IsWorldHeld());
    for (int i = 0; i < 10; ++i) {
      platform.Advance(100);
      Step();
    }
    EXPECT_FLOAT_EQ(pTimer->GetTimeLeft(), 100.f) << "the world moved under the box";
    EXPECT_EQ(Script()->GetGlobalNumber("gInitLevel", -1), c.iInitsUnderTheBox);
    EXPECT_EQ(Script()->GetGlobalNumber("gInitNewGame", -1), c.iInitsUnderTheBox);

    ASSERT_TRUE(Wm()->PopModal());
    Wm()->RunFrame(platform.Timer());
    EXPECT_FALSE(MGDialog::IsWorldHeld());
    for (int i = 0; i < 2; ++i) {
      platform.Advance(16);
      Step();
    }
    EXPECT_NEAR(pTimer->GetTimeLeft(), 100.f - c.fPlayedAfter, 1e-3f);
    for (int i = 0; i < 5; ++i) {
      platform.Advance(16);
      Step();
    }
    EXPECT_EQ(Script()->GetGlobalNumber("gInitLevel", -1), 1);
    EXPECT_EQ(Script()->GetGlobalNumber("gInitNewGame", -1), 1);
    EXPECT_EQ(MGGame::GetInstance()->GetGameState(), GameState::PLAYING);
    EXPECT_FALSE(Window()->HasError());
    EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
    // Back to the menu, for the next game.
    EXPECT_TRUE(Wm()->SendMessage(TMessage(TMessage::kUser, "quit")));
    Wm()->RunFrame(platform.Timer());
    ASSERT_EQ(MGGame::GetInstance(), nullptr);
  }
}
