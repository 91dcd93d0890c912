// Animated objects: the animation ids and their groups, the registration of animations with their default scripts
// and delays, the file cursor, the switch of animation with its mirroring, the walk and idle choice, the build from
// a level's table with what goes wrong there, the game's speed, the save line, and the shared textures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/render/HX2DAnimatedImage.h"
#include "game/world/MGAnimatedObject.h"
#include "sdk/gfx/TAnimatedSprite.h"
#include "sdk/gfx/TAnimatedTexture.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/storage/Paths.h"
#include "tests/game/world/DecorFixture.h"

namespace {

typedef Animation::AnimationID ID;
typedef std::list<str> Files;

// What the test reads of any animated object, one the test made or one the game built from a table.
struct Inside : MGAnimatedObject {
  static const AnimData& Data(const MGAnimatedObject& o, ID id) { return (o.*(&Inside::m_mAnimMap)).at(id); }
  static TSprite* Sprite(const MGAnimatedObject& o) { return o.GetAnimatedImage()->GetSprite().get(); }
  static TAnimatedSprite* Player(const MGAnimatedObject& o) { return o.GetAnimatedImage()->GetAnimatedSprite().get(); }
  // The frame file the sprite shows.
  static str Shown(const MGAnimatedObject& o) {
    auto& pTexture = Player(o)->GetAnimatedTexture();
    return pTexture ? pTexture->GetName() : str();
  }
};

// An animated object whose insides the test may look at and steer.
class TestAnimatedObject : public MGAnimatedObject {
 public:
  using MGAnimatedObject::m_mAnimMap;
  using MGAnimatedObject::m_vDirection;
  TSprite* Sprite() const { return Inside::Sprite(*this); }
  TAnimatedSprite* Player() const { return Inside::Player(*this); }
  const AnimData& Data(ID id) const { return Inside::Data(*this, id); }
  bool Mirrored() const { return GetAnimatedImage()->m_bMirrored; }
  str Shown() const { return Inside::Shown(*this); }
};

class AnimatedObjectTest : public DecorTest {
 protected:
  void SetUp() override {
    DecorTest::SetUp();
    for (const char* sName : {"a", "b", "c"}) WriteFrames(sName, 4);
    WriteFrames("six", 6);
    WriteUserFile("user:anim/slow.lua", "gDelay = 120\nfunction DoAnim() while true do Wait(gDelay) end end\n");
    MGAnimatedObject::m_AnimAssetMap.Release();
  }
  void TearDown() override {
    MGAnimatedObject::m_AnimAssetMap.Release();
    DecorTest::TearDown();
  }

  // A frame file of iFrames frames over the sprout's sheet (four pictures of 64 x 64, the feet at (32, 60)).
  static str WriteFrames(const str& sName, int iFrames) {
    str sText = "<animation sheet=\"anim/test/sprout.png\">\n";
    for (int i = 0; i < iFrames; ++i) {
      sText += "<frame x=\"" + std::to_string(64 * (i % 4)) + "\" y=\"0\" w=\"64\" h=\"64\" ox=\"32\" oy=\"60\"></frame>\n";
    }
    sText += "</animation>\n";
    const str sPath = "user:anim/" + sName + ".xml";
    WriteUserFile(sPath, sText);
    return sPath;
  }
  static void WriteUserFile(const str& sPath, const str& sText) {
    TFile file;
    ASSERT_TRUE(file.Open(sPath, TFile::kWrite));
    file.Write(sText.data(), static_cast<long>(sText.size()));
    ASSERT_TRUE(file.Close());
  }
  static str File(const char* sName) { return str("user:anim/") + sName + ".xml"; }

  // An object on its own (not built from a table), at the world's origin.
  std::unique_ptr<TestAnimatedObject> Bare() {
    auto pObject = std::make_unique<TestAnimatedObject>();
    MGAnimatedObjectDesc desc;
    desc.m_sName = "bare";
    desc.m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_ANIMATED_OBJECT);
    EXPECT_EQ(pObject->Create(&desc), 0) << ReadLog();
    return pObject;
  }

  // Built as the AnimatedObject constructor builds it; null when a step failed.
  MGAnimatedObject* BuildFrom(const str& sLua) {
    return Build<MGAnimatedObject>(sLua, Class::MG_ANIMATED_OBJECT, &MGAnimatedObject::LoadFromLua);
  }

  // The sprite's frame after the sprite's clock moved on.
  static int After(TestAnimatedObject& object, uint32_t uMs) {
    object.Player()->Advance(uMs);
    return object.Player()->GetCurrentFrame();
  }
};

} // namespace

