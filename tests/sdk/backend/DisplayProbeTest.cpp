// The display probe of the SDL backend runs before the window exists and must leave SDL as it found it.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "sdk/backend/sdl/SdlBackend.h"

namespace {

TEST(DisplayProbeTest, SdlProbeWorksBeforeInitAndLeavesVideoAsItWas) {
  Uint32 uVideoBefore = SDL_WasInit(SDL_INIT_VIDEO);
  lw::SdlBackend backend;
  std::vector<lw::DisplayMode> modes = backend.ListDisplayModes();
  lw::DisplayMode desktop;
  bool bDesktop = backend.GetDesktopMode(desktop);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), uVideoBefore);
  // Only modes the game could use are reported.
  for (const lw::DisplayMode& m : modes) {
    EXPECT_GT(m.width, 0);
    EXPECT_GT(m.height, 0);
  }
  if (bDesktop) {
    EXPECT_GT(desktop.width, 0);
    EXPECT_GT(desktop.height, 0);
  }
}

} // namespace
