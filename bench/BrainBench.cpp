// Walking brains on the sample village's walkable areas: 255 walkers (the class's cap), each with a pet that
// trails it, all walking long paths across the map, every one with a villager's brain running its walk and a pet's
// brain running its follow.
//
//   BM_StandingFrame    the same scene with everybody standing: the base line.
//   BM_WalkingFrame     one frame of the walking scene; walking costs this minus the standing frame. Counters: heap
//                       allocations (a counting operator new in this program, and the game script's lua_Alloc) per
//                       frame in which no intention started or ended, and how many frames those were.
//   BM_PlanningFrame    the frame in which all 255 walkers start a new walk at once: 255 path plans, with the
//                       walks made; BM_PlanningFrameQueriesOnly the same frame's 255 path queries alone.
//
// The walkers are villagers reduced to their walk: each updates its brain and takes a step of its walk as a
// villager does, and nothing else of a villager's frame runs. Their sprites play nothing.
#include <benchmark/benchmark.h>

#include <list>
#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/SampleLevel.h"
#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/ai/actions/MGFollow.h"
#include "game/ai/actions/MGMove.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/ai/brains/MGPetBrain.h"
#include "game/ai/graph/MGGraph.h"
#include "game/play/MGGame.h"
#include "game/world/MGAnimatedObject.h"
#include "game/world/MGCharacter.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/TXmlNode.h"


namespace {

const int kWalkers = 255;
const float kFrameMs = 33.f;

const TPoint kTiles[] = {{-2, 1}, {-1, 1}, {0, 1}, {1, 1}, {-2, 2}, {-1, 2}, {0, 2}, {1, 2}};
// Places on every tile of the village, far apart: each walker walks from one to the farthest.
const TVec2 kPlaces[] = {{0, 830},     {650, 620},   {1050, 420},  {800, 1150},  {60, 1120},   {-600, 1060},
                         {-745, 1000}, {-500, 1440}, {-800, 650},  {-1000, 450}, {-1550, 600}, {-1200, 520},
                         {-1150, 1320}, {-1720, 1130}, {-1700, 1250}, {900, 1000}, {-450, 900},  {60, 880}};
const int kPlaceCount = static_cast<int>(sizeof(kPlaces) / sizeof(kPlaces[0]));

// A villager's frame as far as its brain goes: the brain decides, and during a walk the walker takes its step.
// A villager's brain belongs to a villager, so the walker is one (its own brain), made without the rest of a
// villager's loading.
class BenchWalker : public MGCharacter {
 public:
  BenchWalker(ObjectID id, const str& sName, const TVec2& vPosition) {
    m_ObjectID = id;
    m_sName = sName;
    m_fMoveSpeed = 70.f;
    SetPosition(vPosition, false);
  }
  ErrorCodeID Update(float fDt) override {
    if (GetBrain()->Update(fDt) != 0) return 1;
    MGAction* pAction = GetBrain()->GetCurrentIntention();
    if (pAction && pAction->GetType() == ActionType::MOVE) MGMove::StepOwner(this, pAction, fDt);
    return 0;
  }
  // The walk's own pace: no competence or game-wide bonus goes with the walk measured.
  float GetSpeed() override { return m_fMoveSpeed; }
  str GetTypeName() const override { return "dryade"; }
  const char* GetSaveTypeWord() const override { return "dryade"; }
  TVec2 GetTakenObjectOffset(Animation::AnimationID) const override { return TVec2(0.f, 0.f); }
  int m_iPlace = 0;
};

// A pet's frame: its brain, and the follow's point for this frame.
class BenchPet : public MGAnimatedObject {
 public:
  BenchPet(ObjectID id, const str& sName, const TVec2& vPosition) {
    m_ObjectID = id;
    m_sName = sName;
    SetPosition(vPosition, false);
  }
  ~BenchPet() override { delete m_pBrain; }
  ErrorCodeID Update(float fDt) override {
    m_pBrain->Update(fDt);
    MGFollow* pFollow = dynamic_cast<MGFollow*>(m_pBrain->GetCurrentIntention());
    if (!pFollow) {
      SetDirection(TVec2(0.f, 0.f));
      return 0;
    }
    const TVec2 vNext = pFollow->GetFollowPosition(fDt);
    TVec2 vDirection = vNext - GetPosition();
    vDirection.Normalize();
    SetDirection(vDirection);
    SetPosition(vNext, true);
    return 0;
  }
  MGPetBrain* m_pBrain = nullptr;
};

// The scene, made for each bench in the bench program (its script and error reporting): a game with its registry
// and the sample village's walkable areas, the walkers and their pets. The game takes them all with it.
class Village {
 public:
  Village() { Make(); }
  ~Village() {
    m_LuaCounter.Stop();
    MGGame::DestroyInstance();
  }
  Village(const Village&) = delete;
  Village& operator=(const Village&) = delete;

