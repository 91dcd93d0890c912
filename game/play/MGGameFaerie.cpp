// The game's faerie and statistics: the faerie balance and its cumulated total as scripts and the program change
// them, the purchases of knowledge-tree nodes, and the cumulated food.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "engine/core/HX2DError.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGHost.h"
#include "game/core/MGLabels.h"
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

MGGame::KnowledgeNodeOffer MGGame::GetKnowledgeNodeOffer(const str& sNodeName, int eCompetence) const {
  KnowledgeNodeOffer offer;
  const MGKnowledgeTree* pTree = MGKnowledgeTree::GetTree(eCompetence);
  if (pTree == NULL) return offer;
  // Only the first node not reached is for sale, whatever the name asked.
  const MGKnowledgeTreeNode* pNext = NULL;
  for (const MGKnowledgeTreeNode* pNode : pTree->GetNodes()) {
    if (pNext == NULL && !pNode->IsReached()) pNext = pNode;
    if (!offer.bKnown && pNode->GetName() == sNodeName) {
      offer.bKnown = true;
      offer.bReached = pNode->IsReached();
      offer.iPrice = pNode->GetPrice();
    }
  }
  if (pNext == NULL) {
    offer.iAnswer = 3;
  } else if (pNext->GetName() != sNodeName) {
    offer.iAnswer = 2;
  } else {
    offer.iPrice = pNext->GetPrice();
    offer.iAnswer = offer.iPrice > m_dFaerie ? 1 : 0;
  }
  return offer;
}

str MGGame::GetKnowledgeTreeNodeText(str sNodeName, int eCompetence) const {
  const KnowledgeNodeOffer offer = GetKnowledgeNodeOffer(sNodeName, eCompetence);
  if (!offer.bKnown) return "";
  const str sPrice = std::to_string(offer.iPrice);
  str sState;
  if (offer.bReached) {
    sState = MGLabels::Get("tree_node_learnt", "");
  } else if (offer.iAnswer == 0) {
    sState = MGLabels::Get("tree_node_price", "", sPrice);
  } else if (offer.iAnswer == 1) {
    // The faerie held as the bottom bar counts it.
    sState = MGLabels::Get("tree_node_too_dear", "", sPrice, std::to_string(lw::ClampToInt(m_dFaerie)));
  } else {
    sState = MGLabels::Get("tree_node_not_next", "", sPrice);
  }
  return MGLabels::Get(sNodeName, "") + "\n<i>" + MGLabels::Get(sNodeName + "_desc", "") + "</i>\n" + sState;
}

int MGGame::TryKnowledgeTreeNode(str sNodeName, int eCompetence) {
  HX2D_CHECK_OR(MGKnowledgeTree::GetTree(eCompetence) != NULL, ERROR_WRONG_LUA_PARAMETERS, 2);
  const int iAnswer = GetKnowledgeNodeOffer(sNodeName, eCompetence).iAnswer;
  if (iAnswer == 0 && !CanBuyKnowledgeNode()) m_bReturnedFromTome = true;
  return iAnswer;
}

bool MGGame::ReachKnowledgeTreeNode(str sNodeName, int eCompetence) {
  const MGKnowledgeTree* pTree = MGKnowledgeTree::GetTree(eCompetence);
  if (HX2D_REPORT_IF(pTree != NULL, ERROR_WRONG_LUA_PARAMETERS) != 0) {
    MGHost::Get()->SetGameWindowError();
    return false;
  }
  const KnowledgeNodeOffer offer = GetKnowledgeNodeOffer(sNodeName, eCompetence);
  if (offer.iAnswer == 1 || offer.iAnswer == 2) return false;
  if (offer.iAnswer == 0) {
    // The price is taken once the node's functions have run: a node that failed is neither paid nor reached.
    if (HX2D_REPORT(pTree->GetNextNode()->OnReach()) != 0) {
      MGHost::Get()->SetGameWindowError();
      return false;
    }
    m_dFaerie -= offer.iPrice;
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
