/*
 * Runs one piece of quest work, from its Lua table to the villagers who do it. Create takes over
 * the template actions, refuses kinds that cannot be copied and fixes the position; PostCreate
 * then finds the source that the start test needs. For a source, ChooseJobFor asks CanStart of the
 * candidate elements, and StartJob turns the choice into work. Users and standby villagers are
 * counted together, against a maximum in IsFull and a minimum in CanWork. The banquet names and
 * the tutorial percent are shared by all elements and come from Lua globals.
 */
#include "game/quests/MGQuestElement.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/lua/HX2DLuaCaller.h"
#include "engine/render/HX2DRenderableObject.h"
#include "engine/tools/HX2DTimer.h"
#include "game/ai/actions/MGAction.h"
#include "game/ai/actions/MGDance.h"
#include "game/ai/actions/MGDeposit.h"
#include "game/ai/actions/MGDepositObject.h"
#include "game/ai/actions/MGEat.h"
#include "game/ai/actions/MGGather.h"
#include "game/ai/actions/MGMove.h"
#include "game/ai/actions/MGTimedWork.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGGameScript.h"
#include "game/core/MGHost.h"
#include "game/core/MGLabels.h"
#include "game/core/MGSettings.h"
#include "game/core/MGTuning.h"
#include "game/quests/MGCheck.h"
#include "game/quests/MGQuest.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGCollectionObject.h"
#include "game/world/MGFoodStock.h"
#include "game/world/MGFoodStocks.h"
#include "game/world/MGObjectNames.h"
#include "game/world/MGSource.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/script/TScript.h"

// Empty, or zero for the percent, means not read yet. ReadSharedValues fills only values in that
// state and ResetSharedValues brings them back to it, so a changed Lua global is seen after a
// reset and not before.
str MGQuestElement::m_sBanquetPlay;
str MGQuestElement::m_sBanquetBrew;
str MGQuestElement::m_sBanquetCook;
str MGQuestElement::m_sBanquetDance;
int MGQuestElement::m_iTutoPercent = 0;

