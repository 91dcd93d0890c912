// Preparing and starting a level: the game's preparation, the world quadtree, package scripts and their leftovers,
// the new game and the saved game.
#include <functional>
#include <memory>

#include "engine/core/HX2DClass.h"
#include "game/ai/graph/MGGraph.h"
#include "game/core/MGGameScript.h"
#include "game/core/MGPendingObjects.h"
#include "game/play/MGScriptBindings.h"
#include "game/world/MGBackground.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/storage/TFile.h"
#include "sdk/storage/TPrefs.h"
#include "tests/game/play/GameFixture.h"

namespace {

// Something a script built and never handed to anyone.
class Leftover : public HX2DBase {
 public:
  // Logs only while a log is set: SetUp points s_pLog at the fixture's m_Log and TearDown takes it
  // away, so an object deleted outside a test writes to no dead log.
  ~Leftover() override {
    if (s_pLog) s_pLog->push_back("leftover deleted");
  }
  static inline CallLog* s_pLog = nullptr;
};

class GameLoadTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Leftover::s_pLog = &m_Log;
    lua_State* L = Script()->GetState();
    // Each call from Lua adds one pending object and returns 0, the number of Lua results. The
    // lambda captures nothing, as it must to be passed as a plain C function.
    lua_pushcfunction(L, [](lua_State*) {
      PushPendingObject(new Leftover);
      return 0;
    });
    lua_setglobal(L, "LeaveSomethingBehind");
  }

  // The order matters: leftovers are deleted while s_pLog still points at a living log, and the
  // base fixture goes last. The bindings are shared state, so a default set replaces them;
  // otherwise the next test would inherit this one's recorders.
  void TearDown() override {
    ClearPendingObjects();
    Leftover::s_pLog = nullptr;
    GetScriptBindings() = MGScriptBindings();
    GameTest::TearDown();
  }

  // Static because the bindings are plain function pointers and carry no fixture with them. A test
  // must set it before it installs a recorder, as the recorders use it without a null check.
  static inline CallLog* s_pBindingLog = nullptr;
  // MG_CHARACTER serves as the probe for class registration: the text logged tells whether the
  // classes were already registered when the bindings were made.
  static ErrorCodeID RecordBindLuaFunctions(MGGame*) {
    // The bindings come before anything else of the preparation.
    s_pBindingLog->push_back(HX2DObjectManager::IsClassRegistered(Class::MG_CHARACTER) ? "bind, classes in"
                                                                                          : "bind");
    return 0;
  }
  static ErrorCodeID RecordBindSaveLoaders(MGGame*) {
    s_pBindingLog->push_back("save loaders");
    return 0;
  }
  // A non-zero code is a failure to the caller, so this one stops the preparation at its binding
  // step.
  static ErrorCodeID FailBinding(MGGame*) { return ERROR_WRONG_LUA_VALUE; }
  // The program's save runner lives above the game; here the save is run as a plain script, its file recorded: a
  // file that is not there is refused as the run begins, a script that fails as it runs.
  struct SaveAsScript : MGISaveRun {
    str m_sFileName;
    // The whole save runs in this one call, so the time-left function is ignored and bDone is true
    // at once, on failure too. A false from the script becomes ERROR_SCRIPT.
    ErrorCodeID Continue(const std::function<bool()>&, bool& bDone) override {
      bDone = true;
      return MGGame::GetInstance() && GameScriptRuns(m_sFileName) ? 0 : ERROR_SCRIPT;
    }
  };
  // The name is logged before the file is looked for, so even a refused run leaves a trace. pRun
  // is filled only on success, and the run keeps its own copy of the name for the later Continue.
  static ErrorCodeID BeginSaveAsScript(MGGame*, const str& sFileName, std::unique_ptr<MGISaveRun>& pRun) {
    s_pBindingLog->push_back("run " + sFileName);
    if (!TFile::Exists(sFileName)) return ERROR_FILE_MISSING;
    auto pScriptRun = std::make_unique<SaveAsScript>();
    pScriptRun->m_sFileName = sFileName;
    pRun = std::move(pScriptRun);
    return 0;
  }
  // Static, so that SaveAsScript, which holds no fixture object, can call it.
  static bool GameScriptRuns(const str& sFileName);
};

