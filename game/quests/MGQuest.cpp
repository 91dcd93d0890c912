/*
 * Carries a quest from its Lua table to its payment. LoadFromLua fills a description; Create
 * copies it, becomes the parent of its elements and then registers the quest. NewStart does its
 * first-time part once and calls its script at each start, while NotifyCompleted hands over to
 * SetCompleted when no element is left unfinished. Both test the completed flag first, so the
 * payment comes once unless a script clears that flag. The requirement tests look other quests up
 * by name in the object manager.
 */
#include "game/quests/MGQuest.h"

#include <algorithm>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/lua/HX2DLuaCaller.h"
#include "game/ai/actions/MGAction.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGGameScript.h"
#include "game/core/MGHost.h"
#include "game/core/MGTuning.h"
#include "game/quests/MGCheck.h"
#include "game/quests/MGPrerequisites.h"
#include "game/quests/MGQuestElement.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGFoodStock.h"
#include "game/world/MGSource.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/script/TScript.h"

// Defined here, where MGCheck is a complete type: the header only declares it, and the vector of
// checks needs the full class to destroy its items.
MGQuestDesc::MGQuestDesc() = default;
MGQuestDesc::~MGQuestDesc() = default;

MGQuest::MGQuest() = default;

// The elements are registered objects, so they leave through the manager by id and not by a delete
// here. A failure is only warned about, and the loop goes on to the next element.
MGQuest::~MGQuest() {
  for (MGQuestElement* pElement : m_lElements) {
    if (HX2DObjectManager::UnRegisterObject(pElement->GetID()) != 0) {
      HX2D_WARNING("HX2DObjectManager::UnRegisterObject( pElement->GetID() )");
    }
  }
}

// Leaves the checks and the elements of pDesc as they are; only the plain values and the two name
// lists are filled.
ErrorCodeID MGQuest::LoadFromLua(TLuaTable* pTable, MGQuestDesc* pDesc) {
  HX2D_CHECK(pTable != NULL && pDesc != NULL, ERROR_NULL_POINTER);
  // Lua numbers are truncated toward zero; a number that is no finite value keeps the default.
  auto integer = [pTable](const char* sKey, int iDefault) {
    const double d = pTable->GetNumber(sKey, iDefault);
    // Written as a negated range so that NaN, which fails both comparisons, takes the default too;
    // casting a value outside the range of int is undefined. 12.9 gives 12, -3.7 gives -3 and 1e12
    // gives the default.
    if (!(d > -2147483648.0 && d < 2147483648.0)) return iDefault;
    return static_cast<int>(d);
  };
  pDesc->m_iGainFood = integer("gain_food", 0);
  pDesc->m_iGainFaerie = integer("gain_feerie", 0);
  pDesc->m_sEndCallback = pTable->GetString("callback_end", "");
  pDesc->m_sUpdateCallback = pTable->GetString("callback_update", "");
  pDesc->m_sNewStartCallback = pTable->GetString("callback_newstart", "");
  pDesc->m_bPrimaryQuest = pTable->GetBoolean("primary_quest", true);
  pDesc->m_sPnj = pTable->GetString("pnj", "");
  pDesc->m_sDescription = pTable->GetString("description", "");
  pDesc->m_bDisplayInTome = pTable->GetBoolean("display_in_tome", true);
  pDesc->m_bCurrentlyInTome = pTable->GetBoolean("currently_in_tome", false);
  pDesc->m_bHasBegun = pTable->GetBoolean("has_begun", false);
  pDesc->m_vBestiaryPages = MGReadNameList(pTable, "callback_bestiary");
  pDesc->m_vPrerequisites = MGReadNameList(pTable, "prerequisites");
  return 0;
}