namespace {

typedef MGQuestElementData D;

// The element's keys in the order the constructor reads them ("object_to_see", "see_x" and "see_y" stand between
// is_interruptible and percentage; the description holds them). The Lua default of stay_where_dropped is true
// while the description's own is false.
const HX2DField<MGQuestElementData> kQuestElementFields[] = {
    {"must_be_seen_to_be_completed", &D::m_bMustBeSeenToBeCompleted, true},
    {"has_begun", &D::m_bHasBegun, false},
    {"currently_in_tome", &D::m_bCurrentlyInTome, false},
    {"loop", &D::m_bLoop, false},
    {"interaction", &D::m_sInteraction, ""},
    {"stock", &D::m_sStockName, ""},
    {"zone", &D::m_sZone, ""},
    {"action_description", &D::m_sActionDescription, ""},
    {"gain_food", &D::m_iGainFood, 0},
    {"gain_feerie", &D::m_iGainFaerie, 0},
    {"callback_first_time", &D::m_sOnlyFirstTimeCallback, ""},
    {"callback_begin", &D::m_sBeginCallback, ""},
    {"callback_cancel", &D::m_sCancelCallback, ""},
    {"callback_update", &D::m_sUpdateCallback, ""},
    {"callback_end", &D::m_sEndCallback, ""},
    {"condition_end", &D::m_sEndCondition, ""},
    {"condition_begin", &D::m_sBeginCondition, ""},
    {"callback_firstclic", &D::m_sFirstClicCallback, ""},
    {"callback_getprogress", &D::m_sGetProgressCallback, ""},
    {"description_done", &D::m_sDescriptionDone, ""},
    {"max_users", &D::m_iMaxUsers, 1},
    {"cursor", &D::m_sCursor, ""},
    {"stay_where_dropped", &D::m_bStayWhereDropped, true},
    {"include_in_labrador_intentions", &D::m_bIncludeInLabradorIntentions, true},
    {"must_be_set_completed", &D::m_bMustBeSetCompleted, true},
    {"must_notify_all_users", &D::m_bMustNotifyAllUsers, false},
    {"is_interruptible", &D::m_bIsInterruptible, true},
    {"percentage", &D::m_bPercentage, true},
    {"training", &D::m_bTraining, false},
    {"collection", &D::m_bCollection, false},
    {"emoticone", &D::m_sEmoticon, ""},
    {"min_users", &D::m_iNumberCharacterNeeded, 1},
    {"workbegin_condition", &D::m_sWorkBeginCondition, ""},
    {"activated", &D::m_bActivated, true},
};

// Stands for no point given. LoadFromLua and CheckDescription spell out the same coordinates, so
// the three places must change together.
const TVec2 kNoSeePoint(-10000.f, -10000.f);

// A Lua global number, 0 when it is unset or not a finite number.
double GlobalNumber(const char* pName) {
  // No game script gives 0 as well, so a caller cannot tell an unset global from one that holds 0.
  TScript* pScript = GameScript();
  const double d = pScript ? pScript->GetGlobalNumber(pName, 0.0) : 0.0;
  return std::isfinite(d) ? d : 0.0;
}

void SetGameWindowError() {
  if (MGHost::Get()) MGHost::Get()->SetGameWindowError();
}

// The emoticon suffix and the text word of the four competences (1 to 4); "" for any other value.
const char* CompetenceSuffix(int eCompetence) {
  switch (eCompetence) {
    case 1: return "_nature";
    case 2: return "_exploration";
    case 3: return "_savoir";
    case 4: return "_musique";
    default: return "";
  }
}
str CompetenceWord(int eCompetence) {
  // Drops the leading underscore: 1 gives "_nature", then "nature". The empty suffix has to be
  // caught first, because substr(1) on an empty string throws.
  const str sSuffix = CompetenceSuffix(eCompetence);
  return sSuffix.empty() ? sSuffix : sSuffix.substr(1);
}

// sText with its first occurrence of sFrom, searched from iFrom, replaced; iFrom moves past the replacement.
void ReplaceNext(str& sText, const str& sFrom, const str& sTo, size_t& iFrom) {
  const size_t i = sText.find(sFrom, iFrom);
  // Nothing found leaves both the text and iFrom as they were.
  if (i == str::npos) return;
  sText.replace(i, sFrom.size(), sTo);
  iFrom = i + sTo.size();
}

// What a competence check that fails asks for: "level_job_required" (or "level_tome_required" for the tome) with its
// first " X " the level and the next the competence in the player's language ("xp_" or "tome_" + its word), as the
// bottom bar and the hover text both say it.
str RequirementText(const MGCheck& check, bool bTome) {
  str sText = MGLabels::Get(bTome ? "level_tome_required" : "level_job_required", "");
  const str sWord = MGLabels::Get((bTome ? "tome_" : "xp_") + CompetenceWord(check.GetCompetence()), "");
  // iFrom carries over from one replacement to the next, so the level fills the first gap and the
  // word the second: with level 3, "needs X in X now" becomes "needs 3 in X now" and then takes
  // the competence word. The blanks belong to the match, so a second gap directly after the first
  // would not be found: its leading blank has already been passed.
  size_t iFrom = 0;
  ReplaceNext(sText, " X ", lw::Format(" %d ", check.GetLevel()), iFrom);
  ReplaceNext(sText, " X ", " " + sWord + " ", iFrom);
  return sText;
}

// The banquet's food label with its "X" replaced by the food the next banquet needs.
str BanquetFoodText(const char* sLabel) {
  str sText = MGLabels::Get(sLabel, "");
  const MGFoodStocks* pFoodStocks = MGFoodStocks::GetInstance();
  size_t iFrom = 0;
  ReplaceNext(sText, "X", lw::Format("%d", pFoodStocks ? pFoodStocks->GetBanquetNeededFood() : 0), iFrom);
  return sText;
}

// The element named sName; null after reporting ERROR_KEY_MISSING "itQuest != mQuests.end()" (and the game window's
// error flag) when there is none.
MGQuestElement* FindPrerequisite(const HX2DObjectManager::NameMap& mQuests, const str& sName) {
  auto itQuest = mQuests.find(sName);
  if (HX2D_REPORT_IF(itQuest != mQuests.end(), ERROR_KEY_MISSING) != 0) {
    SetGameWindowError();
    return nullptr;
  }
  // A registered object of another class gives null too, but without a report.
  return dynamic_cast<MGQuestElement*>(itQuest->second);
}

// How a template action of each kind is copied for one user.
struct CopyKind {
  ActionType eType;
  ClassID classID;
  MGAction* (*pfnCopy)(std::list<MGAction*>::const_iterator itEachAction, ClassID classID);
};

// Builds the copy from the template's own description, then replaces id and name with free ones so
// that the copy does not carry the template's. TDesc must be the description class that goes with
// TAction, which is why the pair stands together in kCopyKinds. The unique_ptr frees the new
// action when a step fails; on success the caller receives it.
template <class TAction, class TDesc>
MGAction* CopyAs(std::list<MGAction*>::const_iterator itEachAction, ClassID classID) {
  std::unique_ptr<TAction> pAction(new (std::nothrow) TAction());
  // On the stack: a copy is made at every cycle of every job.
  TDesc desc;
  TDesc* pActionDesc = &desc;
  HX2D_CHECK_OR(pAction != nullptr, ERROR_NULL_POINTER, nullptr);
  HX2D_CALL_OR((*itEachAction)->Description( pActionDesc ), nullptr);
  pActionDesc->m_ObjectID = HX2DObjectManager::GetAvailableID(classID);
  pActionDesc->m_sName = HX2DObjectManager::GetAvailableName(classID);
  HX2D_CALL_OR(pAction->Create( pActionDesc ), nullptr);
  return pAction.release();
}

// Create refuses an element with an action whose kind has no row here, so a new kind of action
// needs its row before a quest element can use it.
const CopyKind kCopyKinds[] = {
    {ActionType::GATHER, Class::MG_GATHER, &CopyAs<MGGather, MGGatherDesc>},
    {ActionType::MOVE, Class::MG_MOVE, &CopyAs<MGMove, MGMoveDesc>},
    {ActionType::DEPOSIT, Class::MG_DEPOSITE, &CopyAs<MGDeposit, MGDepositDesc>},
    {ActionType::FIX, Class::MG_FIX, &CopyAs<MGFix, MGFixDesc>},
    {ActionType::DANCE, Class::MG_DANCE, &CopyAs<MGDance, MGDanceDesc>},
    {ActionType::EAT, Class::MG_EAT, &CopyAs<MGEat, MGEatDesc>},
    {ActionType::INSPECT, Class::MG_INSPECT, &CopyAs<MGInspect, MGInspectDesc>},
    {ActionType::DEPOSIT_OBJECT, Class::MG_DEPOSIT_OBJECT, &CopyAs<MGDepositObject, MGDepositObjectDesc>},
    {ActionType::MUSIC, Class::MG_MUSIC, &CopyAs<MGMusic, MGMusicDesc>},
    {ActionType::SOW, Class::MG_SOW, &CopyAs<MGSow, MGSowDesc>},
    {ActionType::CLEAN, Class::MG_CLEAN, &CopyAs<MGClean, MGCleanDesc>},
    {ActionType::SWEEP, Class::MG_SWEEP, &CopyAs<MGSweep, MGSweepDesc>},
};

// Null marks a kind that cannot be copied; Create and CopyActions both test for it.
const CopyKind* FindCopyKind(ActionType eType) {
  for (const CopyKind& kind : kCopyKinds) {
    if (kind.eType == eType) return &kind;
  }
  return nullptr;
}

// The world position of the object named sName (an alias first resolved): ERROR_NULL_POINTER, as the element reports
// it, when there is none or it is not drawn in the world.
ErrorCodeID FindSeenPosition(const str& sName, TVec2& vOut) {
  HX2DObject* pObject = HX2DObjectManager::GetObjectByName(ResolveObjectName(sName));
  HX2D_CHECK(pObject != NULL, ERROR_NULL_POINTER);
  HX2DRenderableObject* pRObject = dynamic_cast<HX2DRenderableObject*>(pObject);
  HX2D_CHECK(pRObject != NULL, ERROR_NULL_POINTER);
  // vOut is written on success only, so a failed lookup leaves the caller's position alone.
  vOut = pRObject->GetPosition();
  return 0;
}

} // namespace

