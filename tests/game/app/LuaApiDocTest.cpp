// docs/lua-api.md against the program: every C function the program puts in a script state is listed there, and
// every global listed there is registered. The states are taken from a real start-up on the headless backend: the
// game's script with the main menu open, then with a game's globals bound as the game window binds them, an animated
// picture's and a particle effect's.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "engine/fx/HX2DFxManager.h"
#include "engine/render/HX2DAnimatedImage.h"
#include "game/app/MGMain.h"
#include "game/core/MGDigest.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGSettings.h"
#include "game/play/MGGame.h"
#include "game/play/MGScriptBindings.h"
#include "sdk/backend/headless/HeadlessBackend.h"
#include "sdk/core/TPlatform.h"
#include "sdk/gfx/TAnimatedSprite.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/TFile.h"
#include "sdk/storage/TPrefs.h"
#include "sdk/ui/TWindowManager.h"

namespace {

using Names = std::set<str>;

// The sections of the document, by their "##" titles, and the script states each one lists.
enum class Section { kEveryScript, kGame, kInGame, kGameWindows, kAnimation, kParticle };
const std::map<str, Section> kSections = {
    {"Every script", Section::kEveryScript},
    {"Game scripts", Section::kGame},
    {"Game scripts: in a game", Section::kInGame},
    {"Game scripts: while a window is open", Section::kGameWindows},
    {"Animation scripts", Section::kAnimation},
    {"Particle scripts", Section::kParticle},
};

struct ApiDoc {
  std::map<Section, Names> mNames;
  std::vector<str> vProblems;  // rows the reader could not take, duplicates, rows outside a known section
};

str Trim(const str& s) {
  size_t b = s.find_first_not_of(" \t");
  size_t e = s.find_last_not_of(" \t\r");
  return b == str::npos ? str() : s.substr(b, e - b + 1);
}

// A table row's cells, without the outer bars.
std::vector<str> Cells(const str& line) {
  std::vector<str> cells;
  str inner = Trim(line);
  if (inner.size() < 2) return cells;
  inner = inner.substr(1, inner.size() - 2);
  std::stringstream in(inner);
  str cell;
  while (std::getline(in, cell, '|')) cells.push_back(Trim(cell));
  return cells;
}

ApiDoc ReadApiDoc(const str& path) {
  ApiDoc doc;
  std::ifstream in(path);
  if (!in) {
    doc.vProblems.push_back("cannot read " + path);
    return doc;
  }
  const Section* pSection = nullptr;
  str line;
  int iLine = 0;
  while (std::getline(in, line)) {
    ++iLine;
    str where = "line " + std::to_string(iLine) + ": ";
    if (line.rfind("## ", 0) == 0) {
      auto it = kSections.find(Trim(line.substr(3)));
      pSection = it == kSections.end() ? nullptr : &it->second;
      continue;
    }
    if (line.rfind("| `", 0) != 0) continue;
    std::vector<str> cells = Cells(line);
    const str& first = cells.empty() ? str() : cells[0];
    bool bName = first.size() > 2 && first.front() == '`' && first.back() == '`' &&
                 first.find_first_of(" (`", 1) == first.size() - 1;
    if (cells.size() != 4 || !bName) {
      doc.vProblems.push_back(where + "a row needs four cells and a name in backquotes first: " + line);
      continue;
    }
    if (!pSection) {
      doc.vProblems.push_back(where + "a row outside the sections the test knows: " + line);
      continue;
    }
    str name = first.substr(1, first.size() - 2);
    if (!doc.mNames[*pSection].insert(name).second) doc.vProblems.push_back(where + "listed twice: " + name);
  }
  return doc;
}

// Every global name of a state with Lua's own library opened: what a script has without the program.
Names LuaLibraryNames() {
  Names names;
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  lua_pushnil(L);
  while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
    if (lua_type(L, -2) == LUA_TSTRING) names.insert(lua_tostring(L, -2));
    lua_pop(L, 1);
  }
  lua_close(L);
  return names;
}

// The globals of L that hold a C function and are not Lua's own: what the program registered for scripts to call.
// (Functions written in Lua are the data's own, such as DisplayDialog.)
Names ProgramFunctions(lua_State* L) {
  static const Names kLibrary = LuaLibraryNames();
  Names names;
  if (!L) return names;
  lua_pushnil(L);
  while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
    if (lua_type(L, -2) == LUA_TSTRING && lua_iscfunction(L, -1)) {
      str name = lua_tostring(L, -2);
      if (!kLibrary.count(name)) names.insert(name);
    }
    lua_pop(L, 1);
  }
  return names;
}

Names Union(const Names& a, const Names& b) {
  Names out = a;
  out.insert(b.begin(), b.end());
  return out;
}

// The three kinds of script state as the program makes them, read while it runs.
struct States {
  Names game, inGame, animation, particle;
  bool bMenuOpen = false;
  bool bGameBound = false;
};

