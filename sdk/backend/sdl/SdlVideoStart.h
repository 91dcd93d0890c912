#ifndef SDK_BACKEND_SDL_SDLVIDEOSTART_H
#define SDK_BACKEND_SDL_SDLVIDEOSTART_H

#include <thread>

namespace lw {

// Loads the OpenGL driver of an X display on a thread of its own, while SDL starts its video and makes the window:
// the driver's libraries are then in the process when SDL asks for them. Loading them is the longest part of
// making the renderer where the driver is a large one (Mesa's, with LLVM). Nothing is begun on another video
// driver, or when SDL is told to load another OpenGL library than its usual one. A connection of its own to the
// display holds the driver until Finish, to be called once the renderer exists or could not be made: SDL then
// holds it itself.
class SdlDriverWarmUp {
 public:
  SdlDriverWarmUp() = default;
  SdlDriverWarmUp(const SdlDriverWarmUp&) = delete;
  SdlDriverWarmUp& operator=(const SdlDriverWarmUp&) = delete;
  ~SdlDriverWarmUp() { Finish(); }

  void Begin();
  void Finish();

  // Whether Begin loads a driver in this process's environment.
  static bool IsWanted();

 private:
  void Run();

  std::thread m_Thread;
  void* m_pX11 = nullptr;
  void* m_pGl = nullptr;
  void* m_pDisplay = nullptr;
};

} // namespace lw

#endif // SDK_BACKEND_SDL_SDLVIDEOSTART_H
