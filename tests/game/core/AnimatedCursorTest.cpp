// The animated mouse pointer: frame timing, when the platform is asked to change the picture, the
// CursorAnimation{} constructor and the shipped cursors.
#include <filesystem>
#include <memory>

#include "game/core/MGAnimatedCursor.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/script/TScript.h"
#include "tests/game/core/SettingsFixture.h"

namespace {

MGCursorAnimation* MakeAnimation(const str& sName, std::vector<str> vFrames, float fDelay) {
  auto* p = new MGCursorAnimation;
  p->m_sName = sName;
  p->m_vFrames = std::move(vFrames);
  p->m_iHotSpotX = 3;
  p->m_iHotSpotY = 5;
  p->m_fDelay = fDelay;
  return p;
}

TEST(CursorFrameTest, FrameFollowsTheTimeSinceSelection) {
  MGCursorAnimation four;
  four.m_vFrames = {"a", "b", "c", "d"};
  four.m_fDelay = 100.f;
  const std::pair<float, int> cases[] = {{0.f, 0},     {99.9f, 0}, {100.f, 1}, {250.f, 2},  {399.9f, 3},
                                         {400.f, 0},   {401.f, 0}, {1e7f, 0},  {1234.5f, 0}, {1333.f, 1}};
  for (const auto& c : cases) EXPECT_EQ(MGAnimatedCursor::FrameAt(four, c.first), c.second) << c.first;

  // Without a positive delay there is no sequence: the first frame stays.
  MGCursorAnimation still = four;
  still.m_fDelay = 0.f;
  EXPECT_EQ(MGAnimatedCursor::FrameAt(still, 250.f), 0);
  still.m_fDelay = -5.f;
  EXPECT_EQ(MGAnimatedCursor::FrameAt(still, 250.f), 0);
}

class AnimatedCursorTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    m_pCursor = MGAnimatedCursor::CreateInstance();
  }
  void TearDown() override {
    MGAnimatedCursor::DestroyInstance();
    SettingsTest::TearDown();
  }

  MGAnimatedCursor* m_pCursor = nullptr;
};

TEST_F(AnimatedCursorTest, PictureChangesOnlyWhenTheFrameDoes) {
  ASSERT_EQ(m_pCursor->AddAnimation("hand", MakeAnimation("hand", {"f0", "f1", "f2", "f3"}, 100.f)), 0);
  ASSERT_EQ(m_pCursor->AddAnimation("still", MakeAnimation("still", {"s0"}, 50.f)), 0);

  ASSERT_EQ(m_pCursor->SetAnimation("hand"), 0);
  EXPECT_EQ(m_Host.m_vCursors, std::vector<str>({"f0"}));
  EXPECT_EQ(m_Host.m_HotSpot.x, 3);
  EXPECT_EQ(m_Host.m_HotSpot.y, 5);
  // 16 ms frames for half a second: the pictures change at 112, 208, 304 and 400 ms (back to the first).
  for (int i = 0; i < 32; ++i) ASSERT_EQ(m_pCursor->Update(16.f), 0);
  EXPECT_EQ(m_Host.m_vCursors, std::vector<str>({"f0", "f1", "f2", "f3", "f0"}));

  // Choosing the animation shown restarts it at its first frame.
  ASSERT_EQ(m_pCursor->SetAnimation("hand"), 0);
  EXPECT_EQ(m_pCursor->GetCurrentFrame(), 0);
  EXPECT_EQ(m_Host.m_vCursors.back(), "f0");

  // A one-frame animation is set once and never again by the updates.
  m_Host.m_vCursors.clear();
  ASSERT_EQ(m_pCursor->SetAnimation("still"), 0);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(m_pCursor->Update(16.f), 0);
  EXPECT_EQ(m_Host.m_vCursors, std::vector<str>({"s0"}));
  EXPECT_EQ(m_pCursor->GetAnimationName(), "still");
  EXPECT_TRUE(m_pCursor->IsNotDefaultAnimation());
}

TEST_F(AnimatedCursorTest, EachPictureIsLoadedOnceAndKeptWhileTheCursorLives) {
  MGHost::Set(nullptr);  // the plain host: the pictures go to the platform's pointer
  ASSERT_EQ(m_pCursor->AddAnimation("open", MakeAnimation("open", {"cursors/hand_open_0", "cursors/hand_open_1"}, 100.f)),
            0);
  ASSERT_EQ(m_pCursor->SetAnimation("open"), 0);
  for (int i = 0; i < 40; ++i) ASSERT_EQ(m_pCursor->Update(16.f), 0);  // six changes of frame
  EXPECT_GT(m_pBackend->GetCursorSize().x, 0);
  EXPECT_EQ(m_pBackend->GetCursorHotSpot(), TPoint(3, 5));

  // Looking a picture up finds the one the cursor keeps, not a copy decoded anew and dropped.
  const std::weak_ptr<TTexture> first = TTexture::Get("cursors/hand_open_0");
  const std::weak_ptr<TTexture> second = TTexture::Get("cursors/hand_open_1");
  EXPECT_FALSE(first.expired());
  EXPECT_FALSE(second.expired());
  MGAnimatedCursor::DestroyInstance();
  m_pCursor = MGAnimatedCursor::CreateInstance();
  EXPECT_TRUE(first.expired());
  EXPECT_TRUE(second.expired());
}

