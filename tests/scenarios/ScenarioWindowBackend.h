#ifndef TESTS_SCENARIOS_SCENARIOWINDOWBACKEND_H
#define TESTS_SCENARIOS_SCENARIOWINDOWBACKEND_H

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "sdk/backend/headless/HeadlessBackend.h"
#include "tests/game/app/SteadyBackend.h"

// The scenario runner's backend over a real SDL window: the run plays the frames a headless run plays (the clock
// moves from frame to frame, sounds keep time on it silently, the display offers what the headless one offers, and
// nothing the window system sends on its own reaches the game), while SDL draws every frame.
//
// With bX11Input, the player's input goes through the X server: each event the driver asks for is made by xdotool
// and waited for until SDL hands it over, so the game takes it at the same point of the run as a posted one; the
// pictures asked for are taken of the window on the screen (ImageMagick's import). Without it, the driver's events
// are posted as in a headless run, and the pictures are the frames SDL drew.
class ScenarioWindowBackend : public SteadyBackend {
 public:
  ScenarioWindowBackend(std::unique_ptr<lw::IBackend> pInner, bool bX11Input,
                        std::function<void(const str&)> fnFail);

  // An input event for the window, made through the X server (only with bX11Input).
  void Send(const TEvent& ev) { m_qToSend.push_back(ev); }
  bool SendsThroughX11() const { return m_bX11Input; }
  // The frame being drawn is saved to that PNG file once it is shown.
  void Picture(const str& sPath);

  bool Init(const lw::BackendOptions& options, str& error) override;
  bool PollEvent(TEvent& out) override;
  void EndFrame() override;
  bool GetDesktopMode(lw::DisplayMode& out) override { return m_Headless.GetDesktopMode(out); }
  bool SetDisplay(int width, int height, bool bFullscreen) override;

 private:
  // The game's window on the X server, found by this process's id and put in the screen's corner.
  bool FindWindow();
  // Runs xdotool with those arguments; false (the run failed) when it cannot.
  bool Xdotool(std::vector<str> vArgs);
  // Makes the event through the X server and waits until SDL hands it over.
  bool Deliver(const TEvent& ev, TEvent& out);

  lw::HeadlessBackend m_Headless;  // what a headless run's display offers
  bool m_bX11Input;
  std::function<void(const str&)> m_fnFail;
  std::deque<TEvent> m_qToSend;
  std::vector<str> m_vPictures;
  str m_sWindow;  // the X window's id, once found
  TPoint m_Size{1024, 768};
  TPoint m_Pointer{-1, -1};  // where the X pointer was last put in the window
  bool m_bFailed = false;
};

#endif // TESTS_SCENARIOS_SCENARIOWINDOWBACKEND_H
