/*
 * Checks on the headless backend that the picture and hot spot given to the platform reach it, and
 * that a null picture takes the cursor's size back to zero.
 */
#include <gtest/gtest.h>

#include "sdk/backend/headless/HeadlessBackend.h"
#include "sdk/core/TPlatform.h"
#include "sdk/gfx/TTexture.h"

TEST(CursorTest, ThePointerTakesAPictureAndItsHotSpot) {
  auto backend = std::make_unique<lw::HeadlessBackend>();
  // The backend is moved into the platform below, so this plain pointer is kept to question it.
  lw::HeadlessBackend* pHeadless = backend.get();
  str error;
  backend->Init(lw::BackendOptions(), error);
  TPlatform platform(std::move(backend), 1);
  auto picture = TTexture::Get("fx/particles/spark");
  ASSERT_TRUE(picture);
  EXPECT_TRUE(platform.SetCursor(picture, TPoint(3, 4), false));
  EXPECT_EQ(pHeadless->GetCursorSize(), TPoint(16, 16));
  EXPECT_EQ(pHeadless->GetCursorHotSpot(), TPoint(3, 4));
  EXPECT_TRUE(platform.SetCursor(nullptr, TPoint()));
  EXPECT_EQ(pHeadless->GetCursorSize(), TPoint());
}
