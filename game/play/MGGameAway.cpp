// The time the game was closed, played in fast steps when a saved game is continued.
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/core/HX2DRandomGenerator.h"
#include "engine/tools/HX2DTimer.h"
#include "sdk/core/TRandom.h"
#include "sdk/core/Types.h"
#include "game/ai/actions/MGGather.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/core/MGTuning.h"
#include "game/play/MGGame.h"
#include "game/quests/MGQuest.h"
#include "game/quests/MGQuestElement.h"
#include "game/world/MGAnimal.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGFoodStock.h"
#include "game/world/MGFoodStocks.h"
#include "game/world/MGSource.h"

namespace {

// More than a week away plays as a week.
constexpr double kMaxTimeAwaySeconds = 604800.0;
// About this many steps, whatever the time away: each step lasts 1/2000 of it plus one second.
constexpr double kStepsWanted = 2000.0;

// How many villagers of each mood class, as the two moral thresholds divide them (a missing threshold counts 0).
struct MoodCounts {
  int iSad = 0;
  int iHappy = 0;
  int iVeryHappy = 0;
};

MoodCounts CountMoods(const std::vector<MGCharacter*>& vCharacters, const MGTuning& tuning) {
  MoodCounts counts;
  for (const MGCharacter* pCharacter : vCharacters) {
    int* aiByBand[3] = {&counts.iSad, &counts.iHappy, &counts.iVeryHappy};
    ++*aiByBand[tuning.GetMoodBand(pCharacter->GetMoral())];
  }
  return counts;
}

// The registered objects of a class, in id order.
template <class T>
std::vector<T*> ObjectsOf(ClassID classID) {
  std::vector<HX2DObject*> vObjects;
  HX2DObjectManager::GetObjectList(classID, vObjects);
  std::vector<T*> vOut;
  vOut.reserve(vObjects.size());
  for (HX2DObject* pObject : vObjects) {
    if (T* p = dynamic_cast<T*>(pObject)) vOut.push_back(p);
  }
  return vOut;
}

// The job a villager is busy with: the one it works on, else the one it will come back to.
MGQuestElement* BusyWith(const MGCharacterBrain& brain) {
  return brain.GetCurrentQuestElement() ? brain.GetCurrentQuestElement() : brain.GetQuestElementToLoad();
}

// A villager out gathering, and when its trip ends (simulated milliseconds).
struct Trip {
  MGCharacter* pCharacter;
  double dEnd;
};

// A job whose work was finished while the game was closed: the villager ends it as it would at its last cycle
// (the job to come back to is taken up first, so that the element finds it among its users), the element completes
// with its celebration waiting for the player, and the villager and its pet stand at the job's drop places.
ErrorCodeID CompleteAwayJob(MGCharacter* pCharacter, MGCharacterBrain& brain, MGQuestElement* pElement,
                            bool bWorkingOnIt) {
  if (bWorkingOnIt) {
    HX2D_CALL(brain.EndIntentionsAway());
  } else {
    brain.DropQuestElementToLoad();
    HX2D_CALL(brain.LoadQuestElement( pElement, false, true ));
  }
  // Told as done away before it completes: a job the player must see done then waits for the player's look
  // (where its celebration and its faerie come, once) instead of being announced, or completed, during the loading
  // and told again by the away report. A completion that needs no look is seen at once and clears the flag: it is
  // set again after.
  pElement->SetTimeToTimeCompleted(true);
  HX2D_CALL(pElement->Complete());
  pElement->SetTimeToTimeCompleted(true);
  pElement->SetFxCount(10);
  MGSource* pSource = pElement->GetSource();
  if (pSource && pSource->HasDropPositions()) {
    pCharacter->SetPosition(pSource->GetRandomDropPosition(), true);
    if (MGAnimal* pPet = pCharacter->GetAnimal()) pPet->SetPosition(pSource->GetRandomDropPosition(), true);
  }
  return 0;
}

// A food trip that cannot be worked out (the level's data lacks what it needs): a warning in the log, and 1. No
// error of the game's, whose flag would refuse every later save: the time away only sends nobody gathering.
ErrorCodeID RefuseTrip(const char* sCondition, int iLine) {
  LogWarning((str("a food trip cannot be worked out: ") + sCondition).c_str(), iLine, __FILE__);
  return 1;
}
#define MG_TRIP_CHECK(cond)                            \
  do {                                                 \
    if (!(cond)) return RefuseTrip(#cond, __LINE__);   \
  } while (0)

} // namespace

MGGame::AwaySteps MGGame::ComputeAwaySteps(double dTimeAway, float fFactor) {
  AwaySteps steps;
  if (!std::isfinite(dTimeAway) || dTimeAway <= 0.0 || !std::isfinite(fFactor) || fFactor <= 0.f) return steps;
  const double t = std::min(dTimeAway, kMaxTimeAwaySeconds);
  const double dStepSeconds = t / kStepsWanted + 1.0;
  // A factor so large that a step has no float length plays no step at all.
  const double dStepMs = dStepSeconds * static_cast<double>(fFactor) * 1000.0;
  if (!(dStepMs <= static_cast<double>(std::numeric_limits<float>::max()))) return steps;
  steps.m_iSteps = static_cast<int>(std::trunc(t / dStepSeconds));
  steps.m_fStepMs = static_cast<float>(dStepMs);
  steps.m_dTotalMs = t * static_cast<double>(fFactor) * 1000.0;
  return steps;
}

ErrorCodeID MGGame::ComputeFoodGatherTime(std::vector<MGCharacter*>& vWorking, MGCharacter*& pAway, float& fTripMs) {
  pAway = nullptr;
  fTripMs = 0.f;
  MG_TRIP_CHECK(!vWorking.empty());
  const size_t iChosen = g_pRandom ? static_cast<size_t>(g_pRandom->RandRange(0, static_cast<int>(vWorking.size()) - 1)) : 0;
  MGCharacter* pCandidate = vWorking[std::min(iChosen, vWorking.size() - 1)];

  // The food-gathering job's own gathering tells where the food is and how fast it comes: its template is read,
  // as every copy of it would say the same.
  const MGTuning& tuning = GetTuning();
  auto* pElement = dynamic_cast<MGQuestElement*>(
      HX2DObjectManager::FindObject(Class::MG_QUEST_ELEMENT, tuning.m_sGatheringQuestElementName));
  MG_TRIP_CHECK(pElement != NULL);
  MGGather* pGather = pElement->GetActions().empty() ? nullptr : dynamic_cast<MGGather*>(pElement->GetActions().front());
  MG_TRIP_CHECK(pGather != NULL);
  MGSource* pSource = pGather->GetSource();
  MG_TRIP_CHECK(pSource != NULL);
  MGFoodStock* pStock = GetFoodStocks().GetFoodStockToFill();
  MG_TRIP_CHECK(pStock != NULL);
  const HX2DTimer* pCollectTimer = pGather->GetCollectTimer();
  MG_TRIP_CHECK(pCollectTimer != NULL);

  const double dMissing = static_cast<double>(tuning.m_iFoodGatheringStop) - GetFoodStocks().GetFoodReserveValue();
  const double dRate = static_cast<double>(pGather->GetGatherFactor()) *
                       static_cast<double>(pCandidate->GetWorkEfficiency(Competence::NATURE, false));
  const double dCollectTime = static_cast<double>(pCollectTimer->GetLength());
  const double dSpeed = static_cast<double>(pCandidate->GetSpeed());
  // Each of these divides the trip: none may be zero, negative or no number.
  MG_TRIP_CHECK(dRate > 0.0 && std::isfinite(dRate));
  MG_TRIP_CHECK(dCollectTime > 0.0 && std::isfinite(dCollectTime));
  MG_TRIP_CHECK(dSpeed > 0.0 && std::isfinite(dSpeed));
  const double dCycles = dMissing / (dCollectTime * dRate);
  const double dTravel = static_cast<double>((pSource->GetPosition() - pStock->GetPosition()).Length()) / dSpeed;
  const double dTripMs = (dMissing / dRate + dTravel * dCycles) * 1000.0;
  MG_TRIP_CHECK(dTripMs > 0.0 && dTripMs <= 3.0e38);

  vWorking.erase(std::find(vWorking.begin(), vWorking.end(), pCandidate));
  pAway = pCandidate;
  fTripMs = static_cast<float>(dTripMs);
  return 0;
}

bool MGGame::IsCompletedThisAbsence(const MGQuestElement& element) const {
  return m_bAbsencePlayed && element.IsTimeToTimeCompleted();
}

ErrorCodeID MGGame::Simulate() {
  const MGTuning& tuning = GetTuning();

  // W, the villagers at home (those out gathering leave it for their trip), and C, every villager.
  std::vector<MGCharacter*> vWorking = ObjectsOf<MGCharacter>(Class::MG_CHARACTER);
  const std::vector<MGCharacter*> vAll = vWorking;
  const MoodCounts before = CountMoods(vWorking, tuning);

  // The jobs the villagers were busy with, each once, in id order: the same rows every time the report opens.
  m_lAwayTasks.clear();
  for (MGCharacter* pCharacter : vAll) {
    const MGCharacterBrain* pBrain = pCharacter->GetBrain();
    MGQuestElement* pElement = pBrain ? BusyWith(*pBrain) : nullptr;
    if (!pElement || pBrain->IsStandby() || pElement->IsCollection()) continue;
    if (pElement->GetParent() && pElement->GetParent()->IsDisplayedInTome()) m_lAwayTasks.push_back(pElement);
  }
  auto byID = [](const MGQuestElement* a, const MGQuestElement* b) { return a->GetID() < b->GetID(); };
  m_lAwayTasks.sort(byID);
  m_lAwayTasks.unique();

  // No time away, a time that went backwards or is no number, or a factor that stops time: nothing is played.
  const AwaySteps steps = ComputeAwaySteps(m_dTimeAway, tuning.m_fTimeToTimeDecreaseFactor);
  // Nothing played leaves the village as it was saved, its "completed away" flags included: a save continued at
  // once and saved again gives the same file.
  m_bAbsencePlayed = steps.m_iSteps > 0;
  if (!m_bAbsencePlayed) return 0;

  // "Completed away" tells of this absence only: a completion of an earlier one was reported then, and its flag
  // would list the job again, and keep its message from showing when the job completes again on screen.
  for (MGQuestElement* pElement : ObjectsOf<MGQuestElement>(Class::MG_QUEST_ELEMENT)) {
    pElement->SetTimeToTimeCompleted(false);
  }
  MGFoodStocks& foodStocks = GetFoodStocks();
  const float fFoodBefore = foodStocks.GetFoodReserveValue();
  const double dFaerieBefore = m_dFaerie;

  const std::vector<HX2DObject*> vSpiritBrains = ObjectsOf<HX2DObject>(Class::MG_SPIRIT_BRAIN);
  const std::vector<HX2DObject*> vSources = ObjectsOf<HX2DObject>(Class::MG_SOURCE);
  const std::vector<HX2DObject*> vEvents = ObjectsOf<HX2DObject>(Class::MG_EVENT);
  std::vector<Trip> vTrips;
  // Once the trip of a gatherer cannot be worked out (a warning, once), nobody else is sent this time.
  bool bSendGatherers = true;
  // A job done before the time away (completed, or waiting for the player to see it) is not done again; one done
  // during it ends each villager's part in it once: her actions are over and she stands at its drop place, where
  // the later steps leave her (and the random draws that placed her), and she gathers no more for it.
  std::set<const MGQuestElement*> sDoneBefore;
  for (const MGCharacter* pCharacter : vAll) {
    const MGCharacterBrain* pBrain = pCharacter->GetBrain();
    const MGQuestElement* pElement = pBrain ? BusyWith(*pBrain) : nullptr;
    if (pElement && (pElement->IsCompleted() || pElement->IsToBeCompleted())) sDoneBefore.insert(pElement);
  }
  std::set<const MGCharacter*> sDoneAway;

  double s = 0.0;
  for (int iStep = 0; iStep < steps.m_iSteps; ++iStep) {
    const float fStep = steps.m_fStepMs;
    for (HX2DObject* pObject : vSpiritBrains) pObject->Simulate(fStep);
    for (HX2DObject* pObject : vSources) pObject->Simulate(fStep);
    for (size_t i = 0; i < vWorking.size(); ++i) vWorking[i]->Simulate(fStep);
    for (HX2DObject* pObject : vEvents) pObject->Simulate(fStep);

    // Food: while the reserve is under the start quantity, villagers go gathering until the share the level asks
    // for is out; each brings the reserve up to the stop quantity, or the part of it its trip has time for. Nobody
    // goes when the reserve already holds the stop quantity: there would be nothing to bring.
    const double dReserve = foodStocks.GetFoodReserveValue();
    const double dMissing = static_cast<double>(tuning.m_iFoodGatheringStop) - dReserve;
    if (bSendGatherers && !vWorking.empty() && static_cast<double>(tuning.m_iFoodGatheringStart) - dReserve > 0.0 &&
        dMissing > 0.0) {
      const int iRequired =
          std::max(1, lw::ClampToInt(static_cast<double>(vWorking.size()) * tuning.m_fGatheringPercentage));
      int iGathering = 0;
      for (const MGCharacter* pCharacter : vWorking) {
        const MGCharacterBrain* pBrain = pCharacter->GetBrain();
        if (pBrain && pBrain->IsGathering() && !sDoneAway.count(pCharacter)) ++iGathering;
      }
      if (iGathering < iRequired) {
        MGCharacter* pAway = nullptr;
        float fTripMs = 0.f;
        if (ComputeFoodGatherTime(vWorking, pAway, fTripMs) != 0) {
          bSendGatherers = false;
        } else {
          const double dEnd = s + static_cast<double>(fTripMs);
          const double dShare = dEnd <= steps.m_dTotalMs ? 1.0 : (steps.m_dTotalMs - s) / static_cast<double>(fTripMs);
          foodStocks.GainFood(static_cast<float>(dMissing * dShare));
          vTrips.push_back({pAway, dEnd});
        }
      }
    }

    // Every gatherer whose trip is over is home again.
    for (auto it = vTrips.begin(); it != vTrips.end();) {
      if (s > it->dEnd) {
        vWorking.push_back(it->pCharacter);
        it = vTrips.erase(it);
      } else {
        ++it;
      }
    }

    // Jobs whose work is done: only at no work left at all, and never a collection (it goes on for ever).
    for (MGCharacter* pCharacter : vAll) {
      MGCharacterBrain* pBrain = pCharacter->GetBrain();
      MGQuestElement* pElement = pBrain ? BusyWith(*pBrain) : nullptr;
      if (!pElement || pElement->IsCollection() || sDoneBefore.count(pElement) || sDoneAway.count(pCharacter)) continue;
      if (pElement->GetProgressPercent() != 0.f) continue;
      sDoneAway.insert(pCharacter);
      HX2D_CALL(CompleteAwayJob( pCharacter, *pBrain, pElement, pElement == pBrain->GetCurrentQuestElement() ));
    }
    s += static_cast<double>(fStep);
  }

  m_fAwayFoodGained = foodStocks.GetFoodReserveValue() - fFoodBefore;
  m_fAwayFaerieGained = static_cast<float>(m_dFaerie - dFaerieBefore);
  const MoodCounts after = CountMoods(vAll, tuning);
  m_iAwaySadDelta = after.iSad - before.iSad;
  m_iAwayHappyDelta = after.iHappy - before.iHappy;
  m_iAwayVeryHappyDelta = after.iVeryHappy - before.iVeryHappy;
  return 0;
}