ErrorCodeID MGQuest::Create(const HX2DObjectDesc* pDesc) {
  HX2D_OWN_DESC(const MGQuestDesc, pQuestDesc, pDesc);
  HX2D_CALL(HX2DObject::Create( pDesc ));
  static_cast<MGQuestData&>(*this) = *pQuestDesc;
  m_vPrerequisites = pQuestDesc->m_vPrerequisites;
  m_vBestiaryPages = pQuestDesc->m_vBestiaryPages;
  m_vChecks.insert(m_vChecks.end(), pQuestDesc->m_vChecks.begin(), pQuestDesc->m_vChecks.end());
  // From here on the elements are the quest's: its destructor unregisters them, also when the
  // registration below fails.
  for (MGQuestElement* pElement : pQuestDesc->m_lElements) {
    pElement->SetParent(this);
    m_lElements.push_back(pElement);
  }
  HX2D_CALL(HX2DObjectManager::RegisterObjectWithID( this ));
  return 0;
}

// The elements are left out of the description. A second quest created from it would otherwise
// hold the same element objects, and both destructors would unregister them.
ErrorCodeID MGQuest::Description(HX2DObjectDesc* pDesc) {
  HX2D_OWN_DESC(MGQuestDesc, pQuestDesc, pDesc);
  HX2D_CALL(HX2DObject::Description( pDesc ));
  static_cast<MGQuestData&>(*pQuestDesc) = *this;
  pQuestDesc->m_vPrerequisites = m_vPrerequisites;
  pQuestDesc->m_vChecks = m_vChecks;
  pQuestDesc->m_vBestiaryPages = m_vBestiaryPages;
  return 0;
}

ErrorCodeID MGQuest::Update(float fDt) {
  if (m_sUpdateCallback.empty()) return 0;
  bool bNoError = true;
  HX2D_CALL(HX2DLuaCaller::Call( GameScript(), m_sUpdateCallback, bNoError ));
  // A callback that ran but answered false fails the update as well, with ERROR_SCRIPT.
  HX2D_CHECK(bNoError, ERROR_SCRIPT);
  return 0;
}

ErrorCodeID MGQuest::Save(HX2DFile* pFile) {
  HX2D_CALL(HX2DObject::Save( pFile ));
  str& sLines = HX2DSaveLinesFor(pFile);
  HX2DAppendSaveLine(sLines, "completed", m_bCompleted);
  HX2DAppendSaveLine(sLines, "has_begun", m_bHasBegun);
  HX2DAppendSaveLine(sLines, "currently_in_tome", m_bCurrentlyInTome);
  // Written with a blank before the line end since the first saves; readers take it as it is.
  sLines.append(m_bIsTested ? "is_tested = true, \n" : "is_tested = false, \n");
  HX2D_CALL(HX2DWriteSaveLine( pFile, sLines ));
  return 0;
}

ErrorCodeID MGQuest::NewStart(MGCharacter* pCharacter) {
  if (!m_bHasBegun) {
    // Raised before the script below runs, so a callback that fails does not bring the first-time
    // part back at the next start.
    m_bHasBegun = true;
    MGBestiaryRevision::Note();
    MGIGame* pGame = MGIGame::Get();
    if (m_bDisplayInTome && !m_bCurrentlyInTome) {
      if (MGIQuestInterface* pUI = MGIQuestInterface::Get()) HX2D_REPORT(pUI->HighlightButton( "tome", false ));
      if (pGame) {
        pGame->SetTomeNewQuest(true);
        pGame->SetSelectedQuestTol(m_sName);
      }
    }
    // Set after the test above, which needs the old value to announce the quest as new only when
    // the tome did not list it yet.
    m_bCurrentlyInTome = true;
    MGTuning* pTuning = MGTuning::Get();
    if (pTuning && !m_vBestiaryPages.empty()) pTuning->m_sBestiaryPage = m_vBestiaryPages.front();
  }
  if (!m_sNewStartCallback.empty()) {
    const str sCharacterName = pCharacter ? pCharacter->GetName() : str();
    bool bNoError = true;
    HX2D_CALL(HX2DLuaCaller::Call( GameScript(), m_sNewStartCallback, bNoError, sCharacterName ));
    HX2D_CHECK(bNoError, ERROR_SCRIPT);
  }
  return 0;
}

