// The window and renderer the SDL backend starts with, on SDL's offscreen video driver: the OpenGL renderer where
// OpenGL can be loaded, and a window with the software renderer where it cannot.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "sdk/backend/sdl/SdlBackend.h"
#include "tests/support/ScopedEnvironment.h"

namespace {

// OpenGL can be loaded by this machine's video driver.
bool HasOpenGl() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const bool bLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
  if (bLoaded) SDL_GL_UnloadLibrary();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return bLoaded;
}

TEST(SdlWindowStartTest, TheRendererIsOpenGlWhereItLoadsAndSoftwareWhereItDoesNot) {
  struct Case {
    const char* sWhat;
    const char* sGlLibrary;  // SDL's own way of naming the OpenGL library to load; null: the usual one
    const char* sRenderer;
    bool bOpenGlWindow;
  };
  const Case kCases[] = {
      {"OpenGL loads", nullptr, "opengl", true},
      {"no OpenGL library", "/nonexistent/libGL-missing.so", "software", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.sWhat);
    // X11 loads its OpenGL library by the first name, the offscreen driver its EGL one by the second.
    ScopedEnvironment library("SDL_VIDEO_GL_DRIVER", c.sGlLibrary);
    ScopedEnvironment eglLibrary("SDL_VIDEO_EGL_DRIVER", c.sGlLibrary);
    if (!c.sGlLibrary && !HasOpenGl()) {
      // Nothing to compare with on a machine whose driver offers no OpenGL.
      continue;
    }
    lw::SdlBackend backend;
    str error;
    ASSERT_TRUE(backend.Init(lw::BackendOptions(), error)) << error;
    SDL_Renderer* pRenderer = SDL_GetRenderer(backend.GetWindow());
    ASSERT_NE(pRenderer, nullptr);
    SDL_RendererInfo info;
    ASSERT_EQ(SDL_GetRendererInfo(pRenderer, &info), 0);
    EXPECT_STREQ(info.name, c.sRenderer);
    EXPECT_EQ((SDL_GetWindowFlags(backend.GetWindow()) & SDL_WINDOW_OPENGL) != 0, c.bOpenGlWindow);
    backend.Shutdown();
  }
}

} // namespace
