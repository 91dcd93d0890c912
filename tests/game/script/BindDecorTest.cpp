// The decor's Lua globals, called from a level script as the level design files call them.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>

#include <lua5.1/lua.hpp>

#include "game/core/MGTuning.h"
#include "game/script/MGBindDecor.h"
#include "game/script/MGBindGame.h"
#include "game/world/MGFadingObject.h"
#include "game/world/MGFog.h"
#include "game/world/MGStaticObject.h"
#include "game/world/MGZone.h"
#include "sdk/gfx/TSprite.h"
#include "tests/game/play/WithTheGame.h"
#include "tests/game/world/DecorFixture.h"

namespace {

// Runs short Lua scripts through the decor's global functions and checks what they leave behind in
// the object manager, the scene tree, the log and the game window's error count. The setup opens
// the game, registers the globals on its Lua state and gives the scripts three picture files, the
// fog settings and a fade callback that counts its calls. RunLevel then builds the decor, and each
// test looks the objects up again by class and name. All scripts of one test share one Lua state,
// so globals set by one are seen by the next. Save blocks are covered too: they run only after the
// level has built its objects.
class BindDecorTest : public WithTheGame<DecorTest> {
 protected:
  void SetUp() override {
    WithTheGame<DecorTest>::SetUp();
    ASSERT_EQ(MGRegisterDecorGlobals(Script()->GetState()), 0);
    str sOak = WritePicture("oak", 100, 60), sArrow = WritePicture("arrow", 32, 48), sCloud = WritePicture("cloud", 64, 40);
    // The Fog constructor needs the global fog_settings: without it the constructor fails, as the
    // last case of the failing constructors shows. The numbers matter too, because the save test
    // works out its drift limits from 40, 20 and 0.2.
    ASSERT_TRUE(Script()->DoLuaString("OAK = '" + sOak + "'; ARROW = '" + sArrow + "'; CLOUD = '" + sCloud + "'; " +
                                      "fog_settings = { offset_x = 40, offset_y = 20, delta_offset = 0.2, speed = 0.02 }; "
                                      "gArrowDone = 0; function OnArrowDone() gArrowDone = gArrowDone + 1 end"));
  }

  // Runs a level design script; the script itself must always run to its end, whatever its constructors do.
  void RunLevel(const str& sLua) {
    // The added line runs only if the script before it did not break off. It starts on a new line
    // so that a script ending in a Lua comment cannot swallow it. A failed ASSERT here leaves only
    // this helper, and the calling test goes on.
    ASSERT_TRUE(Script()->DoLuaString(sLua + "\ngScriptEnded = true")) << m_sScriptErrors;
    EXPECT_EQ(EvalNumber("gScriptEnded and 1 or 0"), 1.0);
    // Clears the mark, since the next RunLevel of the same test would otherwise pass on the one
    // left here.
    Script()->DoLuaString("gScriptEnded = nil");
  }

  static size_t Count(ClassID classID) { return HX2DObjectManager::GetObjectCount(classID); }
};

} // namespace