ErrorCodeID MGQuest::NotifyCompleted() {
  // An element completed again (its completion taken back by a script) does not pay the quest twice.
  if (m_bCompleted) return 0;
  // One unfinished element is enough to wait.
  for (MGQuestElement* pElement : m_lElements) {
    if (!pElement->IsCompleted()) return 0;
  }
  HX2D_CALL(SetCompleted());
  return 0;
}

ErrorCodeID MGQuest::SetCompleted() {
  // Its faerie and its end callback come once; a script that takes the completion back may complete it again.
  if (m_bCompleted) return 0;
  // Raised before the payment and the callback: a script that completes the quest again from its
  // end callback then finds the guard set and nothing is paid twice.
  m_bCompleted = true;
  MGBestiaryRevision::Note();
  if (MGIGame* pGame = MGIGame::Get()) {
    pGame->AddFaerie(static_cast<float>(m_iGainFaerie));
    pGame->SetSelectedQuestTol(m_sName);
  }
  if (!m_sEndCallback.empty()) HX2D_CALL(HX2DLuaCaller::Call( GameScript(), m_sEndCallback ));
  // The work places of a finished quest take no more drops (their drop positions go, as a saved switched-off source
  // comes back without them); the food stocks go on serving the village.
  for (MGQuestElement* pElement : m_lElements) {
    for (MGAction* pAction : pElement->GetActions()) {
      MGSource* pSource = pAction->GetSource();
      if (!pSource || dynamic_cast<MGFoodStock*>(pSource)) continue;
      pSource->SetActivated(false);
      pSource->ClearDropPositions();
    }
  }
  return 0;
}

bool MGQuest::ArePrerequisitesCompleted() {
  // Read in place, not copied: idle walkers and pets ask every frame.
  const HX2DObjectManager::NameMap& mQuests = HX2DObjectManager::ViewNameMap(Class::MG_QUEST);
  for (const str& sPrerequisite : m_vPrerequisites) {
    auto itQuest = mQuests.find(sPrerequisite);
    // Stricter than MGArePrerequisitesCompleted, which passes over an unknown name: here it is
    // reported, flagged on the game window, and keeps the quest closed.
    if (!(itQuest != mQuests.end())) {
      HX2D_REPORT_IF(itQuest != mQuests.end(), ERROR_KEY_MISSING);
      if (MGHost::Get()) MGHost::Get()->SetGameWindowError();
      return false;
    }
    MGQuest* pQuest = dynamic_cast<MGQuest*>(itQuest->second);
    if (!pQuest || !pQuest->IsCompleted()) return false;
  }
  return true;
}

bool MGQuest::AreRequirementsMetByCharacter(MGCharacter* pCharacter) {
  if (!ArePrerequisitesCompleted()) return false;
  for (const MGCheck& check : m_vChecks) {
    if (!check.IsMet(pCharacter)) return false;
  }
  return true;
}

// Asks without a villager, so only the knowledge-tree checks are tested and null can be passed to
// them. A quest held back by nothing but a villager's own checks counts as met here, and not in
// AreRequirementsMetByCharacter.
bool MGQuest::AreRequirementsMet() {
  if (!ArePrerequisitesCompleted()) return false;
  for (const MGCheck& check : m_vChecks) {
    if (check.IsForKnowledgeTree() && !check.IsMet(nullptr)) return false;
  }
  return true;
}

bool MGQuest::CanEnd() const {
  return std::all_of(m_lElements.begin(), m_lElements.end(),
                     [](const MGQuestElement* pElement) { return pElement->MustBeSetCompleted(); });
}

bool MGQuest::IsInProgress() {
  // One element whose progress is not exactly 100 is enough.
  for (MGQuestElement* pElement : m_lElements) {
    if (pElement->GetProgressPercent() != 100.f) return true;
  }
  // The village's life never ends: it stays in progress until a script completes it.
  return m_sName == "Q_population" && !m_bCompleted;
}
