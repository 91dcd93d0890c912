/*
 * Builds the list of showable tips once, after the layout's children exist, and from then on only
 * moves an index over it. PostChildrenInit fills the list, settles the index from the named tip or
 * the weighted draw, and hands over to ShowCurrent. Paging changes the index and calls ShowCurrent
 * again, so text, button states and decay are updated in one place.
 */
#include "game/ui/MGTipDialog.h"

#include <algorithm>

#include "engine/core/HX2DObjectManager.h"
#include "game/core/MGLabels.h"
#include "game/core/MGRandom.h"
#include "game/play/MGGame.h"
#include "game/play/MGTips.h"
#include "game/quests/MGTip.h"
#include "sdk/ui/TButton.h"
#include "sdk/ui/TText.h"

namespace {

const MGFaeryDialog::Kind kTipDialog = {"tip_background", "OK", {"OK", "previous", "next"}, false};

MGTip* FindTip(const str& sName) { return dynamic_cast<MGTip*>(HX2DObjectManager::FindObject(Class::MG_TIP, sName)); }

} // namespace

MGTipDialog::MGTipDialog() = default;

MGTipDialog::~MGTipDialog() = default;

void MGTipDialog::Init(TWindowStyle& style) {
  MGDialog::Init(style);
  // Given here, after the layout named the window: the dialog keeps its own name.
  SetName("TipDialog");
  MGGame* pGame = MGGame::GetInstance();
  // Without a game nothing is set up here; PostChildrenInit then closes the dialog.
  if (!pGame) return;
  InitFaery(kTipDialog, StillWhenPausedSpeed());
  EnterOwnState(GameState::TIP_DIALOG);
  m_Globals.BindMethod("PreviousTip", this, &MGTipDialog::PreviousTip);
  m_Globals.BindMethod("NextTip", this, &MGTipDialog::NextTip);
}

void MGTipDialog::PostChildrenInit(TWindowStyle& style) {
  MGDialog::PostChildrenInit(style);
  MGGame* pGame = MGGame::GetInstance();
  if (!pGame) {
    Close();
    return;
  }
  // The same filter for a named tip and a drawn one: after the end of the game, only the tips meant for it, and
  // none that speaks of what is no longer there.
  const bool bFinished = pGame->IsGameFinished();
  MGTips& tips = pGame->GetGameTips();
  m_vCandidates.clear();
  float fTotal = 0.f;
  std::vector<float> vWeights;
  for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_TIP)) {
    const MGTip* pTip = dynamic_cast<const MGTip*>(entry.second);
    if (!pTip || !pTip->IsCandidate(bFinished) || !tips.MayShow(pTip->GetName())) continue;
    m_vCandidates.push_back(pTip->GetName());
    // Pushed in step with the names: an index into the weights is also an index into
    // m_vCandidates.
    vWeights.push_back(pTip->GetRandomWeight());
    // A negative weight adds nothing to the total, so it cannot shrink the range of the draw.
    fTotal += std::max(0.f, pTip->GetRandomWeight());
  }
  // Copied and cleared before the empty check: the request is used up even when the dialog closes
  // without showing a tip.
  const str sNamed = tips.GetTipToShow();
  tips.ClearTipToShow();
  if (m_vCandidates.empty()) {
    Close();
    return;
  }
  const auto itNamed = std::find(m_vCandidates.begin(), m_vCandidates.end(), sNamed);
  if (!sNamed.empty() && itNamed != m_vCandidates.end()) {
    m_uCurrent = static_cast<size_t>(itNamed - m_vCandidates.begin());
  } else {
    // A named tip that is no candidate falls back to the draw.
    const float fR = MGRandom::Float() * fTotal;
    const auto itPick = MGRandom::WeightedPick(vWeights.begin(), vWeights.end(), fR, [](float f) { return f; });
    m_uCurrent = static_cast<size_t>(itPick - vWeights.begin());
  }
  ShowCurrent();
}

str MGTipDialog::GetCurrentTip() const { return m_uCurrent < m_vCandidates.size() ? m_vCandidates[m_uCurrent] : str(); }

void MGTipDialog::ShowCurrent() {
  if (m_uCurrent >= m_vCandidates.size()) return;
  if (TButton* pPrevious = MG_REQUIRE_CHILD(TButton, this, "previous")) pPrevious->SetEnabled(m_uCurrent > 0);
  // Adding 1 to the index, not taking 1 from the unsigned size, keeps an empty list from wrapping
  // around.
  if (TButton* pNext = MG_REQUIRE_CHILD(TButton, this, "next")) pNext->SetEnabled(m_uCurrent + 1 < m_vCandidates.size());
  const str& sTip = m_vCandidates[m_uCurrent];
  if (TText* pText = MG_REQUIRE_CHILD(TText, this, "text")) pText->SetText(MGLabels::Get(sTip, ""));
  // Runs on every display, paging back included. The draw is over by then, so the lower weight
  // counts only for a later dialog.
  if (MGTip* pTip = FindTip(sTip)) pTip->Decay();
}

void MGTipDialog::PreviousTip() {
  if (m_uCurrent == 0 || m_uCurrent >= m_vCandidates.size()) return;
  --m_uCurrent;
  ShowCurrent();
}

void MGTipDialog::NextTip() {
  // With three candidates, index 2 gives 3 >= 3 and stays on the last tip.
  if (m_uCurrent + 1 >= m_vCandidates.size()) return;
  ++m_uCurrent;
  ShowCurrent();
}