TEST_F(GameLoadTest, PreparationBindsRegistersAndReadsTheConfiguration) {
  s_pBindingLog = &m_Log;
  GetScriptBindings().pfnBindLuaFunctions = &RecordBindLuaFunctions;
  WriteDataFiles("moral_save_interval = 2500 path_secure_distance = 7.5 bestiary_page_faery = 'page_fee' "
                 "bestiary_page_farfadet = 'page_farfadet'");
  ASSERT_EQ(m_pGame->PrepareGame(), 0) << ReadLog();
  EXPECT_EQ(m_Log, CallLog({"bind"}));

  for (const Class::Registration& r : Class::kRegistrations) {
    EXPECT_EQ(HX2DObjectManager::GetClassName(r.id), r.name) << r.id;
  }
  // Pins the size of the registration table: a class added to it or taken out needs this number
  // changed too.
  EXPECT_EQ(Class::kRegistrationCount, 53u);
  EXPECT_FALSE(HX2DObjectManager::IsClassRegistered(2));
  EXPECT_EQ(Internal(m_pGame, &GameInternals::m_fMoralSaveInterval), 2500.f);
  EXPECT_EQ(MGGraph::GetInstance()->GetSecureDistance(), 7.5f);
  const str* pPages = Internal(m_pGame, &GameInternals::m_sBestiaryPages);
  // Each page name has its fixed place in the array: faery at 0, farfadet at 11. Place 1 stays
  // empty because the configuration written above gives no page for it.
  EXPECT_EQ(pPages[0], "page_fee");
  EXPECT_EQ(pPages[1], "");
  EXPECT_EQ(pPages[11], "page_farfadet");
  // The game speeds come from the configuration scripts.
  EXPECT_EQ(Settings()->GetTimeSpeedAt(4), 8.f);

  // A second game of the same run registers the same classes again.
  NewGame();
  ASSERT_EQ(m_pGame->PrepareGame(), 0) << ReadLog();
  EXPECT_EQ(HX2DObjectManager::GetClassName(Class::MG_FADING_OBJECT), "Fading");
}

TEST_F(GameLoadTest, PreparationStopsAtTheFirstFailure) {
  GetScriptBindings().pfnBindLuaFunctions = &FailBinding;
  EXPECT_EQ(m_pGame->PrepareGame(), 1);
  // The binding step failed first, so the registration of the classes was never reached.
  EXPECT_FALSE(HX2DObjectManager::IsClassRegistered(Class::MG_CHARACTER));
  EXPECT_NE(ReadLog().find("ERROR ( ID : 6 )"), str::npos) << ReadLog();

  // Without its texture database list.
  GetScriptBindings() = MGScriptBindings();
  // With the default bindings back, the preparation gets past the binding step, and the removed
  // list is what stops it.
  std::filesystem::remove(std::filesystem::path(m_sDataDir) / "backgrounds/texture_databases.lua");
  NewGame();
  EXPECT_EQ(m_pGame->PrepareGame(), 1);
  EXPECT_NE(ReadLog().find("pScript->RunScript( \"backgrounds/texture_databases.lua\" )"), str::npos) << ReadLog();

  // A configuration script that does not run.
  WriteDataFiles("this is not Lua");
  NewGame();
  EXPECT_EQ(m_pGame->PrepareGame(), 1);
}

TEST_F(GameLoadTest, QuadTreeSpansTheWorldWithItsMarginsAndHoldsEveryTile) {
  RegisterClasses();
  // The tree is centred on the origin, so each axis takes the bound farthest from it: 2000 rather
  // than 1500 for x, 1756 rather than 44 for y.
  MGBackground::GetInstance()->SetBounds(-2000.f, 1500.f, -44.f, 1756.f);
  // The fractions are dropped towards zero: 100.9 gives 100, -12.7 gives -12 and the depth 3.8
  // gives 3. Rounding -12.7 down to -13 would make the half height 1999 instead of 2000.
  ASSERT_TRUE(Script()->DoLuaString("quadtree_secure_distance_width = 100.9 quadtree_secure_distance_height = -12.7 "
                                    "quadtree_level_of_details = 3.8"));
  // An object's ID holds its class above the low 8 bits and its index within them, so these are
  // tiles 0 and 1 of the background tile class.
  auto* pTile0 = Register(new TestRenderable(static_cast<ObjectID>(Class::MG_BACKGROUND_TILE << 8), "TILE_00"));
  auto* pTile1 = Register(new TestRenderable(static_cast<ObjectID>((Class::MG_BACKGROUND_TILE << 8) | 1), "TILE_10"));
  ASSERT_EQ(m_pGame->InitBackground(), 0) << ReadLog();

  const HX2DRenderableObject::QuadTree* pTree = m_pGame->GetQuadTree();
  ASSERT_NE(pTree, nullptr);
  // x: 2000 + 256 + 100; y: 1756 + 256 - 12, each margin truncated on its own.
  EXPECT_EQ(pTree->GetRect(), TRect(-2356, -2000, 2356, 2000));
  EXPECT_EQ(pTree->GetDepth(), 3);
  // A node on the object itself shows that the tile was put into the tree, not merely that the
  // tree was built.
  EXPECT_NE(pTile0->GetQuadTreeNode(), nullptr);
  EXPECT_NE(pTile1->GetQuadTreeNode(), nullptr);
}

