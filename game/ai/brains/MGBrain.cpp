/*
 * Keeps an owner's queue of intentions and moves it forward: RunIntention updates one and marks it
 * done when finished, RetireIntention takes it out, and NextIntention starts the first hidden one.
 * Callbacks of an action may replace the queue in the middle of a step, so DetachIntentions raises
 * m_uQueueGeneration, and steps that go on after a callback compare it with the value they read
 * before. Intentions released during an update wait in m_lRetiredIntentions, so an action is not
 * destroyed while its own code may still be running.
 */
#include "game/ai/brains/MGBrain.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/ai/actions/MGAction.h"
#include "game/world/MGAnimatedObject.h"

namespace {

// The nodes a brain keeps for the intentions it queues next: as many as a villager's queue holds at once.
const size_t kSpareNodes = 8;

} // namespace

// An entry leaves the list only after its action is unregistered; on a failure that action and
// those behind it are still in the list, for the caller to keep.
ErrorCodeID MGBrain::UnregisterFromFront(std::list<MGAction*>& lIntentions) {
  while (!lIntentions.empty()) {
    MGAction* pAction = lIntentions.front();
    HX2D_CALL(HX2DObjectManager::UnRegisterObject( pAction->GetID() ));
    m_SpareNodes.Retire(lIntentions, lIntentions.begin());
  }
  return 0;
}

std::list<MGAction*>::iterator MGBrain::QueueIntention(std::list<MGAction*>::const_iterator itWhere,
                                                       MGAction* pAction) {
  return m_SpareNodes.Insert(m_lIntentions, itWhere, pAction);
}

MGBrain::MGBrain(MGAnimatedObject* pOwner) : m_pOwner(pOwner), m_SpareNodes(kSpareNodes) {}

MGBrain::~MGBrain() {
  // No callback runs here: the owner is going and its intentions with it.
  MGBrain::ResetIntentions(false);
  // Takes what earlier updates held back, and also the queue itself if the reset above had to park
  // it there.
  UnregisterFromFront(m_lRetiredIntentions);
}

ErrorCodeID MGBrain::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CALL(HX2DObject::Create( pDesc ));
  HX2D_OWN_DESC(const MGBrainDesc, pBrainDesc, pDesc);
  // The constructors left the intentions last written first: the queue runs them in the order of the text.
  m_lIntentions.assign(pBrainDesc->m_lIntentions.rbegin(), pBrainDesc->m_lIntentions.rend());
  // All of them get their owner before the first callback runs, since a callback may reach any
  // intention of the queue.
  for (MGAction* pAction : m_lIntentions) pAction->SetOwner(m_pOwner);
  const unsigned uGeneration = m_uQueueGeneration;
  for (auto itEachAction = m_lIntentions.begin(); itEachAction != m_lIntentions.end(); ++itEachAction) {
    if ((*itEachAction)->GetState() != ActionState::IN_PROGRESS) continue;
    HX2D_CALL((*itEachAction)->RetrieveInProgressStatus());
    // A script that reset the brain from the callback has decided what the brain does now.
    if (uGeneration != m_uQueueGeneration) break;
  }
  m_bCanThink = pBrainDesc->m_bCanThink;
  HX2D_CALL(HX2DObjectManager::RegisterObjectWithID( this, true ));
  return 0;
}

ErrorCodeID MGBrain::Update(float fDt) {
  return RunHoldingReleases([this, fDt] { return HX2D_REPORT(UpdateIntentions( fDt )); });
}

ErrorCodeID MGBrain::Save(HX2DFile* pFile) {
  for (auto itEachAction = m_lIntentions.begin(); itEachAction != m_lIntentions.end(); ++itEachAction) {
    HX2D_CALL((*itEachAction)->Save( pFile ));
  }
  return HX2DWriteSaveLine(pFile, "can_think", m_bCanThink);
}

std::list<MGAction*> MGBrain::DetachIntentions() {
  std::list<MGAction*> lDetached;
  lDetached.swap(m_lIntentions);
  // Detaching an empty queue takes nothing from a running step, so the count stays as it is.
  if (!lDetached.empty()) ++m_uQueueGeneration;
  return lDetached;
}

