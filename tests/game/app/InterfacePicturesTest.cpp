// The interface windows as SDL (offscreen) draws them in a new game started from the menu, against committed
// pictures: the map over the valley, the shop at half full, the tome's contents page with a tab's tooltip, the
// tome's quest page, and the guide faery with her effects over the village.
//
// To make the pictures again after a deliberate change of the look: BW_UPDATE_REFERENCE=1 game_app_tests
// --gtest_filter='InterfacePicturesTest.*', look at tests/data/game/ui_*.png, and commit them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/play/MGGame.h"
#include "game/ui/MGFaeryWindow.h"
#include "game/ui/MGQuestContainer.h"
#include "game/ui/MGTooltip.h"
#include "game/ui/MGWindow.h"
#include "game/world/MGShopBackground.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/storage/Paths.h"
#include "sdk/ui/TImage.h"
#include "sdk/ui/TText.h"
#include "tests/game/app/NewGameFixture.h"

namespace {

class InterfacePicturesTest : public NewGameTest {};

// The tooltip bubbles shown on screen: windows of the bubble's name anywhere under the root that draw.
int ShownTooltipBubbles(const TWindow* pWindow) {
  if (!pWindow) return 0;
  int iCount = (pWindow->GetName() == "tooltip_window" && pWindow->IsShownOnScreen()) ? 1 : 0;
  for (const TWindow* pChild : pWindow->GetChildren()) iCount += ShownTooltipBubbles(pChild);
  return iCount;
}

} // namespace

TEST_F(InterfacePicturesTest, TheMapTheShopAndTheTomeLookAsCommitted) {
  struct Page {
    const char* pReference;
    const char* pOpen;
  };
  const Page kPages[] = {
      {"ui_map.png", "DoModal('scripts/map.lua')"},
      {"ui_shop_half_full.png", "DoModal('scripts/boutique.lua')"},
      {"ui_tome_tooltip.png", "DoModal('scripts/tome.lua')"},
      {"ui_quest_page.png", "DoModal('scripts/quest_report.lua')"},
  };
  std::vector<Shot> vShots(4);
  for (size_t i = 0; i < vShots.size(); ++i) ASSERT_TRUE(NewShot(kPages[i].pReference, vShots[i]));
  MGTooltip* pTooltip = nullptr;
  int iBubbles = -1;
  str sFont, sGameFont;
  int iBubbleWidth = -1, iPictureWidth = -2;
  SteadyBackend* pBackend = nullptr;
  bool bError = false;
  const bool bStarted = PlayNewGame(lw::CreateSdlBackend(), [&](int iFrame) {
    // Each page: opened at frame 10 + 20 i, taken 10 frames later, closed after.
    const int iPage = (iFrame - 10) / 20, iStep = (iFrame - 10) % 20;
    if (iFrame < 10) return false;
    if (iPage >= 4) return true;
    TScript* pScript = TWindowManager::GetInstance()->GetScript();
    bError = bError || MGGameWindow::GetInstance()->HasError();
    if (iStep == 0) {
      HideWhatMovesByItself(true);
      if (iPage == 1) MGShopBackground::GetInstance()->SetFillPercentage(50.f);
      // The quest page with the first quest begun: Fernia set to its strawberries.
      if (iPage == 3) pScript->DoLuaString("ForceQuestElement('QE01_strawberries', 'Fernia')");
      pScript->DoLuaString(kPages[iPage].pOpen);
    }
    if (iStep == 5 && iPage == 3) {
      // Its description open, as a click on its button opens it.
      auto* pQuests = MGFindChild<MGQuestContainer>(TWindowManager::GetInstance()->GetTopModalWindow(), "quests");
      bError = bError || !pQuests || pQuests->ShowQuest("Q01_first_harvest") != 0;
    }
    if (iStep == 5 && iPage == 2) {
      // The hover tooltip over the quests' tab: the run's one tooltip, which the window manager owns (a second one
      // would show its own bubble beside it).
      pTooltip = dynamic_cast<MGTooltip*>(TWindowManager::GetInstance()->GetHoverHandler());
      bError = bError || !pTooltip;
      TWindow* pTab = TWindowManager::GetInstance()->GetTopModalWindow()->GetChildWindow("som_quete", -1);
      if (pTab && pTooltip) pTooltip->OnHover(pTab, TPoint(90, 60));
      // It was made at the menu, before the game's script: the look is the game's all the same.
      std::unique_ptr<TLuaTable> pGameFont(pScript->GetGlobalTable("tooltip_font"));
      sGameFont = pGameFont ? pGameFont->GetString(1, "") : "<none>";
      if (pTooltip && pTooltip->GetText()) sFont = pTooltip->GetText()->GetFont();
      if (pTooltip && pTooltip->GetBubble()->GetTexture()) {
        iBubbleWidth = pTooltip->GetBubble()->GetWindowWidth();
        iPictureWidth = pTooltip->GetBubble()->GetTexture()->GetWidth();
      }
    }
    if (iStep == 10) {
      pBackend->CaptureThisFrame(vShots[iPage].m_sNative);
      if (iPage == 2) iBubbles = ShownTooltipBubbles(TWindowManager::GetInstance()->GetRootWindow());
    }
    if (iStep == 12) {
      if (pTooltip) pTooltip->Hide();
      pTooltip = nullptr;
      pScript->DoLuaString("CloseWindow()");
    }
    return false;
  }, &pBackend);
  if (!bStarted) GTEST_SKIP() << "no SDL video here: " << m_sSkipped;
  EXPECT_FALSE(bError) << ReadLog();
  EXPECT_EQ(1, iBubbles) << "one tooltip bubble over the tome's contents page";
  EXPECT_EQ(sFont, sGameFont) << "the run's tooltip writes in the game's font";
  EXPECT_EQ(iBubbleWidth, iPictureWidth) << "its bubble has the size of the game's picture";
  for (const Shot& shot : vShots) {
    SCOPED_TRACE(shot.m_sReference);
    ExpectLooksLike(shot);
  }
}