TEST_F(BindDecorTest, EachConstructorBuildsRegistersAndPlacesItsObject) {
  RunLevel(R"(
    gHandle = StaticObject{ name = "ST_great_oak", image = OAK, positionX = 120, positionY = 760, HUD_name = "great_oak" }
    StaticObject{ image = OAK, layer = 0 }
    TreePopulation{ image = OAK, positionX = 700, positionY = 900 }
    FadingObject{ name = "FO_tuto_arrow", image = ARROW, fading_time = 2, callback = "OnArrowDone" }
    Zone{ name = "Z_wood", position1x = -2000, position1y = 300, position2x = -840, position2y = 900 }
    Fog{ image = CLOUD, zone = "Z_wood", positionX = -1700, positionY = 450 }
  )");
  EXPECT_EQ(m_Host.m_iWindowErrors, 0) << ReadLog();
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
  // The constructor hands its object back to the script as userdata, so a script can keep it in a
  // variable.
  EXPECT_EQ(EvalNumber("type(gHandle) == 'userdata' and 1 or 0"), 1.0);

  auto* pOak = dynamic_cast<MGStaticObject*>(HX2DObjectManager::GetObject(Class::MG_STATIC_OBJECT, "ST_great_oak"));
  ASSERT_NE(pOak, nullptr);
  EXPECT_EQ(pOak->GetHUDName(), "great_oak");
  EXPECT_EQ(pOak->GetPosition(), TVec2(120, 760));
  // The second static object was given no name and gets one made from a prefix and a number. It is
  // number 0 although the oak was built first, so a named object uses up no number.
  EXPECT_NE(HX2DObjectManager::GetObject(Class::MG_STATIC_OBJECT, "Static_0"), nullptr);
  EXPECT_EQ(Count(Class::MG_STATIC_OBJECT), 2u);

  // A tree plot is a static object, registered, named and found under its own class only.
  auto* pPlot = dynamic_cast<MGStaticObject*>(HX2DObjectManager::GetObject(Class::MG_TREE_POPULATION, "TreePopulation_0"));
  ASSERT_NE(pPlot, nullptr);
  // The class is read back from the ID itself, so this checks that the plot's ID was made for tree
  // populations and not for the static object class it derives from.
  EXPECT_EQ(HX2DObjectManager::GetClassFromID(pPlot->GetID()), Class::MG_TREE_POPULATION);
  EXPECT_EQ(Count(Class::MG_TREE_POPULATION), 1u);
  EXPECT_EQ(HX2DObjectManager::GetNameMap(Class::MG_STATIC_OBJECT).count("TreePopulation_0"), 0u);

  EXPECT_NE(dynamic_cast<MGFadingObject*>(HX2DObjectManager::GetObject(Class::MG_FADING_OBJECT, "FO_tuto_arrow")),
            nullptr);
  auto* pZone = dynamic_cast<MGZone*>(HX2DObjectManager::GetObject(Class::MG_ZONE, "Z_wood"));
  ASSERT_NE(pZone, nullptr);
  EXPECT_EQ(pZone->GetPosition2X(), -840);
  auto* pFog = dynamic_cast<MGFog*>(HX2DObjectManager::GetObject(Class::MG_FOG, "Fog_0"));
  ASSERT_NE(pFog, nullptr);
  EXPECT_EQ(pFog->GetZone(), "Z_wood");

  // Every picture is in the world; once the level is loaded the zone has found its fog.
  EXPECT_EQ(InTree().size(), 5u);
  // Six constructors ran but only five pictures are expected: two static objects, the plot, the
  // arrow and the fog. A zone is only an area and adds nothing to the scene.
  EXPECT_EQ(MGBackground::GetInstance()->GetRootSprite()->GetChildren().size(), 5u);
  // The link from a zone to its fogs is checked after PostCreate, which must therefore run before
  // GetFogIDs is read.
  ASSERT_EQ(HX2DObjectManager::GetInstance()->PostCreate(), 0);
  EXPECT_EQ(pZone->GetFogIDs(), std::vector<ObjectID>{pFog->GetID()});
}

TEST_F(BindDecorTest, SetFadingStartsTheFadeOfANamedFadingObject) {
  RunLevel(R"(FadingObject{ name = "FO_tuto_arrow", image = ARROW, fading_time = 2, callback = "OnArrowDone" })");
  auto* pArrow = dynamic_cast<MGFadingObject*>(HX2DObjectManager::GetObject(Class::MG_FADING_OBJECT, "FO_tuto_arrow"));
  ASSERT_NE(pArrow, nullptr);
  RunLevel(R"(SetFading("FO_tuto_arrow", true))");
  EXPECT_TRUE(pArrow->IsFading());
  // Four updates of 16 are more than enough for a fading_time of 2. The callback count of exactly
  // 1 below also shows that updates after the end of the fade do not call it again.
  for (int i = 0; i < 4; ++i) ASSERT_EQ(HX2DObjectManager::GetInstance()->Update(16.f), 0);
  EXPECT_FALSE(pArrow->IsVisible());
  EXPECT_EQ(EvalNumber("gArrowDone"), 1.0);
  EXPECT_EQ(m_Host.m_iWindowErrors, 0);

  // An alias stands for its object.
  RunLevel(R"(FadingObject{ name = "FO_mist", image = ARROW, fading_time = 2 })");
  // The alias is looked up through this tuning value, so it has to be set before the script uses
  // the alias.
  MGTuning::Get()->m_sFireflyGatherStockName = "FO_mist";
  RunLevel(R"(SetFading("id_firefly_gather_stock", true))");
  auto* pMist = dynamic_cast<MGFadingObject*>(HX2DObjectManager::GetObject(Class::MG_FADING_OBJECT, "FO_mist"));
  ASSERT_NE(pMist, nullptr);
  EXPECT_TRUE(pMist->IsFading());
  EXPECT_EQ(m_Host.m_iWindowErrors, 0) << ReadLog();

  // Only a fading object of that name will do: anything else is reported and stops the game window.
  RunLevel(R"(
    StaticObject{ name = "ST_rock", image = OAK }
    SetFading("ST_rock", true)
    SetFading("nowhere", false)
  )");
  // One error for each bad call: ST_rock exists but is a static object, and "nowhere" does not
  // exist at all. The script still reaches its end after both.
  EXPECT_EQ(ErrorCount(12), 2);
  EXPECT_EQ(m_Host.m_iWindowErrors, 2);
}

