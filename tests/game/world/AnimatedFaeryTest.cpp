// The guide faery as the faery window drives it: its twenty animations on the shipped frame files, flying by
// direction, stopping in flight with the facing it had, the idle choice under a scripted random sequence, standing
// animations that play to their end, and wings that keep beating in a tutorial dialog while the game is paused.
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <ostream>
#include <set>

#include "engine/core/HX2DRandomGenerator.h"
#include "engine/render/HX2DAnimatedImage.h"
#include "engine/render/HX2DAnimationFrames.h"
#include "game/core/MGSettings.h"
#include "game/world/MGAnimatedFaery.h"
#include "sdk/core/TRandom.h"
#include "sdk/gfx/TAnimatedSprite.h"
#include "sdk/gfx/TAnimatedTexture.h"
#include "sdk/storage/TFile.h"
#include "sdk/storage/TPrefs.h"
#include "tests/game/world/DecorFixture.h"

namespace {

typedef Animation::AnimationID AnimationID;

constexpr AnimationID WAIT_FACE = Animation::WAIT | Animation::FACE;
constexpr AnimationID WALK_FACE = Animation::WALK | Animation::FACE;
constexpr AnimationID WALK_BACK = Animation::WALK | Animation::BACK;
constexpr AnimationID WALK_LEFT = Animation::WALK | Animation::LEFT;
constexpr AnimationID WALK_RIGHT = Animation::WALK | Animation::RIGHT;
constexpr AnimationID WALK_FACE_LEFT = Animation::WALK | Animation::FACE_LEFT;
constexpr AnimationID WALK_FACE_RIGHT = Animation::WALK | Animation::FACE_RIGHT;
constexpr AnimationID WALK_BACK_LEFT = Animation::WALK | Animation::BACK_LEFT;
constexpr AnimationID WALK_BACK_RIGHT = Animation::WALK | Animation::BACK_RIGHT;
constexpr AnimationID STOP_FLYING = Animation::STOP_FLYING;

const str kFolder = "anim/pnj/faery/";

// The faery's state, read and set from outside as the faery window and the sprite's script would.
class FaeryProbe : public MGAnimatedFaery {
 public:
  using MGAnimatedObject::m_mAnimMap;

  void SetCurrent(AnimationID eAnim) { m_eCurrentAnim = eAnim; }
  const AnimData& Current() const { return m_mAnimMap.at(m_eCurrentAnim); }

  // The sprite on the first or the last frame of the current file. The switch of animation gave the sprite that
  // file's texture; it is given here when it did not, so that the frame count is the file's.
  void ShowFrame(bool bLast) {
    std::shared_ptr<TAnimatedSprite> pSprite = GetAnimatedImage()->GetAnimatedSprite();
    const str sFile = Current().GetCurrentFile();
    if (!pSprite->GetAnimatedTexture() || pSprite->GetAnimatedTexture()->GetName() != sFile)
      pSprite->SetTexture(TAnimatedTexture::Get(sFile));
    pSprite->SetCurrentFrame(bLast ? pSprite->GetNumFrames() - 1 : 0);
  }

  // One frame of the faery window: the direction, then the animation choice.
  ErrorCodeID Fly(float x, float y) {
    SetDirection(TVec2(x, y));
    return UpdateAnim();
  }
};

// A seed of the program's generator whose first draws satisfy the test's wish.
uint32_t SeedFor(const std::function<bool(TRandom&)>& wish) {
  for (uint32_t uSeed = 1; uSeed < 100000; ++uSeed) {
    TRandom random;
    random.Seed(uSeed);
    if (wish(random)) return uSeed;
  }
  ADD_FAILURE() << "no seed gives that sequence";
  return 0;
}

// Seeds the program's generator so that the next idle choice is plain waiting.
void ScriptPlainWaiting() {
  g_pRandom->Seed(SeedFor([](TRandom& r) { return r.RandFloat() >= MGAnimatedFaery::kIdleVariantChance; }));
}

} // namespace

