#include "game/core/MGGame.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/HX2DError.h"
#include "engine/lua/HX2DLuaBind.h"
#include "engine/tools/HX2DTimeManager.h"
#include "game/core/MGHost.h"
#include "game/world/MGBackground.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/script/TScript.h"

namespace {

// A number of the record; a value that is no finite number counts as missing, so nothing of the kind reaches a
// position, a timer or the next save.
double Number(const TLuaTable* pTable, const char* sKey, double dDefault) {
  double d = pTable->GetNumber(sKey, dDefault);
  return std::isfinite(d) ? d : dDefault;
}

// A tuning value the level scripts define as a Lua global. Missing, or no finite number, it reads 0, which the
// record then refuses.
double GlobalNumber(TScript& script, const char* sName) {
  double d = script.GetGlobalNumber(sName, 0.0);
  return std::isfinite(d) ? d : 0.0;
}

// Takes a global that must not be 0; sCheck is what the log says when it is.
ErrorCodeID TakeGlobal(TScript& script, const char* sName, const char* sCheck, float& fOut) {
  float f = LuaNumberToFloat(GlobalNumber(script, sName));
  if (f == 0.f) return HX2DReport(ERROR_INIT_FAILED, sCheck, __LINE__, __FILE__);
  fOut = f;
  return 0;
}
ErrorCodeID TakeGlobal(TScript& script, const char* sName, const char* sCheck, double& dOut) {
  double d = GlobalNumber(script, sName);
  if (d == 0.0) return HX2DReport(ERROR_INIT_FAILED, sCheck, __LINE__, __FILE__);
  dOut = d;
  return 0;
}
ErrorCodeID TakeGlobal(TScript& script, const char* sName, const char* sCheck, int& iOut) {
  int i = lw::ClampToInt(GlobalNumber(script, sName));
  if (i == 0) return HX2DReport(ERROR_INIT_FAILED, sCheck, __LINE__, __FILE__);
  iOut = i;
  return 0;
}

// Calls f with the text of every value of the sub-table under sKey, in its order. A missing sub-table gives
// nothing: there is nothing to merge.
template <class F>
void ForEachText(const TLuaTable* pTable, const char* sKey, F f) {
  std::unique_ptr<TLuaTable> pList(pTable->GetTable(sKey));
  if (!pList) return;
  TLuaObjectWrapper* pIter = nullptr;
  while (TLuaObjectWrapper* pValue = pList->GetNext(&pIter)) {
    std::unique_ptr<TLuaObjectWrapper> pOwned(pValue);
    f(pValue->AsString());
  }
}

// The Lua globals that the game keeps from one session to the next: each entry of "tab_saved_variables" names a
// global and the type it is restored as, its value coming from the record under the same name.
ErrorCodeID RestoreSavedVariables(TScript& script, const TLuaTable* pTable) {
  std::unique_ptr<TLuaTable> pVarTable(script.GetGlobalTable("tab_saved_variables"));
  HX2D_CHECK(pVarTable != NULL, ERROR_MISSING_PARAMETER);
  TLuaObjectWrapper* pIter = nullptr;
  while (TLuaObjectWrapper* pValue = pVarTable->GetNext(&pIter)) {
    std::unique_ptr<TLuaObjectWrapper> pOwned(pValue);
    if (!pIter->IsString()) continue;  // an entry without a name names no global
    const str sName = pIter->AsString();
    switch (lw::ClampToInt(pValue->AsNumber())) {
      case 0:
        script.SetGlobalNumber(sName, lw::ClampToInt(Number(pTable, sName.c_str(), 0.0)));
        break;
      case 1:
        script.SetGlobalNumber(sName, LuaNumberToFloat(Number(pTable, sName.c_str(), 0.0)));
        break;
      case 2:
        script.SetGlobalString(sName, pTable->GetString(sName, ""));
        break;
      default:
        delete pIter;
        HX2D_CHECK(false, ERROR_MISSING_PARAMETER);
    }
  }
  return 0;
}

} // namespace

