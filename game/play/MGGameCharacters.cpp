// The village as the scripts steer it: the villagers' moral and hunger, the population, and selecting and
// showing an object or a villager.
#include <algorithm>
#include <cmath>
#include <list>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/core/MGAnimatedCursor.h"
#include "game/core/MGHost.h"
#include "game/core/MGTuning.h"
#include "game/play/MGGame.h"
#include "game/world/MGAnimal.h"
#include "game/world/MGBackground.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGObjectNames.h"
#include "sdk/core/TPlatform.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/script/TScript.h"
#include "sdk/ui/TWindowManager.h"

namespace {

// Applies script and player requests to villagers and to the game's selection. Mood and hunger
// changes read the current value, adjust it and write it back, either for one villager found by
// name or for a list gathered afresh on each call. The selection lives in m_pSelectedSprite and
// goes together with a picked mark on the object, so the code that moves one moves the other.
// Category and neighbour browsing both centre the view on the villager they choose before
// selecting it.
std::list<MGCharacter*> AllCharacters() {
  std::list<MGCharacter*> lCharacters;
  MGGame::GetObjectsOfClass(Class::MG_CHARACTER, lCharacters);
  return lCharacters;
}

// Silent when there is none: the caller reports the missing villager once.
MGCharacter* FindCharacter(const str& sName) {
  return dynamic_cast<MGCharacter*>(HX2DObjectManager::FindObject(Class::MG_CHARACTER, sName));
}

// Without a background there is no view to move, and the call does nothing.
void ShowViewPoint(const TVec2& vPoint) {
  if (MGBackground* pBackground = MGBackground::GetInstance()) pBackground->SetViewPoint(vPoint.x, vPoint.y);
}

} // namespace

// A negative amount lowers the moral. No limit is applied here before the sum goes to SetMoral.
void MGGame::GainCharacterMoral(float fAmount) {
  for (MGCharacter* pCharacter : AllCharacters()) pCharacter->SetMoral(pCharacter->GetMoral() + fAmount);
}

void MGGame::SetCharacterMoral(float fMoral) {
  for (MGCharacter* pCharacter : AllCharacters()) pCharacter->SetMoral(fMoral);
}

// An unknown name returns an error and changes no villager.
ErrorCodeID MGGame::GainOneCharacterMoral(str sName, float fAmount) {
  MGCharacter* pChar = FindCharacter(sName);
  HX2D_CHECK(pChar != NULL, ERROR_NULL_POINTER);
  pChar->SetMoral(pChar->GetMoral() + fAmount);
  return 0;
}

ErrorCodeID MGGame::GainOneCharacterHunger(str sName, float fAmount) {
  MGCharacter* pChar = FindCharacter(sName);
  HX2D_CHECK(pChar != NULL, ERROR_NULL_POINTER);
  pChar->SetHunger(pChar->GetHunger() + fAmount);
  return 0;
}

unsigned int MGGame::GetPopulation() const {
  return static_cast<unsigned int>(HX2DObjectManager::GetNameCount(Class::MG_CHARACTER));
}

// The old selection is dropped before the lookup, so a missing or unsuitable object leaves nothing
// selected.
ErrorCodeID MGGame::Select(str sName) {
  UnselectCurrent();
  HX2DObject* pObject = HX2DObjectManager::GetObjectByName(ResolveObjectName(sName));
  HX2D_CHECK(pObject != NULL, ERROR_KEY_MISSING);
  HX2DIPickable* pPickableObject = dynamic_cast<HX2DIPickable*>(pObject);
  auto* pRenderable = dynamic_cast<HX2DRenderableObject*>(pObject);
  // Both casts must succeed: the picked mark needs the pickable side, while m_pSelectedSprite
  // holds the renderable one.
  HX2D_CHECK(pPickableObject != NULL && pRenderable != NULL, ERROR_WRONG_TYPE);
  MGPointerInput::SetPicked(pPickableObject, true);
  m_pSelectedSprite = pRenderable;
  return 0;
}

// The object is put down before its picked mark goes, and the pointer is cleared last. With
// nothing selected this does nothing, so callers need not test first.
void MGGame::UnselectCurrent() {
  if (!m_pSelectedSprite) return;
  HX2DRenderableObject* pSelected = m_pSelectedSprite;
  m_PointerInput.PutDownInPlace(pSelected);
  MGPointerInput::SetPicked(dynamic_cast<HX2DIPickable*>(pSelected), false);
  m_pSelectedSprite = nullptr;
}