// A game for the faery's window to stand in, with the shipped game speeds and the fourth of them chosen.
class AnimatedFaeryTest : public DecorTest {
 protected:
  void SetUp() override {
    DecorTest::SetUp();
    TFile::DeleteFile("user:prefs.xml");
    TPrefs::ResetForTests();
    MGSettings::CreateInstance();
    ASSERT_EQ(MGSettings::GetInstance()->InitConfig(), 0) << m_sScriptErrors;
    MGSettings::GetInstance()->SetTimeFactor(3);
    m_fGameSpeed = MGSettings::GetInstance()->GetTimeSpeed();
    ASSERT_NE(m_fGameSpeed, 1.f);
    ASSERT_NE(m_fGameSpeed, 0.f);
  }

  void TearDown() override {
    MGSettings::DestroyInstance();
    TPrefs::ResetForTests();
    TFile::DeleteFile("user:prefs.xml");
    DecorTest::TearDown();
  }

  float m_fGameSpeed = 0.f;
};

TEST_F(AnimatedFaeryTest, RegistersItsTwentyAnimationsOnTheShippedFilesAndStartsWaiting) {
  FaeryProbe faery;
  const std::map<AnimationID, std::list<str>> kExpected = {
      {WAIT_FACE, {"fairywaitface.xml"}},
      {Animation::WAIT_ANIM, {"fairywaitanimface01.xml", "fairywaitanimface02.xml"}},
      {Animation::LOOPING, {"fairyloopingface.xml"}},
      {Animation::VIREVOLTE, {"fairywaitvirevolteface.xml"}},
      {WALK_BACK, {"fairyflyback.xml"}},
      {WALK_BACK_LEFT, {"fairyflybackleft.xml"}},
      {WALK_BACK_RIGHT, {"fairyflybackleft.xml"}},
      {WALK_FACE, {"fairyflyface.xml"}},
      {WALK_FACE_LEFT, {"fairyflyfaceleft.xml"}},
      {WALK_FACE_RIGHT, {"fairyflyfaceleft.xml"}},
      {WALK_LEFT, {"fairyflyleft.xml"}},
      {WALK_RIGHT, {"fairyflyleft.xml"}},
      {STOP_FLYING | Animation::BACK, {"fairystopflyingback.xml"}},
      {STOP_FLYING | Animation::BACK_LEFT, {"fairystopflyingbackleft.xml"}},
      {STOP_FLYING | Animation::BACK_RIGHT, {"fairystopflyingbackleft.xml"}},
      {STOP_FLYING | Animation::FACE, {"fairystopflyingface.xml"}},
      {STOP_FLYING | Animation::FACE_LEFT, {"fairystopflyingfaceleft.xml"}},
      {STOP_FLYING | Animation::FACE_RIGHT, {"fairystopflyingfaceleft.xml"}},
      {STOP_FLYING | Animation::LEFT, {"fairystopflyingleft.xml"}},
      {STOP_FLYING | Animation::RIGHT, {"fairystopflyingleft.xml"}},
  };
  ASSERT_EQ(faery.m_mAnimMap.size(), kExpected.size());
  for (const auto& expected : kExpected) {
    auto itAnim = faery.m_mAnimMap.find(expected.first);
    ASSERT_NE(itAnim, faery.m_mAnimMap.end()) << std::hex << expected.first;
    std::list<str> lFiles;
    for (const str& sFile : expected.second) lFiles.push_back(kFolder + sFile);
    EXPECT_EQ(itAnim->second.m_sAnimationNames, lFiles) << std::hex << expected.first;
  }
  EXPECT_EQ(faery.m_mAnimMap.at(WAIT_FACE).m_sScriptName, "anim/anim_loop.lua");
  EXPECT_EQ(faery.GetCurrentAnim(), WAIT_FACE);
  // Every file was there and had frames: nothing was reported and the game goes on.
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
  EXPECT_EQ(m_Host.m_iWindowErrors, 0);
}