MGQuestElementDesc::MGQuestElementDesc() = default;
MGQuestElementDesc::~MGQuestElementDesc() = default;

MGQuestElement::MGQuestElement() {
  // Work must run this long before the first percent shows.
  const float fFirstPercent = static_cast<float>(GlobalNumber("G_time_to_first_percent"));
  m_pFirstPercentTimer = new HX2DTimer();
  m_pFirstPercentTimer->Restart(fFirstPercent, "");
  // Held until NewStart first runs on an element that shows a percentage.
  m_pFirstPercentTimer->SetPaused(true);
}

// The template actions are registered objects and leave by id, whereas the timers are plain
// allocations deleted here; a timer that was never made is null, and deleting null does nothing.
MGQuestElement::~MGQuestElement() {
  for (MGAction* pAction : m_lActions) {
    if (HX2DObjectManager::UnRegisterObject(pAction->GetID()) != 0) {
      HX2D_WARNING("HX2DObjectManager::UnRegisterObject( pAction->GetID())");
    }
  }
  delete m_pReminderTimer;
  delete m_pSightTimer;
  delete m_pFirstPercentTimer;
}

ErrorCodeID MGQuestElement::LoadFromLua(TLuaTable* pTable, MGQuestElementDesc* pDesc) {
  HX2D_CHECK(pTable != NULL && pDesc != NULL, ERROR_NULL_POINTER);
  HX2DLoadFields(pTable, *pDesc, kQuestElementFields);
  pDesc->m_sObjectToSee = pTable->GetString("object_to_see", "");
  // A coordinate that is no finite number counts as absent.
  const double dSeeX = pTable->GetNumber("see_x", -10000.0);
  const double dSeeY = pTable->GetNumber("see_y", -10000.0);
  // Each coordinate falls back by itself, while only the pair (-10000, -10000) reads as no point
  // given: a table that wants a point has to give both.
  pDesc->m_vSeeCompleted = TVec2(std::isfinite(dSeeX) ? static_cast<float>(dSeeX) : -10000.f,
                                 std::isfinite(dSeeY) ? static_cast<float>(dSeeY) : -10000.f);
  return 0;
}

// Refuses descriptions that contradict themselves: an object and a point to see at once, a
// negative maximum, or more villagers needed than there are places. With max_users 2 and min_users
// 3 the work could not begin, as IsFull closes the element at 2 while CanWork waits for 3.
ErrorCodeID MGQuestElement::CheckDescription(const MGQuestElementDesc& QuestDesc) {
  HX2D_CHECK(QuestDesc.m_sObjectToSee == "" || QuestDesc.m_vSeeCompleted == TVec2( -10000.f, -10000.f ), ERROR_WRONG_LUA_VALUE);
  HX2D_CHECK(QuestDesc.m_iMaxUsers >= 0, ERROR_WRONG_LUA_VALUE);
  HX2D_CHECK(static_cast< int >( QuestDesc.m_iNumberCharacterNeeded ) <= QuestDesc.m_iMaxUsers, ERROR_WRONG_LUA_VALUE);
  return 0;
}

ErrorCodeID MGQuestElement::Create(const HX2DObjectDesc* pDesc) {
  HX2D_OWN_DESC(const MGQuestElementDesc, pQuestDesc, pDesc);
  // The actions belong to the element from here on, so that an element refused below takes them with it.
  m_lActions = pQuestDesc->m_lActions;
  HX2D_CALL(HX2DObject::Create( pDesc ));
  static_cast<MGQuestElementData&>(*this) = *pQuestDesc;
  // A min_users of 0 becomes 1, so CanWork asks for at least one villager.
  if (m_iNumberCharacterNeeded == 0) m_iNumberCharacterNeeded = 1;
  m_vPrerequisites = pQuestDesc->m_vPrerequisites;
  m_vChecks.insert(m_vChecks.end(), pQuestDesc->m_vChecks.begin(), pQuestDesc->m_vChecks.end());
  // Only these kinds can be copied for the users, and a training element trains its first action's competence.
  bool bCopyable = true;
  // Settled once here, so that CopyActions finds a row in kCopyKinds for each template action
  // later.
  for (MGAction* pAction : m_lActions) bCopyable = bCopyable && FindCopyKind(pAction->GetType()) != nullptr;
  HX2D_CHECK(bCopyable, ERROR_WRONG_LUA_VALUE);
  HX2D_CHECK(!m_bTraining || !m_lActions.empty(), ERROR_WRONG_LUA_VALUE);
  // The position comes from the first of three that applies: the object to see, the given point,
  // then the object the element works on. When an object is needed and cannot be found, the whole
  // creation fails.
  if (pQuestDesc->m_sObjectToSee != "") {
    HX2D_CALL(FindSeenPosition( pQuestDesc->m_sObjectToSee, m_vPosition ));
  } else if (!(pQuestDesc->m_vSeeCompleted == kNoSeePoint)) {
    m_vPosition = pQuestDesc->m_vSeeCompleted;
  } else {
    HX2D_CALL(FindSeenPosition( m_sInteraction, m_vPosition ));
  }
  // Reached only when every check above has passed, so a refused element is not registered by this
  // call.
  HX2D_CALL(HX2DObjectManager::RegisterObjectWithID( this ));
  return 0;
}

