// A quad cut to the screen before the driver draws it: what is left is the part of the quad inside the screen and
// nothing else, its corners on the screen's sides where the quad crossed them, each with the texture coordinates
// the quad's own mapping gives at its place, and the quad's colour.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <limits>

#include "sdk/backend/sdl/SdlRenderDevice.h"

namespace {

const lw::TRectF kArea(0.f, 0.f, 100.f, 80.f);

// A quad of source texture coordinates (0.25, 0.5) to (0.75, 1): its corners are where the matrix (scale, turn,
// mirror) puts those of a w x h rectangle centred on the origin, moved to (x, y).
struct Case {
  const char* sWhat;
  float x, y, w, h;
  float fScaleX, fDegrees;
  size_t uCorners;  // how many the part inside has
  float fArea;      // its area; negative for "the quad's whole area"
};

const Case kCases[] = {
    {"wholly inside", 50.f, 40.f, 20.f, 10.f, 1.f, 0.f, 4, -1.f},
    {"wholly inside, turned", 50.f, 40.f, 20.f, 10.f, 1.f, 30.f, 4, -1.f},
    {"wholly left of the screen", -30.f, 40.f, 20.f, 10.f, 1.f, 0.f, 0, 0.f},
    {"wholly below the screen", 50.f, 100.f, 20.f, 10.f, 1.f, 45.f, 0, 0.f},
    {"across the left side", 5.f, 40.f, 20.f, 10.f, 1.f, 0.f, 4, 15.f * 10.f},
    {"across the right side, mirrored", 95.f, 40.f, 20.f, 10.f, -1.f, 0.f, 4, 15.f * 10.f},
    {"across the top side", 50.f, 2.f, 20.f, 10.f, 1.f, 0.f, 4, 20.f * 7.f},
    {"across the bottom side", 50.f, 78.f, 20.f, 10.f, 1.f, 0.f, 4, 20.f * 7.f},
    {"across the top-left corner", 5.f, 2.f, 20.f, 10.f, 1.f, 0.f, 4, 15.f * 7.f},
    {"across the bottom-right corner, mirrored", 95.f, 78.f, 20.f, 10.f, -1.f, 0.f, 4, 15.f * 7.f},
    // A square of side 10 turned 45 degrees, its tip 5 * sqrt(2) left of its centre, 2 past the side: a corner of
    // the square cut off as a right triangle of legs 2 * sqrt(2).
    {"a turned square's tip past the left side", 5.f * std::sqrt(2.f) - 2.f, 40.f, 10.f, 10.f, 1.f, 45.f, 5,
     100.f - 4.f},
    {"covering the whole screen, turned a little", 50.f, 40.f, 400.f, 400.f, 1.f, 10.f, 4, 100.f * 80.f},
    {"across the left side by a sliver", -9.5f, 40.f, 20.f, 10.f, 1.f, 0.f, 4, 0.5f * 10.f},
    {"touching the left side from outside", -10.f, 40.f, 20.f, 10.f, 1.f, 0.f, 0, 0.f},
};

// The polygon's area (its corners in order, either way round).
float AreaOf(const SDL_Vertex* p, size_t n) {
  float f = 0.f;
  for (size_t i = 0; i < n; ++i) {
    const SDL_FPoint& a = p[i].position;
    const SDL_FPoint& b = p[(i + 1) % n].position;
    f += a.x * b.y - b.x * a.y;
  }
  return std::fabs(f) * 0.5f;
}

TEST(QuadCutTest, ThePartOfAQuadInsideTheScreenKeepsItsPlacesTextureAndColour) {
  const float u0 = 0.25f, v0 = 0.5f, u1 = 0.75f, v1 = 1.f;
  const SDL_Color color = {10, 20, 30, 200};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.sWhat);
    const double dTurn = c.fDegrees * 3.14159265358979323846 / 180.0;
    const float fCos = static_cast<float>(std::cos(dTurn)), fSin = static_cast<float>(std::sin(dTurn));
    // The source's x axis and y axis on the screen.
    const TVec2 ax(c.fScaleX * c.w * fCos, c.fScaleX * c.w * fSin), ay(-c.h * fSin, c.h * fCos);
    const TVec2 origin(c.x - (ax.x + ay.x) * 0.5f, c.y - (ax.y + ay.y) * 0.5f);
    const TVec2 corners[4] = {origin, origin + ax, origin + ax + ay, origin + ay};
    SDL_Vertex out[lw::kMaxCutCorners];
    const size_t n = lw::CutQuadToArea(corners, u0, v0, u1, v1, color, kArea, out);
    EXPECT_EQ(n, c.uCorners);
    if (n == 0) continue;
    const float fWhole = std::fabs(ax.x * ay.y - ax.y * ay.x);
    EXPECT_NEAR(AreaOf(out, n), c.fArea < 0.f ? fWhole : c.fArea, 1e-3f * fWhole);
    const float fDet = ax.x * ay.y - ax.y * ay.x;
    for (size_t i = 0; i < n; ++i) {
      const SDL_Vertex& v = out[i];
      SCOPED_TRACE(testing::Message() << "corner " << i << " at " << v.position.x << ", " << v.position.y);
      EXPECT_GE(v.position.x, kArea.x);
      EXPECT_LE(v.position.x, kArea.x + kArea.w);
      EXPECT_GE(v.position.y, kArea.y);
      EXPECT_LE(v.position.y, kArea.y + kArea.h);
      // Where in the source the corner lies, by the quad's own mapping.
      const float dx = v.position.x - origin.x, dy = v.position.y - origin.y;
      const float s = (dx * ay.y - dy * ay.x) / fDet, t = (ax.x * dy - ax.y * dx) / fDet;
      EXPECT_NEAR(v.tex_coord.x, u0 + (u1 - u0) * s, 1e-5f);
      EXPECT_NEAR(v.tex_coord.y, v0 + (v1 - v0) * t, 1e-5f);
      EXPECT_EQ(v.color.r, color.r);
      EXPECT_EQ(v.color.g, color.g);
      EXPECT_EQ(v.color.b, color.b);
      EXPECT_EQ(v.color.a, color.a);
    }
  }
}

