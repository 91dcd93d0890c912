#ifndef SDK_BACKEND_SDL_SDLDISPLAYWATCH_H
#define SDK_BACKEND_SDL_SDLDISPLAYWATCH_H

struct SDL_Window;

namespace lw {

// Xlib ends the whole process (exit status 1, from inside whichever call noticed) when the connection to the X
// server breaks: the game would stop in the middle of a frame, without its own shutdown. Since libX11 1.7 a program
// may take that over; the watch notes the loss and lets Xlib go on (every later call on that connection does
// nothing), and the backend then reports the loss so the program ends its own way. Nothing happens on other video
// drivers or an older libX11 (Xlib keeps its own ending there).
void WatchDisplayConnection(SDL_Window* pWindow);
// True once the watched connection broke.
bool IsDisplayConnectionLost();
// For tests: behaves as if the connection had just broken (false puts it back).
void SetDisplayConnectionLostForTests(bool bLost);

} // namespace lw

#endif // SDK_BACKEND_SDL_SDLDISPLAYWATCH_H