// Has to run after Create, which sets m_sInteraction. Where no source has that name, m_pSource
// stays null: CanStart then refuses the element unless a begin condition answers for it, and
// MustContinue does not loop.
ErrorCodeID MGQuestElement::PostCreate() {
  // The stone faeries are collected objects, not sources.
  if (m_sInteraction.compare(0, 8, "LD_Stone") == 0) {
    m_pSource = nullptr;
    return 0;
  }
  m_pSource = dynamic_cast<MGSource*>(HX2DObjectManager::GetObject(Class::MG_SOURCE, m_sInteraction));
  return 0;
}

ErrorCodeID MGQuestElement::Description(HX2DObjectDesc* pDesc) {
  HX2D_OWN_DESC(MGQuestElementDesc, pQuestDesc, pDesc);
  HX2D_CALL(HX2DObject::Description( pDesc ));
  static_cast<MGQuestElementData&>(*pQuestDesc) = *this;
  pQuestDesc->m_vPrerequisites = m_vPrerequisites;
  pQuestDesc->m_vChecks = m_vChecks;
  // The position already found is handed on as the point to see. The object's name is not filled
  // in beside it, since CheckDescription refuses a description that has both. The template actions
  // are left out too, as they belong to this element.
  pQuestDesc->m_vSeeCompleted = m_vPosition;
  return 0;
}

bool MGQuestElement::IsUser(const MGCharacter* pCharacter) const {
  return std::find(m_lUsers.begin(), m_lUsers.end(), pCharacter) != m_lUsers.end();
}

// Standby villagers hold places as well: with max_users 3, two users and one in standby make the
// element full. A max_users of 0 is full from the start.
bool MGQuestElement::IsFull() const {
  return static_cast<unsigned int>(m_lUsers.size()) + static_cast<unsigned int>(m_iStandbyCount) >=
         static_cast<unsigned int>(m_iMaxUsers);
}

ErrorCodeID MGQuestElement::RegisterUser(MGCharacter* pCharacter) {
  HX2D_CHECK(pCharacter != NULL, ERROR_NULL_POINTER);
  // A full element answers before anything is changed: neither the user list nor the boost of the
  // sources is touched.
  if (IsFull()) return ERROR_TOO_MANY_ELEMENTS;
  // A worker whose partner people already works here makes the work go faster.
  int iPartners = 0;
  for (MGCharacter* pUser : m_lUsers) {
    if (pUser->GetPartnerKindIndex() == pCharacter->GetKindIndex()) ++iPartners;
  }
  for (MGAction* pAction : m_lActions) {
    if (MGSource* pSource = pAction->GetSource()) pSource->SetBoosted(iPartners > 0);
  }
  // Registering the same villager again keeps a single entry, so he counts once towards the
  // maximum and the minimum.
  if (!IsUser(pCharacter)) m_SpareUserNodes.Insert(m_lUsers, m_lUsers.end(), pCharacter);
  return 0;
}

// The villager leaves the list before the cancel callback runs, so a script that counts the users
// no longer finds him. The callback is for cancelled work only; an ordinary departure passes
// bCancel false and runs nothing.
ErrorCodeID MGQuestElement::UnregisterUser(MGCharacter* pCharacter, bool bCancel) {
  auto itUser = std::find(m_lUsers.begin(), m_lUsers.end(), pCharacter);
  const bool bErased = itUser != m_lUsers.end();
  // Tested before Retire, because end() is no entry that could be taken out.
  HX2D_CHECK(bErased, ERROR_ELEMENT_MISSING);
  m_SpareUserNodes.Retire(m_lUsers, itUser);
  if (bCancel && !m_sCancelCallback.empty()) {
    bool bNoError = true;
    HX2D_CALL(HX2DLuaCaller::Call( GameScript(), m_sCancelCallback, bNoError, pCharacter->GetName() ));
    HX2D_CHECK(bNoError, ERROR_SCRIPT);
  }
  return 0;
}

// Gives a user his own set of actions, in the order of the templates, which stay with the element.
// The first copy that fails stops the work and flags the game window; the copies made so far are
// still returned, so the list can be shorter than the template list.
std::list<MGAction*> MGQuestElement::CopyActions(lw::SpareListNodes<MGAction*>* pSpareNodes) {
  std::list<MGAction*> lCopies;
  for (auto itEachAction = m_lActions.cbegin(); itEachAction != m_lActions.cend(); ++itEachAction) {
    const CopyKind* pKind = FindCopyKind((*itEachAction)->GetType());
    MGAction* pCopy = pKind ? pKind->pfnCopy(itEachAction, pKind->classID) : nullptr;
    if (HX2D_REPORT_IF(pCopy != NULL, ERROR_NULL_POINTER) != 0) {
      SetGameWindowError();
      return lCopies;
    }
    if (pSpareNodes) pSpareNodes->Insert(lCopies, lCopies.end(), pCopy);
    else lCopies.push_back(pCopy);
  }
  return lCopies;
}

