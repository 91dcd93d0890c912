// The animated objects' Lua globals as level scripts call them: the AnimatedObject constructor, the Image and
// Position entries that multi-picture objects claim, and SetAnim.
#include <gtest/gtest.h>

#include "engine/render/HX2DAnimatedImage.h"
#include "engine/render/HX2DMultiRenderableObject.h"
#include "game/core/MGPendingObjects.h"
#include "game/script/MGBindDecor.h"
#include "game/script/MGBindGame.h"
#include "game/script/MGBindObjects.h"
#include "game/world/MGAnimatedObject.h"
#include "sdk/gfx/TAnimatedSprite.h"
#include "sdk/gfx/TAnimatedTexture.h"
#include "sdk/gfx/TSprite.h"
#include "tests/game/play/WithTheGame.h"
#include "tests/game/world/DecorFixture.h"

namespace {

class BindAnimatedObjectTest : public WithTheGame<DecorTest> {
 protected:
  void SetUp() override {
    WithTheGame<DecorTest>::SetUp();
    ASSERT_EQ(MGRegisterDecorGlobals(Script()->GetState()), 0);
    ASSERT_EQ(MGRegisterObjectGlobals(Script()->GetState()), 0);
    // A frame file of four frames over the sprout's sheet, and a level's one-animation entry using it.
    str sFrames = "<animation sheet=\"anim/test/sprout.png\">\n";
    for (int i = 0; i < 4; ++i) sFrames += "<frame x=\"" + std::to_string(64 * i) + "\" w=\"64\" h=\"64\"></frame>\n";
    sFrames += "</animation>\n";
    TFile file;
    ASSERT_TRUE(file.Open("user:sway.xml", TFile::kWrite));
    file.Write(sFrames.data(), static_cast<long>(sFrames.size()));
    ASSERT_TRUE(file.Close());
    ASSERT_TRUE(Script()->DoLuaString("SWAY = { animation = 'user:sway.xml', script = 'anim/anim_loop.lua' } "
                                      "OAK = '" + WritePicture("oak", 100, 60) + "'"));
  }
  void TearDown() override {
    ClearPendingObjects();
    WithTheGame<DecorTest>::TearDown();
  }

  // Runs a level script, which always runs to its end whatever its constructors do.
  void RunLevel(const str& sLua) {
    ASSERT_TRUE(Script()->DoLuaString(sLua + "\ngScriptEnded = true")) << m_sScriptErrors;
    EXPECT_EQ(EvalNumber("gScriptEnded and 1 or 0"), 1.0);
    Script()->DoLuaString("gScriptEnded = nil");
  }

  static MGAnimatedObject* Animated(const str& sName) {
    return dynamic_cast<MGAnimatedObject*>(HX2DObjectManager::GetObject(Class::MG_ANIMATED_OBJECT, sName));
  }
};

} // namespace

