/*
 * Lets the player choose the game speed through numbered buttons. When the children are ready, the
 * stored factor picks the button that is switched on and the place of the slide. Nothing is stored
 * while the player moves between buttons: the layout's script has to call SaveTimeModifications,
 * which reads the buttons back into the settings. The destructor returns the game to play without
 * saving.
 */
#include "game/ui/MGSpeed.h"

#include "game/core/MGSettings.h"
#include "game/play/MGGame.h"
#include "game/ui/MGButtonSlider.h"
#include "game/ui/MGWindowState.h"
#include "sdk/ui/TButton.h"
#include "sdk/ui/TWindowManager.h"

namespace {

str ButtonName(int i) { return lw::Format("button%d", i); }

} // namespace

MGSpeed::MGSpeed() = default;

MGSpeed::~MGSpeed() {
  if (MGGame* pGame = MGGame::GetInstance()) MGLeaveGameWindowState(*pGame, GameState::PLAYING);
}

void MGSpeed::Init(TWindowStyle& style) {
  TWindow::Init(style);
  StartWindowAnimation(33, true, true, false);
  if (MGGame* pGame = MGGame::GetInstance()) MGEnterGameWindowState(*pGame, GameState::OPTIONS);
  MGShowDefaultCursor();
  m_Globals.BindMethod("SaveTimeModifications", this, &MGSpeed::SaveTimeModifications);
}

void MGSpeed::PostChildrenInit(TWindowStyle& style) {
  TWindow::PostChildrenInit(style);
  MGSettings* pSettings = MGSettings::GetInstance();
  // The factor is also the button's index: factor 2 selects "button2". Without settings the first
  // button is taken.
  const int iFactor = pSettings ? pSettings->GetTimeFactor() : 0;
  TButton* pButton = MG_REQUIRE_CHILD(TButton, this, ButtonName(iFactor));
  if (!pButton) return;
  pButton->SetOn(true);
  if (MGButtonSlider* pSlider = MG_REQUIRE_CHILD(MGButtonSlider, this, "timeslider")) pSlider->PlaceSlideOn(pButton);
}

void MGSpeed::SaveTimeModifications() {
  MGSettings* pSettings = MGSettings::GetInstance();
  if (!pSettings) return;
  // The search stops at the first button that is on: with 1 and 3 both on, 1 is stored.
  for (int i = 0; i < MGSettings::kNumTimeSpeeds; ++i) {
    TButton* pButton = MGFindChild<TButton>(this, ButtonName(i));
    if (pButton && pButton->IsOn()) {
      pSettings->SetTimeFactor(i);
      return;
    }
  }
}

bool MGSpeed::OnTaskAnimate() {
  if (TWindowManager* pManager = TWindowManager::GetInstance()) pManager->InvalidateScreen();
  MGTickOpenWindow(this, "MGPseudoTooltip");
  MGTickOpenWindow(this, "MGInformationWindow");
  MGTickOpenWindow(this, "MGBanquetAndEndQuestWindow");
  return true;
}