TEST_F(GameLoadTest, BackgroundWithoutTilesStopsTheLoading) {
  // The classes are registered but no tile object is, so the list of tiles comes out empty and the
  // loading is refused.
  RegisterClasses();
  EXPECT_EQ(m_pGame->InitBackground(), 1);
  EXPECT_NE(ReadLog().find("ERROR ( ID : 19 )"), str::npos) << ReadLog();
  EXPECT_NE(ReadLog().find("mTiles.size() > 0"), str::npos);
}

TEST_F(GameLoadTest, PackageLeftoversAreDeletedWithAWarning) {
  WriteDataFile("package/a.lua", "Record('a') LeaveSomethingBehind() LeaveSomethingBehind()");
  // Leftovers are a warning, not a failure: the package still loads with 0, and both objects are
  // deleted after the script has ended, as the log order shows.
  ASSERT_EQ(m_pGame->LoadPackage("package/a.lua"), 0);
  EXPECT_EQ(m_Log, CallLog({"a", "leftover deleted", "leftover deleted"}));
  EXPECT_TRUE(GetPendingObjects().empty());
  EXPECT_NE(ReadLog().find("WARNING ( ID : 19 )"), str::npos) << ReadLog();
  EXPECT_NE(ReadLog().find("\"the script built objects that no constructor claimed: they are deleted\""), str::npos);

  // A script that leaves nothing says nothing.
  const str sLogBefore = ReadLog();
  WriteDataFile("package/b.lua", "Record('b')");
  ASSERT_EQ(m_pGame->LoadPackage("package/b.lua"), 0);
  EXPECT_EQ(ReadLog(), sLogBefore);
}

TEST_F(GameLoadTest, BrokenPackageIsReportedAndLeavesNothingToTheNextScript) {
  // The object is built before the error is raised, so the clean-up has to happen on the failing
  // path as well.
  WriteDataFile("package/broken.lua", "LeaveSomethingBehind() error('halfway')");
  EXPECT_EQ(m_pGame->LoadPackage("package/broken.lua"), 1);
  EXPECT_NE(ReadLog().find("ERROR ( ID : 2 )"), str::npos) << ReadLog();
  EXPECT_NE(ReadLog().find("\"pScript->RunScript( sPackageName )\""), str::npos);
  EXPECT_TRUE(GetPendingObjects().empty());
  EXPECT_EQ(m_Log, CallLog({"leftover deleted"}));
  EXPECT_EQ(m_pGame->LoadPackage("package/missing.lua"), 1);
}

TEST_F(GameLoadTest, NewGameResetsTheSpeedAndRunsTheInitialScript) {
  ASSERT_EQ(Settings()->InitConfig(), 0);
  Settings()->CreateNewTribe("Moss");
  Settings()->SetTimeFactor(3);
  // The start number is truncated, not rounded: 4.9 gives 4.
  ASSERT_TRUE(Script()->DoLuaString("start_character_number = 4.9"));
  ASSERT_EQ(m_pGame->Load(), 0) << ReadLog();
  EXPECT_EQ(m_Log, CallLog({"init.cfg"}));
  EXPECT_EQ(Settings()->GetTimeSpeed(), Settings()->GetTimeSpeedAt(Settings()->GetDefaultSpeedIndex()));
  EXPECT_EQ(Internal(m_pGame, &GameInternals::m_iStartCharacterNumber), 4);

  std::filesystem::remove(std::filesystem::path(m_sDataDir) / "config/init.cfg");
  EXPECT_EQ(m_pGame->Load(), 1);
  EXPECT_NE(ReadLog().find("ERROR ( ID : 19 )"), str::npos) << ReadLog();
  EXPECT_NE(ReadLog().find("s->RunScript( \"config/init.cfg\" )"), str::npos);
}

