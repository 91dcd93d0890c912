// The creatures' constructors, Labrador{...}, HermitFaery{...}, Bee{...}, Luciole{...}, Muse{...} and Sage{...},
// and the functions with which scripts move the creatures and the villagers and switch their minds off.
//
// The creatures are found by the fixed names the level gives them ("Labrador", "Luciole", "Muse", "HermitFaery",
// "Sage", "Bee_00"). A function whose creature or villager is missing reports ERROR_NULL_POINTER and gives its failure
// result: 1 for an int, and for the others the game window stops its work, as for every object function.
#include "game/script/MGBindCreatures.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/lua/HX2DLuaBind.h"
#include "game/ai/actions/MGAction.h"
#include "game/ai/actions/MGMove.h"
#include "game/ai/actions/MGNotPathMove.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGHost.h"
#include "game/core/MGPendingObjects.h"
#include "game/core/MGRandom.h"
#include "game/play/MGGame.h"
#include "game/script/MGBindCharacters.h"
#include "game/script/MGLuaConstructor.h"
#include "game/script/MGLuaGlobals.h"
#include "game/core/MGLabels.h"
#include "game/ui/MGBanquetAndEndQuestWindow.h"
#include "game/ui/MGFaeryWindow.h"
#include "game/world/MGBee.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGFirefly.h"
#include "game/world/MGHermitFaery.h"
#include "game/world/MGLabrador.h"
#include "game/world/MGMuse.h"
#include "game/world/MGSage.h"
#include "sdk/script/TLuaTable.h"

namespace {

void StopGameWindow() { MGHost::Get()->SetGameWindowError(); }

bool IsGameRunning(const char* sConstructor) {
  if (MGGame::GetInstance()) return true;
  LogWarning((str(sConstructor) + " was called with no game running; it does nothing").c_str(), __LINE__, __FILE__);
  return false;
}

// ---- Constructors ------------------------------------------------------------------------------------------------

// The actions a creature's table nests, as its description holds them for its brain; null for a creature that
// takes none.
std::list<MGAction*>* ClaimedActions(MGBeeDesc& desc) { return &desc.m_BrainDesc->m_lIntentions; }
std::list<MGAction*>* ClaimedActions(MGLabradorDesc& desc) { return &desc.m_BrainDesc->m_lIntentions; }
template <class TDesc>
std::list<MGAction*>* ClaimedActions(TDesc&) { return nullptr; }

template <class TCreature>
const MGBrain* BrainOf(const TCreature* pCreature) { return pCreature->GetBrain(); }
const MGBrain* BrainOf(const MGSage*) { return nullptr; }

// A creature being built: whatever of it exists when the build stops short goes, so that a failed constructor
// leaves nothing in the world or the registry (the brain and the actions the table nested included).
template <class TCreature, class TDesc>
struct CreatureBuild {
  std::unique_ptr<TCreature> pCreature;
  TDesc desc;

