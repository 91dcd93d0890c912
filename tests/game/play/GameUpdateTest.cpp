// The game's frame: its fixed order, the first frame's scripts, deferred deletion, deletion during the update pass,
// the autosave timer, moral sampling, a failing step, and the frame time.
#include <algorithm>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DError.h"
#include "engine/core/HX2DErrorCodeManager.h"
#include "engine/fx/HX2DFxManager.h"
#include "game/core/MGTuning.h"
#include "game/play/MGScriptBindings.h"
#include "game/world/MGBackground.h"
#include "game/world/MGLabrador.h"
#include "tests/game/play/GameFixture.h"

namespace {

class GameUpdateTest : public GameTest {
 protected:
  // Hands the game one of each part that plugs into it, all writing to the log.
  void PlugInEverything() {
    m_pGame->SetTutorial(new RecordingTutorial(&m_Log));
    m_pGame->SetEventManager(new RecordingEventManager(&m_Log));
    m_pGame->SetBottomHUD(&m_HUD);
    m_pGame->SetFaeryWindow(&m_FaeryWindow);
    m_pGame->SetSaveWriter(&m_SaveWriter);
  }

  void TearDown() override {
    // The game goes first: it still holds the parts until it is deleted.
    MGGame::DestroyInstance();
    GameTest::TearDown();
  }

  void DefineFirstFrameScripts() {
    ASSERT_TRUE(Script()->DoLuaString("function InitLevel() Record('InitLevel') end "
                                      "function InitLoadGame() Record('InitLoadGame') end "
                                      "function InitNewStartGame() Record('InitNewStartGame') end "
                                      "function InitNewGame() Record('InitNewGame') end"));
  }

  // The log entries of the save writer only.
  CallLog Saves() const {
    CallLog v;
    std::copy_if(m_Log.begin(), m_Log.end(), std::back_inserter(v),
                 [](const str& s) { return s == "backup" || s == "save" || s == "save rotating backups"; });
    return v;
  }

  int Count(const str& sEntry) const { return static_cast<int>(std::count(m_Log.begin(), m_Log.end(), sEntry)); }