// The constructor builds, registers and places an animated object, with a name of its class when it has none; a
// table it cannot play builds nothing, leaves nothing in the world and stops the game's work, and the script goes on.
TEST_F(BindAnimatedObjectTest, TheConstructorBuildsWhatItCanPlayAndNothingElse) {
  RunLevel(R"(
    gHandle = AnimatedObject{ name = "AO_wheel", animations = { SWAY, SWAY }, defaultanimation = 1,
      positionX = -790, positionY = 1030, visible = false }
    AnimatedObject{ animations = { SWAY } }
  )");
  EXPECT_EQ(m_Host.m_iWindowErrors, 0) << ReadLog();
  EXPECT_EQ(EvalNumber("type(gHandle) == 'userdata' and 1 or 0"), 1.0);
  MGAnimatedObject* pWheel = Animated("AO_wheel");
  ASSERT_NE(pWheel, nullptr);
  EXPECT_EQ(pWheel->GetCurrentAnim(), 1u);
  EXPECT_FALSE(pWheel->IsVisible());
  EXPECT_EQ(pWheel->GetPosition(), TVec2(-790, 1030));
  MGAnimatedObject* pUnnamed = Animated("Animated_0");
  ASSERT_NE(pUnnamed, nullptr);
  EXPECT_EQ(pUnnamed->GetID() >> 8, Class::MG_ANIMATED_OBJECT);
  const size_t uInTree = InTree().size();
  const size_t uChildren = MGBackground::GetInstance()->GetRootSprite()->GetChildren().size();

  const char* kBroken[] = {
      "AnimatedObject{ animations = { 'user:sway.xml' } }",
      "AnimatedObject{ animations = { { animation = '', script = 'anim/anim_loop.lua' } } }",
      "AnimatedObject{ animations = { { animation = 'xml', script = 'anim/anim_loop.lua' } } }",
      "AnimatedObject{ animations = { { animation = 'user:sway.xml', script = 'lua' } } }",
      "AnimatedObject{ animations = { { animation = 'user:sway.png', script = 'anim/anim_loop.lua' } } }",
      "AnimatedObject{ animations = { SWAY }, defaultanimation = 1 }",
      "AnimatedObject{ animations = { { animation = 'user:gone.xml', script = 'anim/anim_loop.lua' } }, "
      "defaultanimation = 0 }",
      "AnimatedObject{ name = 'AO_wheel', animations = { SWAY } }",
  };
  int iWindowErrors = 0;
  for (const char* sLua : kBroken) {
    RunLevel(sLua);
    EXPECT_GT(m_Host.m_iWindowErrors, iWindowErrors) << sLua;
    iWindowErrors = m_Host.m_iWindowErrors;
  }
  EXPECT_EQ(HX2DObjectManager::GetObjectCount(Class::MG_ANIMATED_OBJECT), 2u);
  EXPECT_EQ(Animated("AO_wheel"), pWheel);
  EXPECT_EQ(InTree().size(), uInTree);
  EXPECT_EQ(MGBackground::GetInstance()->GetRootSprite()->GetChildren().size(), uChildren);
}

// Image and Position entries wait on the pending list, in the script's order, for the constructor that encloses
// them; they read their keys with their defaults and report nothing.
TEST_F(BindAnimatedObjectTest, ImageAndPositionEntriesWaitForTheObjectThatEnclosesThem) {
  RunLevel(R"(
    Image{ file = "backgrounds/sources/bush_full", minimum_percent = 50 }
    Position{ positionX = 12.5, positionY = -4 }
    Image{ file = "backgrounds/sources/pack.xml", frame_number = 3.9 }
    Position{}
  )");
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
  const PendingObjectList& list = GetPendingObjects();
  ASSERT_EQ(list.size(), 4u);
  auto it = list.begin();
  auto* pFirst = dynamic_cast<HX2DImageMultipleDesc*>(*it++);
  auto* pAt = dynamic_cast<HX2DPositionMultipleDesc*>(*it++);
  auto* pSecond = dynamic_cast<HX2DImageMultipleDesc*>(*it++);
  auto* pNowhere = dynamic_cast<HX2DPositionMultipleDesc*>(*it++);
  ASSERT_TRUE(pFirst && pAt && pSecond && pNowhere);
  EXPECT_EQ(pFirst->m_sFilePath, "backgrounds/sources/bush_full");
  EXPECT_EQ(pFirst->m_iTextureFrame, -1);
  EXPECT_EQ(pFirst->m_fMinimumPercent, 50.f);
  EXPECT_EQ(pAt->m_vPosition, TVec2(12.5f, -4.f));
  EXPECT_EQ(pSecond->m_iTextureFrame, 3);
  EXPECT_EQ(pSecond->m_fMinimumPercent, 0.f);
  EXPECT_EQ(pNowhere->m_vPosition, TVec2());
  EXPECT_EQ(pNowhere->m_fKey, 0.f);
}