ErrorCodeID MGGame::ApplyGameInfos(const TLuaTable* pTable) {
  HX2D_CHECK(pTable != NULL, ERROR_NULL_POINTER);
  // Anything but a table would apply every default of the first keys before failing at the first factor.
  HX2D_CHECK(pTable->IsTable(), ERROR_WRONG_LUA_PARAMETERS);
  TScript script(pTable->GetState());

  // The time away. A save dated after now (the clock was set back, or the time zone changed) means no time away,
  // never a negative span that the away-time simulation would run backwards.
  const str sDate = pTable->GetString("date", "");
  if (!sDate.empty()) {
    m_dTimeAway = std::max(0.0, HX2DTimeManager::SecondsBetween(sDate, HX2DTimeManager::GetDate(DATE_FORMAT_STORED)));
  }
  if (pTable->GetBoolean("is_in_tutorial", false)) m_bInTutorial = true;
  if (pTable->GetBoolean("is_chimera_found", false)) m_bChimeraFound = true;
  MGHost::Get()->SetGameInputDisabled(pTable->GetBoolean("disable_input", false));
  m_bMapNavigationEnabled = pTable->GetBoolean("map_navigation", true);

  MGBackground* pBackground = MGBackground::GetInstance();
  HX2D_CHECK(pBackground != NULL, ERROR_NULL_POINTER);
  pBackground->SetViewPoint(LuaNumberToFloat(Number(pTable, "viewPointX", 0.0)),
                            LuaNumberToFloat(Number(pTable, "viewPointY", 0.0)));
  if (pTable->GetBoolean("camera_movement", false)) {
    pBackground->MoveCamera(LuaNumberToFloat(Number(pTable, "camera_move_x", 0.0)),
                            LuaNumberToFloat(Number(pTable, "camera_move_y", 0.0)),
                            LuaNumberToFloat(Number(pTable, "camera_move_speed", 0.0)),
                            pTable->GetString("camera_move_end_callback", ""));
  }

  if (LoadFactors(pTable, "gather_factor", "banquet_cost_per_character") != 0) return 1;
  if (TakeGlobal(script, "G_banquet_cost_power_factor", "fBanquetCostPowerFactor != 0.f", m_fBanquetCostPowerFactor) ||
      TakeGlobal(script, "G_banquet_stock_power_factor", "fBanquetStockPowerFactor != 0.f",
                 m_fBanquetStockPowerFactor) ||
      TakeGlobal(script, "G_banquet_stock_per_character", "fBanquetStockPerCharacter != 0.f",
                 m_fBanquetStockPerCharacter)) {
    return 1;
  }

  const str sRecoltingQuestElementName = pTable->GetString("recolt_quest", "");
  HX2D_CHECK(sRecoltingQuestElementName != "", ERROR_INIT_FAILED);
  SetRecoltingQuestElementName(sRecoltingQuestElementName);
  const str sFireflyGatherStock = pTable->GetString("firefly_gather_stock", "");
  HX2D_CHECK(sFireflyGatherStock != "", ERROR_INIT_FAILED);
  SetFireflyGatherStockName(sFireflyGatherStock);

  if (TakeGlobal(script, "G_min_percent_event", "fMinPercentEventAfterLoading != 0.f",
                 m_fMinPercentEventAfterLoading) ||
      TakeGlobal(script, "G_max_percent_event", "fMaxPercentEventAfterLoading != 0.f",
                 m_fMaxPercentEventAfterLoading) ||
      TakeGlobal(script, "G_time_to_max_percent_event", "dTimeToMaxPercentEvent != 0", m_dTimeToMaxPercentEvent) ||
      TakeGlobal(script, "G_start_food_quantity", "iFoodRecoltingStart != 0", m_iFoodRecoltingStart) ||
      TakeGlobal(script, "G_stop_food_quantity", "iFoodRecoltingStop != 0", m_iFoodRecoltingStop) ||
      TakeGlobal(script, "G_percentage_recolting", "fRecoltingPercentage != 0.f", m_fRecoltingPercentage) ||
      TakeGlobal(script, "G_max_collection_objects", "iMaxCollectionObjects != 0", m_iMaxCollectionObjects) ||
      TakeGlobal(script, "G_collection_objects_distance", "fCollectionObjectsDistance != 0.f",
                 m_fCollectionObjectsDistance)) {
    return 1;
  }

  if (LoadFactors(pTable, "passive_moral_increase", "passive_moral_increase_event") != 0) return 1;
  m_bInLinearTutorial = pTable->GetBoolean("in_linear_tutorial", false);
  if (LoadFactors(pTable, "passive_speed_increase", "faerie_gained_action_collec") != 0) return 1;
  m_bMillUnlocked = pTable->GetBoolean("mill_unlocked", false);

  if (TakeGlobal(script, "G_idle_warn_min_time", "iIdleWarnMinTime != 0", m_iIdleWarnMinTime) ||
      TakeGlobal(script, "G_idle_warn_max_time", "iIdleWarnMaxTime != 0", m_iIdleWarnMaxTime) ||
      TakeGlobal(script, "G_spirit_wait_before_tip", "fSpiritWaitBeforeTip != 0", m_fSpiritWaitBeforeTip)) {
    return 1;
  }

  m_bButtonHUDActivated = pTable->GetBoolean("buttonHUD_activated", true);
  m_bFeeButtonActivated = pTable->GetBoolean("buttonFee_activated", true);
  m_bMapButtonActivated = pTable->GetBoolean("buttonMap_activated", true);
  m_bTomeButtonActivated = pTable->GetBoolean("buttonTome_activated", true);
  m_bShopButtonActivated = pTable->GetBoolean("buttonShop_activated", true);
  m_bSpeedButtonActivated = pTable->GetBoolean("buttonSpeed_activated", true);
  m_bChienButtonActivated = pTable->GetBoolean("buttonChien_activated", true);
  m_bCollectionEnabled = pTable->GetBoolean("collection_enabled", true);

  // A record applied again (a second GameInfos of the same game) gives the two thresholds anew, never four.
  m_vMoralThresholds.clear();
  float fVeryHappyMoral = 0.f;
  float fHappyMoral = 0.f;
  if (TakeGlobal(script, "minimum_moral_as_very_happy", "fVeryHappyMoral != 0.f", fVeryHappyMoral)) return 1;
  AddMoralThreshold(fVeryHappyMoral);
  if (TakeGlobal(script, "minimum_moral_as_happy", "fHappyMoral != 0.f", fHappyMoral)) return 1;
  AddMoralThreshold(fHappyMoral);

  // The first knowledge node can be bought once the reserve holds the cheapest competence's first level.
  float fCostFactor = 0.f;
  float fFirstLevelFactor = 0.f;
  float fKnowledgeFactor = 0.f;
  float fExplorationFactor = 0.f;
  float fMusicFactor = 0.f;
  float fNatureFactor = 0.f;
  if (TakeGlobal(script, "G_knowledge_tree_cost_factor", "fCostFactor != 0.f", fCostFactor) ||
      TakeGlobal(script, "G_knowledge_tree_level1_cost_factor", "fFirstLevelFactor != 0.f", fFirstLevelFactor) ||
      TakeGlobal(script, "G_knowledge_tree_knowledgecost_factor", "fKnowledgeFactor != 0.f", fKnowledgeFactor) ||
      TakeGlobal(script, "G_knowledge_tree_explorationcost_factor", "fExplorationFactor != 0.f",
                 fExplorationFactor) ||
      TakeGlobal(script, "G_knowledge_tree_musiccost_factor", "fMusicFactor != 0.f", fMusicFactor) ||
      TakeGlobal(script, "G_knowledge_tree_naturecost_factor", "fNatureFactor != 0.f", fNatureFactor)) {
    return 1;
  }
  m_fFirstNodePrice = std::min({fKnowledgeFactor, fExplorationFactor, fMusicFactor, fNatureFactor}) *
                      fFirstLevelFactor * fCostFactor;

  SetSelectedQuestTol(pTable->GetString("selected_quest_tol", ""));
  SetBestiaryPage(pTable->GetString("bestiary_page_tol", ""));
  SetLoadDate(HX2DTimeManager::GetDate(DATE_FORMAT_STORED));
  m_dPlayedTime = std::max(0.0, Number(pTable, "played_time", 0.0));

  // The statistics a finished game no longer writes start again from the level's own values.
  m_dCumulatedFaerie = Number(pTable, "cumulated_faerie", -1.0);
  if (m_dCumulatedFaerie == -1.0) m_dCumulatedFaerie = GlobalNumber(script, "G_strating_faerie");
  m_dCumulatedFood = Number(pTable, "cumulated_food", -1.0);
  if (m_dCumulatedFood == -1.0) m_dCumulatedFood = GlobalNumber(script, "G_strating_food");
  float fAverageMoral = LuaNumberToFloat(Number(pTable, "average_moral", -1.0));
  m_dAverageMoral = fAverageMoral == -1.f ? 100.0 : static_cast<double>(fAverageMoral);
  m_dIterAverageMoral = Number(pTable, "iter_average_moral", -1.0);
  if (m_dIterAverageMoral == -1.0) m_dIterAverageMoral = 1.0;
  // A count of samples is never negative: a damaged save with one would make the running mean's weights infinite.
  m_dIterAverageMoral = std::max(0.0, m_dIterAverageMoral);

  ForEachText(pTable, "collected_objects", [this](const str& s) { m_sCollectedObjects.insert(s); });
  ForEachText(pTable, "flags_mappemonde_not_display", [this](const str& s) { m_lFlagsMapNotDisplayed.push_back(s); });
  ForEachText(pTable, "new_collected_objects", [this](const str& s) { m_sNewCollectedObjects.insert(s); });
  // Quest names and their flags alternate; a flag is set only by the exact text "true".
  std::unique_ptr<TLuaTable> pTomeQuests(pTable->GetTable("quests_tome_of_lore"));
  if (pTomeQuests) {
    const int iSize = pTomeQuests->GetSize();
    for (int i = 1; i <= iSize; i += 2) {
      m_mQuestsTomeOfLore.insert({pTomeQuests->GetString(i, ""), pTomeQuests->GetString(i + 1, "") == "true"});
    }
  }
  m_bReturnedFromTome = pTable->GetBoolean("returned_from_tome_of_lore", true);

  HX2D_CALL(RestoreSavedVariables( script, pTable ));

  m_bFinished = pTable->GetBoolean("finished", false);
  if (m_bFinished) m_bScoreFinal = true;
  return 0;
}