  RecordingHUD m_HUD{&m_Log};
  RecordingFaeryWindow m_FaeryWindow{&m_Log};
  RecordingSaveWriter m_SaveWriter{&m_Log};
};

TEST_F(GameUpdateTest, FrameRunsItsPartsInTheFixedOrder) {
  RegisterClasses();
  DefineFirstFrameScripts();
  // Two classes, registered in the opposite order of their ids: objects are updated by class id, then by id.
  AddRecorder(Class::MG_ZONE, 0, "zone");
  AddRecorder(Class::MG_QUEST, 1, "quest 1");
  AddRecorder(Class::MG_QUEST, 0, "quest 0");
  PlugInEverything();
  Internal(m_pGame, &GameInternals::m_fAutosaveInterval) = 30.f;
  m_pGame->SetGameState(GameState::PLAYING);

  ASSERT_EQ(Frame(0), 0) << ReadLog();
  EXPECT_EQ(m_Log, CallLog({"InitLevel", "InitNewGame", "tutorial step TUTO_tome_tree_buy", "update quest 0",
                            "update quest 1", "update zone", "hud", "faery", "events", "tutorial"}));

  // The scripts ran once; the event scheduler runs only while playing or paused; the tome step is asked for only
  // while the faerie pays for the cheapest node.
  m_Log.clear();
  m_pGame->GetTuning().m_fFirstNodePrice = 10.f;
  m_pGame->SetGameState(GameState::MAP);
  ASSERT_EQ(Frame(33), 0);
  EXPECT_EQ(m_Log, CallLog({"update quest 0", "update quest 1", "update zone", "hud", "faery", "tutorial",
                            "save rotating backups"}));
  // The map shows the whole world: its effects are not moved by the camera.
  EXPECT_EQ(HX2DFxManager::GetInstance()->m_vCamera.x, 0.f);
  EXPECT_EQ(HX2DFxManager::GetInstance()->m_vCamera.y, 0.f);
  EXPECT_EQ(HX2DFxManager::GetInstance()->m_vCamera.z, 1.f);

  m_Log.clear();
  Internal(m_pGame, &GameInternals::m_dFaerie) = 10.0;
  m_pGame->SetGameState(GameState::PAUSED);
  ASSERT_EQ(Frame(33), 0);  // paused: no time passes, so no save
  EXPECT_EQ(m_Log, CallLog({"tutorial step TUTO_tome_tree_buy", "update quest 0", "update quest 1", "update zone",
                            "hud", "faery", "events", "tutorial"}));
}

TEST_F(GameUpdateTest, FrameWithoutThePartsThatPlugInStillRuns) {
  RegisterClasses();
  DefineFirstFrameScripts();
  AddRecorder(Class::MG_QUEST, 0, "quest");
  m_pGame->SetGameState(GameState::PLAYING);
  ASSERT_EQ(Frame(0), 0) << ReadLog();
  ASSERT_EQ(Frame(40), 0) << ReadLog();
  EXPECT_EQ(m_Log, CallLog({"InitLevel", "InitNewGame", "update quest", "update quest"}));
  EXPECT_EQ(ReadLog(), "");
}

TEST_F(GameUpdateTest, FirstFrameRunsInitLevelThenExactlyOneStartScript) {
  struct Case {
    bool bContinue, bRestart;
    const char* pExpected;
  };
  const Case cases[] = {{true, false, "InitLoadGame"},
                        {true, true, "InitLoadGame"},
                        {false, true, "InitNewStartGame"},
                        {false, false, "InitNewGame"}};
  for (const Case& c : cases) {
    NewGame();
    DefineFirstFrameScripts();
    m_Log.clear();
    g_bContinue = c.bContinue;
    g_bRestart = c.bRestart;
    ASSERT_EQ(Frame(0), 0) << ReadLog();
    // The flags are read on the first frame only.
    g_bContinue = !c.bContinue;
    ASSERT_EQ(Frame(33), 0);
    EXPECT_EQ(m_Log, CallLog({"InitLevel", c.pExpected})) << c.bContinue << c.bRestart;
  }
}

TEST_F(GameUpdateTest, FailingInitLevelStopsTheFrameBeforeTheStartScript) {
  DefineFirstFrameScripts();
  ASSERT_TRUE(Script()->DoLuaString("function InitLevel() Record('InitLevel') error('broken level') end"));
  PlugInEverything();
  EXPECT_EQ(m_pGame->Update(), 1);
  EXPECT_EQ(m_Log, CallLog({"InitLevel"}));
  EXPECT_NE(ReadLog().find("ERROR ( ID : 5 )"), str::npos) << ReadLog();

  // A start script that is missing stops the frame the same way.
  NewGame();
  m_Log.clear();
  ASSERT_TRUE(Script()->DoLuaString("function InitLevel() Record('InitLevel') end InitNewGame = nil"));
  EXPECT_EQ(m_pGame->Update(), 1);
  EXPECT_EQ(m_Log, CallLog({"InitLevel"}));
}

TEST_F(GameUpdateTest, FailingStepReturnsOneAndSkipsTheRestOfTheFrame) {
  RegisterClasses();
  DefineFirstFrameScripts();
  RecordingObject* pBroken = AddRecorder(Class::MG_QUEST, 0, "broken");
  AddRecorder(Class::MG_ZONE, 0, "zone");
  PlugInEverything();
  Internal(m_pGame, &GameInternals::m_fAutosaveInterval) = 10.f;
  Internal(m_pGame, &GameInternals::m_fMoralSaveInterval) = 10.f;
  m_pGame->SetGameState(GameState::PLAYING);
  ASSERT_EQ(Frame(0), 0);

  m_Log.clear();
  pBroken->m_iResult = ERROR_UPDATE_FAILED;
  EXPECT_EQ(Frame(1000), 1);
  EXPECT_EQ(m_Log, CallLog({"tutorial step TUTO_tome_tree_buy", "update broken"}));
  EXPECT_NE(ReadLog().find("ERROR ( ID : 20 )"), str::npos) << ReadLog();
  EXPECT_EQ(m_pGame->GetAverageMoralSampleCount(), 0.0);

  // A failing part that plugs in stops the frame at its place too.
  m_Log.clear();
  pBroken->m_iResult = 0;
  auto* pTutorial = new RecordingTutorial(&m_Log);
  pTutorial->m_iResult = ERROR_UPDATE_FAILED;
  m_pGame->SetTutorial(pTutorial);
  EXPECT_EQ(Frame(1000), 1);
  EXPECT_EQ(m_Log.back(), "tutorial");
  EXPECT_TRUE(Saves().empty());
  EXPECT_EQ(m_pGame->GetAverageMoralSampleCount(), 0.0);
}

// The background reports its failed end-of-move function and stops the game window itself; the frame adds no line
// of its own and goes on.
TEST_F(GameUpdateTest, AFailingEndOfCameraMoveIsTheBackgroundsReportAlone) {
  RegisterClasses();
  DefineFirstFrameScripts();
  AddRecorder(Class::MG_ZONE, 0, "zone");
  PlugInEverything();
  m_pGame->SetGameState(GameState::PLAYING);
  ASSERT_EQ(Frame(0), 0);
  MGBackground* pBackground = MGBackground::GetInstance();
  ASSERT_NE(pBackground, nullptr);
  // Fast enough to arrive in one frame; the next frame finds it there and calls the function.
  pBackground->MoveCamera(0.f, 900.f, 1.e6f, "NoSuchFunction");
  Frame(16);
  m_Log.clear();
  Frame(16);
  EXPECT_NE(ReadLog().find("m_sEndMoveCallback )\""), str::npos) << ReadLog();
  EXPECT_EQ(ReadLog().find("UpdateCameraMove"), str::npos) << ReadLog();
  // The frame went on past the camera: the effects and what follows ran.
  EXPECT_NE(std::find(m_Log.begin(), m_Log.end(), "hud"), m_Log.end()) << ::testing::PrintToString(m_Log);
}

TEST_F(GameUpdateTest, ObjectQueuedInOneFrameIsDeletedAtTheStartOfTheNextOnce) {
  RegisterClasses();
  DefineFirstFrameScripts();
  RecordingObject* pQueued = AddRecorder(Class::MG_QUEST, 0, "queued");
  AddRecorder(Class::MG_ZONE, 0, "other");
  ErrorCodeID firstQueue = -1, secondQueue = -1;
  pQueued->m_fnOnUpdate = [&] {
    firstQueue = m_pGame->DeferDelete(pQueued);
    secondQueue = m_pGame->DeferDelete(pQueued);
  };
  ASSERT_EQ(Frame(0), 0);
  EXPECT_EQ(firstQueue, 0);
  EXPECT_EQ(secondQueue, 1);
  EXPECT_NE(ReadLog().find("ERROR ( ID : 9 )"), str::npos) << ReadLog();
  // Still alive for the rest of its frame.
  EXPECT_EQ(Count("delete queued"), 0);

  m_Log.clear();
  ASSERT_EQ(Frame(33), 0);
  EXPECT_EQ(m_Log, CallLog({"delete queued", "update other"}));
  EXPECT_EQ(HX2DObjectManager::GetObjectByName("queued"), nullptr);

  // Nothing is left behind to delete it a second time.
  NewGame();
  EXPECT_EQ(Count("delete queued"), 1);
  EXPECT_EQ(Count("delete other"), 1);
}

TEST_F(GameUpdateTest, DeferDeleteOfNothingIsReported) {
  EXPECT_EQ(m_pGame->DeferDelete(nullptr), 1);
  EXPECT_NE(ReadLog().find("pObjectToDelete != NULL"), str::npos) << ReadLog();
}

TEST_F(GameUpdateTest, GameForgetsTheSelectionAndTheDogItDeletes) {
  RegisterClasses();
  DefineFirstFrameScripts();
  auto* pSelected = Register(new TestRenderable(static_cast<ObjectID>(Class::MG_STATIC_OBJECT << 8), "bench"));
  auto* pDog = Register(new TestDog(static_cast<ObjectID>(Class::MG_PNJ << 8), "Labrador"));
  auto* pOther = Register(new TestRenderable(static_cast<ObjectID>((Class::MG_STATIC_OBJECT << 8) | 1), "well"));
  m_pGame->SetSelectedSprite(pSelected);
  ASSERT_EQ(Frame(0), 0);

  // Deleting something else changes nothing.
  ASSERT_EQ(m_pGame->DeferDelete(pOther), 0);
  ASSERT_EQ(Frame(33), 0);
  EXPECT_EQ(m_pGame->GetSelectedSprite(), pSelected);
  EXPECT_EQ(MGLabrador::Find(), pDog);

  ASSERT_EQ(m_pGame->DeferDelete(pSelected), 0);
  ASSERT_EQ(m_pGame->DeferDelete(pDog), 0);
  ASSERT_EQ(Frame(33), 0);
  EXPECT_EQ(m_pGame->GetSelectedSprite(), nullptr);
  EXPECT_EQ(MGLabrador::Find(), nullptr);
}

TEST_F(GameUpdateTest, AQueuedObjectThatLeavesAnotherWayIsForgottenAndItsIdsNextHolderSurvives) {
  RegisterClasses();
  DefineFirstFrameScripts();
  auto* pSpirit = Register(new TestRenderable(static_cast<ObjectID>(Class::MG_STATIC_OBJECT << 8), "spirit"));
  m_pGame->SetSelectedSprite(pSpirit);
  ASSERT_EQ(Frame(0), 0);
  ASSERT_EQ(m_pGame->DeferDelete(pSpirit), 0);
  // Banished by its zone before the queue's turn: the game lets go of it at once.
  const ObjectID id = pSpirit->GetID();
  ASSERT_EQ(HX2DObjectManager::UnRegisterObject(id), 0);
  EXPECT_EQ(m_pGame->GetSelectedSprite(), nullptr);
  // A newcomer takes the freed id; the next frame's deletions leave it alone.
  auto* pNewcomer = Register(new TestRenderable(id, "newcomer"));
  ASSERT_EQ(pNewcomer->GetID(), id);
  ASSERT_EQ(Frame(33), 0) << ReadLog();
  EXPECT_EQ(HX2DObjectManager::GetObjectByName("newcomer"), pNewcomer);
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
}

TEST_F(GameUpdateTest, DeletedObjectLeavesTheRenderingListEvenWhenTheFrameStopsEarly) {
  // A 1024 x 768 screen, and the test picture in view.
  SetTestScreen(m_pBackend, 1024, 768);
  for (const str& sRoot : lw::SplitPathList(BW_TEST_DATA_ROOTS)) {
    const std::filesystem::path picture = std::filesystem::path(sRoot) / "backgrounds/objects/test_red.png";
    if (std::filesystem::exists(picture)) {
      std::filesystem::copy_file(picture, std::filesystem::path(m_sDataDir) / "picture.png");
      break;
    }
  }
  RegisterClasses();
  DefineFirstFrameScripts();
  Register(new TestRenderable(static_cast<ObjectID>(Class::MG_BACKGROUND_TILE << 8), "TILE_00"));
  ASSERT_EQ(m_pGame->InitBackground(), 0) << ReadLog();
  MGBackground::GetInstance()->SetViewPoint(512.f, 256.f);
  auto* pBench = Register(new TestRenderable(static_cast<ObjectID>(Class::MG_STATIC_OBJECT << 8), "bench"));
  pBench->ShowPicture("picture.png", TVec2(100.f, 100.f));
  ASSERT_TRUE(m_pGame->GetQuadTree()->Insert(pBench));
  m_pGame->SetGameState(GameState::PLAYING);
  ASSERT_EQ(m_pGame->PreUpdate(), 0);
  ASSERT_EQ(m_pGame->GetRenderedCount(), 1);
  ASSERT_EQ(m_pGame->GetRenderingList().size(), 1u);

  auto* pTutorial = new RecordingTutorial(&m_Log);
  pTutorial->m_iResult = ERROR_UPDATE_FAILED;
  m_pGame->SetTutorial(pTutorial);
  ASSERT_EQ(m_pGame->DeferDelete(pBench), 0);
  EXPECT_EQ(Frame(33), 1);
  // What the window would draw after the failed frame holds nothing deleted.
  EXPECT_TRUE(m_pGame->GetRenderingList().empty());
}

TEST_F(GameUpdateTest, ObjectUnregisteredDuringTheUpdatePassIsNeverCalledAgainAndGoesAtItsEnd) {
  RegisterClasses();
  DefineFirstFrameScripts();
  RecordingObject* pFirst = AddRecorder(Class::MG_QUEST, 0, "first");
  RecordingObject* pLater = AddRecorder(Class::MG_QUEST, 1, "later");
  AddRecorder(Class::MG_ZONE, 0, "last");
  m_pGame->SetBottomHUD(&m_HUD);
  const ObjectID laterID = pLater->GetID();
  const ObjectID firstID = pFirst->GetID();
  pFirst->m_fnOnUpdate = [&] {
    // One that the pass has not reached yet, and the very one running.
    EXPECT_EQ(HX2DObjectManager::UnRegisterObject(laterID), 0);
    EXPECT_EQ(HX2DObjectManager::UnRegisterObject(firstID), 0);
    // Gone from the registry at once: nothing finds it any more.
    EXPECT_EQ(HX2DObjectManager::GetObjectByName("later"), nullptr);
    m_Log.push_back("first goes on");
  };
  ASSERT_EQ(Frame(0), 0) << ReadLog();
  EXPECT_EQ(m_Log, CallLog({"InitLevel", "InitNewGame", "update first", "first goes on", "update last",
                            "delete later", "delete first", "hud"}));

  m_Log.clear();
  ASSERT_EQ(Frame(33), 0);
  EXPECT_EQ(m_Log, CallLog({"update last", "hud"}));
}

TEST_F(GameUpdateTest, AutosaveFollowsGameTimeOnly) {
  DefineFirstFrameScripts();
  ASSERT_EQ(m_pGame->PrepareGame(), 0) << ReadLog();
  m_pGame->SetSaveWriter(&m_SaveWriter);
  m_pGame->SetGameState(GameState::PLAYING);
  ASSERT_EQ(Frame(5000), 0);  // the time spent loading does not count

  // Five minutes at speed 1: the save comes on the first frame after 300000 ms, not on it.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Frame(100000), 0);
  EXPECT_TRUE(Saves().empty());
  ASSERT_EQ(Frame(1), 0);
  EXPECT_EQ(Saves(), CallLog({"save rotating backups"}));

  // Paused time does not count.
  m_Log.clear();
  m_pGame->SetGameState(GameState::PAUSED);
  ASSERT_EQ(Frame(400000), 0);
  m_pGame->SetGameState(GameState::PLAYING);
  ASSERT_EQ(Frame(299000), 0);
  EXPECT_TRUE(Saves().empty());

  // During the linear tutorial the time stands still; in a tutorial it grows, and the save waits for its end.
  Internal(m_pGame, &GameInternals::m_bInLinearTutorial) = true;
  ASSERT_EQ(Frame(400000), 0);
  Internal(m_pGame, &GameInternals::m_bInLinearTutorial) = false;
  Internal(m_pGame, &GameInternals::m_bInTutorial) = true;
  ASSERT_EQ(Frame(5000), 0);
  ASSERT_EQ(Frame(5000), 0);
  EXPECT_TRUE(Saves().empty());
  Internal(m_pGame, &GameInternals::m_bInTutorial) = false;
  ASSERT_EQ(Frame(0), 0);
  EXPECT_EQ(Saves(), CallLog({"save rotating backups"}));
}

// An error reported in the game stops the save before leaving (the game window refuses its "save" message), never
// the autosave: the village keeps being saved, a backup turned each time.
TEST_F(GameUpdateTest, TheAutosaveStillSavesAfterAReportedError) {
  DefineFirstFrameScripts();
  ASSERT_EQ(m_pGame->PrepareGame(), 0) << ReadLog();
  m_pGame->SetSaveWriter(&m_SaveWriter);
  m_pGame->SetGameState(GameState::PLAYING);
  ASSERT_EQ(Frame(5000), 0);
  HX2D_REPORT(ERROR_WRONG_VALUE);
  ASSERT_TRUE(HX2DErrorCodeManager::GetInstance()->IsErrorReported());
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Frame(100000), 0);
  ASSERT_EQ(Frame(1), 0);
  EXPECT_EQ(Saves(), CallLog({"save rotating backups"}));
  ReadLog();
}

