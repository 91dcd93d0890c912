// The window and renderer the SDL backend starts with, on SDL's offscreen video driver: the OpenGL renderer where
// OpenGL can be loaded, and a window with the software renderer where it cannot.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>

#include "sdk/backend/sdl/SdlBackend.h"

namespace {

// Sets an environment variable for the scope, and puts the old value back.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* sName, const char* sValue) : m_sName(sName) {
    const char* sOld = std::getenv(sName);
    m_bHadOld = sOld != nullptr;
    if (sOld) m_sOld = sOld;
    if (sValue) {
      setenv(sName, sValue, 1);
    } else {
      unsetenv(sName);
    }
  }
  ~ScopedEnvironment() {
    if (m_bHadOld) {
      setenv(m_sName.c_str(), m_sOld.c_str(), 1);
    } else {
      unsetenv(m_sName.c_str());
    }
  }

 private:
  str m_sName;
  str m_sOld;
  bool m_bHadOld = false;
};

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