ErrorCodeID MGBrain::ReleaseIntentions(std::list<MGAction*>& lIntentions) {
  // While an update runs, the actions are only parked; ReleaseRetiredIntentions unregisters them
  // later.
  if (m_iUpdateDepth > 0) {
    m_lRetiredIntentions.splice(m_lRetiredIntentions.end(), lIntentions);
    return 0;
  }
  if (UnregisterFromFront(lIntentions) != 0) {
    // What could not be released returns to the front of the queue, so that it still has an owner
    // and a later reset can try again.
    m_lIntentions.splice(m_lIntentions.begin(), lIntentions);
    return 1;
  }
  return 0;
}

ErrorCodeID MGBrain::ReleaseRetiredIntentions() { return UnregisterFromFront(m_lRetiredIntentions); }

void MGBrainDesc::NameAfter(const str& sOwnerName, ClassID brainClass) {
  m_sName = "Brain of " + sOwnerName;
  m_ObjectID = HX2DObjectManager::GetAvailableID(brainClass);
}

void MGBrain::DeleteOwnedBrain(MGBrain* pBrain) {
  if (!pBrain) return;
  // A brain that never got registered, or whose id now belongs to another object, is deleted
  // directly: unregistering by id would fail or remove that other object.
  if (HX2DObjectManager::GetObjectByID(pBrain->GetID()) != pBrain) {
    delete pBrain;
    return;
  }
  if (HX2DObjectManager::UnRegisterObject(pBrain->GetID()) != 0) {
    LogWarningWithID(ERROR_KEY_MISSING, "HX2DObjectManager::UnRegisterObject( pBrain->GetID() )", __LINE__, __FILE__);
  }
}

// bDone becomes true only when the action was finished, OnIntentionFinished let it go on, SetDone
// succeeded and no callback replaced the queue. In the other cases the caller must not treat
// pAction as the intention just completed.
ErrorCodeID MGBrain::RunIntention(MGAction* pAction, float fDt, bool& bDone) {
  bDone = false;
  const unsigned uGeneration = m_uQueueGeneration;
  HX2D_CALL(pAction->Update( fDt ));
  // The generation is compared first, so an action that its own update threw out of the queue is
  // not asked whether it is finished.
  if (uGeneration != m_uQueueGeneration || !pAction->IsFinished()) return 0;
  bool bGoOn = true;
  HX2D_CALL(OnIntentionFinished( pAction, bGoOn ));
  if (!bGoOn || uGeneration != m_uQueueGeneration) return 0;
  HX2D_CALL(pAction->SetDone());
  bDone = uGeneration == m_uQueueGeneration;
  return 0;
}

ErrorCodeID MGBrain::OnIntentionFinished(MGAction*, bool& bGoOn) {
  bGoOn = true;
  return 0;
}

ErrorCodeID MGBrain::RetireIntention(MGAction* pAction) {
  // A kept action stays in the queue; NextIntention passes over it because it looks for hidden
  // ones only.
  if (pAction->IsKeptWhenDone()) return 0;
  // It leaves with its own node of the queue.
  std::list<MGAction*> lDone;
  auto itDone = std::find(m_lIntentions.begin(), m_lIntentions.end(), pAction);
  if (itDone != m_lIntentions.end()) lDone.splice(lDone.end(), m_lIntentions, itDone);
  else lDone.push_back(pAction);
  // Drops any further entry of the same action, which would point to a released object after the
  // next step.
  m_lIntentions.remove(pAction);
  HX2D_CALL(ReleaseIntentions( lDone ));
  return 0;
}

std::list<MGAction*>::iterator MGBrain::FirstHiddenIntention() {
  return std::find_if(m_lIntentions.begin(), m_lIntentions.end(), [](const MGAction* pEach) {
    return pEach->GetState() == ActionState::HIDDEN;
  });
}