TEST_F(AnimatedCursorTest, NamesMustBeNewToAddAndKnownToSelect) {
  EXPECT_EQ(m_pCursor->GetAnimationName(), "");
  EXPECT_FALSE(m_pCursor->IsNotDefaultAnimation());
  EXPECT_EQ(m_pCursor->Update(16.f), 0);  // nothing selected yet

  ASSERT_EQ(m_pCursor->AddAnimation("default", MakeAnimation("default", {"first"}, 0.f)), 0);
  MGCursorAnimation* pSecond = MakeAnimation("default", {"second"}, 0.f);
  EXPECT_EQ(m_pCursor->AddAnimation("default", pSecond), 1);
  delete pSecond;  // refused: still the caller's
  EXPECT_NE(ReadLog().find("ERROR ( ID : 9 )"), str::npos);
  ASSERT_EQ(m_pCursor->SetAnimation("default"), 0);
  EXPECT_EQ(m_Host.m_vCursors.back(), "first");
  EXPECT_FALSE(m_pCursor->IsNotDefaultAnimation());

  EXPECT_EQ(m_pCursor->SetAnimation("nowhere"), 1);
  EXPECT_NE(ReadLog().find("ERROR ( ID : 8 )"), str::npos);
  EXPECT_EQ(m_pCursor->GetAnimationName(), "default");
  EXPECT_EQ(m_Host.m_vCursors.size(), 1u);
}

TEST_F(AnimatedCursorTest, AMissingFramePictureFailsTheUpdateAndKeepsTheFrame) {
  ASSERT_EQ(m_pCursor->AddAnimation("blink", MakeAnimation("blink", {"on", "off"}, 100.f)), 0);
  m_Host.m_sMissingPicture = "off";
  ASSERT_EQ(m_pCursor->SetAnimation("blink"), 0);
  ASSERT_EQ(m_pCursor->Update(150.f), 0);  // chooses frame 0, then the time moves on
  EXPECT_EQ(m_pCursor->Update(16.f), 1);
  EXPECT_EQ(m_pCursor->GetCurrentFrame(), 0);
  EXPECT_FLOAT_EQ(m_pCursor->GetElapsedTime(), 150.f);
  EXPECT_NE(ReadLog().find("\"MGHost::Get()->SetCursorImage( a.m_vFrames[iFrame], a.m_iHotSpotX, a.m_iHotSpotY )\""),
            str::npos);

  // Selecting an animation whose first picture is missing reports it but keeps the animation selected.
  m_Host.m_sMissingPicture = "on";
  EXPECT_EQ(m_pCursor->SetAnimation("blink"), 1);
  EXPECT_EQ(m_pCursor->GetAnimationName(), "blink");
}

TEST_F(AnimatedCursorTest, LuaConstructorChecksItsTable) {
  struct Case {
    const char* pLua;
    bool bAdded;
    const char* pLogged;  // the failed check, when it fails
  };
  const Case cases[] = {
      {"CursorAnimation{ name = 'a', nb_frames = 3, frames = { 'x', 'y' }, hot_spot_x = 4.9, delay = 80 }", true,
       nullptr},
      {"CursorAnimation{ name = 'b', nb_frames = 3, frames = { 'x', 'y', 'z', 'w' } }", false,
       "iFrameCounter < iNbFrames"},
      {"CursorAnimation{ name = 'c', nb_frames = 0, frames = { 'x' } }", false, "iNbFrames > 0"},
      {"CursorAnimation{ name = 'd', nb_frames = 2 }", false, "pFrames != NULL"},
      {"CursorAnimation{ name = 'e', nb_frames = 2, frames = { 'x', 7 } }", false, "value->IsString()"},
      {"CursorAnimation{ name = 'f', nb_frames = 1e12, frames = { 'x' } }", false, "iNbFrames <= kMaxFrames"},
      {"CursorAnimation{ name = 'a', nb_frames = 1, frames = { 'again' } }", false, "itFind == m_lAnimations.end()"},
      {"CursorAnimation('not a table')", false, "pTable->IsTable()"},
  };
  int iErrors = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pLua);
    size_t iLogged = ReadLog().size();
    ASSERT_TRUE(Script()->DoLuaString(c.pLua));
    str sNew = ReadLog().substr(iLogged);
    if (c.pLogged) {
      EXPECT_NE(sNew.find(c.pLogged), str::npos) << sNew;
      EXPECT_EQ(m_Host.m_iGameWindowErrors, ++iErrors);
    } else {
      EXPECT_EQ(sNew, "");
    }
  }
  const MGCursorAnimation* a = m_pCursor->GetAnimation("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->m_vFrames, std::vector<str>({"x", "y", ""}));
  EXPECT_EQ(a->m_iHotSpotX, 4);
  EXPECT_EQ(a->m_iHotSpotY, 0);
  EXPECT_FLOAT_EQ(a->m_fDelay, 80.f);
  for (const char* name : {"b", "c", "d", "e", "f"}) EXPECT_EQ(m_pCursor->GetAnimation(name), nullptr) << name;
}

TEST_F(AnimatedCursorTest, ShippedCursorsLoadWithTheirPictures) {
  ASSERT_EQ(m_pCursor->LoadCursors(), 0) << ReadLog();
  EXPECT_EQ(ReadLog(), "");
  for (const char* name : {"default", "hand_map", "hand_open", "hand_close", "hand", "balai"}) {
    SCOPED_TRACE(name);
    const MGCursorAnimation* a = m_pCursor->GetAnimation(name);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_sName, name);
    // Every frame is drawn from a picture source of ours.
    for (const str& frame : a->m_vFrames) {
      EXPECT_TRUE(std::filesystem::exists(str(BW_SOURCE_DIR) + "/art/" + frame + ".svg")) << frame;
    }
    EXPECT_GE(a->m_iHotSpotX, 0);
    EXPECT_LT(a->m_iHotSpotX, 32);
    EXPECT_GE(a->m_iHotSpotY, 0);
    EXPECT_LT(a->m_iHotSpotY, 32);
  }
  EXPECT_EQ(m_pCursor->SetAnimation("default"), 0);
}

} // namespace