// She is made as the game screen opens and plays any of her animations at any moment of play: every file's texture
// is taken then, so that none is read and decoded in a frame of play. (Her waits and flights are in the textures
// every object shares, which the asset map loads as they are registered.)
TEST_F(AnimatedFaeryTest, TakesEveryAnimationsTexturesWhenMade) {
  FaeryProbe faery;
  for (const auto& entry : faery.m_mAnimMap) {
    if (Animation::InGroup(entry.first, Animation::SHARED_MASK)) continue;
    for (const str& sFile : entry.second.m_sAnimationNames) {
      auto itLoaded = entry.second.m_mLoaded.find(sFile);
      ASSERT_NE(itLoaded, entry.second.m_mLoaded.end()) << sFile;
      EXPECT_NE(itLoaded->second, nullptr) << sFile;
    }
  }
}

TEST_F(AnimatedFaeryTest, EveryFrameFileHasFramesCentredOnTheFeet) {
  FaeryProbe faery;
  std::set<str> sFiles;
  for (const auto& anim : faery.m_mAnimMap)
    for (const str& sFile : anim.second.m_sAnimationNames) sFiles.insert(sFile);
  EXPECT_EQ(sFiles.size(), 15u);
  for (const str& sFile : sFiles) {
    SCOPED_TRACE(sFile);
    unsigned int uiFrames = 0;
    EXPECT_EQ(HX2DCountAnimationFrames({sFile}, uiFrames), 0);
    std::shared_ptr<TAnimatedTexture> pTexture = TAnimatedTexture::Get(sFile);
    ASSERT_NE(pTexture, nullptr);
    EXPECT_EQ(pTexture->GetNumFrames(), static_cast<int>(uiFrames));
    // Centred, so that a mirrored frame (facing right) stands on the same spot.
    for (int i = 0; i < pTexture->GetNumFrames(); ++i) {
      const TAnimatedTexture::Frame& frame = pTexture->GetFrame(i);
      EXPECT_EQ(frame.m_vOrigin.x * 2.f, frame.m_Source.w) << "frame " << i;
      EXPECT_GT(frame.m_vOrigin.y, frame.m_Source.h * 0.5f) << "frame " << i;
    }
  }
}

struct FlightCase {
  float x, y;
  AnimationID eExpected;
};
std::ostream& operator<<(std::ostream& out, const FlightCase& c) { return out << "(" << c.x << ", " << c.y << ")"; }

class AnimatedFaeryFlightTest : public AnimatedFaeryTest, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(AnimatedFaeryFlightTest, FliesByItsDirectionAndStopsWithTheSameFacing) {
  const FlightCase& c = GetParam();
  FaeryProbe faery;
  ASSERT_EQ(faery.Fly(c.x, c.y), 0);
  ASSERT_EQ(faery.GetCurrentAnim(), c.eExpected) << std::hex << faery.GetCurrentAnim();
  if (c.eExpected == WAIT_FACE) return;
  // The window stops moving it: the flight ends in the stop of its facing.
  ASSERT_EQ(faery.Fly(0.f, 0.f), 0);
  EXPECT_EQ(faery.GetCurrentAnim(), STOP_FLYING | (c.eExpected & Animation::FACING_MASK));
}

INSTANTIATE_TEST_SUITE_P(Directions, AnimatedFaeryFlightTest,
                         ::testing::Values(FlightCase{0.38f, 0.5f, WALK_FACE},  // the bound belongs to the axis
                                           FlightCase{-0.38f, 0.9f, WALK_FACE},
                                           FlightCase{0.39f, 0.38f, WALK_RIGHT},
                                           FlightCase{0.3f, -0.9f, WALK_BACK},
                                           FlightCase{-0.9f, 0.1f, WALK_LEFT},
                                           FlightCase{-0.6f, 0.6f, WALK_FACE_LEFT},
                                           FlightCase{-0.6f, -0.6f, WALK_BACK_LEFT},
                                           FlightCase{0.6f, 0.6f, WALK_FACE_RIGHT},
                                           FlightCase{0.6f, -0.6f, WALK_BACK_RIGHT},
                                           // Along no axis: nothing to fly.
                                           FlightCase{0.2f, 0.f, WAIT_FACE}));