TEST_F(GameUpdateTest, SaveIntervalInWholeMinutesOrOff) {
  const std::pair<const char*, float> cases[] = {{"0", 0.f}, {"0.9", 0.f}, {"5", 300000.f}, {"5.99", 300000.f},
                                                 {"-1", 0.f}, {"nil", 0.f}, {"0/0", 0.f}};
  for (const auto& c : cases) {
    WriteDataFiles(str("save_interval = ") + c.first);
    NewGame();
    ASSERT_EQ(m_pGame->PrepareGame(), 0) << c.first << ReadLog();
    const bool bEnabled = c.second != 0.f;
    EXPECT_EQ(Internal(m_pGame, &GameInternals::m_bAutosaveEnabled), bEnabled) << c.first;
    if (bEnabled) {
      EXPECT_EQ(Internal(m_pGame, &GameInternals::m_fAutosaveInterval), c.second) << c.first;
    }
  }
}

TEST_F(GameUpdateTest, MoralSamplesMakeARunningMean) {
  RegisterClasses();
  DefineFirstFrameScripts();
  Internal(m_pGame, &GameInternals::m_fMoralSaveInterval) = 1000.f;
  auto* pVillager = Register(new TestVillager(static_cast<ObjectID>(Class::MG_CHARACTER << 8), "Ivy", 50.f));
  ASSERT_EQ(Frame(0), 0);
  ASSERT_EQ(Frame(1000), 0);  // not past the interval yet
  EXPECT_EQ(m_pGame->GetAverageMoralSampleCount(), 0.0);
  ASSERT_EQ(Frame(1), 0);
  EXPECT_EQ(m_pGame->GetAverageMoralSampleCount(), 1.0);
  EXPECT_DOUBLE_EQ(m_pGame->GetAverageMoral(), 50.0);

  pVillager->SetMoral(70.f);
  ASSERT_EQ(Frame(1001), 0);
  EXPECT_EQ(m_pGame->GetAverageMoralSampleCount(), 2.0);
  EXPECT_DOUBLE_EQ(m_pGame->GetAverageMoral(), 60.0);

  // A sample is the mean over the villagers.
  pVillager->SetMoral(10.f);
  Register(new TestVillager(static_cast<ObjectID>((Class::MG_CHARACTER << 8) | 1), "Fern", 30.f));
  ASSERT_EQ(Frame(1001), 0);
  EXPECT_NEAR(m_pGame->GetAverageMoral(), 60.0 * 2.0 / 3.0 + 20.0 / 3.0, 1e-4);
}