TEST_F(BindDecorTest, AConstructorThatFailsReportsBuildsNothingAndStopsTheGameWindow) {
  // Takes the name that a later case tries to use again. The sizes below are read after it, so
  // they already include this oak, and the static object cases expect a count of 1 instead of 0.
  RunLevel(R"(StaticObject{ name = "ST_taken", image = OAK })");
  const size_t uInTree = InTree().size();
  const size_t uInScene = MGBackground::GetInstance()->GetRootSprite()->GetChildren().size();
  struct Case {
    const char* pLua;
    ClassID classID;
    size_t uExisting;
    // Text of the check that must fail, as it appears in the log. It proves that the constructor
    // stopped for the intended reason and not for some other one.
    const char* pExpression;
  };
  // The cases share one Lua state and run in order. The last one sets fog_settings to nil and
  // nothing puts it back, so a Fog case added after it would run without settings.
  const Case cases[] = {
      {"StaticObject{}", Class::MG_STATIC_OBJECT, 1, "pDesc->m_sTextureFileName != \"\""},
      {"TreePopulation{ positionX = 3 }", Class::MG_TREE_POPULATION, 0, "pDesc->m_sTextureFileName != \"\""},
      {"FadingObject{ image = '' }", Class::MG_FADING_OBJECT, 0, "pDesc->m_sTextureFileName != \"\""},
      {"Fog{ image = CLOUD }", Class::MG_FOG, 0, "pDesc->m_sZone != \"\""},
      {"Zone{ position1x = 4 }", Class::MG_ZONE, 0, "pDesc->m_sName != \"\""},
      // Built whole, then refused by the registry: it must not stay in the world behind.
      {"StaticObject{ name = 'ST_taken', image = OAK }", Class::MG_STATIC_OBJECT, 1, "RegisterObjectWithID"},
      {"fog_settings = nil; Fog{ image = CLOUD, zone = 'Z_wood' }", Class::MG_FOG, 0, "pFogSettings != NULL"},
  };
  for (const Case& c : cases) {
    int iWindowErrors = m_Host.m_iWindowErrors;
    // Remembers where the log ends now, so that only text written by this case is searched. The
    // first three cases expect the same expression, and an older entry would otherwise satisfy the
    // later ones.
    size_t uLog = ReadLog().size();
    RunLevel(c.pLua);
    EXPECT_EQ(m_Host.m_iWindowErrors, iWindowErrors + 1) << c.pLua;
    EXPECT_NE(ReadLog().find(c.pExpression, uLog), str::npos) << c.pLua << "\n" << ReadLog().substr(uLog);
    EXPECT_EQ(Count(c.classID), c.uExisting) << c.pLua;
    EXPECT_EQ(InTree().size(), uInTree) << c.pLua;
    EXPECT_EQ(MGBackground::GetInstance()->GetRootSprite()->GetChildren().size(), uInScene) << c.pLua;
  }
}

TEST_F(BindDecorTest, SceneryWhosePictureIsMissingIsReportedOnceAndTheLevelGoesOn) {
  RunLevel(R"(
    StaticObject{ name = "ST_lost", image = "user:nowhere.png" }
    FadingObject{ name = "FO_lost", image = "user:nowhere_either.png" }
    StaticObject{ name = "ST_great_oak", image = OAK }
    Zone{ name = "Z_wood", position1x = -2000, position1y = 300, position2x = -840, position2y = 900 }
    Fog{ image = CLOUD, zone = "Z_wood" }
  )");
  EXPECT_EQ(m_Host.m_iWindowErrors, 0) << ReadLog();
  // One error for each of the two missing pictures. Unlike a failed constructor, this leaves the
  // object registered and the window's error count at 0, so the rest of the level is still built.
  EXPECT_EQ(ErrorCount(12), 2) << ReadLog();
  EXPECT_EQ(ReadLog().find("ERROR ( Stack )"), str::npos) << ReadLog();
  EXPECT_NE(HX2DObjectManager::GetObject(Class::MG_STATIC_OBJECT, "ST_lost"), nullptr);
  EXPECT_NE(HX2DObjectManager::GetObject(Class::MG_FADING_OBJECT, "FO_lost"), nullptr);
  EXPECT_NE(HX2DObjectManager::GetObject(Class::MG_STATIC_OBJECT, "ST_great_oak"), nullptr);
  EXPECT_EQ(Count(Class::MG_FOG), 1u);
}