TEST_F(AnimatedFaeryTest, ASteadyFlightKeepsItsAnimationRunning) {
  FaeryProbe faery;
  ASSERT_EQ(faery.Fly(-1.f, 0.f), 0);
  ASSERT_EQ(faery.GetCurrentAnim(), WALK_LEFT);
  faery.ShowFrame(true);
  const int iFrame = faery.GetAnimatedImage()->GetAnimatedSprite()->GetCurrentFrame();
  ASSERT_GT(iFrame, 0);
  ASSERT_EQ(faery.Fly(-1.f, 0.1f), 0);
  EXPECT_EQ(faery.GetAnimatedImage()->GetAnimatedSprite()->GetCurrentFrame(), iFrame);
  // A colour variant in the id is still that flight.
  faery.SetCurrent(WALK_LEFT | 0x3);
  ASSERT_EQ(faery.Fly(-1.f, 0.f), 0);
  EXPECT_EQ(faery.GetCurrentAnim(), WALK_LEFT | 0x3);
}

// What a standing faery plays after an idle animation has finished, for each sequence of the generator.
struct IdleCase {
  const char* sName;
  std::function<bool(TRandom&)> wish;
  AnimationID eExpected;
  int iDraws;
};
std::ostream& operator<<(std::ostream& out, const IdleCase& c) { return out << c.sName; }

class AnimatedFaeryIdleTest : public AnimatedFaeryTest, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(AnimatedFaeryIdleTest, ChoosesFromTheProgramsGenerator) {
  const IdleCase& c = GetParam();
  FaeryProbe faery;
  const uint32_t uSeed = SeedFor(c.wish);
  g_pRandom->Seed(uSeed);
  // Standing, on the last frame of its only file: the wait is over.
  faery.ShowFrame(true);
  ASSERT_EQ(faery.Fly(0.f, 0.f), 0);
  EXPECT_EQ(faery.GetCurrentAnim(), c.eExpected) << std::hex << faery.GetCurrentAnim();
  // It drew a second number only to choose among the variants.
  TRandom reference;
  reference.Seed(uSeed);
  for (int i = 0; i < c.iDraws; ++i) reference.RandFloat();
  EXPECT_EQ(g_pRandom->RandFloat(), reference.RandFloat());
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, AnimatedFaeryIdleTest,
    ::testing::Values(
        IdleCase{"PlainWaiting", [](TRandom& r) { return r.RandFloat() >= 0.125f; }, WAIT_FACE, 1},
        IdleCase{"WaitAnim",
                 [](TRandom& r) { return r.RandFloat() < 0.125f && 3.f * r.RandFloat() < 1.f; },
                 Animation::WAIT_ANIM, 2},
        IdleCase{"Looping",
                 [](TRandom& r) {
                   if (r.RandFloat() >= 0.125f) return false;
                   const float f = 3.f * r.RandFloat();
                   return f >= 1.f && f < 2.f;
                 },
                 Animation::LOOPING, 2},
        IdleCase{"Virevolte", [](TRandom& r) { return r.RandFloat() < 0.125f && 3.f * r.RandFloat() >= 2.f; },
                 Animation::VIREVOLTE, 2}),
    [](const ::testing::TestParamInfo<IdleCase>& param) { return str(param.param.sName); });

TEST_F(AnimatedFaeryTest, StandingAnimationsPlayToTheirLastFrame) {
  for (AnimationID eStanding : {Animation::LOOPING, Animation::VIREVOLTE, STOP_FLYING | Animation::FACE_LEFT,
                                STOP_FLYING | Animation::RIGHT}) {
    SCOPED_TRACE(::testing::Message() << std::hex << eStanding);
    FaeryProbe faery;
    ScriptPlainWaiting();
    ASSERT_EQ(faery.SetAnim(eStanding, true), 0);
    faery.ShowFrame(false);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(faery.Fly(0.f, 0.f), 0);
    EXPECT_EQ(faery.GetCurrentAnim(), eStanding);
    faery.ShowFrame(true);
    ASSERT_EQ(faery.Fly(0.f, 0.f), 0);
    EXPECT_EQ(faery.GetCurrentAnim(), WAIT_FACE);
  }
}