// Every name is its action's bit with its facing, as the animation code and the saves know them.
TEST(AnimationIdTest, NamedValuesAreTheirBitsAndFacings) {
  static_assert(MGAnimatedObject::WAIT_FACE == Animation::WAIT_FACE, "the object's names are the ids");
  const struct {
    const char* name;
    ID id;
    ID expected;
  } cases[] = {
      {"WAIT_FACE", MGAnimatedObject::WAIT_FACE, 0x88},
      {"WAIT_BACK", MGAnimatedObject::WAIT_BACK, 0x90},
      {"IMPOSSIBLE_ACTION", MGAnimatedObject::IMPOSSIBLE_ACTION, 0x200},
      {"WAIT_ANIM", MGAnimatedObject::WAIT_ANIM, 0x800},
      {"DANCE", MGAnimatedObject::DANCE, 0x10000},
      {"CARESSED", MGAnimatedObject::CARESSED, 0x2000000},
      {"STOP_FLYING", MGAnimatedObject::STOP_FLYING, ID(1) << 33},
      {"EAT", MGAnimatedObject::EAT, ID(1) << 39},
      {"WALK_FACE", MGAnimatedObject::WALK_FACE, 0x108},
      {"WALK_BACK_RIGHT", MGAnimatedObject::WALK_BACK_RIGHT, 0x150},
      {"FLEE_FACE_RIGHT", MGAnimatedObject::FLEE_FACE_RIGHT, 0x20048},
      {"SCARED_BACK_LEFT", MGAnimatedObject::SCARED_BACK_LEFT, 0x80000030},
      {"CARRY_OBJECT_LEFT", MGAnimatedObject::CARRY_OBJECT_LEFT, (ID(1) << 40) | 0x20},
      {"TALK_FACE_LEFT", MGAnimatedObject::TALK_FACE_LEFT, (ID(1) << 41) | 0x28},
      {"LAUGH_BACK", MGAnimatedObject::LAUGH_BACK, (ID(1) << 42) | 0x10},
      {"BUILD_BACK_LEFT", MGAnimatedObject::BUILD_BACK_LEFT, 0x4030},
      {"DEPOSIT_FACE_LEFT", MGAnimatedObject::DEPOSIT_FACE_LEFT, 0x80028},
      {"MUSIC_FACE_RIGHT", MGAnimatedObject::MUSIC_FACE_RIGHT, (ID(1) << 32) | 0x48},
      {"SOW_BACK_RIGHT", MGAnimatedObject::SOW_BACK_RIGHT, (ID(1) << 37) | 0x50},
      {"MASTER_SOCIAL_FACE_LEFT", MGAnimatedObject::MASTER_SOCIAL_FACE_LEFT, (ID(1) << 30) | 0x28},
  };
  for (const auto& c : cases) EXPECT_EQ(c.id, c.expected) << c.name;

  // The groups the code tests, on the low 32 bits: bits above 31 belong to none.
  const struct {
    const char* name;
    ID id;
    bool bOnce, bSlow, bShared, bInverted, bMirrored;
  } groups[] = {
      {"WAIT_FACE", MGAnimatedObject::WAIT_FACE, false, true, true, false, false},
      {"WAIT_HAPPY", MGAnimatedObject::WAIT_HAPPY, false, true, true, false, false},
      {"WAIT_ANIM", MGAnimatedObject::WAIT_ANIM, true, false, true, false, false},
      {"WAIT_SUCCESS", MGAnimatedObject::WAIT_SUCCESS, true, false, false, false, false},
      {"WALK_RIGHT", MGAnimatedObject::WALK_RIGHT, false, false, true, false, true},
      {"DEPOSIT_BACK_RIGHT", MGAnimatedObject::DEPOSIT_BACK_RIGHT, true, false, false, true, true},
      {"ON_DRAG", MGAnimatedObject::ON_DRAG, true, false, false, false, false},
      {"DRAGGED", MGAnimatedObject::DRAGGED, false, false, false, false, false},
      {"SCARED_FACE", MGAnimatedObject::SCARED_FACE, true, false, false, false, false},
      {"COLLECT_FACE_RIGHT", MGAnimatedObject::COLLECT_FACE_RIGHT, false, false, false, false, true},
      {"TALK_RIGHT", MGAnimatedObject::TALK_RIGHT, false, false, false, false, true},
      {"MUSIC", MGAnimatedObject::MUSIC, false, false, false, false, false},
  };
  for (const auto& g : groups) {
    EXPECT_EQ(Animation::InGroup(g.id, Animation::PLAYED_ONCE_MASK), g.bOnce) << g.name;
    EXPECT_EQ(Animation::InGroup(g.id, Animation::SLOW_MASK), g.bSlow) << g.name;
    EXPECT_EQ(Animation::InGroup(g.id, Animation::SHARED_MASK), g.bShared) << g.name;
    EXPECT_EQ(Animation::InGroup(g.id, Animation::INVERTED_MASK), g.bInverted) << g.name;
    EXPECT_EQ(Animation::InGroup(g.id, Animation::MIRRORED_MASK), g.bMirrored) << g.name;
  }
}

// The facing toward an offset: a side beyond 30 on each axis, else the larger axis alone; the caller's facing when
// the offset tells no side at all.
TEST(AnimationIdTest, TheFacingTowardAnOffsetTakesEachSideBeyondThirty) {
  const struct {
    TVec2 vOffset;
    ID expected;
  } cases[] = {
      {{-31.f, 0.f}, Animation::LEFT},           {{31.f, -31.f}, Animation::BACK_RIGHT},
      {{-40.f, 40.f}, Animation::FACE_LEFT},     {{30.f, 30.f}, Animation::RIGHT},
      {{-10.f, 20.f}, Animation::FACE},          {{10.f, -20.f}, Animation::BACK},
      {{-20.f, 10.f}, Animation::LEFT},          {{0.5f, 0.f}, Animation::RIGHT},
      {{0.f, -30.f}, Animation::BACK},           {{0.f, 0.f}, Animation::WAIT},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Animation::FacingToOffset(c.vOffset, Animation::WAIT), c.expected) << c.vOffset.x << ", " << c.vOffset.y;
}