// The script condition is asked even when too few villagers are there, since the head count comes
// last. A workbegin_condition must therefore bear being called many times before work begins.
bool MGQuestElement::CanWork() {
  bool bCanWork = true;
  if (!m_sWorkBeginCondition.empty()) {
    // A condition that cannot answer (a broken script) holds the work back: it is reported, never taken as a yes,
    // and the game window stops on it rather than asking again every frame a villager waits.
    bool bResult = false;
    if (HX2D_REPORT(HX2DLuaCaller::Call( GameScript(), m_sWorkBeginCondition, bResult )) != 0) {
      SetGameWindowError();
      bResult = false;
    }
    bCanWork = bResult;
  }
  // The food bubble a drop on the unpaid banquet raised is out of date once the granary has paid (the condition
  // above pays): it goes, or it would stay over the feast it asked for.
  if (IsBanquetExceptDance() && GlobalNumber("G_banquet_payed") != 0.0) {
    // The bubble is picked out by its text, so the text has to be built from the same label as in
    // CanStart.
    if (MGIQuestInterface* pUI = MGIQuestInterface::Get())
      pUI->HidePseudoTooltipShowing(BanquetFoodText("banquet_food_needed"));
  }
  // With min_users 3, two users and one in standby give 3 >= 3 and the work can begin.
  return bCanWork && static_cast<int>(m_lUsers.size()) + m_iStandbyCount >= m_iNumberCharacterNeeded;
}

// Completed work stops. Without an end condition the loop flag decides, and only as long as the
// source exists and is not empty. With one, the script says whether the work is over, hence the
// negated answer; a call that fails falls back on the loop flag and flags the game window.
bool MGQuestElement::MustContinue() {
  if (m_bCompleted) return false;
  if (m_sEndCondition.empty()) return m_bLoop && m_pSource && !m_pSource->IsEmpty();
  bool bResult = false;
  if (HX2D_REPORT(HX2DLuaCaller::Call( GameScript(), m_sEndCondition, bResult )) != 0) {
    SetGameWindowError();
    return m_bLoop;
  }
  return !bResult;
}

// m_pParent must be set: NewStart and DisplayInTome both test it before they call. Both also test
// that the element is not in the tome yet, so the button is lit for something new.
void MGQuestElement::ShowParentInTome() {
  if (MGIQuestInterface* pUI = MGIQuestInterface::Get()) HX2D_REPORT(pUI->HighlightButton( "tome", false ));
  if (MGIGame* pGame = MGIGame::Get()) {
    pGame->SetTomeNewQuest(true);
    pGame->SetSelectedQuestTol(m_pParent->GetName());
  }
}

ErrorCodeID MGQuestElement::NewStart() {
  if (!m_bHasBegun) {
    m_bHasBegun = true;
    if (m_pParent && m_pParent->IsDisplayedInTome() && !m_bCurrentlyInTome) ShowParentInTome();
    m_bCurrentlyInTome = true;
    // OnFirstClic lowers the same flag, so a click that came before the first start has already
    // run this callback and it is not run again here.
    if (m_bFirstClic && !m_sFirstClicCallback.empty()) {
      m_bFirstClic = false;
      HX2D_CALL(HX2DLuaCaller::Call( GameScript(), m_sFirstClicCallback ));
    }
    if (!m_sOnlyFirstTimeCallback.empty()) HX2D_CALL(HX2DLuaCaller::Call( GameScript(), m_sOnlyFirstTimeCallback ));
    if (m_bPercentage && m_pFirstPercentTimer) m_pFirstPercentTimer->SetPaused(false);
  }
  // Outside the first-time block: it runs at each start, after the one-time callbacks.
  if (!m_sBeginCallback.empty()) HX2D_CALL(HX2DLuaCaller::Call( GameScript(), m_sBeginCallback ));
  return 0;
}

void MGQuestElement::DisplayInTome(bool bValue) {
  if (!m_pParent || !m_pParent->ArePrerequisitesCompleted()) return;
  // The parent enters the tome whatever bValue is; bValue itself goes to the element alone.
  m_pParent->SetCurrentlyInTome(true);
  if (m_pParent->IsDisplayedInTome() && !m_bCurrentlyInTome) {
    ShowParentInTome();
    const std::vector<str>& vPages = m_pParent->GetBestiaryPages();
    MGTuning* pTuning = MGTuning::Get();
    if (pTuning && !vPages.empty()) pTuning->m_sBestiaryPage = vPages.front();
  }
  m_bCurrentlyInTome = bValue;
}

// Lowers the flag that NewStart tests but does not test it itself, so each call runs the callback.
ErrorCodeID MGQuestElement::OnFirstClic() {
  m_bFirstClic = false;
  if (!m_sFirstClicCallback.empty()) HX2D_CALL(HX2DLuaCaller::Call( GameScript(), m_sFirstClicCallback ));
  return 0;
}

bool MGQuestElement::ArePrerequisitesCompleted() {
  // An element that is switched off answers false whatever its prerequisites say.
  if (!m_bActivated) return false;
  // Read in place, not copied: idle walkers and pets ask every frame.
  const HX2DObjectManager::NameMap& mQuests = HX2DObjectManager::ViewNameMap(Class::MG_QUEST_ELEMENT);
  for (const str& sName : m_vPrerequisites) {
    MGQuestElement* pElement = FindPrerequisite(mQuests, sName);
    if (!pElement || !pElement->IsCompleted()) return false;
  }
  return true;
}

// The question without a villager: checks on the villager himself are passed over, and the
// knowledge-tree checks are asked with null.
bool MGQuestElement::AreRequirementsMet() {
  if (!ArePrerequisitesCompleted()) return false;
  for (const MGCheck& check : m_vChecks) {
    if (check.IsForKnowledgeTree() && !check.IsMet(nullptr)) return false;
  }
  return true;
}

// Gives the first deposit action that goes to that stock, or null when no template action does.
MGDeposit* MGQuestElement::FindDepositTo(const str& sStockName) const {
  for (MGAction* pAction : m_lActions) {
    MGDeposit* pDeposit = pAction->GetType() == ActionType::DEPOSIT ? dynamic_cast<MGDeposit*>(pAction) : nullptr;
    if (pDeposit && pDeposit->GetStockName() == sStockName) return pDeposit;
  }
  return nullptr;
}

