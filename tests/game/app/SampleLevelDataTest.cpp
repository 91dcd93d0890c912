// The sample level's data against what loading it and playing it ask of it: every script compiles, the level
// defines every global the loading stages and the new-game record read (with values the game accepts), the new
// game's record has every key, the map lays every tile once with a picture the build made and the walkable areas
// on the right tiles before the world's spatial index is built, the decor comes after it on pictures of its own,
// the quit script does what its dialog offers, and every text the data names is in both string tables. The scripts run in a sandboxed script state as the game runs them, in the loading's order, with
// the game's constructors replaced by recorders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <vector>

#include "sdk/gfx/TImageData.h"
#include "sdk/script/LuaCall.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/TFile.h"
#include "sdk/storage/TStringTable.h"

namespace {

// What the level's scripts may call, recorded instead of built. A call to anything else fails the script, so a
// new constructor the data starts using is added here along with the checks its data needs.
const char* const kRecorders = R"(
  gLint = { stage = 0, tiles = {}, checkTiles = {}, decor = {}, animated = {}, opened = {}, log = {} }
  local function Log(text) gLint.log[#gLint.log + 1] = text end
  function Tile(t) t.lint_stage = gLint.stage gLint.tiles[#gLint.tiles + 1] = t end
  function CheckTiles() gLint.checkTiles[#gLint.checkTiles + 1] = { count = #gLint.tiles, stage = gLint.stage } end
  function FleePositions(t) gLint.flee = t end
  local function Decor(kind)
    return function(t)
      t.lint_kind, t.lint_stage = kind, gLint.stage
      gLint.decor[#gLint.decor + 1] = t
    end
  end
  StaticObject, TreePopulation, FadingObject = Decor("StaticObject"), Decor("TreePopulation"), Decor("FadingObject")
  Fog, Zone = Decor("Fog"), Decor("Zone")
  function AnimatedObject(t) t.lint_stage = gLint.stage gLint.animated[#gLint.animated + 1] = t return 0 end
  function GameInfos(t) gLint.gameInfos = t return 0 end
  gLint.villagers = {}
  function Character(t) t.lint_stage = gLint.stage gLint.villagers[#gLint.villagers + 1] = t end
  gLint.spirits = {}
  function Spirit(t) t.lint_stage = gLint.stage gLint.spirits[#gLint.spirits + 1] = t return 0 end
  gLint.actions = {}
  local function Action(kind)
    return function(t)
      t.lint_kind = kind
      gLint.actions[#gLint.actions + 1] = t
      return t
    end
  end
  Anim, Move = Action("Anim"), Action("Move")
  gLint.sources, gLint.collectibles = {}, {}
  function Image(t) return t end
  function InteractiveZone(t) t.lint_stage = gLint.stage gLint.sources[#gLint.sources + 1] = t return 0 end
  function DepositZone(t) t.lint_stage = gLint.stage gLint.sources[#gLint.sources + 1] = t return 0 end
  function CollectionObject(t) t.lint_stage = gLint.stage gLint.collectibles[#gLint.collectibles + 1] = t return 0 end
  -- The creatures of the new game, with the actions written inside their tables.
  gLint.creatures = {}
  local function Creature(kind)
    return function(t)
      t.lint_kind, t.lint_stage = kind, gLint.stage
      gLint.creatures[#gLint.creatures + 1] = t
      return 0
    end
  end
  Labrador, Sage, Muse, Bee, Luciole, HermitFaery = Creature("Labrador"), Creature("Sage"), Creature("Muse"),
      Creature("Bee"), Creature("Luciole"), Creature("HermitFaery")
  function Faery(t) t.lint_stage = gLint.stage gLint.faery = t return 0 end
  -- The shop's objects, with their pictures and places.
  gLint.shop = {}
  function Position(t) return t end
  function ShopObject(t) t.lint_stage = gLint.stage gLint.shop[#gLint.shop + 1] = t return 0 end
  NotPathMove = Action("NotPathMove")
  -- The quests' work, their requirements and the knowledge trees: each records its table and hands it back, so
  -- that the enclosing table holds its nested entries in the order written.
  Gather, Deposite, Fix, Inspect, Musique = Action("Gather"), Action("Deposite"), Action("Fix"), Action("Inspect"),
      Action("Musique")
  Sow, Sweep, Clean, Dance, Eat, DepositObject = Action("Sow"), Action("Sweep"), Action("Clean"), Action("Dance"),
      Action("Eat"), Action("DepositObject")
  local function Entry(kind, list)
    gLint[list] = {}
    return function(t)
      t.lint_kind, t.lint_stage = kind, gLint.stage
      gLint[list][#gLint[list] + 1] = t
      return t
    end
  end
  Quest, Quest_Element, Check = Entry("Quest", "quests"), Entry("Quest_Element", "elements"), Entry("Check", "checks")
  KnowledgeTree, KnowledgeNode = Entry("KnowledgeTree", "trees"), Entry("KnowledgeNode", "nodes")
  -- The random events, the tutorial's steps and the tips.
  Event, TutorialCallback, Tip = Entry("Event", "events"), Entry("TutorialCallback", "steps"), Entry("Tip", "tips")
  function EventManager(t) t.lint_stage = gLint.stage gLint.eventManager = t return 0 end
  function DoModal(path, args)
    gLint.opened[#gLint.opened + 1] = { path = path, args = args }
    Log("DoModal " .. tostring(path))
    return true
  end
  function CloseWindow() Log("CloseWindow") end
  function SendMessage(text) Log("SendMessage " .. tostring(text)) return true end
  function QuitGame() Log("QuitGame") end
  function PauseGame(b) Log("PauseGame " .. tostring(b)) end
  -- The screen the layouts are built for.
  function GetScreenWidth() return 1024 end
  function GetScreenHeight() return 768 end
)";

// Loading's folders, in its order; each folder's shared-values file (named by a global) is not loaded there.
const char* const kPackageFolder = "package";
const char* const kMainScript = "package/main.lua";
const char* const kNewGameScript = "config/init.cfg";

// The numeric globals GameInfos reads; 0 stops the loading (a whole number when the game truncates it).
struct NumberGlobal {
  const char* sName;
  bool bWhole;
};
const NumberGlobal kGameInfosGlobals[] = {
    {"G_banquet_cost_power_factor", false},
    {"G_banquet_stock_power_factor", false},
    {"G_banquet_stock_per_character", false},
    {"G_min_percent_event", false},
    {"G_max_percent_event", false},
    {"G_time_to_max_percent_event", false},
    {"G_start_food_quantity", true},
    {"G_stop_food_quantity", true},
    {"G_percentage_recolting", false},
    {"G_max_collection_objects", true},
    {"G_collection_objects_distance", false},
    {"G_idle_warn_min_time", true},
    {"G_idle_warn_max_time", true},
    {"G_spirit_wait_before_tip", false},
    {"minimum_moral_as_very_happy", false},
    {"minimum_moral_as_happy", false},
    {"G_knowledge_tree_cost_factor", false},
    {"G_knowledge_tree_level1_cost_factor", false},
    {"G_knowledge_tree_knowledgecost_factor", false},
    {"G_knowledge_tree_explorationcost_factor", false},
    {"G_knowledge_tree_musiccost_factor", false},
    {"G_knowledge_tree_naturecost_factor", false},
};

// Other numbers the loading, the camera, the sound and the collectibles read from the level.
const char* const kLevelNumbers[] = {
    "quadtree_level_of_details", "quadtree_secure_distance_width", "quadtree_secure_distance_height",
    "hud_offset", "selection_character_offset", "scrolling_factor", "cam_transition_speed",
    "sound_attenuation_distance_min", "sound_attenuation_distance_max", "start_character_number",
    "G_use_time_to_time", "G_strating_faerie", "G_strating_food", "G_percent_callback", "G_boost_quest_duo",
    "G_collection_object_fade_time", "G_collection_object_wait_before_fade_time", "G_spawn_probability_not_taken",
    "G_spawn_probability_taken", "bee_flying_speed", "hermit_faery_flying_speed", "luciole_flying_speed",
    "labrador_walk_speed",
};
const char* const kLevelNames[] = {"G_shop_button_name", "G_banquet_cook", "G_banquet_brew", "G_banquet_play",
                                   "G_banquet_dance"};
// What the quest elements read when they are built and when they complete (seconds, never 0).
const char* const kQuestElementTimes[] = {"G_time_to_first_percent", "G_reminder_time", "G_time_on_sight"};
const char* const kLevelFunctions[] = {"InitLevel", "InitNewGame", "InitNewStartGame", "InitLoadGame", "F_quit_ig"};

// The record's factors: read with -1 as the default, and -1 stops the loading.
const char* const kGameInfosFactors[] = {
    "gather_factor", "gather_factor_event", "work_factor", "source_regeneration_factor",
    "food_intaken_per_character", "faerie_gained_factor", "faerie_gained_factor_event", "faerie",
    "hunger_decrease", "moral_hunger_decrease", "hunger_decrease_working_factor", "xp_gain_factor",
    "socialize_moral_increase", "socialize_moral_increase_event", "discuss_moral_increase", "eat_moral_increase",
    "hungry_moral_decrease", "eat_factor", "time_to_time_decrease_factor", "banquet_cost_per_character",
    "passive_moral_increase", "passive_moral_increase_event", "passive_speed_increase",
    "passive_speed_increase_event", "character_fear_factor_near_spirit", "character_fear_factor_near_spirit_event",
    "musician_resistance_factor", "passive_moral_collec", "passive_speed_collec", "gather_factor_collec",
    "faerie_gained_action_collec",
};
// Texts the record must not leave empty, and the switches it reads only when they are booleans.
const char* const kGameInfosNames[] = {"recolt_quest", "firefly_gather_stock"};
const char* const kGameInfosSwitches[] = {
    "is_in_tutorial", "is_chimera_found", "disable_input", "map_navigation", "camera_movement",
    "in_linear_tutorial", "mill_unlocked", "buttonHUD_activated", "buttonFee_activated", "buttonMap_activated",
    "buttonTome_activated", "buttonShop_activated", "buttonSpeed_activated", "buttonChien_activated",
    "collection_enabled", "returned_from_tome_of_lore", "finished",
};

// The texts the loading shows while the level loads, and the window's title.
const char* const kLoadingLabels[] = {"windowtitle",       "prepare_game",      "init_background",
                                      "load_level_design", "load_quest_design", "load_init",
                                      "load_simulate"};

// The world's bounds CheckTiles sets, and the size of a picture tile.
const int kMinX = -1744, kMaxX = 1744, kMinY = -44, kMaxY = 1756;
const int kTileSize = 512;

bool EndsWith(const str& s, const str& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::vector<str> LuaFiles(const str& folder) {
  std::vector<str> files;
  for (const str& path : TFile::ListFiles(folder, false)) {
    if (EndsWith(path, ".lua")) files.push_back(path);
  }
  return files;
}

// A picture tile's rectangle on the map: where the background puts a tile of that column and row.
struct TileRect {
  int left, top, right, bottom;
};
TileRect PictureRect(int iColumn, int iRow) {
  const int x = (iColumn > -2 ? (iColumn + 2) * kTileSize : 0) + kMinX;
  const int y = (iRow > 0 ? iRow * kTileSize : 0) + kMinY;
  return {x - kTileSize / 2, y - kTileSize / 2, x + kTileSize / 2, y + kTileSize / 2};
}

class SampleLevelDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lw::SetScriptErrorSink([this](const str& text) { m_vScriptErrors.push_back(text); });
    m_pScript = std::make_unique<TScript>();
    ASSERT_TRUE(m_pScript->DoLuaString(kRecorders));
  }
  void TearDown() override {
    m_pScript.reset();
    lw::SetScriptErrorSink(nullptr);
  }

  // Runs a script as the loading does; the test fails with the script's error when it does not run.
  void Run(const str& path) {
    m_vScriptErrors.clear();
    EXPECT_TRUE(m_pScript->RunScript(path)) << path << ": " << Errors();
  }

  // The package scripts in the loading's stages: 6 the files directly in package/ then main.lua (after which the
  // game builds the world's spatial index over the tiles), 5 the level design, 4 the quests, each folder without
  // its shared-values file; 3 the new game's record. The recorders note the stage of every call.
  void RunLevel() {
    SetStage(6);
    for (const str& path : LuaFiles(kPackageFolder)) {
      if (path != kMainScript) Run(path);
    }
    Run(kMainScript);
    const str sLevelDefines = m_pScript->GetGlobalString("leveldesign_variable_defines");
    const str sQuestDefines = m_pScript->GetGlobalString("quests_variable_defines");
    SetStage(5);
    for (const str& path : TFile::ListFiles("package/leveldesign", false)) {
      if (path != sLevelDefines) Run(path);
    }
    SetStage(4);
    for (const str& path : TFile::ListFiles("package/quests", false)) {
      if (path != sQuestDefines) Run(path);
    }
    SetStage(3);
    Run(kNewGameScript);
  }
  void SetStage(int iStage) { m_pScript->DoLuaString(lw::Format("gLint.stage = %d", iStage)); }

  std::unique_ptr<TLuaTable> Global(const str& name) {
    return std::unique_ptr<TLuaTable>(m_pScript->GetGlobalTable(name));
  }
  std::unique_ptr<TLuaTable> Recorded(const str& key) {
    std::unique_ptr<TLuaTable> pLint = Global("gLint");
    return std::unique_ptr<TLuaTable>(pLint ? pLint->GetTable(key) : nullptr);
  }
  bool IsGlobalNumber(const str& name) {
    m_pScript->DoLuaString("gLintType = type(" + name + ")");
    return m_pScript->GetGlobalString("gLintType") == "number";
  }
  // The actions the quit script took, in order, and forgets them.
  std::vector<str> TakeLog() {
    std::vector<str> log;
    if (std::unique_ptr<TLuaTable> pLog = Recorded("log")) {
      for (int i = 1; i <= pLog->GetSize(); ++i) log.push_back(pLog->GetString(i, ""));
    }
    m_pScript->DoLuaString("gLint.log = {}");
    return log;
  }

  str Errors() const {
    str s;
    for (const str& e : m_vScriptErrors) s += e + "\n";
    return s;
  }

  std::unique_ptr<TScript> m_pScript;
  std::vector<str> m_vScriptErrors;
};

} // namespace

TEST(SampleLevelScripts, EveryScriptTheGameCompilesOrRunsCompiles) {
  std::vector<str> files;
  for (const char* folder : {"package", "package/leveldesign", "package/quests"}) {
    std::vector<str> found = LuaFiles(folder);
    files.insert(files.end(), found.begin(), found.end());
  }
  ASSERT_NE(std::find(files.begin(), files.end(), str(kMainScript)), files.end());
  files.push_back(kNewGameScript);
  for (const str& path : files) {
    str sError;
    TScriptCode* pCode = TScriptCode::Get(path, "", &sError);
    EXPECT_NE(pCode, nullptr) << path << ": " << sError;
    if (pCode) pCode->Release();
  }
}

TEST_F(SampleLevelDataTest, MainDefinesEveryGlobalTheLoadingAndTheNewGameRecordRead) {
  RunLevel();
  for (const NumberGlobal& global : kGameInfosGlobals) {
    SCOPED_TRACE(global.sName);
    ASSERT_TRUE(IsGlobalNumber(global.sName));
    const double v = m_pScript->GetGlobalNumber(global.sName);
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_NE(global.bWhole ? std::trunc(v) : v, 0.0);
  }
  for (const char* name : kLevelNumbers) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(IsGlobalNumber(name));
    EXPECT_TRUE(std::isfinite(m_pScript->GetGlobalNumber(name)));
  }
  for (const char* name : kLevelNames) EXPECT_NE(m_pScript->GetGlobalString(name), "") << name;
  for (const char* name : kQuestElementTimes) {
    ASSERT_TRUE(IsGlobalNumber(name)) << name;
    EXPECT_GT(m_pScript->GetGlobalNumber(name), 0.0) << name;
  }
  for (const char* name : kLevelFunctions) EXPECT_TRUE(m_pScript->IsGlobalFunction(name)) << name;

  // Ranges the game relies on.
  auto N = [this](const char* name) { return m_pScript->GetGlobalNumber(name); };
  EXPECT_LT(N("minimum_moral_as_happy"), N("minimum_moral_as_very_happy"));
  EXPECT_LE(N("G_idle_warn_min_time"), N("G_idle_warn_max_time"));
  EXPECT_LE(N("G_min_percent_event"), N("G_max_percent_event"));
  EXPECT_LT(N("sound_attenuation_distance_min"), N("sound_attenuation_distance_max"));
  EXPECT_GE(std::trunc(N("quadtree_level_of_details")), 1.0);
  EXPECT_GT(N("scrolling_factor"), 0.0);
  EXPECT_GT(N("cam_transition_speed"), 0.0);
  EXPECT_EQ(std::trunc(N("G_use_time_to_time")), 1.0) << "a continued game plays the time away";

  // Each folder's shared-values file is in its folder (the loading skips it there; main.lua runs it).
  const str sLevelDefines = m_pScript->GetGlobalString("leveldesign_variable_defines");
  const str sQuestDefines = m_pScript->GetGlobalString("quests_variable_defines");
  EXPECT_EQ(sLevelDefines.rfind("package/leveldesign/", 0), 0u) << sLevelDefines;
  EXPECT_EQ(sQuestDefines.rfind("package/quests/", 0), 0u) << sQuestDefines;
  EXPECT_TRUE(TFile::Exists(sLevelDefines)) << sLevelDefines;
  EXPECT_TRUE(TFile::Exists(sQuestDefines)) << sQuestDefines;

  // Every saved variable is a global of the type its code says (0 whole number, 1 number, 2 text).
  std::unique_ptr<TLuaTable> pSaved = Global("tab_saved_variables");
  ASSERT_NE(pSaved, nullptr) << "tab_saved_variables must be a table (a missing one stops every load)";
  TLuaObjectWrapper* pIter = nullptr;
  while (TLuaObjectWrapper* pCode = pSaved->GetNext(&pIter)) {
    const str name = pIter->AsString();
    const double code = pCode->AsNumber();
    delete pCode;
    SCOPED_TRACE(name);
    ASSERT_TRUE(code == 0 || code == 1 || code == 2);
    m_pScript->DoLuaString("gLintType = type(" + name + ")");
    EXPECT_EQ(m_pScript->GetGlobalString("gLintType"), code == 2 ? "string" : "number");
  }
}

TEST_F(SampleLevelDataTest, NewGameRecordHasEveryKeyTheGameNeeds) {
  RunLevel();
  std::unique_ptr<TLuaTable> pInfos = Recorded("gameInfos");
  ASSERT_NE(pInfos, nullptr) << kNewGameScript << " must call GameInfos{...}";
  for (const char* key : kGameInfosFactors) {
    SCOPED_TRACE(key);
    std::unique_ptr<TLuaObjectWrapper> pValue(pInfos->GetField(key));
    ASSERT_NE(pValue, nullptr) << "missing: the loading stops at it";
    ASSERT_TRUE(pValue->IsNumber());
    EXPECT_TRUE(std::isfinite(pValue->AsNumber()));
    EXPECT_NE(pValue->AsNumber(), -1.0);
  }
  for (const char* key : kGameInfosNames) EXPECT_NE(pInfos->GetString(key, ""), "") << key;
  for (const char* key : kGameInfosSwitches) {
    std::unique_ptr<TLuaObjectWrapper> pValue(pInfos->GetField(key));
    if (pValue) {
      EXPECT_TRUE(pValue->IsBoolean()) << key << " is read only as a boolean";
    }
  }
  // A new game has no date, statistics or away time: those belong to saves.
  for (const char* key : {"date", "played_time", "cumulated_faerie", "cumulated_food"}) {
    EXPECT_EQ(std::unique_ptr<TLuaObjectWrapper>(pInfos->GetField(key)), nullptr) << key;
  }
  // The view starts on the village green, where the camera may go.
  const double x = pInfos->GetNumber("viewPointX", 0), y = pInfos->GetNumber("viewPointY", 0);
  EXPECT_EQ(x, 30.0);
  EXPECT_EQ(y, 830.0);
  EXPECT_TRUE(x >= kMinX && x <= kMaxX && y >= kMinY && y <= kMaxY);
  // Factors scale rates: none may be negative.
  for (const char* key : kGameInfosFactors) EXPECT_GE(pInfos->GetNumber(key, -1), 0.0) << key;
}

TEST_F(SampleLevelDataTest, MapLaysEveryTileOnceWithItsPictureAndTheWalkableAreasOnTheirTiles) {
  RunLevel();
  std::unique_ptr<TLuaTable> pTiles = Recorded("tiles");
  ASSERT_NE(pTiles, nullptr);
  const int iTiles = pTiles->GetSize();
  std::set<str> names;
  std::set<std::pair<int, int>> cells, walkable;
  // The spatial index built over the bounds keeps only what lies inside it.
  const int iHalfWidth = static_cast<int>(std::max(std::abs(kMinX), std::abs(kMaxX)) + 256) +
                         static_cast<int>(m_pScript->GetGlobalNumber("quadtree_secure_distance_width"));
  const int iHalfHeight = static_cast<int>(std::max(std::abs(kMinY), std::abs(kMaxY)) + 256) +
                          static_cast<int>(m_pScript->GetGlobalNumber("quadtree_secure_distance_height"));
  TileRect painted{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
  for (int i = 1; i <= iTiles; ++i) {
    std::unique_ptr<TLuaTable> pTile(pTiles->GetTable(i));
    ASSERT_NE(pTile, nullptr);
    const int c = static_cast<int>(pTile->GetNumber("positionX", 0));
    const int r = static_cast<int>(pTile->GetNumber("positionY", 0));
    SCOPED_TRACE(lw::Format("tile (%d, %d)", c, r));
    EXPECT_EQ(pTile->GetNumber("lint_stage", 0), 6.0) << "a tile built after the spatial index is never in it";
    EXPECT_TRUE(names.insert(lw::Format("TILE_%d%d", c, r)).second) << "two tiles share a name";
    cells.insert({c, r});
    EXPECT_EQ(pTile->GetNumber("frame_number", 0), -1.0);
    const str image = pTile->GetString("image", "");
    EXPECT_TRUE(TFile::Exists(image) || TFile::Exists(image + ".png")) << image << " was not made by the build";
    const str path = pTile->GetString("path", "");
    if (!path.empty()) {
      EXPECT_TRUE(TFile::Exists(path)) << path;
      walkable.insert({c, r});
    }
    const TileRect rect = PictureRect(c, r);
    EXPECT_TRUE(rect.left >= -iHalfWidth && rect.right <= iHalfWidth && rect.top >= -iHalfHeight &&
                rect.bottom <= iHalfHeight)
        << "outside the spatial index: never drawn";
    painted = {std::min(painted.left, rect.left), std::min(painted.top, rect.top),
               std::max(painted.right, rect.right), std::max(painted.bottom, rect.bottom)};
  }
  // The whole grid of the painting, each cell once.
  EXPECT_EQ(iTiles, 40);
  for (int c = -2; c <= 5; ++c) {
    for (int r = 0; r <= 4; ++r) EXPECT_TRUE(cells.count({c, r})) << c << ", " << r;
  }
  // The walkable areas on the 4 x 2 tiles of the village, the wood and the glade.
  std::set<std::pair<int, int>> expected;
  for (int c = -2; c <= 1; ++c) {
    for (int r = 1; r <= 2; ++r) expected.insert({c, r});
  }
  EXPECT_EQ(walkable, expected);
  // Everything the camera can show is painted: the screen's left edge goes from minX - 256 to maxX + 256 - width,
  // its top from minY - 256 to maxY - 256 - hud_offset (768 pixels high at most).
  EXPECT_LE(painted.left, kMinX - 256);
  EXPECT_GE(painted.right, kMaxX + 256);
  EXPECT_LE(painted.top, kMinY - 256);
  EXPECT_GE(painted.bottom, kMaxY - 256 - static_cast<int>(m_pScript->GetGlobalNumber("hud_offset")) + 768);
  // The bounds are set once, after the last tile, and all of it before the spatial index is built over them.
  std::unique_ptr<TLuaTable> pCheck = Recorded("checkTiles");
  ASSERT_NE(pCheck, nullptr);
  ASSERT_EQ(pCheck->GetSize(), 1);
  std::unique_ptr<TLuaTable> pCheckCall(pCheck->GetTable(1));
  EXPECT_EQ(pCheckCall->GetNumber("count", 0), iTiles);
  EXPECT_EQ(pCheckCall->GetNumber("stage", 0), 6.0) << "CheckTiles must run in package/ (main.lua or before)";

  // Flee positions on both sides, each a point.
  std::unique_ptr<TLuaTable> pFlee = Recorded("flee");
  ASSERT_NE(pFlee, nullptr);
  for (const char* side : {"left_positions", "right_positions"}) {
    std::unique_ptr<TLuaTable> pSide(pFlee->GetTable(side));
    ASSERT_NE(pSide, nullptr) << side;
    EXPECT_GT(pSide->GetSize(), 0) << side;
    for (int i = 1; i <= pSide->GetSize(); ++i) {
      std::unique_ptr<TLuaTable> pPoint(pSide->GetTable(i));
      ASSERT_NE(pPoint, nullptr);
      EXPECT_EQ(pPoint->GetSize(), 2);
    }
  }
}

TEST_F(SampleLevelDataTest, DecorStandsInTheWorldOnItsPictureAndTheMistBelongsToZones) {
  RunLevel();
  std::unique_ptr<TLuaTable> pDecor = Recorded("decor");
  ASSERT_NE(pDecor, nullptr);
  ASSERT_GT(pDecor->GetSize(), 0);
  std::map<str, std::set<str>> namesByKind;
  std::set<str> zones, fogZones;
  for (int i = 1; i <= pDecor->GetSize(); ++i) {
    std::unique_ptr<TLuaTable> pObject(pDecor->GetTable(i));
    const str kind = pObject->GetString("lint_kind", "");
    const str name = pObject->GetString("name", "");
    SCOPED_TRACE(kind + " " + name);
    EXPECT_NE(name, "");
    EXPECT_TRUE(namesByKind[kind].insert(name).second) << "two objects of a kind share a name";
    // Decor is placed in the world's spatial index, which exists once package/ has run.
    EXPECT_LT(pObject->GetNumber("lint_stage", 0), 6.0) << "built before the spatial index exists";
    if (kind == "Zone") {
      zones.insert(name);
      EXPECT_LT(pObject->GetNumber("position1x", 0), pObject->GetNumber("position2x", 0));
      EXPECT_LT(pObject->GetNumber("position1y", 0), pObject->GetNumber("position2y", 0));
      continue;
    }
    // Where the map is painted.
    const double x = pObject->GetNumber("positionX", 0), y = pObject->GetNumber("positionY", 0);
    EXPECT_TRUE(x >= kMinX - 256 && x <= kMaxX + 256 && y >= kMinY - 256 && y <= kMaxY + 256) << x << ", " << y;
    const double layer = pObject->GetNumber("layer", 1);
    EXPECT_TRUE(layer >= 0 && layer <= 5 && layer == std::trunc(layer)) << layer;
    // A picture the build made, and an anchor inside it.
    const str image = pObject->GetString("image", "") + ".png";
    str bytes, sError;
    ASSERT_TRUE(TFile::ReadAll(image, bytes)) << image << " was not made by the build";
    lw::TImageData picture;
    ASSERT_TRUE(lw::TImageData::Decode(bytes, picture, &sError, false)) << image << ": " << sError;
    if (pObject->GetBoolean("use_ref_point_x", false)) {
      EXPECT_TRUE(pObject->GetNumber("ref_point_x", -1) >= 0 && pObject->GetNumber("ref_point_x", -1) <= picture.m_iWidth);
    }
    if (pObject->GetBoolean("use_ref_point_y", false)) {
      EXPECT_TRUE(pObject->GetNumber("ref_point_y", -1) >= 0 && pObject->GetNumber("ref_point_y", -1) <= picture.m_iHeight);
    }
    if (kind == "Fog") fogZones.insert(pObject->GetString("zone", ""));
    if (kind == "FadingObject") {
      const str callback = pObject->GetString("callback", "");
      if (!callback.empty()) {
        EXPECT_TRUE(m_pScript->IsGlobalFunction(callback)) << callback;
      }
    }
  }
  // Every fog thins with a zone of the level, and the level says how fogs drift.
  for (const str& zone : fogZones) EXPECT_TRUE(zones.count(zone)) << zone << " is no zone of the level";
  if (!fogZones.empty()) {
    std::unique_ptr<TLuaTable> pSettings = Global("fog_settings");
    ASSERT_NE(pSettings, nullptr) << "fogs are not built without fog_settings";
    for (const char* key : {"offset_x", "offset_y", "delta_offset", "speed"}) {
      EXPECT_TRUE(std::isfinite(pSettings->GetNumber(key, NAN))) << key;
      EXPECT_GE(pSettings->GetNumber(key, -1), 0.0) << key;
    }
  }
}

// The animated decor plays frame files that exist and count frames (a file the game cannot count stops the game),
// with scripts that exist, from a default animation it has; some of it is seen from the start, facing right too.
TEST_F(SampleLevelDataTest, AnimatedDecorPlaysFrameFilesThatExistWithScriptsThatExist) {
  RunLevel();
  std::unique_ptr<TLuaTable> pAnimated = Recorded("animated");
  ASSERT_NE(pAnimated, nullptr);
  std::set<str> names;
  bool bVisibleRight = false, bVisible = false;
  for (int i = 1; i <= pAnimated->GetSize(); ++i) {
    std::unique_ptr<TLuaTable> pObject(pAnimated->GetTable(i));
    const str name = pObject->GetString("name", "");
    SCOPED_TRACE(name);
    EXPECT_TRUE(names.insert(name).second) << "two animated objects share a name";
    EXPECT_LT(pObject->GetNumber("lint_stage", 0), 6.0) << "built before the spatial index exists";
    const double x = pObject->GetNumber("positionX", 0), y = pObject->GetNumber("positionY", 0);
    EXPECT_TRUE(x >= kMinX - 256 && x <= kMaxX + 256 && y >= kMinY - 256 && y <= kMaxY + 256) << x << ", " << y;
    std::unique_ptr<TLuaTable> pList(pObject->GetTable("animations"));
    ASSERT_NE(pList, nullptr);
    ASSERT_GT(pList->GetSize(), 0);
    for (int a = 1; a <= pList->GetSize(); ++a) {
      std::unique_ptr<TLuaTable> pAnimation(pList->GetTable(a));
      ASSERT_NE(pAnimation, nullptr);
      const str file = pAnimation->GetString("animation", ""), script = pAnimation->GetString("script", "");
      ASSERT_TRUE(EndsWith(file, ".xml")) << file;
      ASSERT_TRUE(EndsWith(script, ".lua")) << script;
      EXPECT_TRUE(TFile::Exists(script)) << script;
      str text;
      ASSERT_TRUE(TFile::ReadAll(file, text)) << file;
      // Frames are counted by the lines ended by a line feed that hold "</frame>".
      int iFrames = 0;
      for (size_t start = 0, end = text.find('\n'); end != str::npos; start = end + 1, end = text.find('\n', start)) {
        if (text.substr(start, end - start).find("</frame>") != str::npos) ++iFrames;
      }
      EXPECT_GT(iFrames, 0) << file;
      const size_t sheetAt = text.find("sheet=\"");
      ASSERT_NE(sheetAt, str::npos) << file;
      const str sheet = text.substr(sheetAt + 7, text.find('"', sheetAt + 7) - sheetAt - 7);
      EXPECT_TRUE(TFile::Exists(sheet)) << sheet << " was not made by the build";
    }
    const double defaultAnimation = pObject->GetNumber("defaultanimation", -1);
    EXPECT_LT(defaultAnimation, pList->GetSize());
    const bool bShown = pObject->GetBoolean("visible", true) && defaultAnimation >= 0;
    bVisible = bVisible || bShown;
    // Facing right: an animation number with the bit 64.
    bVisibleRight = bVisibleRight || (bShown && (static_cast<int>(defaultAnimation) & 64) != 0);
  }
  EXPECT_TRUE(names.count("AO_mill_wheel"));
  EXPECT_TRUE(bVisible) << "no animated decor plays from the start";
  EXPECT_TRUE(bVisibleRight) << "no animated decor faces right from the start";
}

TEST_F(SampleLevelDataTest, QuittingDuringAGameAsksOnceAndEachChoiceDoesWhatItSays) {
  // The way out of a game that the first script gives every level (its first screen recorded, not opened).
  ASSERT_TRUE(m_pScript->DoLuaString("function SwapToModal(path) table.insert(gLint.log, 'SwapToModal ' .. path) end"));
  Run("scripts/mainloop.lua");
  RunLevel();
  ASSERT_TRUE(m_pScript->DoLuaString("InitLevel()"));
  TakeLog();
  ASSERT_TRUE(m_pScript->DoLuaString("F_quit_ig()")) << Errors();
  EXPECT_EQ(TakeLog(), (std::vector<str>{"DoModal scripts/quitgame.lua", "PauseGame true"}));
  // A second Escape (or close request) while the question is up opens nothing more.
  ASSERT_TRUE(m_pScript->DoLuaString("F_quit_ig()"));
  EXPECT_TRUE(TakeLog().empty());

  // Playing on closes the question and lets the game run again; the next Escape asks again.
  ASSERT_TRUE(m_pScript->DoLuaString("gLint.opened[1].args.on_resume()")) << Errors();
  EXPECT_EQ(TakeLog(), (std::vector<str>{"CloseWindow", "PauseGame false"}));
  ASSERT_TRUE(m_pScript->DoLuaString("F_quit_ig()"));
  EXPECT_EQ(TakeLog().size(), 2u);

  // Back to the menu: the question closes first (so the game window's own layer is the one the menu replaces),
  // the village is saved, then the game window goes back to the menu.
  ASSERT_TRUE(m_pScript->DoLuaString("gLint.opened[2].args.on_menu()")) << Errors();
  EXPECT_EQ(TakeLog(), (std::vector<str>{"CloseWindow", "SendMessage save", "SendMessage quit"}));

  // Leaving the program saves first.
  ASSERT_TRUE(m_pScript->DoLuaString("F_quit_ig() gLint.log = {} gLint.opened[3].args.on_quit()")) << Errors();
  EXPECT_EQ(TakeLog(), (std::vector<str>{"SendMessage save", "QuitGame"}));

  // A new game starts with no question open, whatever the last game left.
  ASSERT_TRUE(m_pScript->DoLuaString("InitLevel() F_quit_ig()"));
  EXPECT_EQ(TakeLog().size(), 2u);

  // A save that fails keeps the player in the game and asks: leaving all the same goes, playing on plays.
  ASSERT_TRUE(m_pScript->DoLuaString("gLint.answer = SendMessage "
                                     "SendMessage = function(text) gLint.answer(text) return text ~= 'save' end"));
  ASSERT_TRUE(m_pScript->DoLuaString("gLint.opened[#gLint.opened].args.on_menu()")) << Errors();
  EXPECT_EQ(TakeLog(), (std::vector<str>{"CloseWindow", "SendMessage save", "DoModal scripts/savefailed.lua"}));
  ASSERT_TRUE(m_pScript->DoLuaString("gLint.opened[#gLint.opened].args.on_stay()")) << Errors();
  EXPECT_EQ(TakeLog(), (std::vector<str>{"PauseGame false"}));
  ASSERT_TRUE(m_pScript->DoLuaString("F_quit_ig() gLint.log = {} gLint.opened[#gLint.opened].args.on_quit()"))
      << Errors();
  EXPECT_EQ(TakeLog(), (std::vector<str>{"SendMessage save", "DoModal scripts/savefailed.lua"}));
  ASSERT_TRUE(m_pScript->DoLuaString("gLint.opened[#gLint.opened].args.on_leave()")) << Errors();
  EXPECT_EQ(TakeLog(), (std::vector<str>{"QuitGame"}));
}

TEST_F(SampleLevelDataTest, QuestsAndTreesAreWrittenAsTheirConstructorsClaimThem) {
  RunLevel();
  ASSERT_TRUE(m_pScript->RunScript("config/emoticons.cfg"));
  // Checked in Lua, where the recorded tables are; every finding names its quest, element or node.
  ASSERT_TRUE(m_pScript->DoLuaString(R"(
    local bad = {}
    local function Bad(text) bad[#bad + 1] = text end
    local function IsFunction(name) return type(_G[name]) == "function" end
    local quests, elements = {}, {}
    for _, q in ipairs(gLint.quests) do quests[q.name] = q end
    for _, e in ipairs(gLint.elements) do elements[e.name] = e end
    for _, q in ipairs(gLint.quests) do
      for _, key in ipairs({ "callback_end", "callback_update", "callback_newstart" }) do
        if q[key] and not IsFunction(q[key]) then Bad(q.name .. ": " .. key .. " names no function") end
      end
      for _, p in ipairs(q.prerequisites or {}) do
        if not quests[p] then Bad(q.name .. ": prerequisite " .. p .. " is no quest") end
      end
      local bHasElement = false
      for _, e in ipairs(q) do if e.lint_kind == "Quest_Element" then bHasElement = true end end
      if not bHasElement then Bad(q.name .. " has no element") end
    end
    for _, e in ipairs(gLint.elements) do
      for _, key in ipairs({ "callback_first_time", "callback_begin", "callback_cancel", "callback_update",
                             "callback_end", "condition_end", "condition_begin", "callback_firstclic",
                             "callback_getprogress", "workbegin_condition" }) do
        if e[key] and not IsFunction(e[key]) then Bad(e.name .. ": " .. key .. " names no function") end
      end
      for _, p in ipairs(e.prerequisites or {}) do
        if not elements[p] then Bad(e.name .. ": prerequisite " .. p .. " is no element") end
      end
      if e.object_to_see and (e.see_x or e.see_y) then Bad(e.name .. ": object_to_see and a see point") end
      if (e.min_users or 1) > (e.max_users or 1) then Bad(e.name .. ": more users needed than allowed") end
      if e.emoticone and type(_G[e.emoticone]) ~= "table" then Bad(e.name .. ": no emoticon " .. e.emoticone) end
      if (e.interaction or ""):sub(1, 8) == "LD_Stone" and not e.condition_begin then
        Bad(e.name .. ": a collectible's element needs condition_begin")
      end
      -- Nested entries reach the element last first: the deposit is written before the gathering it follows.
      local iGather, iDeposit, iActions = nil, nil, 0
      for i, a in ipairs(e) do
        if a.lint_kind == "Gather" then iGather = iGather or i end
        if a.lint_kind == "Deposite" then iDeposit = iDeposit or i end
        if a.lint_kind ~= "Check" then iActions = iActions + 1 end
      end
      if iGather and iDeposit and iDeposit > iGather then Bad(e.name .. ": Deposite written after Gather") end
      if iActions == 0 then Bad(e.name .. " has no action") end
    end
    for _, name in ipairs({ G_banquet_cook, G_banquet_brew, G_banquet_play, G_banquet_dance }) do
      if not elements[name] then Bad("the banquet's element " .. name .. " does not exist") end
    end
    -- The mill takes the nature training's deposits from the granary the element names.
    local change
    local quiet = function() end
    SetMillUnlocked, SetVisible, SetCleanable, F_open_what_follows = quiet, quiet, quiet, quiet
    function ChangeDepositZone(e, old, new) change = { e, old, new } end
    Q04_End()
    if not change or not elements[change[1]] or elements[change[1]].stock ~= change[2] then
      Bad("Q04's ChangeDepositZone does not name its element's current stock")
    end
    local types = {}
    for _, t in ipairs(gLint.trees) do
      if types[t.type] then Bad("a second tree of type " .. t.type) end
      types[t.type] = true
      for _, n in ipairs(t) do
        if not (n.price and n.price > 0) then Bad(tostring(n.name) .. ": no price") end
        if not IsFunction(n.modifications_function or "") then Bad(tostring(n.name) .. ": no modifications_function") end
        if not IsFunction(n.callback_reached or "") then Bad(tostring(n.name) .. ": no callback_reached") end
      end
    end
    for type = 1, 4 do if not types[type] then Bad("no tree of type " .. type) end end
    gLintBad = table.concat(bad, "\n")
    gLintQuestCount = #gLint.quests
  )")) << Errors();
  EXPECT_EQ(m_pScript->GetGlobalString("gLintBad", "?"), "");
  // Eight story quests, the village life, the faery stones and three collections, one file each.
  EXPECT_EQ(m_pScript->GetGlobalNumber("gLintQuestCount", 0), 13.0);

  // The cheapest first node costs what the game takes as the first-buy threshold (the tome's tutorial waits for it).
  auto N = [this](const char* name) { return m_pScript->GetGlobalNumber(name); };
  const double dThreshold = N("G_knowledge_tree_cost_factor") * N("G_knowledge_tree_level1_cost_factor") *
                            std::min({N("G_knowledge_tree_naturecost_factor"), N("G_knowledge_tree_explorationcost_factor"),
                                      N("G_knowledge_tree_knowledgecost_factor"), N("G_knowledge_tree_musiccost_factor")});
  ASSERT_TRUE(m_pScript->DoLuaString(
      "gLintCheapest = math.huge for _, n in ipairs(gLint.nodes) do gLintCheapest = math.min(gLintCheapest, n.price) end"));
  EXPECT_NEAR(N("gLintCheapest"), dThreshold, 0.5);
}

// The steps and tips the program raises by name exist (a name of none is an error each time it is raised); the
// events, steps and tips name functions and prerequisites that exist, and the scheduler has its four numbers.
TEST_F(SampleLevelDataTest, EventsStepsAndTipsNameWhatExistsAndEveryProgramRaisedNameIsDefined) {
  RunLevel();
  ASSERT_TRUE(m_pScript->DoLuaString(R"(
    local bad = {}
    local function Bad(text) bad[#bad + 1] = text end
    local function IsFunction(name) return type(_G[name]) == "function" end
    local known, steps, tips = {}, {}, {}
    for _, q in ipairs(gLint.quests) do known[q.name] = true end
    for _, e in ipairs(gLint.elements) do known[e.name] = true end
    for _, st in ipairs(gLint.steps) do known[st.name] = true steps[st.name] = true end
    for _, t in ipairs(gLint.tips) do tips[t.name] = true end
    for _, name in ipairs({ "TUTO_banquet", "TUTO_click_villager", "TUTO_collect_fruits", "TUTO_dog",
                            "TUTO_drop_villager", "TUTO_faerie_gain", "TUTO_fear", "TUTO_hunger", "TUTO_lvl_gain",
                            "TUTO_recolt", "TUTO_shop_new_object", "TUTO_spirit_drop", "TUTO_tome_bestiary",
                            "TUTO_tome_collection_take", "TUTO_tome_tree_buy", "TUTO_training_zone",
                            "TUTO_visual_action", "TUTO_visual_pop_check", "TUTO_visual_tome_check",
                            "TUTO_visual_work_check" }) do
      if not steps[name] then Bad("no step " .. name) end
    end
    for _, name in ipairs({ "TIP_work", "TIP_train", "TIP_recolt", "TIP_shop", "TIP_spirit" }) do
      if not tips[name] then Bad("no tip " .. name) end
    end
    local function CheckList(owner, list)
      for _, p in ipairs(list or {}) do
        if not known[p] then Bad(owner .. ": prerequisite " .. p .. " names nothing") end
      end
    end
    for _, ev in ipairs(gLint.events) do
      for _, key in ipairs({ "callback_begin", "callback_end" }) do
        if ev[key] and not IsFunction(ev[key]) then Bad(ev.name .. ": " .. key .. " names no function") end
      end
      CheckList(ev.name, ev.prerequisites)
    end
    for _, st in ipairs(gLint.steps) do
      for _, key in ipairs({ "callback_begin", "callback_end" }) do
        if st[key] and not IsFunction(st[key]) then Bad(st.name .. ": " .. key .. " names no function") end
      end
      for _, p in ipairs(st.prerequisites or {}) do
        if not steps[p] then Bad(st.name .. ": prerequisite " .. p .. " is no step") end
      end
    end
    for _, t in ipairs(gLint.tips) do CheckList(t.name, t.prerequisites) end
    local m = gLint.eventManager or {}
    for _, key in ipairs({ "minimum_apparition_delay", "maximum_apparition_delay", "time_by_maximum_apparitions",
                           "maximum_apparitions" }) do
      if type(m[key]) ~= "number" then Bad("EventManager: no " .. key) end
    end
    if (m.minimum_apparition_delay or 0) > (m.maximum_apparition_delay or 0) then Bad("EventManager: delays reversed") end
    gLintBad = table.concat(bad, "\n")
    gLintCounts = #gLint.events .. " " .. #gLint.steps .. " " .. #gLint.tips
  )")) << Errors();
  EXPECT_EQ(m_pScript->GetGlobalString("gLintBad", "?"), "");
  // Four events; the seven linear steps and the 18 others the program raises; eight tips.
  EXPECT_EQ(m_pScript->GetGlobalString("gLintCounts", ""), "4 25 8");
}

// A job of timed work (mending, cleaning, sweeping, sowing, looking, playing) at a place that runs out shows its work
// in percent: the place's stock is the work left, so each such action wears it down (fix_factor above 0: without,
// the percent reads 0 until the job is done), and the job goes on round after round until it is done (loop, or a
// condition_end of its own).
TEST_F(SampleLevelDataTest, TimedWorkAtAPlaceThatRunsOutWearsItDown) {
  RunLevel();
  ASSERT_TRUE(m_pScript->DoLuaString(R"(
    local bad = {}
    local runsOut = {}
    for _, src in ipairs(gLint.sources) do
      if src.unlimited == false and src.name then runsOut[src.name] = true end
    end
    local timed = { Fix = true, Inspect = true, Musique = true, Sow = true, Clean = true, Sweep = true }
    local iChecked = 0
    for _, e in ipairs(gLint.elements) do
      if e.percentage ~= false and runsOut[e.interaction or ""] then
        for _, a in ipairs(e) do
          if timed[a.lint_kind] then
            iChecked = iChecked + 1
            if not (a.fix_factor and a.fix_factor > 0) then bad[#bad + 1] = e.name .. ": its work wears nothing down" end
            if not e.loop and not e.condition_end then bad[#bad + 1] = e.name .. ": one round and done" end
          end
        end
      end
    end
    gLintBad = table.concat(bad, "\n")
    gLintChecked = iChecked
  )")) << Errors();
  EXPECT_EQ(m_pScript->GetGlobalString("gLintBad", "?"), "");
  // The green's two, the bridge, the mill's two, the wood's two, the glade's two, the lanterns and the kitchen.
  EXPECT_EQ(m_pScript->GetGlobalNumber("gLintChecked", 0), 11.0);
}

// A village's first offers are not all the same one: once the first harvest is in, more than one event may be drawn
// (the rain and the minstrel); the others wait for the wood and the feast.
TEST_F(SampleLevelDataTest, MoreThanOneEventMayComeOnceTheFirstHarvestIsIn) {
  RunLevel();
  ASSERT_TRUE(m_pScript->DoLuaString(R"(
    local early = {}
    for _, ev in ipairs(gLint.events) do
      local bEarly = true
      for _, p in ipairs(ev.prerequisites or {}) do
        if p ~= "Q01_first_harvest" then bEarly = false end
      end
      if bEarly then early[#early + 1] = ev.name end
    end
    gLintEarly = table.concat(early, " ")
  )")) << Errors();
  EXPECT_EQ(m_pScript->GetGlobalString("gLintEarly", ""), "EV_gentle_rain EV_wandering_minstrel");
}

// The shop fills as the story goes: each story quest's end makes the object of its step one to clean, so every
// object but the room and its plant is revealed by exactly one quest, and the shop has each object a quest names.
TEST_F(SampleLevelDataTest, EachStoryQuestsEndRevealsItsOwnShopObject) {
  RunLevel();
  ASSERT_TRUE(m_pScript->DoLuaString(R"(
    local shop = {}
    for _, o in ipairs(gLint.shop) do shop[o.name] = o end
    local revealed, by = {}, {}
    local quiet = function() end
    for _, q in ipairs(gLint.quests) do
      local f = q.callback_end and _G[q.callback_end]
      if f then
        local env = setmetatable({ SetCleanable = function(sObject, bOn)
          if bOn then revealed[#revealed + 1] = q.name .. "=" .. sObject by[sObject] = (by[sObject] or 0) + 1 end
        end }, { __index = function(_, k)
          -- What the game gives the scripts is not here: it does nothing; the scripts' own names stay.
          local v = _G[k]
          if v == nil then return quiet end
          return v
        end })
        setfenv(f, env)
        -- Helpers the callback calls run in the level's own globals, where the game's functions are missing: an
        -- error there may come after the object was revealed, and one before it leaves the object out.
        pcall(f)
        setfenv(f, _G)
      end
    end
    table.sort(revealed)
    gShopRevealed = table.concat(revealed, " ")
    local bad = {}
    for sObject, n in pairs(by) do
      if not shop[sObject] then bad[#bad + 1] = sObject .. " is no shop object" end
      if n > 1 then bad[#bad + 1] = sObject .. " revealed " .. n .. " times" end
    end
    for _, o in ipairs(gLint.shop) do
      local bBackdrop = o.name == "SO_counter" or o.name == "SO_shop_plant"
      if not bBackdrop and not by[o.name] then bad[#bad + 1] = o.name .. " is revealed by no quest" end
    end
    table.sort(bad)
    gShopBad = table.concat(bad, "\n")
  )")) << Errors();
  EXPECT_EQ(m_pScript->GetGlobalString("gShopRevealed", "?"),
            "Q01_first_harvest=SO_lantern_string Q02_tidy_green=SO_honey_jars Q03_mend_bridge=SO_bridge_model "
            "Q04_water_mill=SO_mill_flour Q05_first_feast=SO_festival_banner Q06_whispering_wood=SO_spirit_bell "
            "Q07_moonlit_glade=SO_moon_lamp Q08_moon_festival=SO_star_crown");
  EXPECT_EQ(m_pScript->GetGlobalString("gShopBad", "?"), "");
}

TEST_F(SampleLevelDataTest, EveryTextTheDataNamesIsInBothStringTables) {
  RunLevel();
  std::set<str> keys(std::begin(kLoadingLabels), std::end(kLoadingLabels));

  // The layout the quit script opens: the texts of its texts and buttons.
  ASSERT_TRUE(m_pScript->DoLuaString("F_quit_ig()"));
  std::unique_ptr<TLuaTable> pOpened = Recorded("opened");
  ASSERT_NE(pOpened, nullptr);
  for (int i = 1; i <= pOpened->GetSize(); ++i) {
    std::unique_ptr<TLuaTable> pCall(pOpened->GetTable(i));
    const str path = pCall->GetString("path", "");
    str text;
    ASSERT_TRUE(TFile::ReadAll(path, text)) << path;
    m_pScript->SetGlobalString("gLintLayoutText", text);
    ASSERT_TRUE(m_pScript->DoLuaString(lw::Format(
        "local layout = assert(loadstring(gLintLayoutText))() "
        "if type(layout) == 'function' then layout = layout(gLint.opened[%d].args) end "
        "gLintLayout = layout",
        i)))
        << path << ": " << Errors();
    std::vector<std::unique_ptr<TLuaTable>> stack;
    stack.emplace_back(Global("gLintLayout"));
    ASSERT_NE(stack.back(), nullptr) << path;
    while (!stack.empty()) {
      std::unique_ptr<TLuaTable> pWindow = std::move(stack.back());
      stack.pop_back();
      const str type = pWindow->GetString("type", "");
      const str label = pWindow->GetString("text", "");
      const bool bTranslated = pWindow->GetBoolean("translate", true);
      if ((type == "Text" || type == "Button") && bTranslated && !label.empty()) keys.insert(label);
      for (int c = 1; c <= pWindow->GetSize(); ++c) {
        if (TLuaTable* pChild = pWindow->GetTable(c)) stack.emplace_back(pChild);
      }
    }
  }

  // What the pointer shows over decor: its name and its description.
  std::unique_ptr<TLuaTable> pDecor = Recorded("decor");
  ASSERT_NE(pDecor, nullptr);
  for (int i = 1; i <= pDecor->GetSize(); ++i) {
    std::unique_ptr<TLuaTable> pObject(pDecor->GetTable(i));
    const str name = pObject->GetString("HUD_name", "");
    if (name.empty()) continue;
    keys.insert(name);
    keys.insert(name + "_desc");
  }

  // What the interface shows for a source (its label, its HUD name, its description) and for a collectible.
  for (const char* sKind : {"sources", "collectibles"}) {
    std::unique_ptr<TLuaTable> pObjects = Recorded(sKind);
    ASSERT_NE(pObjects, nullptr);
    EXPECT_GT(pObjects->GetSize(), 0) << sKind;
    for (int i = 1; i <= pObjects->GetSize(); ++i) {
      std::unique_ptr<TLuaTable> pObject(pObjects->GetTable(i));
      const str name = pObject->GetString("name", "");
      keys.insert(name);
      keys.insert(pObject->GetString("content", name + "_desc"));
      for (const char* sKey : {"label", "HUD_name"}) {
        const str text = pObject->GetString(sKey, "");
        if (!text.empty()) keys.insert(text);
      }
    }
  }

  // The interface's tooltips and the bestiary pages the configuration names.
  Run("config/tooltips.cfg");
  Run("config/config.cfg");
  m_pScript->DoLuaString(
      "gLintKeys = {} "
      "for name, value in pairs(_G) do "
      "  if type(value) == 'string' and name:match('_tooltip$') then gLintKeys[#gLintKeys + 1] = value end "
      "  if type(value) == 'string' and name:match('^bestiary_page_') then "
      "    gLintKeys[#gLintKeys + 1] = value .. '_title' gLintKeys[#gLintKeys + 1] = value .. '_desc' "
      "  end "
      "end");
  std::unique_ptr<TLuaTable> pConfigKeys = Global("gLintKeys");
  ASSERT_NE(pConfigKeys, nullptr);
  EXPECT_GE(pConfigKeys->GetSize(), 24 + 1);  // 12 pages with two texts each, and the tooltips
  for (int i = 1; i <= pConfigKeys->GetSize(); ++i) keys.insert(pConfigKeys->GetString(i, ""));

  // Quests, their elements and the knowledge nodes: titles and texts by name; the actions' labels and places.
  m_pScript->DoLuaString(R"(
    gLintKeys = {}
    local function Add(key) if key and key ~= "" then gLintKeys[#gLintKeys + 1] = key end end
    for _, q in ipairs(gLint.quests) do
      Add(q.name) Add(q.name .. "_objective") Add(q.name .. "_desc") Add(q.name .. "_done") Add(q.description)
    end
    for _, e in ipairs(gLint.elements) do
      Add(e.name) Add(e.name .. "_desc") Add(e.name .. "_done") Add(e.description_done) Add(e.action_description)
    end
    for _, n in ipairs(gLint.nodes) do Add(n.name) Add(n.name .. "_desc") end
    for _, ev in ipairs(gLint.events) do Add(ev.name) Add(ev.name .. "_desc") Add(ev.name .. "_accept") end
    for _, t in ipairs(gLint.tips) do Add(t.name) end
    for _, st in ipairs(gLint.steps) do
      Add(st.name .. "_desc")
      if st.has_next_action then Add(st.name .. (st.faery_window and "_desc_next" or "_next")) end
    end
    for _, a in ipairs(gLint.actions) do Add(a.label) Add(a.location) end)");
  std::unique_ptr<TLuaTable> pQuestKeys = Global("gLintKeys");
  ASSERT_NE(pQuestKeys, nullptr);
  for (int i = 1; i <= pQuestKeys->GetSize(); ++i) keys.insert(pQuestKeys->GetString(i, ""));

  for (const char* language : {"en", "fr"}) {
    TStringTable table;
    ASSERT_TRUE(table.LoadStringTable(lw::Format("strings_%s.xml", language))) << language;
    for (const str& key : keys) EXPECT_TRUE(table.HasString(key)) << key << " is missing in " << language;
  }
}

// The game puts the names of sources (the walk to one, the work at one) and of the shop's objects (the pointer
// asking to clean one) inside sentences: each has, in both languages, its form for a sentence, where a common noun
// starts in lower case ("On the way to the granary basket", "Nettoyer les lanternes de papier").
TEST_F(SampleLevelDataTest, EveryNameTheGameSetsInASentenceHasItsFormForASentenceInBothStringTables) {
  RunLevel();
  ASSERT_TRUE(m_pScript->DoLuaString(R"(
    gLintKeys = {}
    for _, source in ipairs(gLint.sources) do
      if source.label and source.label ~= "" then gLintKeys[#gLintKeys + 1] = source.label end
    end
    for _, object in ipairs(gLint.shop) do
      if object.has_fx ~= false then gLintKeys[#gLintKeys + 1] = object.name end
    end)")) << Errors();
  std::unique_ptr<TLuaTable> pKeys = Global("gLintKeys");
  ASSERT_NE(pKeys, nullptr);
  EXPECT_GE(pKeys->GetSize(), 20);
  for (const char* language : {"en", "fr"}) {
    TStringTable table;
    ASSERT_TRUE(table.LoadStringTable(lw::Format("strings_%s.xml", language))) << language;
    for (int i = 1; i <= pKeys->GetSize(); ++i) {
      const str key = pKeys->GetString(i, "") + "_in_sentence";
      ASSERT_TRUE(table.HasString(key)) << key << " is missing in " << language;
      const str text = table.GetString(key);
      EXPECT_TRUE(!text.empty() && std::islower(static_cast<unsigned char>(text[0]))) << key << ": " << text;
    }
  }
}

// The sage is one old man, as his picture shows (a long white beard): no text makes him a woman, in either
// language.
TEST_F(SampleLevelDataTest, TheSageIsTheSameManInBothLanguages) {
  const struct {
    const char* sLanguage;
    const char* sSaysAWoman;
  } kLanguages[] = {
      {"en", "\\b(she|her|hers|herself)\\b"},
      {"fr", "\\b([Ll]a|[Uu]ne|[Cc]ette|vieille) sage\\b"},
  };
  const std::regex sage("\\b[Ss]age\\b");
  for (const auto& language : kLanguages) {
    str text;
    ASSERT_TRUE(TFile::ReadAll(lw::Format("assets/strings_%s.xml", language.sLanguage), text));
    const std::regex woman(language.sSaysAWoman);
    int iNamed = 0;
    size_t uStart = 0;
    while (uStart < text.size()) {
      size_t uEnd = text.find('\n', uStart);
      if (uEnd == str::npos) uEnd = text.size();
      const str line = text.substr(uStart, uEnd - uStart);
      uStart = uEnd + 1;
      // The texts that speak of the sage, not those of his place (the "Sage" key of the listening stumps).
      const size_t uText = line.find('>');
      if (uText == str::npos || !std::regex_search(line.substr(uText), sage)) continue;
      ++iNamed;
      EXPECT_FALSE(std::regex_search(line.substr(uText), woman)) << language.sLanguage << ": " << line;
    }
    EXPECT_GE(iNamed, 5) << language.sLanguage;
  }
}

// The bubble looks up "<window>_tooltip" under the name of the window the pointer is over: a tooltip whose global
// names no window of the HUD or of a tome page never shows.
TEST_F(SampleLevelDataTest, EveryTooltipIsKeyedByAWindowOfTheHudOrOfATomePage) {
  Run("config/tooltips.cfg");
  ASSERT_TRUE(m_pScript->DoLuaString(
      "gLintWindows = {} "
      "function LintWalk(t) "
      // A layout made by a function is the table it returns.
      "  if type(t) == 'function' then t = t() end "
      "  if type(t) ~= 'table' then return end "
      "  if type(t.name) == 'string' then gLintWindows[t.name] = true end "
      "  for _, child in ipairs(t) do LintWalk(child) end "
      "end "
      // The quest page lists the quests as it is built, a bestiary page its neighbours and the tree page the trees'
      // nodes: none here.
      "for _, sList in ipairs({ 'GetPrimaryInProgressQuestsToDisplay', 'GetPrimaryBegunQuestsToDisplay', "
      "    'GetSecondaryInProgressQuestsToDisplay', 'GetSecondaryBegunQuestsToDisplay', "
      "    'GetPrimaryCompletedQuestsToDisplay', 'GetSecondaryCompletedQuestsToDisplay', "
      "    'GetBestiaryPagesToDisplay', 'GetKnowledgeTreeNodes' }) do "
      "  _G[sList] = _G[sList] or function() return {} end "
      "end"));
  std::vector<str> vLayouts = {"scripts/game.lua", "scripts/tome.lua", "scripts/knowledge_tree.lua",
                               "scripts/collection.lua", "scripts/quest_report.lua"};
  for (int i = 1; i <= 12; ++i) vLayouts.push_back(lw::Format("scripts/bestiary_page_%02d.lua", i));
  for (const str& path : vLayouts) {
    str text;
    ASSERT_TRUE(TFile::ReadAll(path, text)) << path;
    EXPECT_TRUE(m_pScript->DoLuaString("LintWalk((function() " + text + "\nend)())")) << path << ": " << Errors();
  }
  m_pScript->DoLuaString(
      "gLintStray = {} "
      "for name, value in pairs(_G) do "
      "  if type(value) == 'string' and name:match('_tooltip$') then "
      "    if not gLintWindows[name:sub(1, -9)] then gLintStray[#gLintStray + 1] = name end "
      "  end "
      "end");
  std::unique_ptr<TLuaTable> pStray = Global("gLintStray");
  ASSERT_NE(pStray, nullptr);
  for (int i = 1; i <= pStray->GetSize(); ++i) ADD_FAILURE() << pStray->GetString(i, "") << " names no window";
  // Every button of the HUD's right-hand group and every tab of the contents page has its text.
  for (const char* sWindow : {"map", "tome", "boutique", "vitesse", "fee", "chien", "previouscharacter",
                              "nextcharacter", "som_quete", "som_metier", "som_collection", "som_bestiaire"}) {
    EXPECT_FALSE(m_pScript->GetGlobalString(str(sWindow) + "_tooltip", "").empty()) << sWindow;
  }
}

TEST_F(SampleLevelDataTest, TheNewGameHasTheCreaturesScriptsNameAndTheWorkerBeeHasItsTourUnderWay) {
  RunLevel();
  std::unique_ptr<TLuaTable> pCreatures = Recorded("creatures");
  ASSERT_TRUE(pCreatures);
  std::map<str, str> kinds;
  for (int i = 1; i <= pCreatures->GetSize(); ++i) {
    std::unique_ptr<TLuaTable> pCreature(pCreatures->GetTable(i));
    kinds[pCreature->GetString("name", "")] = pCreature->GetString("lint_kind", "");
    EXPECT_EQ(pCreature->GetNumber("lint_stage", 0), 3) << "in the new game's record, rebuilt by a save";
  }
  // The names the scripts and the save reach the creatures by.
  const std::map<str, str> expected = {{"Labrador", "Labrador"}, {"Sage", "Sage"},   {"Muse", "Muse"},
                                       {"Bee_00", "Bee"},        {"Bee_01", "Bee"}, {"Luciole", "Luciole"},
                                       {"HermitFaery", "HermitFaery"}};
  EXPECT_EQ(kinds, expected);
  // The guide faery, placed by the new game's record (screen pixels).
  std::unique_ptr<TLuaTable> pFaery = Recorded("faery");
  ASSERT_TRUE(pFaery);
  EXPECT_EQ(pFaery->GetNumber("lint_stage", 0), 3);
  EXPECT_EQ(pFaery->GetNumber("positionX", 0), 60);
  EXPECT_EQ(pFaery->GetNumber("positionY", 0), 220);
  EXPECT_EQ(pFaery->GetNumber("speed", 0), 120);
  // Built inside a table an action starts as nothing at all: the worker bee's first flight is under way (1), the
  // others wait their turn (3).
  for (int i = 1; i <= pCreatures->GetSize(); ++i) {
    std::unique_ptr<TLuaTable> pCreature(pCreatures->GetTable(i));
    if (pCreature->GetString("name", "") != "Bee_01") continue;
    std::vector<int> states;
    for (int k = 1; k <= pCreature->GetSize(); ++k) {
      std::unique_ptr<TLuaTable> pFlight(pCreature->GetTable(k));
      EXPECT_EQ(pFlight->GetString("lint_kind", ""), "NotPathMove");
      states.push_back(static_cast<int>(pFlight->GetNumber("state", 0)));
    }
    EXPECT_EQ(states, (std::vector<int>{1, 3, 3}));
  }
  for (const char* sSpeed : {"bee_flying_speed", "hermit_faery_flying_speed", "luciole_flying_speed",
                             "labrador_walk_speed", "labrador_intention_weight_quest_begun",
                             "labrador_intention_weight_quest_not_begun"})
    EXPECT_TRUE(IsGlobalNumber(sSpeed)) << sSpeed;
  for (const char* sBark : {"F_labrador_bark_highlight", "F_labrador_bark_stop"}) {
    m_pScript->DoLuaString(lw::Format("gLintType = type(%s)", sBark));
    EXPECT_EQ(m_pScript->GetGlobalString("gLintType"), "function") << sBark;
  }
}

// The credits name the people of Fernhollow: each name under a people's heading is a villager of that people in the
// new game, and each people of the village has its line.
TEST_F(SampleLevelDataTest, TheCreditsNameOnlyTheVillagersOfTheGame) {
  RunLevel();
  std::unique_ptr<TLuaTable> pVillagers = Recorded("villagers");
  ASSERT_TRUE(pVillagers);
  std::map<str, std::set<str>> villagers;  // by people
  for (int i = 1; i <= pVillagers->GetSize(); ++i) {
    std::unique_ptr<TLuaTable> pVillager(pVillagers->GetTable(i));
    villagers[pVillager->GetString("type", "")].insert(pVillager->GetString("name", ""));
  }
  const std::map<str, str> kPeoples = {{"#credits_dryads#", "dryade"},
                                       {"#credits_farfadets#", "farfadet"},
                                       {"#credits_gnomes#", "gnome"},
                                       {"#credits_pixies#", "pixie"}};
  str text;
  ASSERT_TRUE(TFile::ReadAll("scripts/credits.txt", text));
  std::set<str> peoplesNamed;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = std::min(text.find('\n', pos), text.size());
    const str line = text.substr(pos, end - pos);
    pos = end + 1;
    const size_t bar = line.find('|');
    if (bar == str::npos) continue;
    str heading = line.substr(0, bar);
    heading.erase(heading.find_last_not_of(" \t") + 1);
    const auto people = kPeoples.find(heading);
    if (people == kPeoples.end()) continue;
    peoplesNamed.insert(people->second);
    str names = line.substr(bar + 1) + ",";
    for (size_t comma; (comma = names.find(',')) != str::npos; names.erase(0, comma + 1)) {
      str name = names.substr(0, comma);
      name.erase(0, name.find_first_not_of(" \t"));
      name.erase(name.find_last_not_of(" \t\r") + 1);
      EXPECT_EQ(villagers[people->second].count(name), 1u) << name << " is no " << people->second << " of the game";
    }
  }
  EXPECT_EQ(peoplesNamed.size(), kPeoples.size());
}
