// The background: the view kept inside the world, the conversions between screen and world, the scripted camera
// moves, and the tiles' places on the grid.
#include <cmath>
#include <limits>

#include "engine/render/HX2DImage.h"
#include "game/world/MGBackgroundTile.h"
#include "sdk/gfx/TSprite.h"
#include "tests/game/world/ViewFixture.h"

namespace {

class BackgroundTest : public ViewTest {
 protected:
  void SetHudOffset(int iOffset) { Script()->DoLuaString("hud_offset = " + std::to_string(iOffset)); }

  // Runs one frame of the move under way at 50 ms, and says whether the end function has run by now.
  bool Frame() {
    m_pBackground->UpdateCameraMove(50.f);
    return EvalNumber("gMoveEnded or 0") > 0;
  }
};

// With the bounds CheckTiles sets (x -1744..1744, y -44..1756) on a 1024-pixel screen, the camera's translation
// stays within [-976, 2000] across and [-1500 + hud_offset, 300] down, however far the view is pushed.
TEST_F(BackgroundTest, ScrollingStopsAtTheEdgesOfTheWorld) {
  SetHudOffset(100);
  struct Case {
    TVec2 from;
    TVec2 delta;
    TVec2 expected;
  } cases[] = {
      {{0, 0}, {10000, 0}, {2000, 0}},          {{-500, 100}, {10000, 0}, {2000, 100}},
      {{0, 0}, {-10000, 0}, {-976, 0}},         {{1500, -900}, {-10000, 0}, {-976, -900}},
      {{0, 0}, {0, 10000}, {0, 300}},           {{0, 0}, {0, -10000}, {0, -1400}},
      {{0, 0}, {-10000, -10000}, {-976, -1400}}, {{100, 200}, {-30.5f, 40.25f}, {69.5f, 240.25f}},
      {{2000, 300}, {1, 1}, {2000, 300}},
  };
  for (const Case& c : cases) {
    m_pBackground->SetPosition(c.from, false);
    m_pBackground->ScrollView(c.delta);
    EXPECT_EQ(Translation(), c.expected) << c.from.x << "," << c.from.y << " + " << c.delta.x << "," << c.delta.y;
  }

  // "hud_offset" is read at every clamp: a level may change it while it runs.
  SetHudOffset(0);
  m_pBackground->ScrollView(TVec2(0, -10000));
  EXPECT_EQ(Translation().y, -1500.f);

  // Bounds too close for both rules (narrower than the screen less a tile, lower than the HUD's offset): the
  // bottom and the left rules win.
  SetHudOffset(200);
  m_pBackground->SetBounds(0.f, 100.f, 0.f, 100.f);
  for (TVec2 delta : {TVec2(10000, 10000), TVec2(-10000, -10000)}) {
    m_pBackground->ScrollView(delta);
    EXPECT_EQ(Translation(), TVec2(256.f, 356.f));
  }
  EXPECT_FALSE(ErrorReported());
}

TEST_F(BackgroundTest, TheViewPointIsTheWorldPointAtTheScreensTopCentre) {
  m_pBackground->SetViewPoint(150.f, 850.f);
  EXPECT_EQ(Translation(), TVec2(362.f, -594.f));
  EXPECT_EQ(m_pBackground->GetViewPoint(), TVec2(150.f, 850.f));
  // Out of the world: the view stops at its edge, and says where it stopped.
  m_pBackground->SetViewPoint(-5000.f, 5000.f);
  EXPECT_EQ(Translation(), TVec2(2000.f, -1500.f));
  EXPECT_EQ(m_pBackground->GetViewPoint(), TVec2(-1488.f, 1756.f));
  // A point that is not a number leaves the view where it is.
  m_pBackground->SetViewPoint(std::numeric_limits<float>::quiet_NaN(), 0.f);
  m_pBackground->ScrollView(TVec2(std::numeric_limits<float>::infinity(), 0.f));
  EXPECT_EQ(Translation(), TVec2(2000.f, -1500.f));
  // The map window scales the camera: the screen's centre column is then half as far into the world.
  m_pBackground->GetImage()->GetSprite()->GetMatrix().Scale(0.5f, 0.5f);
  m_pBackground->SetViewPoint(0.f, 0.f);
  EXPECT_EQ(Translation(), TVec2(256.f, 128.f));
  EXPECT_EQ(m_pBackground->GetViewPoint(), TVec2(0.f, 0.f));
}

TEST_F(BackgroundTest, ScreenAndWorldPointsAndTheRectangleInView) {
  m_pBackground->SetPosition(TVec2(100.5f, -200.25f), false);
  EXPECT_EQ(m_pBackground->ScreenToWorld(TPoint(0, 0)), TVec2(-100.5f, 200.25f));
  EXPECT_EQ(m_pBackground->ScreenToWorld(TPoint(10, 20)), TVec2(-90.5f, 220.25f));
  // Truncated toward zero on both sides of the origin.
  EXPECT_EQ(m_pBackground->WorldToScreen(TVec2(-101.f, 0.f)), TPoint(0, -200));
  EXPECT_EQ(m_pBackground->WorldToScreen(TVec2(-100.f, 400.5f)), TPoint(0, 200));
  EXPECT_EQ(m_pBackground->WorldToScreen(TVec2(-102.f, 1.f)), TPoint(-1, -199));
  EXPECT_EQ(m_pBackground->GetViewRect(), TRect(-100, 200, 924, 968));

  // The bottom HUD hides the bottom of the screen: the view ends above it.
  TestHUD hud(120);
  InstallBottomHUD(&hud);
  EXPECT_EQ(m_pBackground->GetViewRect(), TRect(-100, 200, 924, 848));
  InstallBottomHUD(nullptr);

  EXPECT_EQ(m_pBackground->GetWidth(), 4000);
  EXPECT_EQ(m_pBackground->GetHeight(), 2312);
}

TEST_F(BackgroundTest, ACarriedPictureStaysOnScreenAboveTheHud) {
  MGBackgroundTile picture("backgrounds/objects/test_red.png", 0, 0, -1);  // 64 x 64
  ASSERT_EQ(picture.GetWidth(), 64);
  TestHUD hud(100);
  InstallBottomHUD(&hud);
  struct Case {
    TPoint in, out;
  } cases[] = {
      {{500, 300}, {500, 300}}, {{31, 300}, {32, 300}},    {{32, 300}, {32, 300}},   {{-400, 300}, {32, 300}},
      {{993, 300}, {992, 300}}, {{992, 300}, {992, 300}},  {{500, 10}, {500, 32}},   {{500, 636}, {500, 636}},
      {{500, 637}, {500, 636}}, {{5000, -5}, {992, 32}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(m_pBackground->ModifyScreenPoint(&picture, c.in), c.out) << c.in.x << "," << c.in.y;
  }
  InstallBottomHUD(nullptr);
  EXPECT_EQ(m_pBackground->ModifyScreenPoint(&picture, TPoint(500, 740)), TPoint(500, 736));
  EXPECT_EQ(m_pBackground->ModifyScreenPoint(nullptr, TPoint(-3, 900)), TPoint(0, 768));
}

TEST_F(BackgroundTest, ACameraMoveGlidesAtItsSpeedAndCallsBackTheFrameAfterArriving) {
  ASSERT_TRUE(Script()->DoLuaString("gMoveEnded = 0; function OnArrived() gMoveEnded = gMoveEnded + 1 end"));
  m_pBackground->SetViewPoint(0.f, 500.f);
  const TVec2 start = Translation();
  EXPECT_EQ(m_pBackground->GetCameraMoveDirection(), TVec2());

  // 100 pixels to the right at 500 pixels per second, in frames of 50 ms: steps of 25 pixels.
  m_pBackground->MoveCamera(100.f, 500.f, 500.f, "OnArrived");
  EXPECT_EQ(Translation(), start) << "the view moves only with the frames";
  EXPECT_TRUE(m_pBackground->IsCameraMoving());
  for (int iFrame = 1; iFrame <= 4; ++iFrame) {
    EXPECT_FALSE(Frame()) << "frame " << iFrame;
    EXPECT_EQ(Translation(), start - TVec2(25.f * iFrame, 0.f)) << "frame " << iFrame;
    if (iFrame < 4) {
      EXPECT_EQ(m_pBackground->GetCameraMoveDirection(), TVec2(1.f, 0.f));
    }
  }
  EXPECT_TRUE(Frame()) << "the fifth frame notices the arrival";
  EXPECT_FALSE(m_pBackground->IsCameraMoving());
  EXPECT_EQ(m_pBackground->GetCameraMoveDirection(), TVec2());
  EXPECT_EQ(m_pBackground->GetViewPoint(), TVec2(100.f, 500.f));
  Frame();
  EXPECT_EQ(EvalNumber("gMoveEnded"), 1);
  EXPECT_EQ(m_pBackground->GetEndMoveCallback(), "");
  EXPECT_FALSE(ErrorReported());
}

TEST_F(BackgroundTest, AMoveBeyondTheWorldStopsAtItsEdgeAndStillCallsBack) {
  ASSERT_TRUE(Script()->DoLuaString("gMoveEnded = 0; function OnArrived() gMoveEnded = gMoveEnded + 1 end"));
  m_pBackground->SetViewPoint(1000.f, 900.f);
  m_pBackground->MoveCamera(90000.f, 900.f, 100000.f, "OnArrived");
  EXPECT_EQ(m_pBackground->GetCameraRequest(), TVec2(90000.f, 900.f));
  int iFrames = 0;
  while (!Frame() && iFrames < 10) ++iFrames;
  EXPECT_EQ(iFrames, 1) << "one step to the edge, then the arrival";
  EXPECT_EQ(Translation().x, -976.f);
  EXPECT_EQ(EvalNumber("gMoveEnded"), 1);

  // A move whose target the screen's resizing put out of reach ends where the view is held.
  m_pBackground->SetViewPoint(0.f, 900.f);
  m_pBackground->MoveCamera(1000.f, 900.f, 1000.f, "OnArrived");
  m_pBackground->SetBounds(-1744.f, 800.f, -44.f, 1756.f);
  iFrames = 0;
  while (EvalNumber("gMoveEnded") < 2 && iFrames < 100) {
    Frame();
    ++iFrames;
  }
  EXPECT_EQ(EvalNumber("gMoveEnded"), 2);
  EXPECT_LT(iFrames, 100);
  EXPECT_FALSE(ErrorReported());
}

TEST_F(BackgroundTest, AFailingEndFunctionIsReportedAndStopsTheGameWindow) {
  m_pBackground->SetViewPoint(0.f, 900.f);
  m_pBackground->MoveCamera(0.f, 900.f, 300.f, "NoSuchFunction");
  EXPECT_EQ(m_pBackground->UpdateCameraMove(50.f), 1) << "already there: the end comes with the first frame";
  EXPECT_EQ(ErrorCount(ERROR_BAD_FUNCTION_NAME), 1);
  EXPECT_NE(ReadLog().find("\"HX2DLuaCaller::Call( pScript, m_sEndMoveCallback )\""), str::npos);
  EXPECT_EQ(m_Host.m_iGameWindowErrors, 1);
  EXPECT_EQ(m_pBackground->GetEndMoveCallback(), "NoSuchFunction");
  EXPECT_EQ(m_pBackground->UpdateCameraMove(50.f), 0) << "called once";
  EXPECT_EQ(m_Host.m_iGameWindowErrors, 1);
}

TEST_F(BackgroundTest, AMoveThatCouldNeverEndIsRefused) {
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  m_pBackground->SetViewPoint(0.f, 900.f);
  const TVec2 start = Translation();
  struct Case {
    float x, y, speed;
  } cases[] = {{100, 900, 0}, {100, 900, -50}, {100, 900, kNaN}, {kNaN, 900, 300}, {100, -kNaN, 300}};
  for (const Case& c : cases) {
    m_pBackground->MoveCamera(c.x, c.y, c.speed, "OnArrived");
    EXPECT_FALSE(m_pBackground->IsCameraMoving()) << c.x << "," << c.y << " at " << c.speed;
    m_pBackground->UpdateCameraMove(50.f);
    EXPECT_EQ(Translation(), start);
  }
  EXPECT_EQ(ErrorCount(ERROR_WRONG_LUA_VALUE), 5);

  // A frame of no time (the game paused) does not move the view, nor end the move.
  m_pBackground->MoveCamera(100.f, 900.f, 300.f, "");
  m_pBackground->UpdateCameraMove(0.f);
  EXPECT_EQ(Translation(), start);
  EXPECT_TRUE(m_pBackground->IsCameraMoving());
}

TEST_F(BackgroundTest, TilesLieOnTheGridUnderTheCamera) {
  struct Case {
    int iColumn, iRow;
    TPoint place;
  } cases[] = {
      {-5, -1, {-1744, -44}}, {-2, 0, {-1744, -44}}, {-1, 0, {-1232, -44}}, {0, 0, {-720, -44}},
      {1, 1, {-208, 468}},    {5, 4, {1840, 2004}},  {-3, 2, {-1744, 980}},  {2, -7, {304, -44}},
  };
  for (const Case& c : cases) {
    MGBackgroundTile tile("backgrounds/objects/test_red.png", c.iColumn, c.iRow, -1);
    EXPECT_EQ(tile.GetImage()->GetPosition(), TVec2(c.place.x, c.place.y)) << c.iColumn << "," << c.iRow;
    EXPECT_EQ(tile.GetPosition(), TVec2()) << "the object itself stays at the origin";
    EXPECT_EQ(tile.GetImage()->GetSprite()->GetParent(), m_pBackground->GetImage()->GetSprite().get());
  }
  // Out of the int range's reach of the grid, the place is held at the range's end.
  EXPECT_EQ(MGBackgroundTile::GetPlace(std::numeric_limits<int>::max(), 0).x, std::numeric_limits<int>::max());
  // A tile without its picture is reported by the image and stays, drawn as nothing.
  MGBackgroundTile missing("backgrounds/no_such_tile.png", 0, 0, -1);
  EXPECT_EQ(ErrorCount(ERROR_NULL_POINTER), 1);
  EXPECT_EQ(missing.GetWidth(), 0);
}

} // namespace
