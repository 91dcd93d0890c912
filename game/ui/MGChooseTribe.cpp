/*
 * Fills the row of tribe slots from the settings' profiles, once when the children are ready and
 * again whenever a script calls Refresh. Closing it unbinds that global and then has the main
 * menu, if there is one, lay itself out again.
 */
#include "game/ui/MGChooseTribe.h"

#include "game/core/MGLabels.h"
#include "game/core/MGSettings.h"
#include "game/ui/MGMainMenu.h"
#include "sdk/ui/TButton.h"
#include "sdk/ui/TImage.h"
#include "sdk/ui/TText.h"
#include "sdk/ui/TWindowManager.h"

MGChooseTribe::~MGChooseTribe() {
  m_Globals.Clear();
  // Back on the menu: the profiles may have changed under it.
  if (MGMainMenu* pMenu = MGMainMenu::GetInstance()) pMenu->ApplyMenuLayout();
}

void MGChooseTribe::PostChildrenInit(TWindowStyle& style) {
  TWindow::PostChildrenInit(style);
  Refresh();
  m_Globals.BindMethod("Refresh", this, &MGChooseTribe::Refresh);
}

void MGChooseTribe::Refresh() {
  MGSettings* pSettings = MGSettings::GetInstance();
  const int iTribes = pSettings ? pSettings->GetNumTribes() : 0;
  for (int i = 0;; ++i) {
    // The first missing number ends the loop, so the layout must number its slots without a gap.
    TButton* pSlot = MGFindChild<TButton>(this, lw::Format("button%d", i));
    if (!pSlot) break;
    TWindow* pErase = MG_REQUIRE_CHILD(TWindow, this, lw::Format("erase%d", i));
    TImage* pFrame = MG_REQUIRE_CHILD(TImage, this, lw::Format("cadre%d", i));
    // With 2 tribes, slots 0 and 1 carry names and can be erased, slot 2 creates, and slots from 3
    // on are disabled.
    pSlot->SetEnabled(i <= iTribes);
    if (pErase) pErase->SetEnabled(i < iTribes);
    if (pFrame) pFrame->SetAlpha(i <= iTribes ? 1.f : kUnusedFrameAlpha);
    if (i <= iTribes) {
      if (TText* pText = MG_REQUIRE_CHILD(TText, pSlot, "text")) {
        pText->SetText(i < iTribes ? pSettings->GetTribeName(i) : MGLabels::Get("createtribe", ""));
      }
    }
  }
  // Nothing to rename once the last tribe is erased: the button goes until a tribe is founded.
  if (TWindow* pRename = MGFindChild<TWindow>(this, "rename")) pRename->SetEnabled(iTribes > 0);
  if (TWindowManager* pManager = TWindowManager::GetInstance()) pManager->InvalidateScreen();
}