TEST_F(BindDecorTest, WithTheGameClosedTheGlobalsOnlyWarn) {
  // The Lua state outlives the world, so the globals can still be called and must cope with having
  // no game to act on.
  CloseWorldNow();
  RunLevel(R"(
    StaticObject{ image = OAK }
    Zone{ name = "Z_late" }
    SetFading("FO_tuto_arrow", true)
  )");
  EXPECT_NE(ReadLog().find("no game running"), str::npos);
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
  EXPECT_EQ(m_Host.m_iWindowErrors, 0);
  EXPECT_EQ(Count(Class::MG_STATIC_OBJECT), 0u);
  EXPECT_EQ(Count(Class::MG_ZONE), 0u);
}

TEST_F(BindDecorTest, TheDecorGroupOfTheLuaApiListsExactlyTheseGlobals) {
  std::set<str> registered;
  // A bare state without the standard libraries: the C functions found among its globals are then
  // just those that the registration added.
  lua_State* L = luaL_newstate();
  ASSERT_EQ(MGRegisterDecorGlobals(L), 0);
  lua_pushnil(L);
  while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
    // The key's type is tested before lua_tostring, which would turn a number key into a string in
    // place and confuse the next lua_next.
    if (lua_type(L, -2) == LUA_TSTRING && lua_iscfunction(L, -1)) registered.insert(lua_tostring(L, -2));
    // Drops the value but keeps the key, which lua_next needs to find the following entry.
    lua_pop(L, 1);
  }
  lua_close(L);

  std::set<str> listed;
  std::ifstream in(str(BW_SOURCE_DIR) + "/docs/lua-api.md");
  ASSERT_TRUE(in);
  bool bInGroup = false;
  for (str line; std::getline(in, line);) {
    // Any heading line closes the group, and only this exact text opens it.
    if (line.rfind("#", 0) == 0) bInGroup = line == "### Decor";
    // For a row starting "| `Fog`" the name begins at index 3 and the closing backquote is at 6,
    // so substr takes 3 characters, "Fog".
    if (bInGroup && line.rfind("| `", 0) == 0) listed.insert(line.substr(3, line.find('`', 3) - 3));
  }
  EXPECT_EQ(listed, registered);
  // Also keeps two empty sets from passing as equal. A new decor global needs a row in the
  // document and a new number here.
  EXPECT_EQ(registered.size(), 9u);
}