TEST_F(GameUpdateTest, MoralSampleWithoutVillagersIsSkipped) {
  RegisterClasses();
  DefineFirstFrameScripts();
  Internal(m_pGame, &GameInternals::m_fMoralSaveInterval) = 1000.f;
  ASSERT_EQ(Frame(0), 0);
  ASSERT_EQ(Frame(5000), 0);
  EXPECT_EQ(m_pGame->GetAverageMoralSampleCount(), 0.0);
  EXPECT_EQ(m_pGame->GetAverageMoral(), 0.0);

  // The first villager's sample is then the mean, as if the empty ones had never been.
  Register(new TestVillager(static_cast<ObjectID>(Class::MG_CHARACTER << 8), "Ivy", 40.f));
  ASSERT_EQ(Frame(5000), 0);
  EXPECT_EQ(m_pGame->GetAverageMoralSampleCount(), 1.0);
  EXPECT_DOUBLE_EQ(m_pGame->GetAverageMoral(), 40.0);
}

TEST_F(GameUpdateTest, FrameTimeFollowsTheSpeedAndStandsStillWhenPausedOrInADialog) {
  ASSERT_EQ(Settings()->InitConfig(), 0) << ReadLog();
  Settings()->CreateNewTribe("Moss");
  Settings()->SetTimeFactor(2);  // speed 2
  DefineFirstFrameScripts();
  RegisterClasses();
  RecordingObject* pClock = AddRecorder(Class::MG_QUEST, 0, "clock");
  m_pGame->SetGameState(GameState::PLAYING);

  ASSERT_EQ(Frame(700), 0);
  EXPECT_EQ(pClock->m_fLastDt, 0.f);  // the first frame starts from now
  ASSERT_EQ(Frame(16), 0);
  EXPECT_EQ(pClock->m_fLastDt, 32.f);

  // Paused or under a tutorial dialog no time passes, and none piles up for later.
  m_pGame->SetGameState(GameState::PAUSED);
  ASSERT_EQ(Frame(500), 0);
  EXPECT_EQ(pClock->m_fLastDt, 0.f);
  m_pGame->SetGameState(GameState::PLAYING);
  m_pGame->SetTutoDialogShown(true);
  ASSERT_EQ(Frame(500), 0);
  EXPECT_EQ(pClock->m_fLastDt, 0.f);
  m_pGame->SetTutoDialogShown(false);
  ASSERT_EQ(Frame(16), 0);
  EXPECT_EQ(pClock->m_fLastDt, 32.f);
}

