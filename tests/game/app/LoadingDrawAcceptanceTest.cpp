// Until its first frame of play, a loading shows its dialog and nothing of the world: the world drawn under the
// dialog would make the device copies of everything it shows in that one frame, which the loading makes a frame's
// share at a time. That holds for the frame whose step starts the village playing too, before the loading has
// listed what the first frame of play draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "game/ui/MGGameWindow.h"
#include "sdk/backend/headless/HeadlessBackend.h"
#include "tests/game/app/NewGameFixture.h"

namespace {

class LoadingDrawAcceptanceTest : public NewGameTest {};

// The map's tiles and the sheets of what lives on it; the faery's face belongs to the HUD, shown while loading.
bool IsOfTheWorld(std::string_view sTexture) {
  return (sTexture.rfind("anim/", 0) == 0 && sTexture.rfind("anim/pnj/faery/", 0) != 0) ||
         sTexture.rfind("backgrounds/tiles", 0) == 0;
}

TEST_F(LoadingDrawAcceptanceTest, NoFrameOfTheLoadingDrawsTheWorld) {
  auto pHeadless = std::make_unique<lw::HeadlessBackend>();
  lw::RecordingRenderDevice* pRecorder = pHeadless->GetRecorder();
  std::vector<int> vStepsSeen;
  std::vector<str> vDrawnWhileLoading;
  int iWorldQuadsAtPlay = 0;
  int iStepAtLastDraw = -1;
  m_onEveryFrame = [&](uint32_t) {
    // The recorder holds what the frame before drew; the window's step now is the one its draw finds.
    for (const auto& quad : pRecorder->GetQuads()) {
      if (!IsOfTheWorld(quad.m_sTexture)) continue;
      if (iStepAtLastDraw > MGGameWindow::kPlaying) {
        vDrawnWhileLoading.push_back(lw::Format("step %d: ", iStepAtLastDraw) + str(quad.m_sTexture));
      }
      if (iStepAtLastDraw == MGGameWindow::kPlaying) ++iWorldQuadsAtPlay;
    }
    MGGameWindow* pWindow = MGGameWindow::GetInstance();
    iStepAtLastDraw = pWindow ? pWindow->GetLoadingStep() : -1;
    if (vStepsSeen.empty() || vStepsSeen.back() != iStepAtLastDraw) vStepsSeen.push_back(iStepAtLastDraw);
  };
  ASSERT_TRUE(PlayNewGame(std::move(pHeadless), [&](int iFrame) { return iFrame >= 2; })) << m_sSkipped;
  // The run went through the stage that lists the first frame of play, and a frame's draw found it there.
  EXPECT_NE(std::find(vStepsSeen.begin(), vStepsSeen.end(), int(MGGameWindow::kStageFirstFrame)), vStepsSeen.end());
  EXPECT_TRUE(vDrawnWhileLoading.empty()) << vDrawnWhileLoading.size() << " quads of the world, the first from "
                                          << vDrawnWhileLoading.front() << " " << vDrawnWhileLoading.back();
  EXPECT_GT(iWorldQuadsAtPlay, 0) << "the world is drawn once the village plays";
}

} // namespace
