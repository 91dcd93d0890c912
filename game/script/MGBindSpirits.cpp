// The enemy spirits: Spirit{ default = true, zone = "...", power_factor = ... } places a fresh spirit in the middle
// of its zone; a saved game writes the whole spirit (default = false) and rebuilds it with the same constructor.
// The actions written inside its table are its brain's first intentions.
#include "game/script/MGBindSpirits.h"

#include <cmath>
#include <list>
#include <memory>
#include <new>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/core/HX2DRandomGenerator.h"
#include "game/ai/actions/MGAction.h"
#include "game/ai/brains/MGPetBrain.h"
#include "game/ai/brains/MGSpiritBrain.h"
#include "game/ai/graph/MGGraph.h"
#include "game/core/MGHost.h"
#include "game/core/MGPendingObjects.h"
#include "game/play/MGGame.h"
#include "game/script/MGLuaConstructor.h"
#include "game/script/MGLuaGlobals.h"
#include "game/world/MGAnimal.h"
#include "game/world/MGSpirit.h"
#include "game/world/MGZone.h"
#include "sdk/core/TRandom.h"
#include "sdk/script/TLuaTable.h"

namespace {

bool IsGameRunning() {
  if (MGGame::GetInstance()) return true;
  HX2D_WARNING("Spirit was called with no game running; it does nothing");
  return false;
}

TVec2 Walkable(const TVec2& v) {
  const MGGraph* pGraph = MGGraph::GetInstance();
  return pGraph ? pGraph->GetClosestPositionInThePath(v) : v;
}

int RandRange(int lo, int hi) { return g_pRandom ? g_pRandom->RandRange(lo, hi) : lo; }

float FiniteOr(double d, float fDefault) { return std::isfinite(d) ? static_cast<float>(d) : fDefault; }

// A fresh spirit of the zone the table names: anywhere in the middle fifth of the zone each way (on the walkable
// area), its pet 50 units to its right.
ErrorCodeID PlaceDefaultSpirit(TLuaTable* pTable, MGSpiritDesc& desc) {
  const str sZone = pTable->GetString("zone", "");
  MGZone* pZone = dynamic_cast<MGZone*>(HX2DObjectManager::FindObject(Class::MG_ZONE, sZone));
  HX2D_CHECK(pZone != NULL, ERROR_INIT_FAILED);

  desc.m_sName = HX2DObjectManager::GetAvailableName(Class::MG_PNJ);
  desc.m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_PNJ);
  const int x1 = pZone->GetPosition1X();
  const int y1 = pZone->GetPosition1Y();
  const int x2 = pZone->GetPosition2X();
  const int y2 = pZone->GetPosition2Y();
  const int tw = static_cast<int>(0.4f * static_cast<float>(x2 - x1));
  const int th = static_cast<int>(0.4f * static_cast<float>(y2 - y1));
  const int x = RandRange(x1 + tw, x2 - tw);
  const int y = RandRange(y1 + th, y2 - th);
  desc.m_vPosition = Walkable(TVec2(static_cast<float>(x), static_cast<float>(y)));

  delete desc.m_pBrainDesc;
  desc.m_pBrainDesc = new MGSpiritBrainDesc();
  desc.m_pBrainDesc->NameAfter(desc.m_sName, Class::MG_SPIRIT_BRAIN);
  desc.m_pBrainDesc->m_sZone = pZone->GetName();
  desc.m_pBrainDesc->m_fPowerFactor = FiniteOr(pTable->GetNumber("power_factor", -1.0), -1.f);

  delete desc.m_AnimalDesc;
  desc.m_AnimalDesc = new MGAnimalDesc();
  desc.m_AnimalDesc->m_vPosition = Walkable(desc.m_vPosition + TVec2(50.f, 0.f));
  desc.m_AnimalDesc->m_bVisible = desc.m_bVisible;
  return 0;
}

// The actions written inside a Spirit{} table, from the moment they are claimed until the spirit's brain has taken
// them: a spirit that is not built takes them out of the registry with it, and leaves none for a later constructor.
struct ClaimedSpiritActions {
  std::list<MGAction*> lActions;
  bool bTaken = false;
  ~ClaimedSpiritActions() {
    if (bTaken) return;
    for (MGAction* pAction : lActions) {
      if (HX2DObjectManager::GetObjectByID(pAction->GetID()) == pAction) HX2DObjectManager::UnRegisterObject(pAction->GetID());
      else delete pAction;
    }
  }
};

ErrorCodeID BuildSpirit(TLuaTable* pTable) {
  // Claimed from the last: the brain takes them last written first.
  ClaimedSpiritActions claimed;
  ClaimPendingObjects([&](HX2DBase* pObject) {
    auto* pAction = dynamic_cast<MGAction*>(pObject);
    if (!pAction) return false;
    claimed.lActions.push_back(pAction);
    return true;
  });
  std::unique_ptr<MGSpirit> pSpirit(new (std::nothrow) MGSpirit());
  HX2D_CHECK(pSpirit != nullptr, ERROR_NULL_POINTER);
  MGSpiritDesc desc;
  if (pTable->GetBoolean("default", false)) {
    HX2D_CALL(PlaceDefaultSpirit( pTable, desc ));
  } else {
    HX2D_CALL(MGSpirit::LoadFromLua( pTable, &desc ));
  }
  desc.m_pBrainDesc->m_lIntentions = claimed.lActions;
  const ErrorCodeID result = HX2D_REPORT(pSpirit->Create( &desc ));
  // The brain takes the actions as soon as it has its name and id, and from then on releases them itself.
  claimed.bTaken = pSpirit->GetBrain()->GetID() != INVALID_OBJECT_ID;
  if (result != 0) {
    // Nothing of a spirit that could not be made stays behind: leaving the registry deletes it, with its pet and
    // its brain.
    MGSpirit* pRaw = pSpirit.release();
    if (HX2DObjectManager::GetObjectByID(pRaw->GetID()) == pRaw) HX2DObjectManager::UnRegisterObject(pRaw->GetID());
    else delete pRaw;
    return 1;
  }
  pSpirit.release();
  return 0;
}

int Spirit(TLuaTable* pTable) { return IsGameRunning() ? MGFinishConstructor(BuildSpirit(pTable)) : 0; }

// Every spirit's brain stops (true) or starts again (false) thinking, in object-id order; the first failure is
// reported and ends the walk.
void DisableAIForAllSpirits(MGGame*, bool bDisable) {
  for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_SPIRIT_BRAIN)) {
    MGSpiritBrain* pSpiritBrain = dynamic_cast<MGSpiritBrain*>(entry.second);
    if (!pSpiritBrain) continue;
    if (HX2D_REPORT(pSpiritBrain->DisableThink( bDisable )) != 0) {
      MGHost::Get()->SetGameWindowError();
      return;
    }
  }
}

// In the order of the game's table of globals.
const MGLuaGlobal<> kGlobals[] = {
    {"Spirit", MGLuaFunction<&Spirit>},
    {"DisableAIForAllSpirits", MGLuaInstanceMethod<&DisableAIForAllSpirits>},
};

} // namespace

ErrorCodeID MGRegisterSpiritGlobals(lua_State* L) { return MGRegisterGlobals(L, kGlobals); }
