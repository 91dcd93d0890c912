// What the SDL backend makes of SDL's window events, on SDL's offscreen video driver (events are pushed the way
// SDL itself queues them).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <vector>

#include "sdk/backend/sdl/SdlBackend.h"
#include "sdk/backend/sdl/SdlDisplayWatch.h"

namespace {

class SdlEventTest : public ::testing::Test {
protected:
  void SetUp() override {
    str error;
    ASSERT_TRUE(m_Backend.Init(lw::BackendOptions(), error)) << error;
    Drain();
  }
  void TearDown() override { m_Backend.Shutdown(); }

  std::vector<int> Drain() {
    std::vector<int> types;
    TEvent ev;
    while (m_Backend.PollEvent(ev)) types.push_back(ev.type);
    return types;
  }

  void PushWindowClose() {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = SDL_WINDOWEVENT_CLOSE;
    ev.window.windowID = SDL_GetWindowID(m_Backend.GetWindow());
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
  }

  void PushQuit() {
    SDL_Event ev{};
    ev.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
  }

  lw::SdlBackend m_Backend;
};

TEST_F(SdlEventTest, OneClickOnTheCloseButtonIsOneCloseRequest) {
  const std::vector<int> one = {TEvent::kCloseRequest};
  // What SDL queues for a click on the close button of its only window.
  PushWindowClose();
  PushQuit();
  EXPECT_EQ(Drain(), one);

  // Two clicks before the game reads its events are two requests.
  PushWindowClose();
  PushQuit();
  PushWindowClose();
  PushQuit();
  EXPECT_EQ(Drain(), (std::vector<int>{TEvent::kCloseRequest, TEvent::kCloseRequest}));

  // A window close SDL sent alone is a request too.
  PushWindowClose();
  EXPECT_EQ(Drain(), one);
}

TEST_F(SdlEventTest, AQuitThatDoesNotComeFromTheWindowEndsTheGame) {
  // A signal, the session ending, or the display server gone: nobody is there to answer a dialog.
  const std::vector<int> quit = {TEvent::kQuit};
  PushQuit();
  EXPECT_EQ(Drain(), quit);
  // Also long after a window close that came alone.
  PushWindowClose();
  EXPECT_EQ(Drain(), std::vector<int>{TEvent::kCloseRequest});
  PushQuit();
  EXPECT_EQ(Drain(), quit);
}

TEST_F(SdlEventTest, ALostDisplayIsReportedOnceAsTheQuit) {
  PushWindowClose();
  EXPECT_FALSE(m_Backend.IsDisplayLost());
  lw::SetDisplayConnectionLostForTests(true);
  // What was still queued is dropped: it came from a display that is gone.
  EXPECT_EQ(Drain(), std::vector<int>{TEvent::kQuit});
  EXPECT_TRUE(m_Backend.IsDisplayLost());
  PushWindowClose();
  EXPECT_EQ(Drain(), std::vector<int>{}) << "nothing is read from a lost display";
  lw::SetDisplayConnectionLostForTests(false);
}

} // namespace
