// The tutorial's steps and the tips: their constructors, the steps' functions, and their save records.
#include "game/script/MGBindTutorial.h"

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/core/MGHost.h"
#include "game/play/MGGame.h"
#include "game/quests/MGTip.h"
#include "game/quests/MGTutorial.h"
#include "game/quests/MGTutorialCallback.h"
#include "game/script/MGLuaConstructor.h"
#include "game/script/MGLuaGlobals.h"
#include "sdk/script/TLuaTable.h"

namespace {

template <ErrorCodeID (*pfnBuild)(TLuaTable*)>
int Construct(TLuaTable* pTable) {
  if (!MGGame::GetInstance()) {
    HX2D_WARNING("A tutorial or tip constructor was called with no game running; it does nothing");
    return 0;
  }
  return MGFinishConstructor(pfnBuild(pTable));
}

ErrorCodeID BuildTutorialCallback(TLuaTable* pTable) {
  return MGBuildNamedObject<MGTutorialCallback, MGTutorialCallbackDesc>(pTable, Class::MG_TUTORIAL_CALLBACK, false,
                                                                        &MGTutorialCallback::LoadFromLua);
}

ErrorCodeID BuildTip(TLuaTable* pTable) {
  return MGBuildNamedObject<MGTip, MGTipDesc>(pTable, Class::MG_TIP, false, &MGTip::LoadFromLua);
}

const MGLuaGlobal<> kConstructors[] = {
    {"TutorialCallback", MGLuaFunction<&Construct<&BuildTutorialCallback>>},
    {"Tip", MGLuaFunction<&Construct<&BuildTip>>},
};

// The tutorial's steps, asked of the tutorial the game holds. A game without one has no step to show: the call
// does nothing and reports nothing.
int DisplayTutorialCallback(MGGame* pGame, str sName, str sArgument) {
  MGITutorial* pTutorial = pGame->GetTutorial();
  return pTutorial ? static_cast<int>(pTutorial->DisplayTutorialCallback(sName, sArgument)) : 0;
}

// The step of that name; a name of no step is ERROR_NULL_POINTER.
ErrorCodeID FindStep(const str& sName, MGTutorialCallback*& pCallback) {
  pCallback = MGTutorial::FindStep(sName);
  HX2D_CHECK(pCallback != NULL, ERROR_NULL_POINTER);
  return 0;
}

int TutorialCallbackSetDone(MGGame*, str sName, bool bDone) {
  MGTutorialCallback* pCallback = nullptr;
  HX2D_CALL(FindStep( sName, pCallback ));
  pCallback->SetDone(bDone);
  return 0;
}

// A name of no step is reported and stops the game window's work, and the answer is false.
bool TutorialCallbackIsDone(MGGame*, str sName) {
  MGTutorialCallback* pCallback = nullptr;
  if (HX2D_REPORT(FindStep(sName, pCallback)) != 0) {
    MGHost::Get()->SetGameWindowError();
    return false;
  }
  return pCallback->IsDone();
}

void CompleteAllLinearTutorialCallbacks(MGGame*) { MGTutorial::CompleteAllLinearSteps(); }

const MGLuaGlobal<> kGlobals[] = {
    {"DisplayTutorialCallback", MGLuaInstanceMethod<&DisplayTutorialCallback>},
    {"CompleteAllLinearTutorialCallbacks", MGLuaInstanceMethod<&CompleteAllLinearTutorialCallbacks>},
    {"TutorialCallbackIsDone", MGLuaInstanceMethod<&TutorialCallbackIsDone>},
    {"TutorialCallbackSetDone", MGLuaInstanceMethod<&TutorialCallbackSetDone>},
};

} // namespace

ErrorCodeID MGRegisterTutorialConstructors(lua_State* L) { return MGRegisterGlobals(L, kConstructors); }

ErrorCodeID MGRegisterTutorialGlobals(lua_State* L) { return MGRegisterGlobals(L, kGlobals); }

int MGTutorialCallbackFromSave(MGGame*, TLuaTable* pTable) {
  auto* pStep = dynamic_cast<MGTutorialCallback*>(
      MGFindSavedObjectOrSkip(pTable, Class::MG_TUTORIAL_CALLBACK, "TutorialCallback"));
  if (pStep != NULL) pStep->ApplySavedState(pTable);
  return 0;
}

int MGTipFromSave(MGGame*, TLuaTable* pTable) {
  if (auto* pTip = dynamic_cast<MGTip*>(MGFindSavedObjectOrSkip(pTable, Class::MG_TIP, "Tip"))) pTip->ApplySavedState(pTable);
  return 0;
}