// The diagonal facing toward a point: right only when it lies further right, face only when further down, so a
// point level with the villager or right on it is faced from the left and the back.
TEST(AnimationIdTest, TheFacingTowardAPointIsAlwaysADiagonal) {
  const TVec2 vFrom(100.f, 200.f);
  const struct {
    TVec2 vTo;
    ID expected;
  } cases[] = {
      {{101.f, 201.f}, Animation::FACE_RIGHT}, {{99.f, 201.f}, Animation::FACE_LEFT},
      {{101.f, 199.f}, Animation::BACK_RIGHT}, {{99.f, 199.f}, Animation::BACK_LEFT},
      {{100.f, 260.f}, Animation::FACE_LEFT},  {{160.f, 200.f}, Animation::BACK_RIGHT},
      {{100.f, 200.f}, Animation::BACK_LEFT},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Animation::FacingToward(vFrom, c.vTo), c.expected) << c.vTo.x << ", " << c.vTo.y;
}

// An animation that names no script gets its group's: once to its end (backward for a deposit) or a loop, at the
// slow delay for the waits; a named script gives its own delay, and a given delay wins over both.
TEST_F(AnimatedObjectTest, AnAnimationGetsItsGroupsScriptAndDelayUnlessGiven) {
  auto pObject = Bare();
  const struct {
    const char* name;
    ID id;
    float fDelay;
    const char* sGivenScript;
    const char* sScript;
    float fExpectedDelay;
    const char* sFirstFile;
  } cases[] = {
      {"WAIT_FACE", MGAnimatedObject::WAIT_FACE, -1.f, "", "anim/anim_loop.lua", 200.f, "a"},
      {"WAIT_SAD", MGAnimatedObject::WAIT_SAD, -1.f, "", "anim/anim_loop.lua", 200.f, "a"},
      {"WAIT_ANIM", MGAnimatedObject::WAIT_ANIM, -1.f, "", "anim/anim_single.lua", 67.f, "a"},
      {"IMPOSSIBLE_ACTION", MGAnimatedObject::IMPOSSIBLE_ACTION, -1.f, "", "anim/anim_single.lua", 67.f, "a"},
      {"SCARED_FACE", MGAnimatedObject::SCARED_FACE, -1.f, "", "anim/anim_single.lua", 67.f, "a"},
      {"DEPOSIT_FACE_LEFT", MGAnimatedObject::DEPOSIT_FACE_LEFT, -1.f, "", "anim/anim_inverted_single.lua", 67.f, "c"},
      {"TALK_FACE", MGAnimatedObject::TALK_FACE, -1.f, "", "anim/anim_loop.lua", 67.f, "a"},
      {"WALK_LEFT", MGAnimatedObject::WALK_LEFT, -1.f, "", "anim/anim_loop.lua", 67.f, "a"},
      {"named script", MGAnimatedObject::DANCE, -1.f, "user:anim/slow.lua", "user:anim/slow.lua", 120.f, "a"},
      {"named script, given delay", MGAnimatedObject::EAT, Animation::SLOW_DELAY, "user:anim/slow.lua",
       "user:anim/slow.lua", 200.f, "a"},
      {"given delay", MGAnimatedObject::WAIT_BACK, 30.f, "", "anim/anim_loop.lua", 30.f, "a"},
      {"a delay that is no number", MGAnimatedObject::BARK, NAN, "", "anim/anim_single.lua", 67.f, "a"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(pObject->AddAnim(Files{File("a"), File("b"), File("c")}, c.id, c.fDelay, c.sGivenScript, false), 0)
        << c.name << ReadLog();
    const AnimData& data = pObject->Data(c.id);
    EXPECT_EQ(data.m_sScriptName, c.sScript) << c.name;
    EXPECT_EQ(data.m_fDelay, c.fExpectedDelay) << c.name;
    EXPECT_EQ(data.m_uiNbFrames, 12u) << c.name;
    EXPECT_EQ(data.GetCurrentFile(), File(c.sFirstFile)) << c.name;
  }
  EXPECT_FALSE(HX2DErrorCodeManager::GetInstance()->IsErrorReported()) << ReadLog();
}

// A file list is counted once, when the animation is added; a list that cannot be played is refused before any
// file is read, an id is registered once, and a file that is missing or holds no frame stops the game while the
// animation is still registered, with no frame.
TEST_F(AnimatedObjectTest, AddingAnAnimationChecksItsFilesAndItsId) {
  auto pObject = Bare();
  EXPECT_EQ(MGAnimatedObject::CountFrames(Files{File("a"), File("six")}), 10u);
  EXPECT_EQ(MGAnimatedObject::CountFrames(Files{"user:anim/six"}), 6u);

  ASSERT_EQ(pObject->AddAnim(File("a"), MGAnimatedObject::DANCE), 0);
  EXPECT_EQ(pObject->AddAnim(File("six"), MGAnimatedObject::DANCE, -1.f, "user:anim/slow.lua"), 1);
  EXPECT_EQ(ErrorCount(9), 1);
  EXPECT_NE(ReadLog().find("itSearchMap == m_mAnimMap.end()"), str::npos);
  EXPECT_NE(ReadLog().find("AddAnim( lAnimNames, eAnim, fSpecDelay, sScriptName, bAnimIsAlreadyLoadedAsDefaultAnim )"),
            str::npos);
  EXPECT_EQ(pObject->Data(MGAnimatedObject::DANCE).m_uiNbFrames, 4u);
  EXPECT_EQ(pObject->Data(MGAnimatedObject::DANCE).m_sScriptName, "anim/anim_loop.lua");

  EXPECT_EQ(pObject->AddAnim(Files{"user:anim/missing.xml", "user:anim/b.png"}, MGAnimatedObject::EAT, -1.f, "", false), 1);
  EXPECT_EQ(ErrorCount(19), 1);
  EXPECT_NE(ReadLog().find("TestExtension( lAnimNames )"), str::npos);
  EXPECT_EQ(ErrorCount(14), 0);
  EXPECT_EQ(pObject->m_mAnimMap.count(MGAnimatedObject::EAT), 0u);
  EXPECT_EQ(m_Host.m_iWindowErrors, 0);

  std::filesystem::create_directories(std::filesystem::path(lw::GetUserRoot()) / "anim" / "folder.xml");
  const struct {
    const char* name;
    std::list<str> files;
    int iError;
    const char* pExpression;
  } broken[] = {
      {"missing", {File("a"), "user:anim/missing.xml"}, 14, "TFile::Exists( xmlPath )"},
      {"a folder", {"user:anim/folder.xml"}, 14, "TFile::Exists( xmlPath )"},
      {"no frame", {"anim/test/no_frames.xml"}, 26, "uiNbFrames > 0"},
  };
  ID id = MGAnimatedObject::BUILD_FACE_LEFT;
  for (const auto& c : broken) {
    const int iWindowErrors = m_Host.m_iWindowErrors;
    const int iBefore = ErrorCount(c.iError);
    EXPECT_EQ(pObject->AddAnim(c.files, id, -1.f, "", false), 0) << c.name;
    EXPECT_EQ(ErrorCount(c.iError), iBefore + 1) << c.name;
    EXPECT_NE(ReadLog().find(c.pExpression), str::npos) << c.name;
    EXPECT_EQ(m_Host.m_iWindowErrors, iWindowErrors + 1) << c.name;
    ASSERT_EQ(pObject->m_mAnimMap.count(id), 1u) << c.name;
    EXPECT_EQ(pObject->Data(id).m_uiNbFrames, 0u) << c.name;
    id <<= 1;
  }
}

// The file cursor runs over the files in play order (from the last for a deposit), stays on the final file, and a
// copy of a record stands where the original stood.
TEST_F(AnimatedObjectTest, TheFileCursorFollowsThePlayOrder) {
  auto pObject = Bare();
  for (ID id : {MGAnimatedObject::WAIT_FACE, MGAnimatedObject::DEPOSIT_BACK_LEFT}) {
    ASSERT_EQ(pObject->AddAnim(Files{File("a"), File("b"), File("c")}, id, -1.f, "", false), 0);
  }
  const struct {
    ID id;
    std::vector<const char*> order;
  } cases[] = {
      {MGAnimatedObject::WAIT_FACE, {"a", "b", "c", "c"}},
      {MGAnimatedObject::DEPOSIT_BACK_LEFT, {"c", "b", "a", "a"}},
  };
  for (const auto& c : cases) {
    AnimData data = pObject->Data(c.id);
    for (size_t i = 0; i < c.order.size(); ++i) {
      EXPECT_EQ(data.GetCurrentFile(), File(c.order[i])) << i;
      EXPECT_EQ(data.IsLastFile(), i + 2 >= c.order.size()) << i;
      if (i == 1) {
        AnimData copy = data;
        EXPECT_EQ(copy.GetCurrentFile(), File(c.order[1]));
      }
      data.NextFile();
    }
    data.ResetCurrentFile();
    EXPECT_EQ(data.GetCurrentFile(), File(c.order[0]));
  }
  // One file is always the last; none at all shows nothing.
  ASSERT_EQ(pObject->AddAnim(File("a"), MGAnimatedObject::DANCE), 0);
  EXPECT_TRUE(pObject->Data(MGAnimatedObject::DANCE).IsLastFile());
  AnimData empty;
  empty.ResetCurrentFile();
  EXPECT_TRUE(empty.IsLastFile());
  EXPECT_EQ(empty.GetCurrentFile(), "");
}

// Switching plays the current file's frames with the record's script and delay from their start; a right-facing
// animation turns the same frames over around their feet, once however often it is set, and a switch that cannot
// happen leaves the object as it was.
TEST_F(AnimatedObjectTest, SwitchingPlaysTheFileAndMirrorsTheRightFacingOnes) {
  auto pObject = Bare();
  for (ID id : {MGAnimatedObject::WALK_LEFT, MGAnimatedObject::WALK_RIGHT, MGAnimatedObject::WALK_FACE}) {
    ASSERT_EQ(pObject->AddAnim(File("a"), id, 100.f), 0);
  }
  pObject->SetPosition(TVec2(100.f, 50.f), false);
  const struct {
    ID id;
    bool bMirrored;
  } steps[] = {
      {MGAnimatedObject::WALK_LEFT, false},
      {MGAnimatedObject::WALK_RIGHT, true},
      {MGAnimatedObject::WALK_RIGHT, true},
      {MGAnimatedObject::WALK_FACE, false},
      {MGAnimatedObject::WALK_RIGHT, true},
  };
  for (const auto& s : steps) {
    ASSERT_EQ(pObject->SetAnim(s.id), 0) << ReadLog();
    EXPECT_EQ(pObject->GetCurrentAnim(), s.id);
    EXPECT_EQ(pObject->Mirrored(), s.bMirrored);
    EXPECT_EQ(pObject->Sprite()->GetSpec().m_Matrix.m[0][0], s.bMirrored ? -1.f : 1.f);
    // The feet stay where they stood: the frame is 64 wide around them.
    EXPECT_EQ(pObject->GetRect(), TRect(68, -10, 132, 54));
  }
  EXPECT_EQ(pObject->Shown(), File("a"));
  EXPECT_EQ(pObject->GetAnimatedImage()->m_fDelay, 100.f);
  EXPECT_EQ(After(*pObject, 100), 1);
  // The animation playing, set again, starts again.
  ASSERT_EQ(pObject->SetAnim(MGAnimatedObject::WALK_RIGHT), 0);
  EXPECT_EQ(pObject->Player()->GetCurrentFrame(), 0);

  // Not registered: ERROR_KEY_MISSING; a file whose picture cannot be had: ERROR_NULL_POINTER. Nothing changes.
  WriteUserFile("user:anim/no_sheet.xml", "<animation sheet=\"user:nowhere.png\">\n<frame></frame>\n</animation>\n");
  ASSERT_EQ(pObject->AddAnim(Files{"user:anim/no_sheet.xml", File("b")}, MGAnimatedObject::DANCE, -1.f, "", false), 0);
  AnimData& dance = pObject->m_mAnimMap.at(MGAnimatedObject::DANCE);
  dance.NextFile();
  EXPECT_EQ(pObject->SetAnim(MGAnimatedObject::TALK_FACE), 1);
  EXPECT_NE(ReadLog().find("itSearchAnim != m_mAnimMap.end()"), str::npos);
  EXPECT_EQ(pObject->SetAnim(MGAnimatedObject::DANCE, true), 1);
  EXPECT_NE(ReadLog().find("\"at != NULL\""), str::npos);
  EXPECT_EQ(ErrorCount(8), 1);
  EXPECT_EQ(ErrorCount(12), 1);
  EXPECT_EQ(dance.GetCurrentFile(), File("b"));
  EXPECT_EQ(pObject->GetCurrentAnim(), MGAnimatedObject::WALK_RIGHT);
  EXPECT_TRUE(pObject->Mirrored());
  EXPECT_EQ(pObject->Shown(), File("a"));
  // Without going back to its start, it plays the file it stands on.
  ASSERT_EQ(pObject->SetAnim(MGAnimatedObject::DANCE, false), 0);
  EXPECT_EQ(pObject->Shown(), File("b"));
  EXPECT_FALSE(pObject->Mirrored());
}

// A moving object walks toward the facing nearest its direction (within 0.38 of an axis counts as on it); a one-shot
// animation plays to its end first; a walk that is already playing is left alone.
TEST_F(AnimatedObjectTest, TheDirectionOfMovementChoosesTheWalk) {
  auto pObject = Bare();
  for (ID id : {MGAnimatedObject::WALK_FACE, MGAnimatedObject::WALK_BACK, MGAnimatedObject::WALK_LEFT,
                MGAnimatedObject::WALK_RIGHT, MGAnimatedObject::WALK_FACE_LEFT, MGAnimatedObject::WALK_FACE_RIGHT,
                MGAnimatedObject::WALK_BACK_LEFT, MGAnimatedObject::WALK_BACK_RIGHT, MGAnimatedObject::WAIT_FACE,
                MGAnimatedObject::IMPOSSIBLE_ACTION}) {
    ASSERT_EQ(pObject->AddAnim(File("a"), id, 100.f), 0);
  }
  const struct {
    TVec2 direction;
    ID from;
    ID expected;
  } cases[] = {
      {TVec2(0.3f, 0.9f), MGAnimatedObject::WAIT_FACE, MGAnimatedObject::WALK_FACE},
      {TVec2(-0.38f, 0.6f), MGAnimatedObject::WAIT_FACE, MGAnimatedObject::WALK_FACE},
      {TVec2(0.1f, -0.9f), MGAnimatedObject::WAIT_FACE, MGAnimatedObject::WALK_BACK},
      {TVec2(0.5f, 0.2f), MGAnimatedObject::WAIT_FACE, MGAnimatedObject::WALK_RIGHT},
      {TVec2(-0.9f, -0.38f), MGAnimatedObject::WAIT_FACE, MGAnimatedObject::WALK_LEFT},
      {TVec2(-0.6f, 0.6f), MGAnimatedObject::WAIT_FACE, MGAnimatedObject::WALK_FACE_LEFT},
      {TVec2(-0.6f, -0.6f), MGAnimatedObject::WAIT_FACE, MGAnimatedObject::WALK_BACK_LEFT},
      {TVec2(0.6f, 0.6f), MGAnimatedObject::WAIT_FACE, MGAnimatedObject::WALK_FACE_RIGHT},
      {TVec2(0.6f, -0.6f), MGAnimatedObject::WAIT_FACE, MGAnimatedObject::WALK_BACK_RIGHT},
      // Hardly sideways and not up or down: no walk is chosen.
      {TVec2(0.2f, 0.f), MGAnimatedObject::WAIT_FACE, MGAnimatedObject::WAIT_FACE},
      // Still, half-way through a one-shot animation.
      {TVec2(0.f, 0.f), MGAnimatedObject::IMPOSSIBLE_ACTION, MGAnimatedObject::IMPOSSIBLE_ACTION},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(pObject->SetAnim(c.from), 0);
    After(*pObject, 150);
    pObject->SetDirection(c.direction);
    ASSERT_EQ(pObject->UpdateAnim(), 0) << c.direction.x << ", " << c.direction.y;
    EXPECT_EQ(pObject->GetCurrentAnim(), c.expected) << c.direction.x << ", " << c.direction.y;
  }
  // The walk already chosen goes on where it was.
  ASSERT_EQ(pObject->SetAnim(MGAnimatedObject::WALK_LEFT), 0);
  EXPECT_EQ(After(*pObject, 200), 2);
  pObject->SetDirection(TVec2(-1.f, 0.1f));
  ASSERT_EQ(pObject->UpdateAnim(), 0);
  EXPECT_EQ(pObject->Player()->GetCurrentFrame(), 2);
  // A current animation the object does not have is ERROR_KEY_MISSING once it stands.
  pObject->SetDirection(TVec2());
  pObject->m_mAnimMap.erase(MGAnimatedObject::WALK_LEFT);
  EXPECT_EQ(pObject->UpdateAnim(), 1);
  EXPECT_EQ(ErrorCount(8), 1);
}

// Standing, an object waits: a wait of several files goes from file to file, and at the end of its last one (or
// when anything else stops) it waits again, playing the waiting animation once in eight draws of the program's
// generator.
TEST_F(AnimatedObjectTest, AStandingObjectWaitsFileAfterFileAndSometimesPlaysItsWaitingAnimation) {
  auto pObject = Bare();
  ASSERT_EQ(pObject->AddAnim(Files{File("a"), File("b")}, MGAnimatedObject::WAIT_FACE, 100.f, "", false), 0);
  ASSERT_EQ(pObject->AddAnim(File("c"), MGAnimatedObject::WAIT_ANIM, 100.f), 0);
  ASSERT_EQ(pObject->AddAnim(File("six"), MGAnimatedObject::WALK_FACE, 100.f), 0);
  ASSERT_EQ(pObject->SetAnim(MGAnimatedObject::WAIT_FACE), 0);

  // Before the last frame nothing changes; on it, the second file starts.
  After(*pObject, 200);
  ASSERT_EQ(pObject->UpdateAnim(), 0);
  EXPECT_EQ(pObject->Shown(), File("a"));
  After(*pObject, 100);
  ASSERT_EQ(pObject->UpdateAnim(), 0);
  EXPECT_EQ(pObject->Shown(), File("b"));
  EXPECT_EQ(pObject->Player()->GetCurrentFrame(), 0);

  // Each end of the last file draws: the same generator, seeded the same, says what comes.
  TRandom expected;
  expected.Seed(77);
  g_pRandom->Seed(77);
  int iWaitingAnims = 0;
  for (int i = 0; i < 64; ++i) {
    After(*pObject, 300);
    ASSERT_EQ(pObject->UpdateAnim(), 0);
    const ID eExpected = expected.RandFloat() < 0.125f ? MGAnimatedObject::WAIT_ANIM : MGAnimatedObject::WAIT_FACE;
    ASSERT_EQ(pObject->GetCurrentAnim(), eExpected) << i;
    if (eExpected == MGAnimatedObject::WAIT_ANIM) ++iWaitingAnims;
    // A wait starts again from its first file, and goes on to its second.
    if (eExpected == MGAnimatedObject::WAIT_FACE) {
      EXPECT_EQ(pObject->Shown(), File("a"));
      After(*pObject, 300);
      ASSERT_EQ(pObject->UpdateAnim(), 0);
    }
  }
  EXPECT_GT(iWaitingAnims, 0);
  EXPECT_LT(iWaitingAnims, 32);

  // A walk that stopped, whatever frame it stopped on, gives way to a wait.
  ASSERT_EQ(pObject->SetAnim(MGAnimatedObject::WALK_FACE), 0);
  After(*pObject, 100);
  ASSERT_EQ(pObject->UpdateAnim(), 0);
  const ID eNow = pObject->GetCurrentAnim();
  EXPECT_TRUE(eNow == MGAnimatedObject::WAIT_FACE || eNow == MGAnimatedObject::WAIT_ANIM) << eNow;
}

// Built from a level's table: the animations in table order, each numbered by its place, the default one playing,
// on its layer, in the world's quadtree and under the root sprite. A table that cannot be played builds nothing
// and leaves nothing behind.
TEST_F(AnimatedObjectTest, BuiltFromATableItPlaysItsDefaultAnimationInTheWorld) {
  const str sAnimations = "animations = { { animation = '" + File("a") + "', script = 'anim/anim_loop.lua' }, "
                          "{ animation = '" + File("six") + "', script = 'user:anim/slow.lua', nb_frames = 99 } }";
  MGAnimatedObject* pWheel = BuildFrom("{ name = 'wheel', " + sAnimations +
                                       ", defaultanimation = 1, layer = 3, positionX = 100, positionY = 200 }");
  ASSERT_NE(pWheel, nullptr) << ReadLog();
  EXPECT_EQ(pWheel->GetCurrentAnim(), 1u);
  EXPECT_EQ(Inside::Data(*pWheel, 0).m_sScriptName, "anim/anim_loop.lua");
  EXPECT_EQ(Inside::Data(*pWheel, 1).m_uiNbFrames, 6u);
  EXPECT_EQ(Inside::Data(*pWheel, 1).m_fDelay, 120.f);
  EXPECT_EQ(Inside::Shown(*pWheel), File("six"));
  EXPECT_TRUE(Inside::Player(*pWheel)->IsPlaying());
  EXPECT_EQ(Inside::Sprite(*pWheel)->GetLayer(), 3);
  EXPECT_EQ(Inside::Sprite(*pWheel)->GetParent(), MGBackground::GetInstance()->GetRootSprite().get());
  EXPECT_EQ(InTree().count(pWheel->GetID()), 1u);
  EXPECT_EQ(HX2DObjectManager::GetObject(Class::MG_ANIMATED_OBJECT, "wheel"), pWheel);

  // Without a name, the class's first free one; without a default animation, nothing plays; layer 2.
  MGAnimatedObject* pQuiet = BuildFrom("{ " + sAnimations + " }");
  ASSERT_NE(pQuiet, nullptr) << ReadLog();
  EXPECT_EQ(pQuiet->GetName(), "Animated_0");
  EXPECT_EQ(pQuiet->GetCurrentAnim(), 0u);
  EXPECT_FALSE(Inside::Player(*pQuiet)->IsPlaying());
  EXPECT_EQ(Inside::Sprite(*pQuiet)->GetLayer(), 2);
  EXPECT_FALSE(HX2DErrorCodeManager::GetInstance()->IsErrorReported()) << ReadLog();

  const str sGood = "{ animation = '" + File("a") + "', script = 'anim/anim_loop.lua' }";
  WriteUserFile("user:anim/no_sheet.xml", "<animation sheet=\"user:nowhere.png\">\n<frame></frame>\n</animation>\n");
  const struct {
    const char* name;
    str sLua;
    int iError;
    const char* pExpression;
  } bad[] = {
      {"an entry that is no table", "{ animations = { '" + File("a") + "' } }", 3, "value->IsTable()"},
      {"a picture for a frame file", "{ animations = { { animation = 'anim/mill.png', script = 'anim/anim_loop.lua' } } }",
       6, "EndsWith( sAnimation, \".xml\" )"},
      {"a name shorter than its extension", "{ animations = { { animation = 'a', script = 'anim/anim_loop.lua' } } }",
       6, "EndsWith( sAnimation, \".xml\" )"},
      {"no frame file", "{ animations = { { script = 'anim/anim_loop.lua' } } }", 6,
       "EndsWith( sAnimation, \".xml\" )"},
      {"no script", "{ animations = { { animation = '" + File("a") + "' } } }", 6,
       "EndsWith( sScript, \".lua\" )"},
      {"a short script", "{ animations = { { animation = '" + File("a") + "', script = 'ua' } } }", 6,
       "EndsWith( sScript, \".lua\" )"},
      {"a default past the list", "{ animations = { " + sGood + ", " + sGood + ", " + sGood + " }, defaultanimation = 3 }",
       19, "pDesc->m_iDefaultAnimIndex < static_cast< int >( pDesc->m_lAnimList.size() )"},
      {"a frame file without its picture",
       "{ animations = { { animation = 'user:anim/no_sheet.xml', script = 'anim/anim_loop.lua' } }, defaultanimation = 0 }",
       12, "at != NULL"},
      {"a missing frame file",
       "{ animations = { { animation = 'user:anim/gone.xml', script = 'anim/anim_loop.lua' } }, defaultanimation = 0 }",
       14, "TFile::Exists( xmlPath )"},
  };
  const size_t uInTree = InTree().size();
  const size_t uChildren = MGBackground::GetInstance()->GetRootSprite()->GetChildren().size();
  for (const auto& c : bad) {
    const int iBefore = ErrorCount(c.iError);
    EXPECT_EQ(BuildFrom(c.sLua), nullptr) << c.name;
    EXPECT_EQ(ErrorCount(c.iError), iBefore + 1) << c.name << "\n" << ReadLog();
    EXPECT_NE(ReadLog().find(c.pExpression), str::npos) << c.name;
  }
  EXPECT_EQ(HX2DObjectManager::GetObjectCount(Class::MG_ANIMATED_OBJECT), 2u);
  EXPECT_EQ(InTree().size(), uInTree);
  EXPECT_EQ(MGBackground::GetInstance()->GetRootSprite()->GetChildren().size(), uChildren);
  // The missing frame file stopped the game's work as well (the constructor reports the failed build itself).
  EXPECT_EQ(m_Host.m_iWindowErrors, 1);
}

// The animations play at the game's speed: not at all while the game is paused or a tutorial dialog is open.
TEST_F(AnimatedObjectTest, TheAnimationStopsWhileTheGameIsPausedAndGoesOnAfter) {
  auto pObject = Bare();
  ASSERT_EQ(pObject->AddAnim(File("a"), MGAnimatedObject::DANCE, 100.f), 0);
  ASSERT_EQ(pObject->SetAnim(MGAnimatedObject::DANCE), 0);
  StandInGame& game = Game();
  game.m_eGameState = GameState::PLAYING;
  ASSERT_EQ(pObject->Update(16.f), 0);
  EXPECT_EQ(pObject->GetAnimatedImage()->GetSpeed(), 1.f);
  EXPECT_EQ(After(*pObject, 100), 1);

  game.m_eGameState = GameState::PAUSED;
  ASSERT_EQ(pObject->Update(16.f), 0);
  EXPECT_EQ(pObject->GetAnimatedImage()->GetSpeed(), 0.f);
  EXPECT_EQ(After(*pObject, 1000), 1);
  // Switching while paused starts the new animation held on its first frame.
  ASSERT_EQ(pObject->SetAnim(MGAnimatedObject::DANCE), 0);
  EXPECT_EQ(After(*pObject, 1000), 0);

  game.m_eGameState = GameState::PLAYING;
  game.m_bTutoDialogShown = true;
  ASSERT_EQ(pObject->Update(16.f), 0);
  EXPECT_EQ(After(*pObject, 1000), 0);
  game.m_bTutoDialogShown = false;
  ASSERT_EQ(pObject->Update(16.f), 0);
  EXPECT_EQ(After(*pObject, 100), 1);

  // The game pauses and the animation is switched before any paused frame comes (a click, a script): the switch
  // starts it held, and the first frame of play lets it go on at the game's speed.
  game.m_eGameState = GameState::PAUSED;
  ASSERT_EQ(pObject->SetAnim(MGAnimatedObject::DANCE), 0);
  EXPECT_EQ(pObject->GetAnimatedImage()->GetSpeed(), 0.f);
  EXPECT_EQ(After(*pObject, 1000), 0);
  game.m_eGameState = GameState::PLAYING;
  ASSERT_EQ(pObject->Update(16.f), 0);
  EXPECT_EQ(pObject->GetAnimatedImage()->GetSpeed(), 1.f);
  EXPECT_EQ(After(*pObject, 100), 1);
}

// A save holds the renderable lines and the animation playing, as a signed number.
TEST_F(AnimatedObjectTest, TheSaveKeepsTheAnimationPlaying) {
  MGAnimatedObject* pObject =
      BuildFrom("{ name = 'pennant', positionX = 10.5, visible = false, defaultanimation = 1, animations = { "
                "{ animation = '" + File("a") + "', script = 'anim/anim_loop.lua' }, "
                "{ animation = '" + File("b") + "', script = 'anim/anim_loop.lua' } } }");
  ASSERT_NE(pObject, nullptr) << ReadLog();
  ErrorCodeID result = 1;
  EXPECT_EQ(SaveToText(*pObject, &result),
            "name = \"pennant\",\npositionX = 10.500000,\npositionY = 0.000000,\nvisible = false,\n"
            "currentanimation = 1,\n");
  EXPECT_EQ(result, 0);
  // A short write is ERROR_FILE_WRITE.
  SaveToText(*pObject, &result, 85);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(ErrorCount(16), 1);
}

// The waits' and walks' files go through the shared asset map, which the game's preparation and its end look after.
TEST_F(AnimatedObjectTest, WaitsAndWalksShareTheirTexturesUntilTheGameEnds) {
  auto pObject = Bare();
  ASSERT_EQ(pObject->AddAnim(Files{File("a"), File("b")}, MGAnimatedObject::WALK_BACK, -1.f, "", false), 0);
  ASSERT_EQ(pObject->AddAnim(File("c"), MGAnimatedObject::TALK_BACK), 0);
  EXPECT_EQ(MGAnimatedObject::m_AnimAssetMap.GetSize(), 2u);
  ASSERT_EQ(pObject->SetAnim(MGAnimatedObject::WALK_BACK), 0);
  EXPECT_EQ(pObject->Player()->GetAnimatedTexture(), MGAnimatedObject::m_AnimAssetMap.GetAnimatedTexture(File("a")));
  pObject.reset();
  CloseWorldNow();
  EXPECT_EQ(MGAnimatedObject::m_AnimAssetMap.GetSize(), 0u);
}

// Any other animation, once played, stays loaded while its object lives: started again, after another took its
// place and with its file gone from the disk, it plays the same texture without reading the file; the object gone,
// nothing holds it any more.
TEST_F(AnimatedObjectTest, AnAnimationPlayedOnceIsStartedAgainWithoutItsFile) {
  const str sTalk = WriteFrames("talk", 4);
  auto pObject = Bare();
  ASSERT_EQ(pObject->AddAnim(sTalk, MGAnimatedObject::TALK_BACK), 0);
  ASSERT_EQ(pObject->AddAnim(File("b"), MGAnimatedObject::DANCE), 0);
  ASSERT_EQ(pObject->SetAnim(MGAnimatedObject::TALK_BACK), 0) << ReadLog();
  const std::weak_ptr<TAnimatedTexture> pTalk = pObject->Player()->GetAnimatedTexture();
  ASSERT_FALSE(pTalk.expired());
  ASSERT_EQ(pObject->SetAnim(MGAnimatedObject::DANCE), 0);
  EXPECT_NE(pObject->Player()->GetAnimatedTexture(), pTalk.lock());
  EXPECT_FALSE(pTalk.expired());
  ASSERT_TRUE(TFile::DeleteFile(sTalk));
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(pObject->SetAnim(MGAnimatedObject::TALK_BACK), 0) << ReadLog();
    EXPECT_EQ(pObject->Player()->GetAnimatedTexture(), pTalk.lock());
    EXPECT_EQ(pObject->Shown(), sTalk);
    ASSERT_EQ(pObject->SetAnim(MGAnimatedObject::DANCE), 0);
  }
  EXPECT_EQ(ErrorCount(12), 0);
  pObject.reset();
  CloseWorldNow();
  EXPECT_TRUE(pTalk.expired());
}