TEST_F(AnimatedFaeryTest, AWaitAnimIsNeverCutShortWhileStanding) {
  FaeryProbe faery;
  ASSERT_EQ(faery.SetAnim(Animation::WAIT_ANIM, true), 0);
  faery.ShowFrame(false);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(faery.Fly(0.f, 0.f), 0);
  EXPECT_EQ(faery.GetCurrentAnim(), Animation::WAIT_ANIM);
  // Flying away does cut it.
  ASSERT_EQ(faery.Fly(0.f, -1.f), 0);
  EXPECT_EQ(faery.GetCurrentAnim(), WALK_BACK);
}

TEST_F(AnimatedFaeryTest, AnAnimationItDoesNotKnowIsReported) {
  FaeryProbe faery;
  faery.SetCurrent(Animation::DANCE);
  EXPECT_EQ(faery.Fly(0.f, 0.f), 1);
  EXPECT_EQ(ErrorCount(8), 1);
  EXPECT_NE(ReadLog().find("itSearchAnim != m_mAnimMap.end()"), str::npos);
}

TEST_F(AnimatedFaeryTest, KeepsBeatingItsWingsInATutorialDialogWhileTheGameIsPaused) {
  struct SpeedCase {
    GameState eState;
    bool bTutoDialog;
    bool bMoving;
  };
  const SpeedCase kCases[] = {
      {GameState::PLAYING, false, true},
      {GameState::PAUSED, false, false},
      {GameState::PAUSED, true, true},
      {GameState::PLAYING, true, true},
  };
  FaeryProbe faery;
  for (const SpeedCase& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "state " << static_cast<int>(c.eState) << ", dialog " << c.bTutoDialog);
    Game().m_eGameState = c.eState;
    Game().m_bTutoDialogShown = c.bTutoDialog;
    ASSERT_EQ(faery.Update(16.f), 0);
    EXPECT_EQ(faery.GetAnimatedImage()->GetSpeed(), c.bMoving ? m_fGameSpeed : 0.f);
  }
}

// What the drawn picture shows once switching animation loads the files.
TEST_F(AnimatedFaeryTest, AWaitAnimPlaysBothItsFilesAndRightFacingsAreMirrored) {
  FaeryProbe faery;
  ASSERT_NE(faery.GetAnimatedImage()->GetAnimatedSprite()->GetAnimatedTexture(), nullptr);
  ScriptPlainWaiting();
  ASSERT_EQ(faery.SetAnim(Animation::WAIT_ANIM, true), 0);
  faery.ShowFrame(true);
  ASSERT_EQ(faery.Fly(0.f, 0.f), 0);
  EXPECT_EQ(faery.GetCurrentAnim(), Animation::WAIT_ANIM);
  EXPECT_EQ(faery.GetAnimatedImage()->GetAnimatedSprite()->GetAnimatedTexture()->GetName(),
            kFolder + "fairywaitanimface02.xml");
  faery.ShowFrame(true);
  ASSERT_EQ(faery.Fly(0.f, 0.f), 0);
  EXPECT_EQ(faery.GetCurrentAnim(), WAIT_FACE);

  ASSERT_EQ(faery.Fly(1.f, 0.f), 0);
  EXPECT_TRUE(faery.GetAnimatedImage()->m_bMirrored);
  ASSERT_EQ(faery.Fly(0.f, 0.f), 0);
  EXPECT_EQ(faery.GetCurrentAnim(), STOP_FLYING | Animation::RIGHT);
  EXPECT_TRUE(faery.GetAnimatedImage()->m_bMirrored);
  ASSERT_EQ(faery.Fly(-0.7f, 0.7f), 0);
  ASSERT_EQ(faery.Fly(0.f, 0.f), 0);
  EXPECT_EQ(faery.GetCurrentAnim(), STOP_FLYING | Animation::FACE_LEFT);
  EXPECT_FALSE(faery.GetAnimatedImage()->m_bMirrored);
}
