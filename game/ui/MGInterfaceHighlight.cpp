/*
 * Looks widgets up by name in the open window tree and starts their highlight. Both entry points
 * share one lookup and check the window's class with IsKindOf before the static cast, so a name
 * that belongs to another kind of widget ends in an error code instead of a bad cast.
 */
#include "game/ui/MGInterfaceHighlight.h"

#include "engine/core/HX2DError.h"
#include "game/ui/MGHighlightButton.h"
#include "game/ui/MGHighlightText.h"
#include "sdk/ui/TWindowManager.h"

TWindow* MGFindOpenWindowNamed(const str& sName) {
  TWindowManager* pManager = TWindowManager::GetInstance();
  TWindow* pRoot = pManager ? pManager->GetRootWindow() : nullptr;
  return pRoot ? pRoot->GetChildWindow(sName, -1) : nullptr;
}

ErrorCodeID MGHighlightButtonNamed(const str& sName, bool bLoop) {
  TWindow* pWindow = MGFindOpenWindowNamed(sName);
  // This return must come before the check below, which would otherwise report a closed window as
  // an error.
  if (!pWindow) return 0;
  MGHighlightButton* pButton =
      pWindow->IsKindOf(MGHighlightButton::ClassId()) ? static_cast<MGHighlightButton*>(pWindow) : nullptr;
  HX2D_CHECK(pButton, ERROR_NULL_POINTER);
  HX2D_CALL(pButton->StartHighlight( bLoop ));
  return 0;
}

ErrorCodeID MGHighlightTextNamed(const str& sName, float fDuration) {
  TWindow* pWindow = MGFindOpenWindowNamed(sName);
  HX2D_CHECK(pWindow, ERROR_NULL_POINTER);
  MGHighlightText* pText =
      pWindow->IsKindOf(MGHighlightText::ClassId()) ? static_cast<MGHighlightText*>(pWindow) : nullptr;
  HX2D_CHECK(pText, ERROR_NULL_POINTER);
  pText->StartHighlight(fDuration);
  return 0;
}
