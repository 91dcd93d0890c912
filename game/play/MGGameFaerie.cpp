// The game's faerie and statistics: the faerie balance and its cumulated total as scripts and the program change
// them, the purchases of knowledge-tree nodes, and the cumulated food.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/HX2DError.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGHost.h"
#include "game/play/MGGame.h"
#include "game/quests/MGKnowledgeTree.h"
#include "game/quests/MGKnowledgeTreeNode.h"

namespace {

const char* const kFaerieTutorialStep = "TUTO_faerie_gain";

} // namespace

void MGGame::AddFaerie(const float& fAmount) {
  if (!std::isfinite(fAmount)) {
    HX2D_WARNING("A faerie amount that is not a number was refused");
    return;
  }
  ChangeFaerie(fAmount, true);
}

void MGGame::GainFaerie(double dAmount) {
  // The script's number as it came, so that a NaN or an amount beyond a float is seen and refused.
  if (!std::isfinite(dAmount) || std::fabs(dAmount) > FLT_MAX) {
    HX2D_WARNING("A faerie amount that is not a number was refused");
    return;
  }
  ChangeFaerie(static_cast<float>(dAmount), false);
}

void MGGame::ChangeFaerie(double dAmount, bool bFromProgram) {
  m_dCumulatedFaerie = std::max(0.0, m_dCumulatedFaerie + dAmount);
  m_dFaerie = std::min(99999.0, std::max(0.0, m_dFaerie + dAmount));

  // The tome's button blinks once for a node the faerie now pays for, and not again before the player has been
  // to the tome (a node tried or bought there sets the flag back).
  if (bFromProgram && m_bReturnedFromTome && CanBuyKnowledgeNode()) {
    m_bReturnedFromTome = false;
    if (m_pBottomHUD) HX2D_REPORT(m_pBottomHUD->HighlightButton("tome", false));
    m_bTomeHighlighted = true;
  }

  // Every whole faerie gained shows the tutorial's faerie step until the tutorial has it done. Only gains count:
  // a purchase paid by a script would otherwise hold the step back for as long as it cost.
  if (dAmount > 0.0 && m_pTutorial && !m_pTutorial->TutorialCallbackIsDone(kFaerieTutorialStep)) {
    m_fFaerieTutoGain += static_cast<float>(dAmount);
    if (m_fFaerieTutoGain >= 1.f) {
      m_fFaerieTutoGain = 0.f;
      HX2D_REPORT(m_pTutorial->DisplayTutorialCallback(kFaerieTutorialStep, ""));
    }
  }
}

bool MGGame::CanBuyKnowledgeNode() const {
  for (const auto& entry : MGKnowledgeTree::sm_KnowledgeTrees) {
    for (const MGKnowledgeTreeNode* pNode : entry.second->GetNodes())
      if (pNode->IsAffordable(m_dFaerie)) return true;
  }
  return false;
}

int MGGame::TryKnowledgeTreeNode(str sNodeName, int eCompetence) {
  const MGKnowledgeTree* pTree = MGKnowledgeTree::GetTree(eCompetence);
  HX2D_CHECK_OR(pTree != NULL, ERROR_WRONG_LUA_PARAMETERS, 2);
  const MGKnowledgeTreeNode* pNode = pTree->GetNextNode();
  if (pNode == NULL) return 3;
  if (pNode->GetName() != sNodeName) return 2;
  if (pNode->GetPrice() > m_dFaerie) return 1;
  if (!CanBuyKnowledgeNode()) m_bReturnedFromTome = true;
  return 0;
}

bool MGGame::ReachKnowledgeTreeNode(str sNodeName, int eCompetence) {
  const MGKnowledgeTree* pTree = MGKnowledgeTree::GetTree(eCompetence);
  if (HX2D_REPORT_IF(pTree != NULL, ERROR_WRONG_LUA_PARAMETERS) != 0) {
    MGHost::Get()->SetGameWindowError();
    return false;
  }
  if (MGKnowledgeTreeNode* pNode = pTree->GetNextNode()) {
    if (pNode->GetName() != sNodeName || pNode->GetPrice() > m_dFaerie) return false;
    // The price is taken once the node's functions have run: a node that failed is neither paid nor reached.
    if (HX2D_REPORT(pNode->OnReach()) != 0) {
      MGHost::Get()->SetGameWindowError();
      return false;
    }
    m_dFaerie -= pNode->GetPrice();
  }
  if (!CanBuyKnowledgeNode()) m_bReturnedFromTome = true;
  return true;
}

bool MGGame::AreAllKnowledgeTreeNodeReached() const {
  for (const auto& entry : MGKnowledgeTree::sm_KnowledgeTrees)
    if (entry.second->GetNextNode() != NULL) return false;
  return true;
}

void MGGame::AddCumulatedFood(double dAmount) {
  if (std::isfinite(dAmount) && dAmount > 0.0) m_dCumulatedFood += dAmount;
}