  CreatureBuild() : pCreature(new (std::nothrow) TCreature()) {}
  ~CreatureBuild() {
    if (!pCreature) return;
    // A brain that took the actions releases them with itself; otherwise they are still the description's.
    const MGBrain* pBrain = BrainOf(pCreature.get());
    const bool bBrainTookActions = pBrain && !pBrain->GetIntentions().empty();
    if (HX2DObjectManager::GetObjectByID(pCreature->GetID()) == pCreature.get()) {
      HX2DObjectManager::UnRegisterObject(pCreature->GetID());
      pCreature.release();
    } else {
      pCreature.reset();
    }
    std::list<MGAction*>* pActions = ClaimedActions(desc);
    if (pActions && !bBrainTookActions) MGReleaseClaimedActions(*pActions);
  }
  // Built: the registry has it.
  void Keep() { pCreature.release(); }
};

// Actions from the back of the pending list while there are any.
int ClaimActions(std::list<MGAction*>& lActions) {
  return ClaimPendingObjects([&](HX2DBase* pObject) {
    auto* pAction = dynamic_cast<MGAction*>(pObject);
    if (!pAction) return false;
    lActions.push_back(pAction);
    return true;
  });
}

template <class TCreature, class TDesc>
ErrorCodeID BuildCreature(TLuaTable* pTable) {
  CreatureBuild<TCreature, TDesc> build;
  HX2D_CHECK(build.pCreature != nullptr, ERROR_NULL_POINTER);
  HX2D_CALL(TCreature::LoadFromLua( pTable, &build.desc ));
  if (std::list<MGAction*>* pActions = ClaimedActions(build.desc)) ClaimActions(*pActions);
  HX2D_CALL(build.pCreature->Create( &build.desc ));
  build.Keep();
  return 0;
}

// The dog takes every pending entry; any other kind than an action is a mistake of the level: the dog is not
// built, which the report says without stopping the game.
ErrorCodeID BuildLabrador(TLuaTable* pTable, bool& bUnexpectedTypeEncountered) {
  CreatureBuild<MGLabrador, MGLabradorDesc> build;
  HX2D_CHECK(build.pCreature != nullptr, ERROR_NULL_POINTER);
  HX2D_CALL(MGLabrador::LoadFromLua( pTable, &build.desc ));
  ClaimActions(build.desc.m_BrainDesc->m_lIntentions);
  bUnexpectedTypeEncountered = !GetPendingObjects().empty();
  if (HX2D_REPORT_IF(!bUnexpectedTypeEncountered, ERROR_INIT_FAILED) != 0) return 0;
  HX2D_CALL(build.pCreature->Create( &build.desc ));
  build.Keep();
  return 0;
}

int Labrador(TLuaTable* pTable) {
  if (!IsGameRunning("Labrador")) return 0;
  bool bUnexpectedTypeEncountered = false;
  return MGFinishConstructor(BuildLabrador(pTable, bUnexpectedTypeEncountered));
}

template <class TCreature, class TDesc>
int Creature(TLuaTable* pTable) {
  return IsGameRunning("A creature's constructor") ? MGFinishConstructor(BuildCreature<TCreature, TDesc>(pTable)) : 0;
}

// The guide faery: the constructor places the faery window of the game's layout, which must be open: a game screen
// without one is told so, and nothing is built. A level played without any screen (the tools, the tests of the
// world) has no faery to place, and goes on.
ErrorCodeID BuildFaery(TLuaTable* pTable) {
  MGFaeryWindow* pWindow = MGFaeryWindow::GetInstance();
  if (!pWindow && !MGIGameWindow::Get()) {
    HX2D_WARNING("Faery: the level runs without a game screen, there is no faery to place");
    return 0;
  }
  HX2D_CHECK(pWindow != NULL, ERROR_NULL_POINTER);
  MGFaeryWindowDesc desc;
  HX2D_CALL(MGFaeryWindow::LoadFromLua( pTable, &desc ));
  HX2D_CALL(pWindow->Create( desc ));
  return 0;
}

int Faery(TLuaTable* pTable) { return MGFinishConstructor(BuildFaery(pTable)); }

// ---- Functions ---------------------------------------------------------------------------------------------------

template <class TCreature>
TCreature* FindCreature(const char* sName) {
  return dynamic_cast<TCreature*>(HX2DObjectManager::FindObject(Class::MG_PNJ, sName));
}

// An action made here that could not be handed over leaves the registry.
void ReleaseAction(MGAction* pAction) {
  if (HX2DObjectManager::GetObjectByID(pAction->GetID()) == pAction) HX2DObjectManager::UnRegisterObject(pAction->GetID());
  else delete pAction;
}

// Sends the dog to the point {x =, y =} and calls the Lua function sCallback once when it gets there.
int AIMoveLabrador(MGGame*, TLuaTable* pVector, str sCallback) {
  HX2D_CHECK(pVector != NULL, ERROR_NULL_POINTER);
  const float fY = LuaNumberToFloatKeepingNaN(pVector->GetNumber("y", 0));
  const float fX = LuaNumberToFloatKeepingNaN(pVector->GetNumber("x", 0));
  // The dog first: a walk made for nobody would stay in the registry for ever.
  MGLabrador* pLabrador = FindCreature<MGLabrador>("Labrador");
  HX2D_CHECK(pLabrador != NULL, ERROR_NULL_POINTER);
  HX2D_CHECK(std::isfinite(fX) && std::isfinite(fY), ERROR_WRONG_LUA_VALUE);
  MGMove* pMove = new MGMove();
  MGMoveDesc MoveDesc;
  MoveDesc.m_sName = HX2DObjectManager::GetAvailableName(Class::MG_MOVE);
  MoveDesc.m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_MOVE);
  MoveDesc.m_vDestination = TVec2(fX, fY);
  if (HX2D_REPORT(pMove->Create( &MoveDesc )) != 0) {
    ReleaseAction(pMove);
    return 1;
  }
  pLabrador->GetBrain()->LetGoOfTargets();
  HX2D_CALL(pLabrador->GetBrain()->SetIntention( pMove ));
  pLabrador->GetBrain()->SetCallbackEndMove(sCallback);
  return 0;
}