bool MGGame::ViewObject(str sName, bool bUnselect) {
  HX2DObject* pObject = HX2DObjectManager::GetObjectByName(ResolveObjectName(sName));
  auto* pRenderableObject = dynamic_cast<HX2DRenderableObject*>(pObject);
  // The cast of a null object is null too, so the missing object is tested first and only that
  // error is reported.
  if (HX2D_REPORT_IF(pObject != NULL, ERROR_KEY_MISSING) != 0 ||
      HX2D_REPORT_IF(pRenderableObject != NULL, ERROR_WRONG_TYPE) != 0) {
    MGHost::Get()->SetGameWindowError();
    return false;
  }
  // Done only once the target is known to be valid: a failed call keeps the current selection,
  // unlike Select.
  if (bUnselect) UnselectCurrent();
  ShowViewPoint(pRenderableObject->GetPosition());
  return true;
}

bool MGGame::ViewPoint(float fX, float fY) {
  // A point that is not a number would move the view nowhere sensible; the background refuses it.
  ShowViewPoint(TVec2(fX, fY));
  return true;
}

void MGGame::SetCursorAnimation(str sName) { MGAnimatedCursor::ShowAnimation(sName); }

void MGGame::SwitchCharacter(str sCategory) {
  float fLow = 0.f;
  float fHigh = 0.f;
  if (sCategory == "pop_heureux") {
    fLow = m_pTuning->GetMinimumMoralAsVeryHappy();
    // The upper bound is excluded below, so 101 lets a moral of exactly 100 count here.
    fHigh = 101.f;
  } else if (sCategory == "pop_normal") {
    fLow = m_pTuning->GetMinimumMoralAsHappy();
    fHigh = m_pTuning->GetMinimumMoralAsVeryHappy();
  } else if (sCategory == "pop_triste") {
    fLow = 0.f;
    fHigh = m_pTuning->GetMinimumMoralAsHappy();
  } else {
    HX2DReport(ERROR_WRONG_LUA_PARAMETERS, "the category is none of pop_heureux, pop_normal, pop_triste", __LINE__,
               __FILE__);
    return;
  }

  std::list<MGCharacter*> lInClass;
  for (MGCharacter* pCharacter : AllCharacters()) {
    MGPointerInput::SetPicked(pCharacter, false);
    // The lower bound is included and the upper is not, so neighbouring categories never share a
    // villager: with thresholds 40 and 70, a moral of 70 is in pop_heureux and 69 in pop_normal.
    if (pCharacter->GetMoral() >= fLow && pCharacter->GetMoral() < fHigh) lInClass.push_back(pCharacter);
  }
  if (lInClass.empty()) return;

  auto itLast = std::find(lInClass.begin(), lInClass.end(), m_pLastSwitchedCharacter);
  // With A, B, C in the category, B leads to C and C wraps to A. A last villager no longer in the
  // category restarts at A; its old pointer is only compared, not followed.
  auto itNext = itLast == lInClass.end() ? lInClass.begin() : std::next(itLast);
  if (itNext == lInClass.end()) itNext = lInClass.begin();
  m_pLastSwitchedCharacter = *itNext;

  ShowViewPoint(m_pLastSwitchedCharacter->GetPosition());
  HX2D_REPORT(Select(m_pLastSwitchedCharacter->GetName()));
}

namespace {

// The villager after (bForward) or before the selected one, going round; with none selected, the first or the
// last; null when there is no villager.
MGCharacter* NeighbourOfSelection(HX2DRenderableObject* pSelected, bool bForward) {
  std::list<MGCharacter*> lCharacters = AllCharacters();
  if (lCharacters.empty()) return nullptr;
  // Reversing lets one forward walk serve both directions: from B in A, B, C, the reversed C, B, A
  // gives A.
  if (!bForward) lCharacters.reverse();
  auto* pCurrent = dynamic_cast<MGCharacter*>(pSelected);
  auto it = pCurrent ? std::find(lCharacters.begin(), lCharacters.end(), pCurrent) : lCharacters.end();
  if (it == lCharacters.end()) return lCharacters.front();
  // The caller replaces the selection without UnselectCurrent, so the old villager's mark is
  // removed here. A lone villager wraps to itself and is marked again by the caller.
  MGPointerInput::SetPicked(pCurrent, false);
  ++it;
  return it == lCharacters.end() ? lCharacters.front() : *it;
}

} // namespace

void MGGame::NextCharacter() { SelectNeighbourCharacter(true); }

void MGGame::PreviousCharacter() { SelectNeighbourCharacter(false); }

void MGGame::SelectNeighbourCharacter(bool bForward) {
  MGCharacter* pCharacter = NeighbourOfSelection(m_pSelectedSprite, bForward);
  if (!pCharacter) return;
  ShowViewPoint(pCharacter->GetPosition());
  // A failing OnPick is reported but does not stop the villager from becoming the selection.
  HX2D_REPORT(pCharacter->OnPick(pCharacter->GetPosition()));
  MGPointerInput::SetPicked(pCharacter, true);
  m_pSelectedSprite = pCharacter;
}
