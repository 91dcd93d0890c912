/*
 * Helpers for windows that must reach others outside their own layer, and for chores that several
 * windows share. The search goes through the root's layers and compares class names as text, so
 * callers need not include the class they look for; ticking builds on that search.
 */
#include "game/ui/MGWindow.h"

#include <cstring>

#include "game/core/MGAnimatedCursor.h"
#include "sdk/core/TEvent.h"
#include "sdk/ui/TButton.h"
#include "sdk/ui/TWindowManager.h"

namespace {

// Depth first, a window before its children. The name must match exactly: a derived class
// reporting its own name is not found under its base's.
TWindow* FindOfType(TWindow* pWindow, const char* sTypeName) {
  if (std::strcmp(pWindow->GetTypeName(), sTypeName) == 0) return pWindow;
  for (TWindow* pChild : pWindow->GetChildren()) {
    if (TWindow* pFound = FindOfType(pChild, sTypeName)) return pFound;
  }
  return nullptr;
}

} // namespace

TWindow* MGFindOpenWindow(const TWindow* pFrom, const char* sTypeName) {
  TWindowManager* pManager = TWindowManager::GetInstance();
  TWindow* pRoot = pManager ? pManager->GetRootWindow() : nullptr;
  if (!pRoot) return nullptr;
  // With a null pFrom this stays null, and no layer is skipped.
  const TModalWindow* pOwnLayer = pFrom ? pFrom->FindParentModal() : nullptr;
  const std::vector<TWindow*>& vLayers = pRoot->GetChildren();
  for (auto it = vLayers.rbegin(); it != vLayers.rend(); ++it) {
    if (*it == pOwnLayer) continue;
    if (TWindow* pFound = FindOfType(*it, sTypeName)) return pFound;
  }
  return nullptr;
}

void MGTickOpenWindow(const TWindow* pFrom, const char* sTypeName) {
  if (TWindow* pWindow = MGFindOpenWindow(pFrom, sTypeName)) pWindow->OnTaskAnimate();
}

void MGShowDefaultCursor() {
  MGAnimatedCursor* pCursor = MGAnimatedCursor::GetInstance();
  if (pCursor && pCursor->IsNotDefaultAnimation()) HX2D_REPORT(pCursor->SetAnimation("default"));
}

void MGReleaseTooltipBubble(TWindow* pHost) {
  TWindow* pBubble = pHost ? pHost->GetChildWindow("tooltip_window", -1) : nullptr;
  // The bubble may sit deeper than a direct child, so its actual parent lets it go.
  if (pBubble && pBubble->GetParent()) pBubble->GetParent()->OrphanChild(pBubble);
}

bool MGPressCancelOnEscape(TWindow* pWindow, const str& sCancel, int key) {
  // Only the low byte of the key is compared, so higher bits do not hide Escape.
  if (static_cast<signed char>(key) != TEvent::kEscape || sCancel.empty()) return false;
  TButton* pCancel = MGFindChild<TButton>(pWindow, sCancel);
  if (!pCancel) return false;
  // The button's command may close the window: nothing of it is used after the press.
  pCancel->Press();
  return true;
}