// After A is done in a queue of A, B and C, A is released and B, the first hidden, starts. With
// nothing hidden left, no intention is started and the call still succeeds.
ErrorCodeID MGBrain::NextIntention(MGAction* pAction) {
  if (RetireIntention(pAction) != 0) return 1;
  auto itFindNext = FirstHiddenIntention();
  if (itFindNext != m_lIntentions.end()) HX2D_CALL((*itFindNext)->SetInProgress());
  return 0;
}

ErrorCodeID MGBrain::ResetIntentions(bool) {
  std::list<MGAction*> lIntentions = DetachIntentions();
  return ReleaseIntentions(lIntentions);
}

ErrorCodeID MGBrain::ActivateIntentions() {
  const unsigned uGeneration = m_uQueueGeneration;
  for (auto itEachAction = m_lIntentions.begin(); itEachAction != m_lIntentions.end(); ++itEachAction) {
    (*itEachAction)->SetOwner(m_pOwner);
    if (itEachAction == m_lIntentions.begin()) HX2D_CALL((*itEachAction)->SetInProgress());
    else HX2D_CALL((*itEachAction)->SetHidden());
    // A script that reset the brain from a callback has given it other orders.
    if (uGeneration != m_uQueueGeneration) return 0;
  }
  return 0;
}

ErrorCodeID MGBrain::SetIntention(MGAction* pAction) {
  HX2D_CHECK(pAction != NULL, ERROR_NULL_POINTER);
  // An action that never joins the queue would never be released by anyone else.
  std::list<MGAction*> lRefused;
  // Held in a list of its own until it has started, so either failure below can release it; on
  // success the same node moves into the queue.
  m_SpareNodes.Insert(lRefused, lRefused.end(), pAction);
  if (HX2D_REPORT(ResetIntentions( true )) != 0) {
    ReleaseIntentions(lRefused);
    return 1;
  }
  pAction->SetOwner(m_pOwner);
  if (HX2D_REPORT(pAction->SetInProgress()) != 0) {
    ReleaseIntentions(lRefused);
    return 1;
  }
  m_lIntentions.splice(m_lIntentions.end(), lRefused);
  return 0;
}

ErrorCodeID MGBrain::SetIntentions(const std::list<MGAction*>& lActions) {
  if (HX2D_REPORT(ResetIntentions( true )) != 0) {
    // ReleaseIntentions empties the list it is given, so it works on a copy of the caller's
    // constant one.
    std::list<MGAction*> lRefused(lActions);
    ReleaseIntentions(lRefused);
    return 1;
  }
  // An empty list is a valid order: it just clears the queue.
  if (lActions.empty()) return 0;
  for (MGAction* pAction : lActions) {
    // Each is given its owner and hidden before the first one starts, so that NextIntention can
    // find the others later.
    pAction->SetOwner(m_pOwner);
    pAction->SetHidden();
  }
  // The queue takes them even when the first cannot start, so that they are released with it.
  m_lIntentions.insert(m_lIntentions.end(), lActions.begin(), lActions.end());
  HX2D_CALL(lActions.front()->SetInProgress());
  return 0;
}

// Null when no intention is in progress, as with an empty queue or one where all are hidden or
// done.
MGAction* MGBrain::GetCurrentIntention() const {
  for (MGAction* pAction : m_lIntentions)
    if (pAction->GetState() == ActionState::IN_PROGRESS) return pAction;
  return nullptr;
}

bool MGBrain::HasActionOfType(int eType) const {
  return CountActionsOfType(m_lIntentions.begin(), m_lIntentions.end(), eType) != 0;
}

int MGBrain::CountActionsOfType(std::list<MGAction*>::const_iterator itFirst,
                                std::list<MGAction*>::const_iterator itLast, int eType) {
  return static_cast<int>(std::count_if(itFirst, itLast, [eType](const MGAction* pAction) {
    // Both sides are cut to 16 bits, so an eType of -1 matches a type whose value is 65535.
    return static_cast<uint16_t>(pAction->GetType()) == static_cast<uint16_t>(eType);
  }));
}

ErrorCodeID MGBrain::DisableThink(const bool& bDisable) {
  // Stored the other way round: disabling gives false, which Save writes as can_think.
  m_bCanThink = !bDisable;
  return 0;
}