// Asks beforehand what ChangeDepositZone demands, so a caller can test an element without raising
// an error.
bool MGQuestElement::CanChangeDepositZone(const str& sLastStockName) const {
  return m_sStockName == sLastStockName && FindDepositTo(sLastStockName) != nullptr;
}

// The checks come before the first write, so a refused change leaves the element as it was. The
// action's stock and m_sStockName must move together: the next change looks for both under the
// same name and would be refused if one had stayed behind. The templates change here, not the
// copies users already hold.
ErrorCodeID MGQuestElement::ChangeDepositZone(const str& sLastStockName, MGFoodStock* pNewStock) {
  HX2D_CHECK(pNewStock != NULL, ERROR_NULL_POINTER);
  HX2D_CHECK(m_sStockName == sLastStockName, ERROR_INIT_FAILED);
  MGDeposit* pDeposit = FindDepositTo(sLastStockName);
  HX2D_CHECK(pDeposit != NULL, ERROR_ELEMENT_MISSING);
  pDeposit->SetStock(pNewStock);
  m_sStockName = pNewStock->GetName();
  return 0;
}

bool MGQuestElement::IsBanquet() const {
  return IsBanquetExceptDance() || m_sName == m_sBanquetDance;
}

// Cooking, brewing and playing are the parts tied to the food payment, so the payment tests use
// this method and not IsBanquet. The answer depends on the shared names, which ReadSharedValues
// must have read before.
bool MGQuestElement::IsBanquetExceptDance() const {
  return m_sName == m_sBanquetCook || m_sName == m_sBanquetBrew || m_sName == m_sBanquetPlay;
}

// ---- Start test and texts ----

MGQuestElement::JobChoice MGQuestElement::ChooseJobFor(MGCharacter* pCharacter, HX2DObject* pTarget) {
  JobChoice choice;
  if (!pCharacter) return choice;
  // Objects to collect are matched by their interaction, without asking prerequisites or checks.
  // The first element found is the choice, and it starts when there is room or when the character
  // already works there.
  if (auto* pCollectible = dynamic_cast<MGCollectionObject*>(pTarget)) {
    choice.m_bAllDone = false;
    for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_QUEST)) {
      auto* pQuest = dynamic_cast<MGQuest*>(entry.second);
      if (!pQuest) continue;
      for (MGQuestElement* pElement : pQuest->GetQuestElements()) {
        if (!pElement || pElement->GetInteraction() != pCollectible->GetInteraction()) continue;
        choice.m_pQuest = pQuest;
        choice.m_pElement = pElement;
        choice.m_bStarts = !pElement->IsFull() || pElement->IsUser(pCharacter);
        return choice;
      }
    }
    return choice;
  }
  auto* pSource = dynamic_cast<MGSource*>(pTarget);
  if (!pSource) return choice;
  // Remembers that the explanation has come from an element whose prerequisites are met, after
  // which later refusals no longer replace it.
  bool bPrerequisitesSeen = false;
  for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_QUEST)) {
    auto* pQuest = dynamic_cast<MGQuest*>(entry.second);
    // Quests that are finished or closed to this character are passed over whole: they add neither
    // to the quests asked nor to the explanation.
    if (!pQuest || pQuest->IsCompleted() || !pQuest->AreRequirementsMetByCharacter(pCharacter)) continue;
    for (MGQuestElement* pElement : pQuest->GetQuestElements()) {
      if (!pElement || pElement->GetInteraction() != pSource->GetName()) continue;
      if (!pElement->IsCompleted()) choice.m_bAllDone = false;
      choice.m_vQuestsAsked.push_back(pQuest);
      str sReason;
      // CanStart is no silent question: it can set the help text, raise the banquet bubble and
      // start a tutorial timer while the candidates are tried.
      if (pElement->CanStart(pCharacter, sReason)) {
        choice.m_pQuest = pQuest;
        choice.m_pElement = pElement;
        // An element that could start but is switched off is still chosen, with m_bStarts false,
        // and StartJob would refuse it.
        choice.m_bStarts = pElement->IsActivated();
        // Takes back the mark that a refusal earlier in the search may have left.
        choice.m_bImpossible = false;
        choice.m_sEmoticon = sReason;
        return choice;
      }
      if (!bPrerequisitesSeen) {
        // The first element whose prerequisites are met says what is missing; before it, any says something.
        bPrerequisitesSeen = pElement->ArePrerequisitesCompleted();
        choice.m_bImpossible = true;
        // Say A, B and C refuse in that order and only A has open prerequisites: A's text is taken
        // first, B's replaces it, and C's is ignored.
        if (bPrerequisitesSeen || choice.m_sRequirementsText.empty()) {
          choice.m_sRequirementsText = pElement->GetRequirementsText(pCharacter);
          choice.m_sEmoticon = sReason;
        }
      }
    }
  }
  return choice;
}

ErrorCodeID MGQuestElement::StartJob(const JobChoice& choice, MGCharacter* pCharacter) {
  // Takes a choice made by ChooseJobFor; one that does not start is an error here, not a quiet
  // refusal.
  HX2D_CHECK(choice.m_bStarts && choice.m_pQuest != NULL && choice.m_pElement != NULL, ERROR_WRONG_VALUE);
  HX2D_CHECK(pCharacter != NULL, ERROR_NULL_POINTER);
  MGCharacterBrain* pBrain = pCharacter->GetBrain();
  HX2D_CHECK(pBrain != NULL, ERROR_NULL_POINTER);
  // The brain comes first: when it cannot load the element, neither the quest nor the element
  // begins, so no start callback runs and the tome is unchanged. The quest then starts before its
  // element.
  HX2D_CALL(pBrain->LoadQuestElementOnDrop( choice.m_pElement, false ));
  HX2D_CALL(choice.m_pQuest->NewStart( pCharacter ));
  HX2D_CALL(choice.m_pElement->NewStart());
  return 0;
}