int FireflyFollow(MGGame*, str sName) {
  MGFirefly* pFirefly = FindCreature<MGFirefly>("Luciole");
  HX2D_CHECK(pFirefly != NULL, ERROR_NULL_POINTER);
  HX2D_CALL(pFirefly->Follow( sName ));
  return 0;
}

str GetFireflyFollow(MGGame*) {
  const MGFirefly* pFirefly = FindCreature<MGFirefly>("Luciole");
  if (HX2D_REPORT_IF(pFirefly != NULL, ERROR_NULL_POINTER) != 0) {
    StopGameWindow();
    return str();
  }
  return pFirefly->GetFollowedObjectName();
}

// Only the muse, the hermit faery and the sage talk; any other name does nothing.
void StartTalking(MGGame*, str sWho, float fDuration) {
  if (sWho != "Muse" && sWho != "HermitFaery" && sWho != "Sage") return;
  MGTalkingCreature* pTalker = FindCreature<MGTalkingCreature>(sWho.c_str());
  if (HX2D_REPORT_IF(pTalker != NULL, ERROR_NULL_POINTER) != 0) return StopGameWindow();
  pTalker->StartTalking(fDuration);
}

// The queen bee flies straight to (x, y), dropping whatever she was doing.
int MoveQueenBee(MGGame*, float fX, float fY) {
  MGBee* pBee = FindCreature<MGBee>("Bee_00");
  HX2D_CHECK(pBee != NULL, ERROR_NULL_POINTER);
  HX2D_CHECK(std::isfinite(fX) && std::isfinite(fY), ERROR_WRONG_LUA_VALUE);
  MGNotPathMove* pMove = new MGNotPathMove();
  MGNotPathMoveDesc MoveDesc;
  MoveDesc.m_sName = HX2DObjectManager::GetAvailableName(Class::MG_NOT_PATH_MOVE);
  MoveDesc.m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_NOT_PATH_MOVE);
  MoveDesc.m_vDestination = TVec2(fX, fY);
  if (HX2D_REPORT(pMove->Create( &MoveDesc )) != 0) {
    ReleaseAction(pMove);
    return 1;
  }
  HX2D_CALL(pBee->GetBrain()->SetIntention( pMove ));
  return 0;
}

void DisableAIForLabrador(MGGame*, bool bDisable) {
  MGLabrador* pLabrador = MGLabrador::Find();
  if (!pLabrador) return;
  MGBrain* pBrain = pLabrador->GetBrain();
  if (HX2D_REPORT(pBrain->DisableThink( bDisable )) != 0) StopGameWindow();
}

// ---- The villagers -----------------------------------------------------------------------------------------------

MGCharacter* FindCharacter(const str& sName) {
  return dynamic_cast<MGCharacter*>(HX2DObjectManager::FindObject(Class::MG_CHARACTER, sName));
}

// The villager walks the paths to (x, y); the table names the Lua functions its walk calls as it starts, resumes
// after a load, is cancelled and ends.
void SetPositionToMove(MGGame*, str sCharacter, float fX, float fY, TLuaTable* pCallbacks) {
  if (HX2D_REPORT_IF(pCallbacks != NULL, ERROR_NULL_POINTER) != 0) return StopGameWindow();
  HX2DObject* pChar = HX2DObjectManager::GetObjectByName(sCharacter);
  if (HX2D_REPORT_IF(pChar != NULL, ERROR_NULL_POINTER) != 0) return StopGameWindow();
  MGCharacter* pCharacter = dynamic_cast<MGCharacter*>(pChar);
  if (HX2D_REPORT_IF(pCharacter != NULL, ERROR_WRONG_TYPE) != 0) return StopGameWindow();
  const str sBegin = pCallbacks->GetString("scallbackbegin", "");
  const str sRetrieve = pCallbacks->GetString("scallbackretrieve", "");
  const str sCancel = pCallbacks->GetString("scallbackcancel", "");
  const str sEnd = pCallbacks->GetString("scallbackend", "");
  if (HX2D_REPORT(pCharacter->MoveToPosition( TVec2( fX, fY ), sBegin, sRetrieve, sCancel, sEnd )) != 0)
    StopGameWindow();
}