// The corners a cut makes (here all of them: every corner of the quad lies out of the screen) lie on the screen's
// sides to the last bit: the driver finds them inside, and cuts nothing itself.
TEST(QuadCutTest, NewCornersLieOnTheSidesExactly) {
  const TVec2 corners[4] = {{-3.3f, -1.7f}, {101.9f, 2.2f}, {97.1f, 83.3f}, {-1.1f, 81.9f}};
  SDL_Vertex out[lw::kMaxCutCorners];
  const size_t n = lw::CutQuadToArea(corners, 0.f, 0.f, 1.f, 1.f, SDL_Color{255, 255, 255, 255}, kArea, out);
  ASSERT_GE(n, 4u);
  int iOnSides = 0;
  for (size_t i = 0; i < n; ++i) {
    const SDL_FPoint& p = out[i].position;
    if (p.x == 0.f || p.x == 100.f || p.y == 0.f || p.y == 80.f) ++iOnSides;
    EXPECT_TRUE(p.x >= 0.f && p.x <= 100.f && p.y >= 0.f && p.y <= 80.f) << p.x << ", " << p.y;
  }
  EXPECT_EQ(iOnSides, static_cast<int>(n));
}

// A quad squashed flat, or to a point, leaves nothing to draw.
TEST(QuadCutTest, AQuadSquashedFlatLeavesNothingToDraw) {
  const TVec2 flat[4] = {{-20.f, 40.f}, {120.f, 40.f}, {-20.f, 40.f}, {120.f, 40.f}};
  const TVec2 point[4] = {{30.f, 30.f}, {30.f, 30.f}, {30.f, 30.f}, {30.f, 30.f}};
  for (const TVec2* corners : {flat, point}) {
    SDL_Vertex out[lw::kMaxCutCorners];
    const size_t n = lw::CutQuadToArea(corners, 0.f, 0.f, 1.f, 1.f, SDL_Color{255, 255, 255, 255}, kArea, out);
    EXPECT_EQ(n, 0u);
  }
}

// Corners near the ends of the float range, whose spans pass it: the part inside is finite and mapped as the quad
// maps it.
TEST(QuadCutTest, AQuadSpanningMoreThanTheFloatRangeIsCutToFinitePlaces) {
  const float fBig = 3e38f;
  const TVec2 diamond[4] = {{50.f, 40.f - fBig}, {50.f + fBig, 40.f}, {50.f, 40.f + fBig}, {50.f - fBig, 40.f}};
  const TVec2 sliver[4] = {{-fBig, 39.f}, {fBig, 39.f}, {fBig, 41.f}, {-fBig, 41.f}};
  for (const TVec2* corners : {diamond, sliver}) {
    SDL_Vertex out[lw::kMaxCutCorners];
    const size_t n = lw::CutQuadToArea(corners, 0.f, 0.f, 1.f, 1.f, SDL_Color{255, 255, 255, 255}, kArea, out);
    ASSERT_GE(n, 3u);
    for (size_t i = 0; i < n; ++i) {
      const SDL_Vertex& v = out[i];
      ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.tex_coord.x) &&
                  std::isfinite(v.tex_coord.y));
      EXPECT_TRUE(v.position.x >= 0.f && v.position.x <= 100.f && v.position.y >= 0.f && v.position.y <= 80.f);
      // Across, both quads map the screen's few pixels to the middle of their texture; down, the sliver's two
      // pixels take the whole of it.
      EXPECT_NEAR(v.tex_coord.x, 0.5f, 1e-3f);
      if (corners == diamond) EXPECT_NEAR(v.tex_coord.y, 0.5f, 1e-3f);
      else EXPECT_TRUE(v.tex_coord.y >= 0.f && v.tex_coord.y <= 1.f);
    }
  }
}

} // namespace
