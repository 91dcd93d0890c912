#include "game/ui/MGTutoDialog.h"

#include <algorithm>

#include "engine/lua/HX2DLuaCaller.h"
#include "game/core/MGGameScript.h"
#include "game/core/MGHost.h"
#include "game/core/MGLabels.h"
#include "game/play/MGGame.h"
#include "sdk/ui/TButton.h"
#include "sdk/ui/TText.h"
#include "sdk/ui/TWindowStyle.h"

namespace {

const MGFaeryDialog::Kind kTutoDialog = {"tuto_background", "OK", {"OK", "tutobox", nullptr}, true};

} // namespace

int MGTutoDialog::s_iOpenCount = 0;

MGTutoDialog::MGTutoDialog() = default;

MGTutoDialog::~MGTutoDialog() {
  // Only a dialog that raised the count lowers it, and never below 0: a dialog opened without a game counts for
  // nothing, and cannot leave the flag cleared under a dialog still open.
  if (!m_bCounted) return;
  s_iOpenCount = std::max(0, s_iOpenCount - 1);
  if (s_iOpenCount == 0) {
    if (MGGame* pGame = MGGame::GetInstance()) pGame->SetTutoDialogShown(false);
  }
}

void MGTutoDialog::Init(TWindowStyle& style) {
  MGDialog::Init(style);
  // Given here, after the layout named the window: the dialog keeps its own name.
  SetName("TutoDialog");
  MGGame* pGame = MGGame::GetInstance();
  if (!pGame) return;
  InitFaery(kTutoDialog, TimeSpeed());
  if (s_iOpenCount == 0) pGame->SetTutoDialogShown(true);
  ++s_iOpenCount;
  m_bCounted = true;
}

void MGTutoDialog::PostChildrenInit(TWindowStyle& style) {
  if (!MGGame::GetInstance()) {
    Close();
    return;
  }
  MGDialog::PostChildrenInit(style);
  // Everything starts invisible and fades in.
  ApplyAlpha(0.f);
  if (style.GetBool("hasnext", false)) {
    const str sName = style.GetString("tuto_name", "");
    if (TText* pText = MG_REQUIRE_CHILD(TText, this, "text")) {
      pText->SetText(MGLabels::Get(sName + "_desc", "") + "\n" + MGLabels::Get(sName + "_next", ""));
    }
  }
  if (!style.GetBool("checkbox", false)) {
    if (TButton* pBox = MG_REQUIRE_CHILD(TButton, this, "tutobox")) pBox->SetEnabled(false);
    if (TText* pLabel = MG_REQUIRE_CHILD(TText, this, "DONOTSHOWAGAIN")) pLabel->SetEnabled(false);
    if (TButton* pOk = MG_REQUIRE_CHILD(TButton, this, "OK")) {
      const TRect& rect = pOk->GetWindowRect();
      pOk->SetWindowPos(rect.left + kOkShift, rect.top);
    }
  }
  m_sCallback = style.GetString("callback", "");
}

bool MGTutoDialog::OnClosed() {
  if (m_sCallback.empty()) return true;
  // The dialog is already closing: a failing callback stops the game's work and this tick.
  if (HX2D_REPORT(HX2DLuaCaller::Call(GameScript(), m_sCallback)) != 0) {
    MGHost::Get()->SetGameWindowError();
    return false;
  }
  return true;
}