std::list<MGCharacter*> Villagers() {
  std::list<MGCharacter*> lCharacters;
  MGGame::GetObjectsOfClass(Class::MG_CHARACTER, lCharacters);
  return lCharacters;
}

str GetLastCharacterName(MGGame*) {
  const std::list<MGCharacter*> lCharacters = Villagers();
  if (HX2D_REPORT_IF(!lCharacters.empty(), ERROR_NULL_POINTER) != 0) {
    StopGameWindow();
    return str();
  }
  return lCharacters.back()->GetName();
}

unsigned GetNumberOfCharacter(MGGame*) { return static_cast<unsigned>(Villagers().size()); }

// Each kind's favourite competence, which a recruit of the kind starts at level 1.
struct RecruitKind {
  int iKind;
  const char* sType;
  const char* sFavourite;
};
const RecruitKind kRecruitKinds[] = {
    {3, "dryade", "nature"}, {2, "pixie", "music"}, {1, "gnome", "knowledge"}, {0, "farfadet", "exploration"}};

// The village greets its newcomer: the banquet window tells the recruit's name.
void AnnounceRecruit(const MGCharacter& recruit) {
  MGBanquetAndEndQuestWindow* pBanquet = MGBanquetAndEndQuestWindow::GetInstance();
  if (!pBanquet) return;
  str sText = MGLabels::Get("end_banquet_text", "");
  const str sName = MGLabels::Get(recruit.GetName(), "");
  const size_t uAt = sText.find('X');
  if (uAt != str::npos) sText.replace(uAt, 1, sName);
  HX2D_REPORT(pBanquet->DisplayText( sText ));
}