TEST_F(GameUpdateTest, FrameTimeStaysExactAfterDaysAndAcrossTheTimerWrap) {
  DefineFirstFrameScripts();
  ASSERT_EQ(Frame(0), 0);
  // Close to the end of the platform's 32-bit millisecond count: a float of it would step by 256 ms here.
  m_pBackend->Advance(4294967000u);
  m_pGame->ComputeDeltaTime();
  m_pBackend->Advance(17);
  EXPECT_EQ(m_pGame->ComputeDeltaTime(), 17.f);
  // And across the wrap to 0.
  m_pBackend->Advance(600);
  EXPECT_EQ(m_pGame->ComputeDeltaTime(), 600.f);
}

} // namespace

namespace {

// The number of bestiary pages the frame is told, set by the test.
size_t g_uBestiaryPages = 0;
size_t CountTestPages(MGGame*) { return g_uBestiaryPages; }

// The HUD's highlights, one entry each: "<button> once|looping".
class HighlightHUD : public RecordingHUD {
 public:
  using RecordingHUD::RecordingHUD;
  ErrorCodeID HighlightButton(const str& sButton, bool bLoop) override {
    m_vHighlights.push_back(sButton + (bLoop ? " looping" : " once"));
    return 0;
  }
  std::vector<str> m_vHighlights;
};

} // namespace

