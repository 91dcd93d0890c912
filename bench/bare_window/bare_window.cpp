// The floor of the program's start-up in a window (BM_StartUpOverTheFloor): a bare SDL program that opens a window
// of the game's size with the renderer the game asks for, clears it and presents one frame, and nothing else. Prints
// "floor_shown <the steady clock's reading when the present returned, in ms> <the renderer's name>" on stdout (the
// same clock the bench reads when it starts this program), or "error <why>".
// Usage: bw_bare_window WIDTH HEIGHT
#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bw_bare_window WIDTH HEIGHT\n");
    return 2;
  }
  const int iWidth = std::atoi(argv[1]), iHeight = std::atoi(argv[2]);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    std::printf("error %s\n", SDL_GetError());
    return 1;
  }
  // As the game's backend makes them (sdk/backend/sdl/SdlBackend.cpp): a window made for OpenGL, an accelerated
  // renderer with vertical sync, the software one where there is none.
  SDL_Window* pWindow = nullptr;
  for (Uint32 uGraphics : {Uint32(SDL_WINDOW_OPENGL), Uint32(0)}) {
    pWindow = SDL_CreateWindow("Bramblewick", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, iWidth, iHeight,
                               SDL_WINDOW_RESIZABLE | uGraphics);
    if (pWindow) break;
  }
  SDL_Renderer* pRenderer =
      pWindow ? SDL_CreateRenderer(pWindow, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (pWindow && !pRenderer) pRenderer = SDL_CreateRenderer(pWindow, -1, SDL_RENDERER_SOFTWARE);
  if (!pRenderer) {
    std::printf("error %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_RenderSetLogicalSize(pRenderer, iWidth, iHeight);
  SDL_SetRenderDrawColor(pRenderer, 0, 0, 0, 255);
  SDL_RenderClear(pRenderer);
  SDL_RenderPresent(pRenderer);
  const double fShown =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
  SDL_RendererInfo info;
  const char* sRenderer = SDL_GetRendererInfo(pRenderer, &info) == 0 ? info.name : "unknown";
  std::printf("floor_shown %.3f %s\n", fShown, sRenderer);
  SDL_DestroyRenderer(pRenderer);
  SDL_DestroyWindow(pWindow);
  SDL_Quit();
  return 0;
}
