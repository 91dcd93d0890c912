#include "sdk/backend/sdl/SdlVideoStart.h"

#include <dlfcn.h>
#include <strings.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "sdk/backend/IBackend.h"

namespace lw {

namespace fs = std::filesystem;

namespace {

const char kComposeCacheVariable[] = "XCOMPOSECACHE";

// The folder inside sCacheFolder, made when missing; empty when libX11 could not be told it: no cache folder, one
// that cannot be made, or a path holding '=' (libX11 takes what follows one for a file name).
str ComposeCacheFolder(const str& sCacheFolder) {
  if (sCacheFolder.empty() || sCacheFolder.find('=') != str::npos) return "";
  std::error_code ec;
  // libX11 reads the path whenever an input method opens, from wherever the game stands by then.
  const fs::path folder = fs::absolute(fs::path(sCacheFolder) / "compose", ec);
  if (ec) return "";
  fs::create_directories(folder, ec);
  return fs::is_directory(folder, ec) ? folder.string() : "";
}

} // namespace

void PrepareSdlStart(const str& sCacheFolder) {
  // The value a start before this one in the same process gave: a later start (on another user folder) gives its
  // own in its place. Any other value is the player's, and stands.
  static str s_sGiven;
  const char* sNow = std::getenv(kComposeCacheVariable);
  if (sNow && (s_sGiven.empty() || s_sGiven != sNow)) return;
  // libX11 keeps no cache for root, and compiles the table again when the file it finds is broken or not the
  // player's own: the start is then what it was without the folder.
  s_sGiven = ComposeCacheFolder(sCacheFolder);
  if (s_sGiven.empty()) {
    if (sNow) unsetenv(kComposeCacheVariable);
  } else {
    setenv(kComposeCacheVariable, s_sGiven.c_str(), 1);
  }
}

bool SdlDriverWarmUp::IsWanted() {
  const char* sDriver = std::getenv("SDL_VIDEODRIVER");
  if (sDriver && *sDriver && strcasecmp(sDriver, "x11") != 0) return false;
  const char* sDisplay = std::getenv("DISPLAY");
  if (!sDisplay || !*sDisplay) return false;
  const char* sGl = std::getenv("SDL_VIDEO_GL_DRIVER");
  return !sGl || !*sGl;
}

void SdlDriverWarmUp::Begin() {
  if (m_Thread.joinable() || !IsWanted()) return;
  // Looked up as SDL does: the game links neither Xlib nor OpenGL.
  m_pX11 = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
  if (!m_pX11) return;
  // Two threads are about to use Xlib at once. SDL asks for its locks too, but only once it starts; before libX11
  // 1.8 they must be asked for before any other call of Xlib.
  using InitThreads = int (*)();
  auto fnInitThreads = reinterpret_cast<InitThreads>(::dlsym(m_pX11, "XInitThreads"));
  if (!fnInitThreads || !fnInitThreads()) return;
  // Without a thread the start only goes at SDL's own pace.
  try {
    m_Thread = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
  }
}

void SdlDriverWarmUp::Run() {
  m_pGl = ::dlopen("libGL.so.1", RTLD_LAZY | RTLD_LOCAL);
  if (!m_pGl) return;
  using OpenDisplay = void* (*)(const char*);
  using DefaultScreen = int (*)(void*);
  using QueryExtensions = const char* (*)(void*, int);
  auto fnOpen = reinterpret_cast<OpenDisplay>(::dlsym(m_pX11, "XOpenDisplay"));
  auto fnScreen = reinterpret_cast<DefaultScreen>(::dlsym(m_pX11, "XDefaultScreen"));
  auto fnQuery = reinterpret_cast<QueryExtensions>(::dlsym(m_pGl, "glXQueryExtensionsString"));
  if (!fnOpen || !fnScreen || !fnQuery) return;
  m_pDisplay = fnOpen(nullptr);
  // A screen's extensions are its vendor's to tell: libglvnd loads the display's vendor library, and that one its
  // driver for the screen. A display without OpenGL answers nothing, and SDL then finds the same.
  if (m_pDisplay) fnQuery(m_pDisplay, fnScreen(m_pDisplay));
}

void SdlDriverWarmUp::Finish() {
  if (m_Thread.joinable()) m_Thread.join();
  if (m_pDisplay) {
    using CloseDisplay = int (*)(void*);
    if (auto fnClose = reinterpret_cast<CloseDisplay>(::dlsym(m_pX11, "XCloseDisplay"))) fnClose(m_pDisplay);
    m_pDisplay = nullptr;
  }
  if (m_pGl) ::dlclose(m_pGl);
  if (m_pX11) ::dlclose(m_pX11);
  m_pGl = nullptr;
  m_pX11 = nullptr;
}

} // namespace lw