TEST_F(GameLoadTest, ContinuedGameRunsTheProfilesSaveAndKeepsTheSpeed) {
  ASSERT_EQ(Settings()->InitConfig(), 0);
  Settings()->CreateNewTribe("Moss");
  // Speed 3 is chosen before the load, so that keeping it can be told from the reset that a new
  // game makes.
  Settings()->SetTimeFactor(3);
  const str sSave = Settings()->GetSaveFileName();
  ASSERT_EQ(sSave, "user:tribe0000.mgsav");
  WriteUserFile(sSave, "Record('saved village')");
  g_bContinue = true;
  // Without the program's save runner no save is run.
  EXPECT_EQ(m_pGame->Load(), 1);
  EXPECT_NE(ReadLog().find("GetScriptBindings().pfnBeginSaveRun != NULL"), str::npos) << ReadLog();
  EXPECT_TRUE(m_Log.empty());
  s_pBindingLog = &m_Log;
  GetScriptBindings().pfnBeginSaveRun = &BeginSaveAsScript;
  ASSERT_EQ(m_pGame->Load(), 0) << ReadLog();
  // The first entry comes from the start of the run and the second from the script itself, so the
  // save was both opened and executed, and init.cfg was not run.
  EXPECT_EQ(m_Log, CallLog({"run user:tribe0000.mgsav", "saved village"}));
  EXPECT_EQ(Settings()->GetTimeSpeed(), Settings()->GetTimeSpeedAt(3));

  // A broken or missing save stops the start.
  WriteUserFile(sSave, "Record('half') error('torn save')");
  // The torn save exists, so the run begins and fails in Continue; the deleted one below fails
  // already at the begin. The logged check tells the two apart.
  EXPECT_EQ(m_pGame->Load(), 1);
  EXPECT_NE(ReadLog().find("m_pSaveRun->Continue( fnHasTimeLeft, bDone )"), str::npos) << ReadLog();
  TFile::DeleteFile(sSave);
  EXPECT_EQ(m_pGame->Load(), 1);
  EXPECT_NE(ReadLog().find("GetScriptBindings().pfnBeginSaveRun( this, sFileName, m_pSaveRun )"), str::npos)
      << ReadLog();
}

TEST_F(GameLoadTest, SaveFileNameEditedInThePreferencesIsNotRun) {
  Settings()->CreateNewTribe("Moss");
  // The name points at a script that exists and would record itself, so the empty log below proves
  // that it was not run in place of a save.
  Settings()->GetPrefs()->SetStr("savefilename", "config/init.cfg", 0, true);
  g_bContinue = true;
  EXPECT_EQ(m_pGame->Load(), 1);
  EXPECT_TRUE(m_Log.empty());
  EXPECT_NE(ReadLog().find("ERROR ( ID : 19 )"), str::npos) << ReadLog();
}

TEST_F(GameLoadTest, LevelStartRebindsTheConstructorsThenLoadsThenDropsLeftovers) {
  s_pBindingLog = &m_Log;
  GetScriptBindings().pfnBindSaveLoaders = &RecordBindSaveLoaders;
  WriteDataFile("config/init.cfg", "Record('init.cfg') LeaveSomethingBehind()");
  lw::SetDataRoot(m_sDataDir);
  RegisterClasses();
  m_pGame->Init();
  ASSERT_GE(m_Log.size(), 3u) << ReadLog();
  // Only the first three entries are compared: the save loaders are bound before the script runs,
  // and the leftovers go once it has ended.
  EXPECT_EQ(CallLog(m_Log.begin(), m_Log.begin() + 3), CallLog({"save loaders", "init.cfg", "leftover deleted"}));
  EXPECT_NE(ReadLog().find("WARNING ( ID : 19 )"), str::npos) << ReadLog();
  // The world hangs under the camera.
  MGBackground* pBackground = MGBackground::GetInstance();
  EXPECT_EQ(pBackground->GetRootSprite()->GetParent(), pBackground->GetImage()->GetSprite().get());

  // A failing load stops the start before anything else.
  m_Log.clear();
  std::filesystem::remove(std::filesystem::path(m_sDataDir) / "config/init.cfg");
  EXPECT_EQ(m_pGame->Init(), 1);
  // The save loaders are bound before the load is tried, so their entry is there even though the
  // load fails.
  EXPECT_EQ(m_Log, CallLog({"save loaders"}));

  // What a load that broke half way built goes with it: the next game's constructors find nothing to claim.
  m_Log.clear();
  WriteDataFile("config/init.cfg", "LeaveSomethingBehind() error('torn in the middle')");
  EXPECT_EQ(m_pGame->Init(), 1);
  // No "init.cfg" entry appears because this script records nothing; the deletion alone shows that
  // it ran as far as its error.
  EXPECT_EQ(m_Log, CallLog({"save loaders", "leftover deleted"}));
  EXPECT_TRUE(GetPendingObjects().empty());
}

// A game never saved has been away no time: the away time plays nothing and leaves the report empty.
TEST_F(GameLoadTest, AGameNeverSavedHasNoTimeAwayAndAnEmptyReport) {
  EXPECT_EQ(m_pGame->GetTimeAway(), 0.0);
  // Having no time to play is a success, not an error.
  EXPECT_EQ(m_pGame->Simulate(), 0);
  EXPECT_EQ(m_pGame->GetAwayFoodGained(), 0.f);
  EXPECT_EQ(m_pGame->GetAwayFaerieGained(), 0.f);
  EXPECT_TRUE(m_pGame->GetAwayTasks().empty());
}

bool GameLoadTest::GameScriptRuns(const str& sFileName) { return GameScript()->RunScript(sFileName); }

} // namespace
