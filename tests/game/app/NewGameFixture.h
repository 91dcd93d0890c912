#ifndef TESTS_GAME_APP_NEWGAMEFIXTURE_H
#define TESTS_GAME_APP_NEWGAMEFIXTURE_H

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>

#include "game/app/MGMain.h"
#include "game/core/MGGame.h"
#include "game/core/MGGameWindow.h"
#include "sdk/core/TEvent.h"
#include "sdk/core/TPlatform.h"
#include "sdk/gfx/TImageData.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/TFile.h"
#include "sdk/ui/TWindowManager.h"
#include "tests/game/app/FreshRunFixture.h"
#include "tests/support/PictureDifference.h"

// A backend over another whose clock moves only from frame to frame (so the animations stand at the same frame in
// every run, whatever the machine's speed), that takes the events a test gives it, and saves the frame it is asked
// to before presenting it.
class SteadyBackend : public lw::IBackend {
 public:
  explicit SteadyBackend(std::unique_ptr<lw::IBackend> pInner) : m_pInner(std::move(pInner)) {}

  const char* GetName() const override { return m_pInner->GetName(); }
  bool Init(const lw::BackendOptions& options, str& error) override { return m_pInner->Init(options, error); }
  void Shutdown() override { m_pInner->Shutdown(); }
  uint32_t NowMs() override { return m_uNow; }
  void WaitUntil(uint32_t ms) override {
    if (ms > m_uNow) m_uNow = ms;
  }
  bool PollEvent(TEvent& out) override {
    if (!m_qEvents.empty()) {
      out = m_qEvents.front();
      m_qEvents.pop_front();
      return true;
    }
    return m_pInner->PollEvent(out);
  }
  void BeginFrame() override { m_pInner->BeginFrame(); }
  void EndFrame() override {
    if (!m_sCapturePath.empty()) {
      m_bCaptured = m_pInner->CaptureFrame(m_sCapturePath);
      m_sCapturePath.clear();
    }
    m_pInner->EndFrame();
  }
  lw::IRenderDevice* GetRenderDevice() override { return m_pInner->GetRenderDevice(); }
  lw::IAudioDevice* GetAudioDevice() override { return m_pInner->GetAudioDevice(); }
  bool SetCursorImage(const lw::TImageData* pImage, const TPoint& hotSpot) override {
    return m_pInner->SetCursorImage(pImage, hotSpot);
  }
  void SetWindowTitle(const str& title) override { m_pInner->SetWindowTitle(title); }
  str GetWindowTitle() const override { return m_pInner->GetWindowTitle(); }
  bool IsForeground() override { return true; }
  bool IsFullscreen() override { return m_pInner->IsFullscreen(); }
  bool SetFullscreen(bool bFullscreen) override { return m_pInner->SetFullscreen(bFullscreen); }
  bool SetDisplay(int width, int height, bool bFullscreen) override {
    return m_pInner->SetDisplay(width, height, bFullscreen);
  }
  std::vector<lw::DisplayMode> ListDisplayModes() override { return m_pInner->ListDisplayModes(); }
  bool GetDesktopMode(lw::DisplayMode& out) override { return m_pInner->GetDesktopMode(out); }

  // A pointer event the platform takes before asking the inner backend.
  void Mouse(int iType, TPoint p) {
    TEvent ev(iType);
    ev.point = p;
    m_qEvents.push_back(ev);
  }
  void Click(TPoint p) {
    TEvent down(TEvent::kMouseDown);
    down.point = p;
    TEvent up(TEvent::kMouseUp);
    up.point = p;
    m_qEvents.push_back(down);
    m_qEvents.push_back(up);
  }
  // The frame being drawn is saved to that file as it ends.
  void CaptureThisFrame(const str& sNativePath) { m_sCapturePath = sNativePath; }
  bool Captured() const { return m_bCaptured; }

 private:
  std::unique_ptr<lw::IBackend> m_pInner;
  uint32_t m_uNow = 0;
  std::deque<TEvent> m_qEvents;
  str m_sCapturePath;
  bool m_bCaptured = false;
};

