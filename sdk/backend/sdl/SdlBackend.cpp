#include "sdk/backend/sdl/SdlBackend.h"

#include <algorithm>
#include <cmath>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <vector>

#include "sdk/assets/AssetLog.h"
#include "sdk/backend/sdl/SdlDisplayWatch.h"
#include "sdk/backend/sdl/SdlVideoStart.h"
#include "sdk/gfx/TImageData.h"

namespace lw {

namespace {

int TranslateKey(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE: return TEvent::kEscape;
    case SDLK_BACKSPACE: return TEvent::kBackspace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return TEvent::kEnter;
    case SDLK_TAB: return TEvent::kTab;
    case SDLK_DELETE: return TEvent::kDelete;
    case SDLK_LEFT: return TEvent::kLeft;
    case SDLK_RIGHT: return TEvent::kRight;
    case SDLK_UP: return TEvent::kUp;
    case SDLK_DOWN: return TEvent::kDown;
    default: break;
  }
  // Other printable keys would collide with the arrow and delete codes ('%' is kLeft, '.' kDelete, ...); what they
  // type still arrives as text.
  if (k >= 'a' && k <= 'z') return static_cast<int>(k - 'a' + 'A');
  if ((k >= '0' && k <= '9') || k == ' ') return static_cast<int>(k);
  return 0;
}

int TranslateModifiers(Uint16 mod) {
  int m = 0;
  if (mod & KMOD_SHIFT) m |= TEvent::kModShift;
  if (mod & KMOD_CTRL) m |= TEvent::kModCtrl;
  if (mod & KMOD_ALT) m |= TEvent::kModAlt;
  return m;
}

// Decodes one UTF-8 sequence; invalid bytes are skipped rather than passed on.
bool NextCodePoint(const unsigned char*& p, uint32_t& cp) {
  while (*p) {
    unsigned c = *p++;
    int extra = 0;
    if (c < 0x80) { cp = c; return true; }
    if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
    else continue;
    bool ok = true;
    for (int i = 0; i < extra; ++i) {
      if ((*p & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (*p++ & 0x3F);
    }
    if (ok) return true;
  }
  return false;
}

} // namespace

SdlBackend::~SdlBackend() { Shutdown(); }

bool SdlBackend::Init(const BackendOptions& options, str& error) {
  // The OpenGL driver loads while SDL's video starts; the renderer then finds it loaded.
  SdlDriverWarmUp warmUp;
  warmUp.Begin();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    error = str("SDL could not start: ") + SDL_GetError();
    return false;
  }
  m_bInitialised = true;
  // Made hidden: the game sets its display before its first frame, and the window is first shown at the size and
  // place that gives it, not at this size and then resized where it stood.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // The renderer draws with OpenGL: a window made for it from the start is not destroyed and made again when the
  // renderer comes. Where OpenGL is missing, the window is made plain and the renderer falls back to software.
  for (Uint32 uGraphics : {Uint32(SDL_WINDOW_OPENGL), Uint32(0)}) {
    m_pWindow = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 options.width, options.height, flags | uGraphics);
    if (m_pWindow) break;
  }
  if (!m_pWindow) {
    error = str("The game window could not be opened: ") + SDL_GetError();
    Shutdown();
    return false;
  }
  WatchDisplayConnection(m_pWindow);
  m_pRenderer = SDL_CreateRenderer(m_pWindow, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!m_pRenderer) m_pRenderer = SDL_CreateRenderer(m_pWindow, -1, SDL_RENDERER_SOFTWARE);
  if (!m_pRenderer) {
    error = str("No renderer is available: ") + SDL_GetError();
    Shutdown();
    return false;
  }
  warmUp.Finish();
  SDL_SetRenderDrawBlendMode(m_pRenderer, SDL_BLENDMODE_BLEND);
  SDL_RenderSetLogicalSize(m_pRenderer, options.width, options.height);
  m_pRenderDevice = std::make_unique<SdlRenderDevice>(m_pRenderer);
  // A machine without sound still runs the game; the reason is logged and every sound ends at once.
  str audioError;
  if (!m_Audio.Open(audioError)) lw::LogAssetProblem("Sound is off: " + audioError);
  return true;
}

