#include "tests/scenarios/ScenarioWindowBackend.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "game/core/MGSettings.h"
#include "sdk/core/Utf8.h"

extern char** environ;

namespace {

// How long the X server and SDL may take to hand over an event xdotool made: far more than they need on any machine,
// short enough that a lost one fails the run instead of hanging it.
constexpr auto kDeliveryTime = std::chrono::seconds(10);

// Runs a program found on the PATH with those arguments and waits for it; true when it ended with status 0.
bool Run(const std::vector<str>& vArgs) {
  std::vector<char*> vArgv;
  for (const str& s : vArgs) vArgv.push_back(const_cast<char*>(s.c_str()));
  vArgv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, vArgv[0], nullptr, nullptr, vArgv.data(), environ) != 0) return false;
  int iStatus = 0;
  if (waitpid(pid, &iStatus, 0) != pid) return false;
  return WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0;
}

// The X key name xdotool presses for a key code of the game (TEvent's codes, letters upper-case); empty for a code
// no key gives.
str KeyName(int iKey) {
  switch (iKey) {
    case TEvent::kBackspace: return "BackSpace";
    case TEvent::kTab: return "Tab";
    case TEvent::kEnter: return "Return";
    case TEvent::kEscape: return "Escape";
    case TEvent::kSpace: return "space";
    case TEvent::kLeft: return "Left";
    case TEvent::kUp: return "Up";
    case TEvent::kRight: return "Right";
    case TEvent::kDown: return "Down";
    case TEvent::kDelete: return "Delete";
    default: break;
  }
  if (iKey >= 'A' && iKey <= 'Z') return str(1, static_cast<char>(iKey - 'A' + 'a'));
  if (iKey >= '0' && iKey <= '9') return str(1, static_cast<char>(iKey));
  return "";
}

bool IsPointer(int iType) {
  return iType == TEvent::kMouseMove || iType == TEvent::kMouseDown || iType == TEvent::kMouseUp;
}

// Whether what SDL handed over is the event that was made.
bool IsTheOne(const TEvent& got, const TEvent& made) {
  if (got.type != made.type) return false;
  if (IsPointer(made.type)) return got.point.x == made.point.x && got.point.y == made.point.y;
  if (made.type == TEvent::kChar) return got.character == made.character;
  return got.key == made.key;
}

} // namespace

ScenarioWindowBackend::ScenarioWindowBackend(std::unique_ptr<lw::IBackend> pInner, bool bX11Input,
                                             std::function<void(const str&)> fnFail)
    : SteadyBackend(std::move(pInner)), m_bX11Input(bX11Input), m_fnFail(std::move(fnFail)) {
  // The game chooses its size from the display: it finds the one a headless run finds.
  OfferDisplayModes(m_Headless.ListDisplayModes());
}

bool ScenarioWindowBackend::Init(const lw::BackendOptions& options, str& error) {
  m_Size = TPoint(options.width, options.height);
  if (m_bX11Input) return SteadyBackend::Init(options, error);
  // SDL's offscreen display keeps the drawing surface its window was made with: the window is made as wide as the
  // game's widest screen, so that a switch to it is drawn whole. A narrower game is drawn in its middle, and its
  // picture is that part only.
  lw::BackendOptions wide = options;
  wide.width = std::max(options.width, MGSettings::ResolutionWidth(1));
  return SteadyBackend::Init(wide, error);
}

bool ScenarioWindowBackend::SetDisplay(int width, int height, bool bFullscreen) {
  if (!SteadyBackend::SetDisplay(width, height, bFullscreen)) return false;
  m_Size = TPoint(width, height);
  return true;
}

bool ScenarioWindowBackend::PollEvent(TEvent& out) {
  if (m_bFailed) return false;
  if (m_bX11Input && !m_qToSend.empty()) {
    const TEvent ev = m_qToSend.front();
    m_qToSend.pop_front();
    if (Deliver(ev, out)) return true;
    m_bFailed = true;
    m_qToSend.clear();
    return false;
  }
  // What the window system sends on its own (focus, the pointer entering...) never comes in a headless run: only
  // the end of the display goes through.
  TEvent ev;
  while (SteadyBackend::PollEvent(ev)) {
    if (ev.type == TEvent::kQuit) {
      out = ev;
      return true;
    }
  }
  return false;
}

void ScenarioWindowBackend::Picture(const str& sPath) {
  if (!m_bX11Input && m_vPictures.empty()) CaptureThisFrame(sPath);
  m_vPictures.push_back(sPath);
}

void ScenarioWindowBackend::EndFrame() {
  SteadyBackend::EndFrame();
  if (m_vPictures.empty()) return;
  if (!m_bX11Input) {
    // SDL's own pixels of the frame, read before it was shown; a second picture of the same frame is a copy.
    std::error_code ec;
    if (!Captured()) m_fnFail("the frame could not be saved to " + m_vPictures.front());
    for (size_t i = 1; i < m_vPictures.size() && Captured(); ++i) {
      std::filesystem::copy_file(m_vPictures.front(), m_vPictures[i],
                                 std::filesystem::copy_options::overwrite_existing, ec);
    }
    m_vPictures.clear();
    return;
  }
  // The frame is on the screen now: the picture is the window's, as the X server shows it.
  for (const str& sPath : m_vPictures) {
    if (!FindWindow() || !Run({"import", "-window", m_sWindow, sPath})) {
      m_fnFail("the window could not be pictured to " + sPath + " (ImageMagick's import)");
    }
  }
  m_vPictures.clear();
}