States StartTheGame() {
  TFile::DeleteFile("user:prefs.xml");
  TPrefs::ResetForTests();
  MGSettings::ResetDisplayForTests();
  MGResetDigestChecks();

  States states;
  auto backend = std::make_unique<lw::HeadlessBackend>();
  str error;
  EXPECT_TRUE(backend->Init(lw::BackendOptions(), error)) << error;
  TPlatform platform(std::move(backend), 600);
  TWindowManager windowManager;
  platform.AddFrameCallback([&](uint32_t) {
    if (platform.GetFrameCount() != 5) return;
    TModalWindow* pTop = windowManager.GetTopModalWindow();
    states.bMenuOpen = pTop && pTop->GetChildWindow("mainmenu", -1);
    states.game = ProgramFunctions(windowManager.GetScript()->GetState());

    // An animation script has its own globals and reads the rest from the state the animation scripts share.
    HX2DAnimatedImage image;
    lua_State* pAnimation = image.GetAnimatedSprite()->GetScript()->GetState();
    states.animation = Union(ProgramFunctions(pAnimation), ProgramFunctions(lw::LuaMainThread(pAnimation)));

    HX2DFxManager* pEffects = HX2DFxManager::CreateInstance();
    std::shared_ptr<HX2DFx> pFx = pEffects->AddFx(0, "fx/test_sparkle.lua", 0, 0, TSprite::Create());
    // So does a particle script, in the state the particle scripts share.
    if (lua_State* pParticle = pFx ? pFx->GetParticleSystem().GetState() : nullptr)
      states.particle = Union(ProgramFunctions(pParticle), ProgramFunctions(lw::LuaMainThread(pParticle)));
    pFx.reset();
    HX2DFxManager::DestroyInstance();

    // A game's globals, bound through the tables the program installed, as the game window's loading binds them.
    MGGame* pGame = MGGame::CreateInstance();
    const MGScriptBindings& bindings = GetScriptBindings();
    states.bGameBound = pGame && bindings.pfnBindLuaFunctions && bindings.pfnBindSaveLoaders &&
                        bindings.pfnBindLuaFunctions(pGame) == 0 && bindings.pfnBindSaveLoaders(pGame) == 0;
    states.inGame = ProgramFunctions(windowManager.GetScript()->GetState());
    MGGame::DestroyInstance();

    windowManager.GetScript()->DoLuaString("QuitGame()");
  });
  GameMain(&platform, "");
  TPrefs::ResetForTests();
  MGResetDigestChecks();
  return states;
}

// "missing from the doc" for what L has and the doc lacks, "listed but not registered" for the reverse. Globals of
// the windows' section may be registered or not (only the main menu is open).
void Compare(const char* pState, const Names& registered, const Names& listed, const Names& allowed = Names()) {
  for (const str& name : registered) {
    if (!listed.count(name) && !allowed.count(name)) {
      ADD_FAILURE() << pState << ": the global " << name << " is registered but missing from docs/lua-api.md";
    }
  }
  for (const str& name : listed) {
    if (!registered.count(name)) {
      ADD_FAILURE() << pState << ": docs/lua-api.md lists " << name << ", which is not registered";
    }
  }
}

} // namespace

TEST(LuaApiDocTest, EveryRegisteredGlobalIsListedAndEveryListedOneIsRegistered) {
  ApiDoc doc = ReadApiDoc(str(BW_SOURCE_DIR) + "/docs/lua-api.md");
  for (const str& problem : doc.vProblems) ADD_FAILURE() << "docs/lua-api.md, " << problem;
  const Names& every = doc.mNames[Section::kEveryScript];
  ASSERT_FALSE(every.empty()) << "the section \"Every script\" is missing or empty";

  States states = StartTheGame();
  ASSERT_TRUE(states.bMenuOpen) << "the game did not reach its main menu";
  ASSERT_FALSE(states.game.empty());

  // Only the main menu is open: the globals of a game and of the other windows may be there or not.
  Compare("game scripts", states.game, Union(every, doc.mNames[Section::kGame]),
          Union(doc.mNames[Section::kInGame], doc.mNames[Section::kGameWindows]));
  // With a game's globals bound: what the menu had, and every one of the game's.
  ASSERT_TRUE(states.bGameBound) << "a game's globals could not be bound";
  Compare("game scripts in a game", states.inGame,
          Union(Union(every, doc.mNames[Section::kGame]), doc.mNames[Section::kInGame]),
          doc.mNames[Section::kGameWindows]);
  Compare("animation scripts", states.animation, Union(every, doc.mNames[Section::kAnimation]));
  Compare("particle scripts", states.particle, Union(every, doc.mNames[Section::kParticle]));
}

TEST(LuaApiDocTest, TheReaderTakesRowsBySectionAndNamesWhatItCannotTake) {
  str path = str(::testing::TempDir()) + "lua-api-sample.md";
  std::ofstream(path) << "# Lua API\n"
                         "| `Stray` | — | — | before any section |\n"
                         "## Every script\n"
                         "| global | arguments | result | what it does |\n"
                         "|---|---|---|---|\n"
                         "| `RunScript` | `path: str` | `bool` | runs a file |\n"
                         "## Game scripts\n"
                         "### Settings\n"
                         "| `SetLanguage` | `language: str` | `bool` | loads texts |\n"
                         "| `SetLanguage` | `language: str` | `bool` | again |\n"
                         "| `Two words` | — | — | not a name |\n"
                         "| `Short` | — | — |\n"
                         "## Game scripts: while a window is open\n"
                         "### Options\n"
                         "| `SaveOptions` | — | — | keeps the options |\n"
                         "## Something else\n"
                         "| `Unknown` | — | — | in a section the test does not know |\n";
  ApiDoc doc = ReadApiDoc(path);
  EXPECT_EQ(doc.mNames[Section::kEveryScript], Names({"RunScript"}));
  EXPECT_EQ(doc.mNames[Section::kGame], Names({"SetLanguage"}));
  EXPECT_EQ(doc.mNames[Section::kGameWindows], Names({"SaveOptions"}));
  ASSERT_EQ(doc.vProblems.size(), 5u);
  EXPECT_NE(doc.vProblems[0].find("Stray"), str::npos);
  EXPECT_NE(doc.vProblems[1].find("listed twice: SetLanguage"), str::npos);
  EXPECT_NE(doc.vProblems[2].find("Two words"), str::npos);
  EXPECT_NE(doc.vProblems[3].find("Short"), str::npos);
  EXPECT_NE(doc.vProblems[4].find("Unknown"), str::npos);
}