// Tests in turn the room, the prerequisites, the mastered competence, the checks, and last the
// begin condition or the source. sEmoticon holds the latest reason written and stays empty while
// the element is switched off, even though the answer can still be true; the caller has to test
// the activation itself.
bool MGQuestElement::CanStart(MGCharacter* pCharacter, str& sEmoticon) {
  sEmoticon = "";
  HX2D_CHECK_OR(pCharacter != NULL, ERROR_NULL_POINTER, false);
  MGIQuestInterface* pUI = MGIQuestInterface::Get();
  const str sRefusal = IsBanquet() ? "emote_banquet_drag_over_no" : "emoticone_no";
  if (IsFull()) {
    if (m_bActivated) {
      sEmoticon = "emoticone_too_many_characters";
      if (pUI) pUI->SetHelpText(MGLabels::Get("too_many_characters", ""));
    }
    return false;
  }
  // An unpaid banquet is explained, not refused: the work waits for its food in standby.
  if (GlobalNumber("G_banquet_payed") == 0.0 && IsBanquetExceptDance()) {
    // The place is counted from the middle of the screen: 1024 by 768 gives x = 512 - 350 = 162
    // and y = 384 + 150 = 534.
    if (pUI)
      pUI->DisplayPseudoTooltip(BanquetFoodText("banquet_food_needed"), MGSettings::GetScreenWidth() / 2 - 350,
                                MGSettings::GetScreenHeight() / 2 + 150, 3.f, false);
  }
  bool bResult = true;
  // Read in place, not copied: idle walkers and pets ask every frame.
  const HX2DObjectManager::NameMap& mQuests = HX2DObjectManager::ViewNameMap(Class::MG_QUEST_ELEMENT);
  for (const str& sName : m_vPrerequisites) {
    MGQuestElement* pElement = FindPrerequisite(mQuests, sName);
    // FindPrerequisite has already reported the missing name, so this refuses at once and without
    // an emoticon.
    if (!pElement) return false;
    if (!pElement->IsCompleted()) {
      bResult = false;
      break;
    }
  }
  if (!bResult && m_bActivated) sEmoticon = sRefusal;
  const MGTuning* pTuning = MGTuning::Get();
  const bool bGathering = pTuning && m_sName == pTuning->m_sGatheringQuestElementName;
  // Training is pointless for a villager who masters what the first action improves, so he is
  // turned away: competence 3 shows "emote_savoir_max". The gathering element named by the tuning
  // is exempt and stays open to him.
  if (m_bTraining && !bGathering && !m_lActions.empty()) {
    const int eTrained = m_lActions.front()->GetXpImproved();
    if (pCharacter->IsCompetenceMastered(eTrained)) {
      bResult = false;
      if (m_bActivated) sEmoticon = str("emote") + CompetenceSuffix(eTrained) + "_max";
    }
  }
  if (m_vChecks.empty() && m_bActivated) sEmoticon = m_sEmoticon;
  if (bResult) {
    for (const MGCheck& check : m_vChecks) {
      // Checks other than competence refuse without a word: the emoticon stays as it was.
      if (!check.IsCompetenceCheck()) {
        if (!check.IsMet(pCharacter)) {
          bResult = false;
          break;
        }
        continue;
      }
      // Competence checks write the emoticon whether they are met or not, so the last one met
      // shows, or the first one that fails. For competence 1 that is "emote_nature",
      // "emote_nature_no", or "emote_nature_no_tome" when the knowledge tree is what falls short.
      const str sCheckEmoticon = IsBanquet() ? str("emote_banquet_drag_over")
                                             : str("emote") + CompetenceSuffix(check.GetCompetence());
      const bool bMet = check.IsMet(pCharacter);
      const bool bTome = !bMet && check.IsForKnowledgeTree();
      if (m_bActivated) {
        sEmoticon = sCheckEmoticon;
        if (!bMet) {
          sEmoticon += bTome ? "_no_tome" : "_no";
          if (pUI) pUI->SetHelpText(RequirementText(check, bTome));
        }
        pCharacter->StartTutoVisualTimer(bTome ? "TUTO_visual_tome_check" : "TUTO_visual_work_check");
      }
      if (!bMet) {
        bResult = false;
        break;
      }
    }
  }
  // Asked last, so the script is not called for a villager who is refused anyway. A begin
  // condition takes the place of the source test: with one, a missing or unavailable source does
  // not matter here; without one, the source must exist and be available.
  if (bResult) {
    if (!m_sBeginCondition.empty()) {
      // A condition that cannot answer (a broken script) refuses: it is reported, never taken as a yes, and the
      // game window stops on it rather than asking again at every hover.
      bool bCanStart = false;
      if (HX2D_REPORT(HX2DLuaCaller::Call( GameScript(), m_sBeginCondition, bCanStart )) != 0) {
        SetGameWindowError();
        bCanStart = false;
      }
      bResult = bCanStart;
    } else if (HX2D_REPORT_IF(m_pSource != NULL, ERROR_NULL_POINTER) != 0) {
      bResult = false;
    } else {
      bResult = m_pSource->IsAvailable();
    }
    if (!bResult && m_bActivated) sEmoticon = sRefusal;
  }
  return bResult;
}