  bool IsReady() const { return m_bReady; }
  const str& GetError() const { return m_sError; }

  // Everybody back at their place, standing, pets beside them.
  void Stand() {
    for (int i = 0; i < kWalkers; ++i) {
      BenchWalker* pWalker = m_vWalkers[i];
      pWalker->GetBrain()->ResetIntentions(false);
      pWalker->m_iPlace = i % kPlaceCount;
      pWalker->SetPosition(kPlaces[pWalker->m_iPlace], false);
      m_vPets[i]->m_pBrain->ResetIntentions(false);
      m_vPets[i]->SetPosition(kPlaces[pWalker->m_iPlace] + TVec2(0.f, 10.f), false);
    }
    HX2DObjectManager::GetInstance()->Update(0.f);
  }

  static int FarthestPlace(const TVec2& vFrom) {
    int iFarthest = 0;
    float fBest = -1.f;
    for (int i = 0; i < kPlaceCount; ++i) {
      const float f = (kPlaces[i] - vFrom).LengthSquared();
      if (f > fBest) {
        fBest = f;
        iFarthest = i;
      }
    }
    return iFarthest;
  }
  static const TVec2& FarthestFrom(const TVec2& vFrom) { return kPlaces[FarthestPlace(vFrom)]; }

  // The walker sets out for the place farthest from where it stands.
  void SendFar(BenchWalker* pWalker) {
    pWalker->m_iPlace = FarthestPlace(pWalker->GetPosition());
    pWalker->GetBrain()->SetIntention(CreateMove(true, "loc_far", kPlaces[pWalker->m_iPlace]));
  }
  void SendEverybodyFar() {
    for (BenchWalker* pWalker : m_vWalkers) SendFar(pWalker);
  }

  // One frame; true when an intention started or ended in it (walkers that arrived set out again after it).
  bool Frame() {
    Snapshot(m_vBefore);
    HX2DObjectManager::GetInstance()->Update(kFrameMs);
    Snapshot(m_vAfter);
    const bool bBusy = m_vBefore != m_vAfter;
    for (BenchWalker* pWalker : m_vWalkers)
      if (pWalker->GetBrain()->GetIntentions().empty()) SendFar(pWalker);
    return bBusy;
  }

  unsigned long long Allocations() const { return bench::AllocationCount() + m_LuaCounter.Count(); }

 private:
  void Make() {
    TScript* pScript = bench::Program().Script();
    if (!MGGame::CreateInstance()) {
      m_sError = "no game object";
      return;
    }
    for (const Class::Registration& r : Class::kRegistrations)
      if (!HX2DObjectManager::IsClassRegistered(r.id)) HX2DObjectManager::RegisterClass(r.id, r.name);
    for (const TPoint& tile : kTiles) {
      TXmlNode doc;
      str sPath = lw::Format("backgrounds/graph/g_%d_%d.xml", tile.x, tile.y);
      if (!TXmlNode::ParseFile(sPath, doc, &m_sError)) return;
      TXmlNode graph = doc.GetChild("root").GetChild("graph");
      if (MGGraph::GetInstance()->AddPaths(&graph, tile) != 0) {
        m_sError = "the walkable areas of " + sPath + " do not load";
        return;
      }
    }
    pScript->DoLuaString("gNoBrainKeys = {}");
    std::unique_ptr<TLuaTable> pTable(pScript->GetGlobalTable("gNoBrainKeys"));
    for (int i = 0; i < kWalkers; ++i) {
      const str sName = lw::Format("Walker %d", i);
      auto* pWalker = new BenchWalker(HX2DObjectManager::GetAvailableID(Class::MG_CHARACTER), sName, kPlaces[0]);
      MGCharacterBrainDesc brainDesc;
      MGCharacterBrain::LoadFromLua(pTable.get(), sName, &brainDesc);
      auto* pPet = new BenchPet(HX2DObjectManager::GetAvailableID(Class::MG_ANIMAL), sName + "'s pet", kPlaces[0]);
      pPet->m_pBrain = new MGPetBrain(pPet);
      MGPetBrainDesc petDesc;
      petDesc.m_sName = "Brain of " + pPet->GetName();
      petDesc.m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_PET_BRAIN);
      pPet->m_pBrain->SetFollowedObject(pWalker);
      if (pWalker->GetBrain()->Create(&brainDesc) != 0 || pPet->m_pBrain->Create(&petDesc) != 0 ||
          HX2DObjectManager::RegisterObjectWithID(pWalker) != 0 || HX2DObjectManager::RegisterObjectWithID(pPet) != 0) {
        m_sError = "the walkers cannot be made";
        return;
      }
      m_vWalkers.push_back(pWalker);
      m_vPets.push_back(pPet);
    }
    m_vBefore.reserve(2 * kWalkers);
    m_vAfter.reserve(2 * kWalkers);
    m_LuaCounter.Start(pScript->GetState());
    m_bReady = true;
  }