// SetAnim plays an animation of an animated object by its number, from its start; anything else a script names
// answers without stopping the game.
TEST_F(BindAnimatedObjectTest, SetAnimPlaysAnAnimationByItsNumber) {
  RunLevel(R"(
    local tList = {}
    for i = 1, 65 do tList[i] = SWAY end
    AnimatedObject{ name = "AO_pennant", animations = tList, defaultanimation = 0 }
    StaticObject{ name = "ST_oak", image = OAK }
  )");
  MGAnimatedObject* pPennant = Animated("AO_pennant");
  ASSERT_NE(pPennant, nullptr) << ReadLog();
  HX2DAnimatedImage* pImage = pPennant->GetAnimatedImage();
  pImage->GetAnimatedSprite()->Advance(134);
  ASSERT_EQ(pImage->GetAnimatedSprite()->GetCurrentFrame(), 2);

  const struct {
    const char* sCall;
    double result;
    Animation::AnimationID current;
    int iErrorId;
  } cases[] = {
      {"SetAnim('AO_pennant', 64)", 0, 64, 0},
      {"SetAnim('AO_pennant', 3)", 0, 3, 0},
      {"SetAnim('AO_pennant', 65)", 1, 3, 8},
      {"SetAnim('AO_pennant', -1)", 1, 3, 8},
      {"SetAnim('ST_oak', 2)", 0, 3, 0},
      {"SetAnim('nobody', 2)", 1, 3, 12},
  };
  for (const auto& c : cases) {
    const int iBefore = c.iErrorId ? ErrorCount(c.iErrorId) : 0;
    EXPECT_EQ(EvalNumber(c.sCall), c.result) << c.sCall;
    EXPECT_EQ(pPennant->GetCurrentAnim(), c.current) << c.sCall;
    if (c.iErrorId) {
      EXPECT_EQ(ErrorCount(c.iErrorId), iBefore + 1) << c.sCall;
    }
  }
  EXPECT_NE(ReadLog().find("pAnimatedObject->SetAnim(static_cast< Animation::AnimationID >( iAnimationIndex ) )"),
            str::npos);
  EXPECT_EQ(pImage->GetAnimatedSprite()->GetCurrentFrame(), 0);
  EXPECT_FALSE(pImage->m_bMirrored);
  EXPECT_EQ(m_Host.m_iWindowErrors, 0);
  // Number 64 has the bit of the right-facing animations: the frames are turned over.
  EXPECT_EQ(EvalNumber("SetAnim('AO_pennant', 64)"), 0);
  EXPECT_TRUE(pImage->m_bMirrored);
}

// A save's AnimatedObject block plays the animation it names again; a number that names none (however large, or
// negative) is refused as the block of a save that is not the game's, and one that is no finite number counts as
// absent: the animation that runs goes on.
TEST_F(BindAnimatedObjectTest, TheSaveBlockPlaysItsAnimationAndRefusesAnyOther) {
  RunLevel(R"(
    local tList = {}
    for i = 1, 65 do tList[i] = SWAY end
    AnimatedObject{ name = "AO_pennant", animations = tList, defaultanimation = 0 }
  )");
  MGAnimatedObject* pPennant = Animated("AO_pennant");
  ASSERT_NE(pPennant, nullptr) << ReadLog();
  ASSERT_EQ(MGRegisterGameSaveLoaders(Script()->GetState()), 0);
  const struct {
    const char* sValue;
    Animation::AnimationID current;
    int iRefused;
  } cases[] = {
      {"3", 3, 0},
      {"64", 64, 0},
      {"0", 64, 0},
      {"0/0", 64, 0},
      {"1/0", 64, 0},
      {"-1/0", 64, 0},
      {"65", 64, 1},
      {"-1", 64, 1},
      {"1e300", 64, 1},
      {"-1e300", 64, 1},
      {"2^63", 64, 1},
      {"2^64 + 3", 64, 1},
  };
  for (const auto& c : cases) {
    const int iKeyMissing = ErrorCount(8);
    const int iWindowErrors = m_Host.m_iWindowErrors;
    const str sBlock = str("AnimatedObject{ name = 'AO_pennant', currentanimation = ") + c.sValue + " }";
    ASSERT_TRUE(Script()->DoLuaString(sBlock)) << sBlock;
    EXPECT_EQ(pPennant->GetCurrentAnim(), c.current) << sBlock;
    EXPECT_EQ(ErrorCount(8) - iKeyMissing, c.iRefused) << sBlock;
    EXPECT_EQ(m_Host.m_iWindowErrors - iWindowErrors, c.iRefused) << sBlock;
  }
}