void SdlBackend::Shutdown() {
  // The devices stay (the platform may still hold them) but let go of what belongs to SDL.
  m_Audio.Close();
  if (m_pRenderDevice) m_pRenderDevice->Close();
  if (m_pCursor) {
    SDL_SetCursor(SDL_GetDefaultCursor());
    SDL_FreeCursor(m_pCursor);
    m_pCursor = nullptr;
  }
  if (m_pRenderer) SDL_DestroyRenderer(m_pRenderer);
  if (m_pWindow) SDL_DestroyWindow(m_pWindow);
  m_pRenderer = nullptr;
  m_pWindow = nullptr;
  m_bShown = false;
  if (m_bInitialised) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
  m_bInitialised = false;
}

uint32_t SdlBackend::NowMs() { return SDL_GetTicks(); }

void SdlBackend::WaitUntil(uint32_t ms) {
  uint32_t now = SDL_GetTicks();
  if (ms > now) SDL_Delay(ms - now);
}

void SdlBackend::Translate(const SDL_Event& ev) {
  // A click on the close button of the only window arrives as SDL_WINDOWEVENT_CLOSE directly followed by the
  // SDL_QUIT that SDL adds when the last window closes: one close request, not two (two would stack two quit
  // dialogs). An SDL_QUIT on its own does not come from the window: a signal, the session ending, or the display
  // server gone (SDL's Wayland driver says so this way). Nobody could answer a dialog then: the program quits.
  bool bAfterWindowClose = m_bAfterWindowClose;
  m_bAfterWindowClose = false;
  TEvent out;
  switch (ev.type) {
    case SDL_QUIT:
      if (bAfterWindowClose) return;
      out.type = TEvent::kQuit;
      break;
    case SDL_WINDOWEVENT:
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          out.type = TEvent::kCloseRequest;
          m_bAfterWindowClose = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.type = TEvent::kFocusGained; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: out.type = TEvent::kFocusLost; break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: out.type = TEvent::kDisplayChange; break;
        default: return;
      }
      break;
    case SDL_MOUSEMOTION:
      out.type = TEvent::kMouseMove;
      out.point = TPoint(ev.motion.x, ev.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      bool down = ev.type == SDL_MOUSEBUTTONDOWN;
      out.point = TPoint(ev.button.x, ev.button.y);
      if (ev.button.button == SDL_BUTTON_LEFT) {
        out.type = down ? TEvent::kMouseDown : TEvent::kMouseUp;
      } else if (ev.button.button == SDL_BUTTON_RIGHT) {
        out.type = TEvent::kExtendedMouse;
        out.extendedCode = down ? TEvent::kRightDown : TEvent::kRightUp;
      } else {
        return;
      }
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (ev.wheel.y == 0) return;
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      out.type = TEvent::kExtendedMouse;
      out.point = TPoint(x, y);
      out.extendedCode = ev.wheel.y > 0 ? TEvent::kWheelUp : TEvent::kWheelDown;
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      out.type = ev.type == SDL_KEYDOWN ? TEvent::kKeyDown : TEvent::kKeyUp;
      out.key = TranslateKey(ev.key.keysym.sym);
      out.modifiers = TranslateModifiers(ev.key.keysym.mod);
      if (out.key == 0) return;
      break;
    case SDL_TEXTINPUT: {
      const unsigned char* p = reinterpret_cast<const unsigned char*>(ev.text.text);
      uint32_t cp = 0;
      while (NextCodePoint(p, cp)) {
        TEvent ch(TEvent::kChar);
        ch.character = cp;
        m_qPending.push_back(ch);
      }
      return;
    }
    default:
      return;
  }
  m_qPending.push_back(out);
}