// The guide faery over the village: sent across the screen at her fleeing speed (the flight effect streams behind
// her), then resting at the end of her course (her hovering trail around her). The villagers and creatures stay
// hidden so that only she and her effects move.
TEST_F(InterfacePicturesTest, TheGuideFaeryAndHerEffectsOverTheVillageLookAsCommitted) {
  std::vector<Shot> vShots(2);
  ASSERT_TRUE(NewShot("ui_faery_flight.png", vShots[0]));
  ASSERT_TRUE(NewShot("ui_faery_hovering.png", vShots[1]));
  SteadyBackend* pBackend = nullptr;
  bool bError = false, bFled = false, bHovered = false;
  const bool bStarted = PlayNewGame(lw::CreateSdlBackend(), [&](int iFrame) {
    if (iFrame < 10) return false;
    TScript* pScript = TWindowManager::GetInstance()->GetScript();
    bError = bError || MGGameWindow::GetInstance()->HasError();
    MGFaeryWindow* pFaery = MGFaeryWindow::GetInstance();
    if (iFrame == 10) {
      HideWhatMovesByItself(true);
      pScript->DoLuaString("SetFaeryPositionScreen(100, -80, faery_flying_speed_when_mouse_on, '')");
    }
    if (iFrame == 40) {
      bFled = pFaery && pFaery->IsFleeFxActive();
      pBackend->CaptureThisFrame(vShots[0].m_sNative);
    }
    if (iFrame == 180) {
      bHovered = pFaery && pFaery->GetWaypoints().empty() && pFaery->GetTrailFx() != nullptr;
      pBackend->CaptureThisFrame(vShots[1].m_sNative);
    }
    return iFrame > 182;
  }, &pBackend);
  if (!bStarted) GTEST_SKIP() << "no SDL video here: " << m_sSkipped;
  EXPECT_FALSE(bError) << ReadLog();
  EXPECT_TRUE(bFled) << "the flight effect streams while she flies at her fleeing speed";
  EXPECT_TRUE(bHovered) << "at the end of her course she hovers in her trail";
  for (const Shot& shot : vShots) {
    SCOPED_TRACE(shot.m_sReference);
    ExpectLooksLike(shot);
  }
}