// A save's decor block gives its place (a fading object its fade and alpha, a fog a new drift) back to the object the
// level built under that name; a block naming no such object is reported (ERROR_NULL_POINTER) and stops the loading.
TEST_F(BindDecorTest, SaveBlocksGiveTheirStateBackToTheDecorTheyName) {
  RunLevel(R"(
    StaticObject{ name = "ST_oak", image = OAK, positionX = 10, positionY = 20 }
    TreePopulation{ name = "TP_oak", image = OAK, positionX = 30, positionY = 40 }
    FadingObject{ name = "FO_arrow", image = ARROW, fading_time = 2 }
    Zone{ name = "Z_wood", position1x = -2000, position1y = 300, position2x = -840, position2y = 900 }
    Fog{ name = "FG_wood", image = CLOUD, zone = "Z_wood", positionX = -1700, positionY = 450 }
  )");
  // From here on the same names, such as StaticObject, apply a save's block to an existing object
  // instead of building one. The level above must therefore run first.
  ASSERT_EQ(MGRegisterGameSaveLoaders(Script()->GetState()), 0);
  struct Case {
    const char* sBlock;
    ClassID classID;
    // Null for a block that must fail; the loop then skips the checks on the object.
    const char* sName;
    // Expected number of new errors, both in the log and in the window's count.
    int iFailed;
    // The fading object's alpha after the block; negative: not checked.
    float fAlpha;
  };
  const Case kCases[] = {
      {"StaticObject{ name = 'ST_oak', positionX = 110, positionY = 120, visible = false }", Class::MG_STATIC_OBJECT,
       "ST_oak", 0, -1.f},
      {"TreePopulation{ name = 'TP_oak', positionX = 110, positionY = 120, visible = false }",
       Class::MG_TREE_POPULATION, "TP_oak", 0, -1.f},
      {"FadingObject{ name = 'FO_arrow', positionX = 110, positionY = 120, visible = false, fading = true }",
       Class::MG_FADING_OBJECT, "FO_arrow", 0, -1.f},
      {"FadingObject{ name = 'FO_arrow', positionX = 110, positionY = 120, visible = false, alpha = 0.25 }",
       Class::MG_FADING_OBJECT, "FO_arrow", 0, 0.25f},
      // A hostile alpha is brought into [0, 1].
      {"FadingObject{ name = 'FO_arrow', positionX = 110, positionY = 120, visible = false, alpha = 1e30 }",
       Class::MG_FADING_OBJECT, "FO_arrow", 0, 1.f},
      {"FadingObject{ name = 'FO_arrow', positionX = 110, positionY = 120, visible = false, alpha = -3 }",
       Class::MG_FADING_OBJECT, "FO_arrow", 0, 0.f},
      {"Fog{ name = 'FG_wood', positionX = 110, positionY = 120, visible = false }", Class::MG_FOG, "FG_wood", 0, -1.f},
      // The block's class counts: the oak is no fading object.
      {"FadingObject{ name = 'ST_oak', positionX = 1, positionY = 2 }", Class::MG_FADING_OBJECT, nullptr, 1, -1.f},
      {"StaticObject{ name = 'ST_gone', positionX = 1, positionY = 2 }", Class::MG_STATIC_OBJECT, nullptr, 1, -1.f},
      {"TreePopulation{ name = 'TP_gone' }", Class::MG_TREE_POPULATION, nullptr, 1, -1.f},
      {"Fog{ name = 'gone' }", Class::MG_FOG, nullptr, 1, -1.f},
  };
  for (const Case& c : kCases) {
    // Both counts keep growing over the whole test, so each case compares the difference.
    const int iErrorsBefore = ErrorCount(12);
    const int iWindowErrorsBefore = m_Host.m_iWindowErrors;
    ASSERT_TRUE(Script()->DoLuaString(c.sBlock)) << c.sBlock;
    EXPECT_EQ(ErrorCount(12) - iErrorsBefore, c.iFailed) << c.sBlock;
    // A failed applier stops the loading: the game window's work ends.
    EXPECT_EQ(m_Host.m_iWindowErrors - iWindowErrorsBefore, c.iFailed) << c.sBlock;
    if (!c.sName) continue;
    auto* pObject = dynamic_cast<HX2DRenderableObject*>(HX2DObjectManager::GetObject(c.classID, c.sName));
    ASSERT_NE(pObject, nullptr) << c.sBlock;
    EXPECT_EQ(pObject->GetPosition().x, 110.f) << c.sBlock;
    EXPECT_EQ(pObject->GetPosition().y, 120.f) << c.sBlock;
    EXPECT_FALSE(pObject->IsVisible()) << c.sBlock;
    // Zero is a real expected value, for the block with alpha -3, so only negative numbers mean
    // "not checked".
    if (c.fAlpha >= 0.f) {
      auto* pFading = dynamic_cast<MGFadingObject*>(pObject);
      ASSERT_NE(pFading, nullptr) << c.sBlock;
      ASSERT_NE(pFading->GetImage(), nullptr) << c.sBlock;
      EXPECT_EQ(pFading->GetImage()->GetAlpha(), c.fAlpha) << c.sBlock;
    }
  }
  auto* pArrow = dynamic_cast<MGFadingObject*>(HX2DObjectManager::GetObject(Class::MG_FADING_OBJECT, "FO_arrow"));
  ASSERT_NE(pArrow, nullptr);
  // The first arrow block started this fade, and the three later ones, which do not mention
  // fading, have not ended it.
  EXPECT_TRUE(pArrow->IsFading());

  // The fog drifts again around the place the level gave it, heading from where the save put it.
  auto* pFog = dynamic_cast<MGFog*>(HX2DObjectManager::GetObject(Class::MG_FOG, "FG_wood"));
  ASSERT_NE(pFog, nullptr);
  // The save moved the fog to (110, 120), but its base stays where the level put it.
  EXPECT_EQ(pFog->GetBase(), TVec2(-1700, 450));
  const TVec2 vTarget = pFog->GetTarget();
  // The target may lie up to offset * (1 + delta_offset) from the base: 40 * 1.2 = 48 across, so x
  // is between -1748 and -1652, and 20 * 1.2 = 24 down, so y is between 426 and 474.
  EXPECT_LE(std::fabs(vTarget.x + 1700.f), 40.f * 1.2f);
  EXPECT_LE(std::fabs(vTarget.y - 450.f), 20.f * 1.2f);
  // The direction must be the unit vector from the saved place to the target. Its length before
  // Normalize cannot be zero, since x goes from 110 to -1652 or less.
  TVec2 vToTarget = vTarget - pFog->GetPosition();
  vToTarget.Normalize();
  EXPECT_NEAR(pFog->GetDirection().x, vToTarget.x, 1e-4f);
  EXPECT_NEAR(pFog->GetDirection().y, vToTarget.y, 1e-4f);
}
