// The window and renderer the SDL backend starts with, on SDL's offscreen video driver: the OpenGL renderer where
// OpenGL can be loaded, and a window with the software renderer where it cannot; the window shown first at the size
// the game sets, and centred again on its display whenever its size changes.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <utility>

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

// Where the window of that size stands when it is centred on the display it is on.
using Place = std::pair<int, int>;

Place Centred(SDL_Window* pWindow, int iWidth, int iHeight) {
  SDL_Rect bounds{};
  EXPECT_EQ(SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(pWindow), 0), &bounds), 0);
  return Place(bounds.x + (bounds.w - iWidth) / 2, bounds.y + (bounds.h - iHeight) / 2);
}

Place Position(SDL_Window* pWindow) {
  Place p;
  SDL_GetWindowPosition(pWindow, &p.first, &p.second);
  return p;
}

bool IsShown(SDL_Window* pWindow) { return (SDL_GetWindowFlags(pWindow) & SDL_WINDOW_HIDDEN) == 0; }

// The game sets its display before its first frame: the window is not seen at the size it was made with, and then
// at the one the game asks for, resized where it stood.
TEST(SdlWindowStartTest, TheWindowIsFirstShownAtTheSizeTheGameSets) {
  lw::SdlBackend backend;
  str error;
  ASSERT_TRUE(backend.Init(lw::BackendOptions(), error)) << error;
  SDL_Window* pWindow = backend.GetWindow();
  EXPECT_FALSE(IsShown(pWindow)) << "shown at the size it was made with";
  ASSERT_TRUE(backend.SetDisplay(1360, 768, false));
  EXPECT_TRUE(IsShown(pWindow));
  int iWidth = 0, iHeight = 0;
  SDL_GetWindowSize(pWindow, &iWidth, &iHeight);
  EXPECT_EQ(iWidth, 1360);
  EXPECT_EQ(iHeight, 768);
  EXPECT_EQ(Position(pWindow), Centred(pWindow, 1360, 768));
  backend.Shutdown();

  // A program that never sets its display still shows its window, at its first frame.
  ASSERT_TRUE(backend.Init(lw::BackendOptions(), error)) << error;
  backend.BeginFrame();
  backend.EndFrame();
  EXPECT_TRUE(IsShown(backend.GetWindow()));
  backend.Shutdown();
}

// Resized from its corner, a window grows past the screen's edge where no window manager brings it back: a window
// whose size changes is centred again; one kept at its size stays where it was put.
TEST(SdlWindowStartTest, AWindowWhoseSizeChangesIsCentredAgainOnItsDisplay) {
  lw::SdlBackend backend;
  str error;
  ASSERT_TRUE(backend.Init(lw::BackendOptions(), error)) << error;
  SDL_Window* pWindow = backend.GetWindow();
  ASSERT_TRUE(backend.SetDisplay(1024, 768, false));
  // Where the player put it.
  SDL_SetWindowPosition(pWindow, 10, 20);
  struct Step {
    const char* sWhat;
    int iWidth;
    bool bCentred;  // else where the player put it
  };
  const Step kSteps[] = {
      {"the same size", 1024, false},
      {"widened", 1360, true},
      {"narrowed again", 1024, true},
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.sWhat);
    ASSERT_TRUE(backend.SetDisplay(step.iWidth, 768, false));
    EXPECT_EQ(Position(pWindow), step.bCentred ? Centred(pWindow, step.iWidth, 768) : Place(10, 20));
  }
  backend.Shutdown();
}

} // namespace