// Puts a refusal into words without touching the interface. A full element and the banquet are
// answered first; an empty text means there is nothing to say.
str MGQuestElement::GetRequirementsText(MGCharacter* pCharacter) {
  if (!m_bActivated) return "";
  if (IsFull()) return MGLabels::Get("too_many_characters", "");
  if (IsBanquetExceptDance()) return BanquetFoodText("banquet_food_needed_HUD");
  str sText;
  // Read in place, not copied: idle walkers and pets ask every frame.
  const HX2DObjectManager::NameMap& mQuests = HX2DObjectManager::ViewNameMap(Class::MG_QUEST_ELEMENT);
  for (const str& sName : m_vPrerequisites) {
    MGQuestElement* pElement = FindPrerequisite(mQuests, sName);
    if (!pElement) return "";
    if (!pElement->IsCompleted()) {
      sText = MGLabels::Get("impossible_action", "");
      break;
    }
  }
  // Unlike CanStart, this goes on to the checks after an unfinished prerequisite: a failing
  // competence check gives the more precise text, and "impossible_action" remains for when there
  // is none.
  for (const MGCheck& check : m_vChecks) {
    if (!check.IsCompetenceCheck() || check.IsMet(pCharacter)) continue;
    return RequirementText(check, check.IsForKnowledgeTree());
  }
  return sText;
}

// The element's own emoticon wins; otherwise the first action alone decides. Work that gathers and
// then deposits shows "emote_action_collecte", while moving, dancing and eating fall to
// "emoticone_ok".
str MGQuestElement::GetStartEmoticon() {
  if (!m_sEmoticon.empty()) return m_sEmoticon;
  if (m_lActions.empty()) return "emoticone_ok";
  switch (m_lActions.front()->GetType()) {
    case ActionType::GATHER: return "emote_action_collecte";
    case ActionType::DEPOSIT:
    case ActionType::DEPOSIT_OBJECT: return "emoticon_deposit_object";
    case ActionType::FIX: return "emote_action_reparer";
    case ActionType::INSPECT: return "emoticon_inspect";
    case ActionType::MUSIC: return "emoticon_musique";
    case ActionType::SOW: return "emoticon_sow";
    case ActionType::CLEAN:
    case ActionType::SWEEP: return "emote_action_nettoyer";
    default: return "emoticone_ok";
  }
}

str MGQuestElement::GetStandByText() {
  int iMissing = 0;
  if (IsBanquetExceptDance()) {
    // The three banquet parts wait for one another, so their villagers are counted together
    // against 3: one cook and one brewer leave 3 - 1 - 1 - 0 = 1, and the text takes the singular.
    iMissing = 3 - GetNumberOfUsersUsingQuestElement(m_sBanquetCook) -
               GetNumberOfUsersUsingQuestElement(m_sBanquetBrew) - GetNumberOfUsersUsingQuestElement(m_sBanquetPlay);
  } else {
    // With min_users 4, one villager in standby and one user, two are missing.
    iMissing = m_iNumberCharacterNeeded - m_iStandbyCount - static_cast<int>(m_lUsers.size());
  }
  // One villager missing is said in the singular.
  const char* sMore = iMissing == 1 ? "StandBy2_one" : "StandBy2";
  return MGLabels::Get("StandBy1", "") + lw::Format(" %d ", iMissing) + MGLabels::Get(sMore, "");
}

// ---- Shared values ----

ErrorCodeID MGQuestElement::ReadSharedValues() {
  TScript* pScript = GameScript();
  auto readName = [pScript](str& sValue, const char* sGlobal) {
    // A name already read is kept, so a repeated call changes nothing and asks the script only for
    // what is still empty.
    if (sValue.empty() && pScript) sValue = pScript->GetGlobalString(sGlobal, "");
  };
  readName(m_sBanquetPlay, "G_banquet_play");
  readName(m_sBanquetBrew, "G_banquet_brew");
  readName(m_sBanquetCook, "G_banquet_cook");
  readName(m_sBanquetDance, "G_banquet_dance");
  if (m_iTutoPercent == 0) {
    const double d = GlobalNumber("G_percent_callback");
    // The range is tested before the cast, which is undefined outside int. A value such as 0.5 is
    // cut to 0 and then refused below like an unset global.
    m_iTutoPercent = (d > -2147483648.0 && d < 2147483648.0) ? static_cast<int>(d) : 0;
  }
  // The results are gathered with |= so that each missing global is reported in the same call, not
  // just the first. The mixed code only tells whether something failed; the caller gets 1.
  ErrorCodeID result = 0;
  result |= HX2D_REPORT_IF(MGQuestElement::m_sBanquetPlay != "", ERROR_WRONG_LUA_VALUE);
  result |= HX2D_REPORT_IF(MGQuestElement::m_sBanquetBrew != "", ERROR_WRONG_LUA_VALUE);
  result |= HX2D_REPORT_IF(MGQuestElement::m_sBanquetCook != "", ERROR_WRONG_LUA_VALUE);
  result |= HX2D_REPORT_IF(MGQuestElement::m_sBanquetDance != "", ERROR_WRONG_LUA_VALUE);
  result |= HX2D_REPORT_IF(MGQuestElement::m_iTutoPercent != 0, ERROR_WRONG_LUA_VALUE);
  if (result != 0) {
    SetGameWindowError();
    return 1;
  }
  return 0;
}

// All five have to go: ReadSharedValues skips a value that is still set, so one left behind would
// survive into the next script.
void MGQuestElement::ResetSharedValues() {
  m_sBanquetPlay.clear();
  m_sBanquetBrew.clear();
  m_sBanquetCook.clear();
  m_sBanquetDance.clear();
  m_iTutoPercent = 0;
}

int MGQuestElement::GetNumberOfUsersUsingQuestElement(const str& sName) {
  MGQuestElement* pQuestElement =
      dynamic_cast<MGQuestElement*>(HX2DObjectManager::GetObject(Class::MG_QUEST_ELEMENT, sName));
  // A missing element is reported and counts as 1, so GetStandByText does not ask for a villager
  // to fill it.
  HX2D_CHECK_OR(pQuestElement != NULL, ERROR_NULL_POINTER, 1);
  return pQuestElement->GetNumberOfUsers() + pQuestElement->GetStandbyCount();
}