// A new game of the sample village played through the whole program (main menu, "New game", the game window's
// stages) on a steady clock, and the pictures it draws compared with committed references.
class NewGameTest : public FreshRunTest {
 protected:
  // A new game of the sample village from the main menu; onPlaying(n) runs at each frame once the game plays (n
  // from 0) and answers true when it has seen enough. False when the backend cannot start.
  bool PlayNewGame(std::unique_ptr<lw::IBackend> pInner, const std::function<bool(int)>& onPlaying,
                   SteadyBackend** ppBackend = nullptr) {
    auto pBackend = std::make_unique<SteadyBackend>(std::move(pInner));
    SteadyBackend* pSteady = pBackend.get();
    if (ppBackend) *ppBackend = pSteady;
    str sError;
    if (!pBackend->Init(lw::BackendOptions(), sError)) {
      m_sSkipped = sError;
      return false;
    }
    const TPoint kNewGame(362 + 150, 250 + 28);  // a fresh player has no save: the first button
    TPlatform platform(std::move(pBackend), 900);
    TWindowManager windowManager;
    int iPlayingFrames = -1;
    platform.AddFrameCallback([&](uint32_t) {
      if (platform.GetFrameCount() == 5) pSteady->Click(kNewGame);
      MGGameWindow* pWindow = MGGameWindow::GetInstance();
      MGGame* pGame = MGGame::GetInstance();
      if (iPlayingFrames < 0 && pWindow && pGame && pWindow->GetLoadingStep() == 0 &&
          pGame->GetGameState() == GameState::PLAYING) {
        iPlayingFrames = 0;
      }
      if (iPlayingFrames < 0) return;
      if (onPlaying(iPlayingFrames++)) windowManager.GetScript()->DoLuaString("QuitGame()");
    });
    GameMain(&platform, "");
    m_iPlayingFrames = iPlayingFrames;
    return true;
  }

  // The picture saved at sShot (sShotNative on disk) against tests/data/game/<sReference>; with the environment
  // variable BW_UPDATE_REFERENCE set, the reference is made again from it instead (look at it before committing).
  void ExpectLooksLike(const str& sShot, const str& sShotNative, const str& sReference) {
    str sShotBytes, sError;
    ASSERT_TRUE(TFile::ReadAll(sShot, sShotBytes)) << "no picture was saved";
    const std::filesystem::path reference = std::filesystem::path(BW_SOURCE_DIR) / "tests/data/game" / sReference;
    if (std::getenv("BW_UPDATE_REFERENCE")) {
      std::filesystem::copy_file(sShotNative, reference, std::filesystem::copy_options::overwrite_existing);
      GTEST_SKIP() << "reference made again: look at it before committing it";
    }
    str sReferenceBytes;
    {
      std::ifstream in(reference, std::ios::binary);
      ASSERT_TRUE(in) << reference << " is missing";
      sReferenceBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    lw::TImageData shot, expected;
    ASSERT_TRUE(lw::TImageData::Decode(sShotBytes, shot, &sError)) << sError;
    ASSERT_TRUE(lw::TImageData::Decode(sReferenceBytes, expected, &sError)) << sError;
    ASSERT_EQ(shot.m_iWidth, expected.m_iWidth);
    ASSERT_EQ(shot.m_iHeight, expected.m_iHeight);
    const PictureDifference diff = MeasurePictureDifference(shot.m_vPixels.data(), shot.m_iWidth * 4,
                                                            expected.m_vPixels.data(), expected.m_iWidth * 4,
                                                            shot.m_iWidth, shot.m_iHeight, 48);
    // As the main menu's picture: at most one pixel in a thousand far off, and half a step on average.
    EXPECT_LE(diff.m_iFarPixels * 1000, static_cast<int64_t>(shot.m_iWidth) * shot.m_iHeight) << sShotNative;
    EXPECT_LT(diff.m_fMeanPerChannel, 0.5) << sShotNative;
  }

  int m_iPlayingFrames = -1;
  str m_sSkipped;
};

#endif // TESTS_GAME_APP_NEWGAMEFIXTURE_H