bool SdlBackend::PollEvent(TEvent& out) {
  if (m_bDisplayLost) return false;
  if (IsDisplayConnectionLost()) {
    // Told once; after that there is no input to read.
    m_bDisplayLost = true;
    m_qPending.clear();
    out = TEvent(TEvent::kQuit);
    return true;
  }
  SDL_Event ev;
  while (m_qPending.empty()) {
    if (!SDL_PollEvent(&ev)) {
      // SDL queues the quit of a close click together with the window's close: once the queue is empty, a
      // later quit is not part of that click.
      m_bAfterWindowClose = false;
      return false;
    }
    Translate(ev);
  }
  out = m_qPending.front();
  m_qPending.pop_front();
  return true;
}

void SdlBackend::BeginFrame() {
  SDL_SetRenderDrawColor(m_pRenderer, 0, 0, 0, 255);
  SDL_RenderClear(m_pRenderer);
}

void SdlBackend::EndFrame() {
  // A program that never set its display shows the window it was made with.
  ShowWindow();
  SDL_RenderPresent(m_pRenderer);
}

bool SdlBackend::CaptureFrame(const str& path) {
  if (!m_pRenderer) return false;
  int iOutputWidth = 0, iOutputHeight = 0;
  if (SDL_GetRendererOutputSize(m_pRenderer, &iOutputWidth, &iOutputHeight) != 0 || iOutputWidth <= 0 ||
      iOutputHeight <= 0) {
    return false;
  }
  SDL_Surface* pShot = SDL_CreateRGBSurfaceWithFormat(0, iOutputWidth, iOutputHeight, 32, SDL_PIXELFORMAT_RGBA32);
  if (!pShot) return false;
  // SDL reads back the part of the window it fits the game's size into (all of it, unless the window is larger
  // than the game's size), into the buffer's top left corner: the picture is that part, what the game drew.
  SDL_Rect viewport{};
  float fScaleX = 1.f, fScaleY = 1.f;
  SDL_RenderGetViewport(m_pRenderer, &viewport);
  SDL_RenderGetScale(m_pRenderer, &fScaleX, &fScaleY);
  const int w = std::min(iOutputWidth, static_cast<int>(std::lround(viewport.w * fScaleX)));
  const int h = std::min(iOutputHeight, static_cast<int>(std::lround(viewport.h * fScaleY)));
  bool bOk = w > 0 && h > 0 &&
             SDL_RenderReadPixels(m_pRenderer, nullptr, SDL_PIXELFORMAT_RGBA32, pShot->pixels, pShot->pitch) == 0;
  if (bOk) {
    SDL_Surface* pPart =
        SDL_CreateRGBSurfaceWithFormatFrom(pShot->pixels, w, h, 32, pShot->pitch, SDL_PIXELFORMAT_RGBA32);
    bOk = pPart && IMG_SavePNG(pPart, path.c_str()) == 0;
    if (pPart) SDL_FreeSurface(pPart);
  }
  SDL_FreeSurface(pShot);
  return bOk;
}

void SdlBackend::SetWindowTitle(const str& title) {
  if (m_pWindow) SDL_SetWindowTitle(m_pWindow, title.c_str());
}

str SdlBackend::GetWindowTitle() const { return m_pWindow ? SDL_GetWindowTitle(m_pWindow) : ""; }