  void Snapshot(std::vector<const MGAction*>& v) const {
    v.clear();
    for (BenchWalker* pWalker : m_vWalkers) v.push_back(pWalker->GetBrain()->GetCurrentIntention());
    for (BenchPet* pPet : m_vPets) v.push_back(pPet->m_pBrain->GetCurrentIntention());
  }

  // Installed while the scene stands.
  bench::ScriptAllocationCounter m_LuaCounter;
  std::vector<BenchWalker*> m_vWalkers;
  std::vector<BenchPet*> m_vPets;
  std::vector<const MGAction*> m_vBefore, m_vAfter;
  bool m_bReady = false;
  str m_sError;
};

bool Ready(benchmark::State& state, const Village& village) {
  if (village.IsReady()) return true;
  state.SkipWithError(village.GetError().c_str());
  return false;
}

void BM_StandingFrame(benchmark::State& state) {
  Village village;
  if (!Ready(state, village)) return;
  village.Stand();
  for (auto _ : state) HX2DObjectManager::GetInstance()->Update(kFrameMs);
}
BENCHMARK(BM_StandingFrame)->Unit(benchmark::kMicrosecond);

void BM_WalkingFrame(benchmark::State& state) {
  Village village;
  if (!Ready(state, village)) return;
  village.Stand();
  village.SendEverybodyFar();
  // A few seconds in, so that the pets are on their way too.
  for (int i = 0; i < 60; ++i) village.Frame();
  unsigned long long uQuietAllocations = 0, uQuietFrames = 0, uBusyFrames = 0;
  for (auto _ : state) {
    const unsigned long long uBefore = village.Allocations();
    const bool bBusy = village.Frame();
    const unsigned long long uAfter = village.Allocations();
    if (bBusy) {
      ++uBusyFrames;
    } else {
      ++uQuietFrames;
      uQuietAllocations += uAfter - uBefore;
    }
  }
  state.counters["quiet_frames"] = static_cast<double>(uQuietFrames);
  state.counters["busy_frames"] = static_cast<double>(uBusyFrames);
  state.counters["allocs_per_quiet_frame"] =
      uQuietFrames ? static_cast<double>(uQuietAllocations) / static_cast<double>(uQuietFrames) : 0.0;
}
BENCHMARK(BM_WalkingFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_PlanningFrame(benchmark::State& state) {
  Village village;
  if (!Ready(state, village)) return;
  for (auto _ : state) {
    state.PauseTiming();
    village.Stand();
    state.ResumeTiming();
    village.SendEverybodyFar();
  }
}
BENCHMARK(BM_PlanningFrame)->Unit(benchmark::kMicrosecond)->Iterations(50);

// The path queries alone of that frame: what the 255 walks cost beyond making 255 actions (each of which looks its
// class's free name and id up).
void BM_PlanningFrameQueriesOnly(benchmark::State& state) {
  Village village;
  if (!Ready(state, village)) return;
  village.Stand();
  std::list<TVec2> lWaypoints;
  for (auto _ : state) {
    for (int i = 0; i < kWalkers; ++i) {
      lWaypoints.clear();
      const TVec2& vFrom = kPlaces[i % kPlaceCount];
      benchmark::DoNotOptimize(MGGraph::GetInstance()->IsAtteignable(vFrom, village.FarthestFrom(vFrom), lWaypoints));
    }
  }
}
BENCHMARK(BM_PlanningFrameQueriesOnly)->Unit(benchmark::kMicrosecond)->Iterations(50);

} // namespace