bool ScenarioWindowBackend::Xdotool(std::vector<str> vArgs) {
  vArgs.insert(vArgs.begin(), "xdotool");
  if (Run(vArgs)) return true;
  str sCommand;
  for (const str& s : vArgs) sCommand += (sCommand.empty() ? "" : " ") + s;
  m_fnFail("xdotool failed: " + sCommand);
  return false;
}

bool ScenarioWindowBackend::FindWindow() {
  if (!m_sWindow.empty()) return true;
  const str sCommand = lw::Format("timeout 10 xdotool search --sync --onlyvisible --pid %d 2>/dev/null", getpid());
  if (FILE* pOut = popen(sCommand.c_str(), "r")) {
    char line[64] = {};
    if (std::fgets(line, sizeof(line), pOut)) m_sWindow = str(line).substr(0, str(line).find_first_of("\r\n"));
    pclose(pOut);
  }
  if (m_sWindow.empty()) {
    m_fnFail("the game's window was not found on the X server (xdotool search --pid)");
    return false;
  }
  // In the screen's corner, whole on a screen as large as the game's (a switch of the game's size centres it again on
  // the screen); the keys go where the X server's focus is: to the game's window.
  return Xdotool({"windowmove", "--sync", m_sWindow, "0", "0"}) && Xdotool({"windowfocus", "--sync", m_sWindow});
}

bool ScenarioWindowBackend::Deliver(const TEvent& ev, TEvent& out) {
  if (!FindWindow()) return false;
  std::vector<str> vArgs;
  if (IsPointer(ev.type)) {
    const TPoint p = ev.point;
    if (p.x < 0 || p.y < 0 || p.x >= m_Size.x || p.y >= m_Size.y) {
      m_fnFail(lw::Format("the pointer at %d, %d lies outside the %d x %d window", p.x, p.y, m_Size.x, m_Size.y));
      return false;
    }
    const bool bThere = m_Pointer.x == p.x && m_Pointer.y == p.y;
    // A move to where the pointer already is makes no motion: it steps aside first, and that step is not handed on.
    if (ev.type == TEvent::kMouseMove && bThere) {
      for (const str& s : {str("mousemove"), str("--window"), m_sWindow, std::to_string(p.x > 0 ? p.x - 1 : p.x + 1),
                           std::to_string(p.y)}) {
        vArgs.push_back(s);
      }
    }
    // A press or a release is where the pointer is: it goes there first.
    if (ev.type == TEvent::kMouseMove || !bThere) {
      for (const str& s : {str("mousemove"), str("--window"), m_sWindow, std::to_string(p.x), std::to_string(p.y)}) {
        vArgs.push_back(s);
      }
    }
    if (ev.type == TEvent::kMouseDown) vArgs.insert(vArgs.end(), {"mousedown", "1"});
    if (ev.type == TEvent::kMouseUp) vArgs.insert(vArgs.end(), {"mouseup", "1"});
    m_Pointer = p;
  } else if (ev.type == TEvent::kKeyDown || ev.type == TEvent::kKeyUp) {
    const str sKey = KeyName(ev.key);
    if (sKey.empty()) {
      m_fnFail(lw::Format("no key of the keyboard gives the key code %d", ev.key));
      return false;
    }
    vArgs = {ev.type == TEvent::kKeyDown ? "keydown" : "keyup", sKey};
  } else if (ev.type == TEvent::kChar) {
    vArgs = {"type", "--delay", "0", "--", lw::Utf8(ev.character)};
  } else {
    m_fnFail(lw::Format("an event of type %d cannot be made through the X server", ev.type));
    return false;
  }
  if (!Xdotool(vArgs)) return false;
  // Whatever else the X server sends meanwhile (the step aside, a key's text or release) is left out, as a headless
  // run never sees it.
  const auto deadline = std::chrono::steady_clock::now() + kDeliveryTime;
  for (;;) {
    TEvent got;
    while (SteadyBackend::PollEvent(got)) {
      if (got.type == TEvent::kQuit || IsTheOne(got, ev)) {
        out = got;
        return true;
      }
    }
    if (std::chrono::steady_clock::now() > deadline) {
      str sWhat = IsPointer(ev.type) ? lw::Format("pointer event %d at %d, %d", ev.type, ev.point.x, ev.point.y)
                  : ev.type == TEvent::kChar ? "typed character " + lw::Utf8(ev.character)
                                             : lw::Format("key event %d (%d)", ev.type, ev.key);
      m_fnFail("the X server never handed the window the " + sWhat + " xdotool made");
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}