// A new villager of the kind the village has fewest of (drawn among the equal ones), from the description the
// script gives, its favourite competence at level 1.
void RecruitNewCharacter(MGGame*, TLuaTable* pDescription) {
  if (HX2D_REPORT_IF(pDescription != NULL, ERROR_NULL_POINTER) != 0) return StopGameWindow();
  std::vector<std::pair<const RecruitKind*, int>> vCounts;
  for (const RecruitKind& kind : kRecruitKinds) vCounts.emplace_back(&kind, 0);
  for (const MGCharacter* pCharacter : Villagers())
    for (auto& count : vCounts)
      if (count.first->iKind == pCharacter->GetKindIndex()) ++count.second;
  std::stable_sort(vCounts.begin(), vCounts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  int iCandidates = 0;
  while (iCandidates < static_cast<int>(vCounts.size()) && vCounts[iCandidates].second == vCounts.front().second)
    ++iCandidates;
  const RecruitKind* pKind = vCounts[MGRandom::Index(iCandidates)].first;

  std::unique_ptr<TLuaTable> pMetiers(pDescription->GetTable("metiers"));
  std::unique_ptr<TLuaTable> pFavourite(pMetiers ? pMetiers->GetTable(pKind->sFavourite) : nullptr);
  if (HX2D_REPORT_IF(pMetiers != NULL && pFavourite != NULL, ERROR_NULL_POINTER) != 0) return StopGameWindow();
  pFavourite->Assign("level", 1);
  pMetiers->Assign(pKind->sFavourite, pFavourite.get());
  pDescription->Assign("metiers", pMetiers.get());
  pDescription->Assign("type", pKind->sType);
  // A refused villager is reported by the constructor: no newcomer, no flourish, no greeting.
  const MGCharacter* pRecruit = MGConstructCharacter(pDescription);
  if (!pRecruit) return;
  if (MGIBottomHUD* pHUD = MGIBottomHUD::Get())
    HX2D_REPORT(pHUD->PlayInterfaceFXOnWindow( "icon_population", "fx/fx_update_hud_big.lua", "" ));
  AnnounceRecruit(*pRecruit);
}

// The brains of a class, in id order: each may think again (or not); the first failure is reported and ends the
// walk.
bool DisableBrainsOfClass(ClassID brainClass, bool bDisable) {
  std::vector<HX2DObject*> vBrains;
  HX2DObjectManager::GetObjectList(brainClass, vBrains);
  for (HX2DObject* pObject : vBrains) {
    MGBrain* pBrain = dynamic_cast<MGBrain*>(pObject);
    if (pBrain && HX2D_REPORT(pBrain->DisableThink( bDisable )) != 0) return false;
  }
  return true;
}

void DisableAIForCharacter(MGGame*, str sName, bool bDisable) {
  MGCharacter* pObject = FindCharacter(sName);
  if (HX2D_REPORT_IF(pObject != NULL, ERROR_NULL_POINTER) != 0) return StopGameWindow();
  MGBrain* pBrain = pObject->GetBrain();
  if (HX2D_REPORT_IF(pBrain != NULL, ERROR_NULL_POINTER) != 0) return StopGameWindow();
  if (HX2D_REPORT(pBrain->DisableThink( bDisable )) != 0) StopGameWindow();
}

void DisableAIForAllCharacters(MGGame*, bool bDisable) {
  for (MGCharacter* pCharacter : Villagers()) {
    MGBrain* pBrain = pCharacter->GetBrain();
    if (pBrain && HX2D_REPORT(pBrain->DisableThink( bDisable )) != 0) return StopGameWindow();
  }
}

// The villagers, then the spirits.
void DisableAIForAll(MGGame* pGame, bool bDisable) {
  DisableAIForAllCharacters(pGame, bDisable);
  if (!DisableBrainsOfClass(Class::MG_SPIRIT_BRAIN, bDisable)) StopGameWindow();
}

// In this order, each with its subject: Labrador, Faery (the faery window's), HermitFaery, Bee, Luciole, Muse,
// Sage among the constructors; then, among the creature and AI functions, SetPositionToMove, AIMoveLabrador,
// FireflyFollow, GetFireflyFollow, StartTalking, MoveQueenBee, GetLastCharacterName, GetNumberOfCharacter,
// RecruitNewCharacter, DisableAIForCharacter, (DisableAIForAllSpirits: spirits), DisableAIForAllCharacters,
// DisableAIForAll, DisableAIForLabrador.
const MGLuaGlobal<> kGlobals[] = {
    {"Labrador", MGLuaFunction<&Labrador>},
    {"Faery", MGLuaFunction<&Faery>},
    {"HermitFaery", MGLuaFunction<&Creature<MGHermitFaery, MGHermitFaeryDesc>>},
    {"Bee", MGLuaFunction<&Creature<MGBee, MGBeeDesc>>},
    {"Luciole", MGLuaFunction<&Creature<MGFirefly, MGFireflyDesc>>},
    {"Muse", MGLuaFunction<&Creature<MGMuse, MGMuseDesc>>},
    {"Sage", MGLuaFunction<&Creature<MGSage, MGSageDesc>>},
    {"SetPositionToMove", MGLuaInstanceMethod<&SetPositionToMove>},
    {"AIMoveLabrador", MGLuaInstanceMethod<&AIMoveLabrador>},
    {"FireflyFollow", MGLuaInstanceMethod<&FireflyFollow>},
    {"GetFireflyFollow", MGLuaInstanceMethod<&GetFireflyFollow>},
    {"StartTalking", MGLuaInstanceMethod<&StartTalking>},
    {"MoveQueenBee", MGLuaInstanceMethod<&MoveQueenBee>},
    {"GetLastCharacterName", MGLuaInstanceMethod<&GetLastCharacterName>},
    {"GetNumberOfCharacter", MGLuaInstanceMethod<&GetNumberOfCharacter>},
    {"RecruitNewCharacter", MGLuaInstanceMethod<&RecruitNewCharacter>},
    {"DisableAIForCharacter", MGLuaInstanceMethod<&DisableAIForCharacter>},
    {"DisableAIForAllCharacters", MGLuaInstanceMethod<&DisableAIForAllCharacters>},
    {"DisableAIForAll", MGLuaInstanceMethod<&DisableAIForAll>},
    {"DisableAIForLabrador", MGLuaInstanceMethod<&DisableAIForLabrador>},
};

} // namespace

ErrorCodeID MGRegisterCreatureGlobals(lua_State* L) { return MGRegisterGlobals(L, kGlobals); }
