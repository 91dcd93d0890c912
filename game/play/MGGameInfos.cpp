#include "game/play/MGGame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <memory>

#include "engine/core/HX2DError.h"
#include "engine/lua/HX2DLuaBind.h"
#include "engine/tools/HX2DDate.h"
#include "engine/tools/HX2DTimeManager.h"
#include "game/core/MGHost.h"
#include "game/core/MGTuning.h"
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
        return HX2DReport(ERROR_MISSING_PARAMETER, "a saved variable's type is none of 0 (whole), 1 (number), 2 (text)",
                          __LINE__, __FILE__);
    }
  }
  return 0;
}

// The record's format, checked before anything applies. Each entry of kUpgrades brings a record of format n + 1 up
// to format n + 2 in place (the table belongs to the save's script: an upgrade renames or recomputes its keys), so a
// known older save is read through every upgrade after its own; the first format has none before it.
typedef ErrorCodeID (*RecordUpgrade)(const TLuaTable* pTable);
// Format 2 only added the file's closing line, which the save's reader checks: the record itself is the same.
ErrorCodeID RecordOfFormat1(const TLuaTable*) { return 0; }
constexpr std::array<RecordUpgrade, MGGame::kSaveFormat - 1> kUpgrades{RecordOfFormat1};

constexpr bool EveryUpgradeIsGiven(const std::array<RecordUpgrade, MGGame::kSaveFormat - 1>& aUpgrades) {
  for (RecordUpgrade pfnUpgrade : aUpgrades) {
    if (pfnUpgrade == nullptr) return false;
  }
  return true;
}
// The format went up without the upgrade from the one before: an older save would call a null function.
static_assert(EveryUpgradeIsGiven(kUpgrades), "kUpgrades needs one upgrade per format after the first");

ErrorCodeID CheckSaveFormat(const TLuaTable* pTable) {
  // A save written before the key existed is of the first format.
  const double dFormat = pTable->GetNumber("save_format", 1.0);
  const bool bWhole = std::isfinite(dFormat) && dFormat == std::floor(dFormat);
  if (!(bWhole && dFormat >= 1 && dFormat <= MGGame::kSaveFormat)) {
    // The player reads this in the error box: what the save is, and what this version of the game can read.
    const str sReads = MGGame::kSaveFormat == 1 ? str("format 1")
                                                : lw::Format("formats 1 to %d", static_cast<int>(MGGame::kSaveFormat));
    const str sWhy =
        bWhole && dFormat > MGGame::kSaveFormat
            ? lw::Format("This save was written by a newer version of the game (format %g); this version reads %s.",
                         dFormat, sReads.c_str())
            : lw::Format("This save names a format no version of the game writes (%g); this version reads %s.", dFormat,
                         sReads.c_str());
    return HX2DReport(ERROR_INIT_FAILED, sWhy.c_str(), __LINE__, __FILE__);
  }
  for (size_t i = static_cast<size_t>(dFormat) - 1; i < kUpgrades.size(); ++i) HX2D_CALL(kUpgrades[i]( pTable ));
  return 0;
}

} // namespace

ErrorCodeID MGGame::ApplyGameInfos(const TLuaTable* pTable) {
  HX2D_CHECK(pTable != NULL, ERROR_NULL_POINTER);
  // Anything but a table would apply every default of the first keys before failing at the first factor.
  HX2D_CHECK(pTable->IsTable(), ERROR_WRONG_LUA_PARAMETERS);
  TScript script(pTable->GetState());
  HX2D_CALL(CheckSaveFormat( pTable ));

  // The time away. A save dated after now (the clock was set back, or the time zone changed) means no time away,
  // never a negative span that the away-time simulation would run backwards.
  // A date that does not read (a damaged or hand-edited save) costs the time away only, with a warning: an error
  // here would refuse every later save of the session.
  const str sDate = pTable->GetString("date", "");
  std::tm tmSaved;
  if (!sDate.empty() && !HX2DParseStoredDate(sDate, tmSaved)) {
    HX2D_WARNING(lw::Format("the save's date \"%s\" does not read: no time away is played", sDate.c_str()).c_str());
    m_dTimeAway = 0.0;
  } else if (!sDate.empty()) {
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

  // The game's balance, with the game's own keys where the record has always had them.
  if (m_pTuning->Load(pTable, "gather_factor", "faerie_gained_factor_event") != 0) return 1;
  double dFaerie = Number(pTable, "faerie", -1.0);
  HX2D_CHECK(dFaerie != -1, ERROR_INIT_FAILED);
  m_dFaerie = dFaerie;
  if (m_pTuning->Load(pTable, "hunger_decrease", "passive_moral_increase_event") != 0) return 1;
  m_bInLinearTutorial = pTable->GetBoolean("in_linear_tutorial", false);
  if (m_pTuning->Load(pTable, "passive_speed_increase", "collection_enabled") != 0 ||
      m_pTuning->LoadThresholds(pTable) != 0) {
    return 1;
  }

  SetSelectedQuestTol(pTable->GetString("selected_quest_tol", ""));
  if (m_pTuning->Load(pTable, "bestiary_page_tol", "bestiary_page_tol") != 0) return 1;
  SetLoadDate(HX2DTimeManager::GetDate(DATE_FORMAT_STORED));
  m_dPlayedTime = std::max(0.0, Number(pTable, "played_time", 0.0));

  // The statistics a finished game no longer writes start again from the level's own values.
  m_dCumulatedFaerie = Number(pTable, "cumulated_faerie", -1.0);
  if (m_dCumulatedFaerie == -1.0) m_dCumulatedFaerie = GlobalNumber(script, "G_strating_faerie");
  m_dCumulatedFood = Number(pTable, "cumulated_food", -1.0);
  if (m_dCumulatedFood == -1.0) m_dCumulatedFood = GlobalNumber(script, "G_strating_food");
  // Kept in double precision as it was saved: through a float the next save would write it a millionth off.
  const double dAverageMoral = Number(pTable, "average_moral", -1.0);
  m_dAverageMoral = dAverageMoral == -1.0 ? 100.0 : dAverageMoral;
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
  if (m_bFinished) m_bStatisticsFrozen = true;
  return 0;
}