bool SdlBackend::IsForeground() {
  return m_pWindow && (SDL_GetWindowFlags(m_pWindow) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool SdlBackend::IsFullscreen() {
  return m_pWindow && (SDL_GetWindowFlags(m_pWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

bool SdlBackend::SetFullscreen(bool bFullscreen) {
  if (!m_pWindow) return false;
  return SDL_SetWindowFullscreen(m_pWindow, bFullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

bool SdlBackend::SetDisplay(int width, int height, bool bFullscreen) {
  if (!m_pWindow) return false;
  if (!SetFullscreen(bFullscreen)) return false;
  if (!bFullscreen) ResizeWindow(width, height);
  ShowWindow();
  return SDL_RenderSetLogicalSize(m_pRenderer, width, height) == 0;
}

void SdlBackend::ResizeWindow(int width, int height) {
  int iWidth = 0, iHeight = 0;
  SDL_GetWindowSize(m_pWindow, &iWidth, &iHeight);
  // A window kept at its size stays where the player put it.
  if (iWidth == width && iHeight == height) return;
  SDL_SetWindowSize(m_pWindow, width, height);
  // Resized from its corner, a window made in the middle of the screen grows past its edge, and without a window
  // manager nothing brings it back: what lies there (the buttons on the right) could not be reached.
  const int iDisplay = std::max(SDL_GetWindowDisplayIndex(m_pWindow), 0);
  SDL_SetWindowPosition(m_pWindow, SDL_WINDOWPOS_CENTERED_DISPLAY(iDisplay), SDL_WINDOWPOS_CENTERED_DISPLAY(iDisplay));
}

void SdlBackend::ShowWindow() {
  if (m_bShown || !m_pWindow) return;
  m_bShown = true;
  SDL_ShowWindow(m_pWindow);
}

namespace {

// The probe may run before the window exists: the video subsystem is then started for the query only.
class VideoQuery {
 public:
  VideoQuery()
      : m_bStarted(SDL_WasInit(SDL_INIT_VIDEO) == 0),
        m_bOk(!m_bStarted || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}
  ~VideoQuery() {
    if (m_bStarted && m_bOk) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  bool IsOk() const { return m_bOk; }

 private:
  bool m_bStarted;
  bool m_bOk;
};

} // namespace

std::vector<DisplayMode> SdlBackend::ListDisplayModes() {
  std::vector<DisplayMode> modes;
  VideoQuery query;
  if (!query.IsOk()) return modes;
  int displays = SDL_GetNumVideoDisplays();
  for (int d = 0; d < displays; ++d) {
    int count = SDL_GetNumDisplayModes(d);
    for (int m = 0; m < count; ++m) {
      SDL_DisplayMode mode;
      // Some drivers (the offscreen one) answer an empty mode: it offers nothing the game could use.
      if (SDL_GetDisplayMode(d, m, &mode) == 0 && mode.w > 0 && mode.h > 0) {
        modes.push_back(DisplayMode{mode.w, mode.h});
      }
    }
  }
  return modes;
}

bool SdlBackend::GetDesktopMode(DisplayMode& out) {
  VideoQuery query;
  SDL_DisplayMode mode;
  if (!query.IsOk() || SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0) return false;
  out = DisplayMode{mode.w, mode.h};
  return true;
}

bool SdlBackend::SetCursorImage(const TImageData* pImage, const TPoint& hotSpot) {
  if (!m_bInitialised) return false;
  // A picture whose colours could not be had (its file went since it loaded; only its alpha kept) is no pointer.
  if (pImage && !pImage->IsEmpty() && !pImage->HasColours()) return false;
  SDL_Cursor* pCursor = nullptr;
  if (pImage && !pImage->IsEmpty()) {
    std::vector<uint8_t> vRows;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(pImage->GetRows(0, pImage->m_iHeight, vRows)), pImage->m_iWidth, pImage->m_iHeight, 32,
        pImage->m_iWidth * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    pCursor = SDL_CreateColorCursor(surface, hotSpot.x, hotSpot.y);
    SDL_FreeSurface(surface);
    // A video driver without pointer pictures (offscreen, some remote desktops) keeps the system pointer:
    // the picture itself was fine, so this is not the game's failure.
    if (!pCursor) return true;
  }
  SDL_SetCursor(pCursor ? pCursor : SDL_GetDefaultCursor());
  // The old pointer is freed only once another is shown.
  if (m_pCursor) SDL_FreeCursor(m_pCursor);
  m_pCursor = pCursor;
  return true;
}

str SdlBackend::GetClipboardText() {
  if (!m_bInitialised || !SDL_HasClipboardText()) return "";
  char* p = SDL_GetClipboardText();
  if (!p) return "";
  str text = p;
  SDL_free(p);
  return text;
}

void SdlBackend::ShowMessageBox(const str& title, const str& text) {
  // SDL opens a box of its own even before it is started; with no display to open it on, it fails, and the text
  // has been said elsewhere already.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), m_pWindow);
}

std::unique_ptr<IBackend> CreateSdlBackend() { return std::make_unique<SdlBackend>(); }

} // namespace lw