// The bestiary's news, counted each frame: the first count is where the game starts from; a count above the highest
// seen sets the tome's bestiary flag and blinks the tome's button once; a count at or below it changes nothing (a
// page list that shrinks and grows back brings no news again).
TEST_F(GameUpdateTest, MoreBestiaryPagesThanEverBeforeBringTheTomeNewsOnce) {
  struct Row {
    size_t uPages;      // what the count gives this frame
    bool bFlag;         // the bestiary flag is set this frame
    int iHighlights;    // highlights of the tome's button this frame
  };
  const Row kRows[] = {{0, false, 0}, {4, false, 0}, {4, false, 0}, {5, true, 1},
                       {3, false, 0}, {5, false, 0}, {6, true, 1},  {6, false, 0}};
  DefineFirstFrameScripts();
  CallLog log;
  HighlightHUD hud(&log);
  m_pGame->SetBottomHUD(&hud);
  MGScriptBindings& bindings = GetScriptBindings();
  const auto pfnBefore = bindings.pfnCountBestiaryPages;
  bindings.pfnCountBestiaryPages = &CountTestPages;
  int i = 0;
  for (const Row& row : kRows) {
    SCOPED_TRACE(testing::Message() << "frame " << i++ << ": " << row.uPages << " pages");
    g_uBestiaryPages = row.uPages;
    m_pGame->SetBestiaryHighlight(false);
    hud.m_vHighlights.clear();
    ASSERT_EQ(Frame(16), 0) << ReadLog();
    EXPECT_EQ(m_pGame->IsBestiaryHighlight(), row.bFlag);
    EXPECT_EQ(hud.m_vHighlights, std::vector<str>(row.iHighlights, "tome once"));
  }
  bindings.pfnCountBestiaryPages = pfnBefore;
  m_pGame->SetBottomHUD(nullptr);
}
