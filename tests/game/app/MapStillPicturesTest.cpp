// The map over a new game of the sample village, drawn by SDL (offscreen): the still world is drawn into the map's
// pictures when the map opens and copied frame after frame while the villagers, the animals and the mist move over
// it, and drawn again when a still object changes (the broken bridge mended, a stone circle hidden), once the
// change is over, not at every frame. The look itself is the map's picture reference (InterfacePicturesTest).
#include <gtest/gtest.h>

#include <vector>

#include "game/play/MGGame.h"
#include "game/ui/MGMapWindow.h"
#include "tests/game/app/NewGameFixture.h"

namespace {

class MapStillPicturesTest : public NewGameTest {};

} // namespace

TEST_F(MapStillPicturesTest, TheStillWorldIsDrawnWhenTheMapOpensAndAgainOnlyWhenItChanges) {
  // The map opens at frame 10; the drawings of its still pictures are counted at each frame after.
  const int kOpen = 10, kChange = kOpen + 60, kEnd = kChange + 60;
  std::vector<int> vDraws;
  bool bError = false;
  const bool bStarted = PlayNewGame(lw::CreateSdlBackend(), [&](int iFrame) {
    TScript* pScript = TWindowManager::GetInstance()->GetScript();
    bError = bError || MGGameWindow::GetInstance()->HasError();
    if (iFrame == kOpen) pScript->DoLuaString("DoModal('scripts/map.lua')");
    if (iFrame == kChange) pScript->DoLuaString("SetVisible('ST_stone_circle', false)");
    if (iFrame > kOpen) {
      MGMapWindow* pMap = MGMapWindow::GetInstance();
      vDraws.push_back(pMap ? pMap->GetStillLayerDrawCount() : -1);
    }
    return iFrame >= kEnd;
  });
  if (!bStarted) GTEST_SKIP() << "no SDL video here: " << m_sSkipped;
  EXPECT_FALSE(bError) << ReadLog();
  ASSERT_EQ(vDraws.size(), static_cast<size_t>(kEnd - kOpen));
  auto DrawsAt = [&](int iFrame) { return vDraws[static_cast<size_t>(iFrame - kOpen - 1)]; };
  // Drawn when the map showed first, then again once what moves among the plain pictures (the mist) was told apart.
  EXPECT_GE(DrawsAt(kOpen + 2), 1);
  // Then copied: no drawing over the frames before the change.
  EXPECT_EQ(DrawsAt(kOpen + 40), DrawsAt(kChange)) << "the still pictures were drawn again with nothing changed";
  // The change is drawn the next frame the map shows.
  EXPECT_GT(DrawsAt(kChange + 2), DrawsAt(kChange)) << "a hidden stone circle stays on the map";
  // And once it is over, the pictures are copied again.
  EXPECT_EQ(DrawsAt(kChange + 40), DrawsAt(kEnd)) << "the still pictures are drawn at every frame after a change";
  EXPECT_LE(DrawsAt(kEnd), 8) << "the still pictures are drawn at most a few times";
}
