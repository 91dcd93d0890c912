#include "game/ui/MGDialog.h"

#include <algorithm>
#include <vector>

#include "game/core/MGLabels.h"
#include "game/core/MGScriptNumbers.h"
#include "game/core/MGSettings.h"
#include "game/play/MGGame.h"
#include "game/world/MGBackground.h"
#include "sdk/ui/TText.h"
#include "sdk/ui/TWindowManager.h"
#include "sdk/ui/TWindowStyle.h"

namespace {

const char kCollectionPrefix[] = "tooltip_collection";
// "tooltip_collection_acorns" names its gain after "collection_acorns": the key without "tooltip_".
const size_t kTooltipPrefixLength = 8;

// The dialogs open now, in the order they opened: few at a time.
std::vector<MGDialog*>& OpenDialogs() {
  static std::vector<MGDialog*> s_vOpen;
  return s_vOpen;
}

} // namespace

MGDialog::MGDialog() { OpenDialogs().push_back(this); }

MGDialog::~MGDialog() {
  std::vector<MGDialog*>& vOpen = OpenDialogs();
  vOpen.erase(std::remove(vOpen.begin(), vOpen.end(), this), vOpen.end());
  // One flag for every dialog, taken again from those still open: the map must not scroll at the screen's edge
  // under a dialog left open when another closes.
  if (MGGame* pGame = MGGame::GetInstance()) pGame->GetPointerInput().SetDialogOpen(!vOpen.empty());
}

bool MGDialog::IsWorldHeld() {
  for (const MGDialog* pDialog : OpenDialogs()) {
    if (pDialog->m_bHoldsWorld) return true;
  }
  return false;
}

void MGDialog::Init(TWindowStyle& style) {
  TWindow::Init(style);
  StartWindowAnimation(33, true, true, false);
  if (MGGame* pGame = MGGame::GetInstance()) {
    pGame->GetPointerInput().SetDialogOpen(true);
    // The player was dragging the map when the dialog came up: the drag ends here, not at a release the dialog
    // takes.
    MGBackground* pBackground = MGBackground::GetInstance();
    if (pBackground && pGame->GetSelectedSprite() == pBackground) pGame->UnselectCurrent();
  }
  MGShowDefaultCursor();
  m_sCancel = style.GetString("cancel", "");
  m_bHoldsWorld = style.GetBool("holds_world", false);
}

bool MGDialog::OnKeyDown(int key, int modifiers) {
  return MGPressCancelOnEscape(this, m_sCancel, key) || TWindow::OnKeyDown(key, modifiers);
}

str MGDialog::CollectionGainGlobal(const str& sKey) {
  str sRest = sKey.size() > kTooltipPrefixLength ? sKey.substr(kTooltipPrefixLength) : str();
  return "G_" + sRest + "_end_gain";
}

str MGDialog::FormatCollectionTooltip(const str& sKey) {
  const int iGain = lw::ClampToInt(MGScriptNumbers::Get(CollectionGainGlobal(sKey)));
  const str sGain = lw::Format("%i %s", iGain, MGLabels::Get("faerie", "").c_str());
  return MGLabels::Get(sKey, "") + " \n " + MGLabels::JoinValue(MGLabels::Get("gain", ""), sGain);
}

void MGDialog::SetUpBody(TWindowStyle& style) {
  const str sBody = style.GetString("bodytext", "");
  if (sBody.compare(0, sizeof(kCollectionPrefix) - 1, kCollectionPrefix) == 0) {
    if (TText* pBody = MG_REQUIRE_CHILD(TText, this, "body")) pBody->SetText(FormatCollectionTooltip(sBody));
  }
  MGGame* pGame = MGGame::GetInstance();
  const bool bOverMap = pGame && pGame->GetGameState() == GameState::MAP;
  const bool bOverCredits = MGFindOpenWindow(this, "MGCreditsWindow") != nullptr;
  TWindow* pParent = GetParent();
  if ((bOverMap || bOverCredits) && !MGSettings::IsWideScreen() && pParent) {
    const TRect& rect = pParent->GetWindowRect();
    pParent->SetWindowPos(rect.left - kNarrowScreenShift, rect.top);
  }
}

void MGDialog::PostChildrenInit(TWindowStyle& style) { SetUpBody(style); }

bool MGDialog::OnTaskAnimate() {
  if (m_bHoldsWorld) return true;
  if (MGGame* pGame = MGGame::GetInstance()) {
    switch (pGame->GetGameState()) {
      case GameState::MAP: MGTickOpenWindow(this, "MGMapWindow"); break;
      case GameState::SHOP: MGTickOpenWindow(this, "MGShopWindow"); break;
      case GameState::TOME: MGTickOpenWindow(this, "MGKnowledgeTomeWindow"); break;
      default: break;  // the game window: the platform ticks it
    }
  } else {
    MGTickOpenWindow(this, "MGCreditsWindow");
  }
  MGTickOpenWindow(this, "MGInformationWindow");
  MGTickOpenWindow(this, "MGBanquetAndEndQuestWindow");
  MGTickOpenWindow(this, "MGBottomHUD");
  MGTickOpenWindow(this, "MGPseudoTooltip");
  AdvanceCoveredDialogs();
  return true;
}

void MGDialog::AdvanceCoveredDialogs() {
  const TModalWindow* pOwnLayer = FindParentModal();
  if (!pOwnLayer) return;
  // A copy: a covered dialog that ends its fade closes, and its callback may open another. It is made each frame,
  // into a list kept for its room (a copy of its own when a callback comes back here meanwhile).
  static std::vector<MGDialog*> s_vOpen;
  static bool s_bInUse = false;
  std::vector<MGDialog*> vOwnCopy;
  std::vector<MGDialog*>& vOpen = s_bInUse ? vOwnCopy : s_vOpen;
  const bool bTookShared = !s_bInUse;
  s_bInUse = true;
  vOpen.assign(OpenDialogs().begin(), OpenDialogs().end());
  for (MGDialog* pDialog : vOpen) {
    const std::vector<MGDialog*>& vNow = OpenDialogs();
    if (pDialog == this || std::find(vNow.begin(), vNow.end(), pDialog) == vNow.end()) continue;
    const TModalWindow* pLayer = pDialog->FindParentModal();
    if (pLayer && pLayer != pOwnLayer) pDialog->AdvanceWhileCovered();
  }
  if (bTookShared) s_bInUse = false;
}
