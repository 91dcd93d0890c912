#include "game/core/MGScoring.h"

#include <cmath>
#include <memory>

#include "engine/core/HX2DError.h"
#include "engine/lua/HX2DLuaBind.h"
#include "game/core/MGSettings.h"
#include "sdk/script/LuaCall.h"
#include "sdk/script/LuaStackGuard.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/TFile.h"
#include "sdk/ui/TWindowManager.h"

namespace {

// Numbers that are not finite (a 0/0 in a file) count as 0, so no score ever shows one.
double Finite(double d) { return std::isfinite(d) ? d : 0.0; }
float FiniteFloat(double d) { return std::isfinite(d) ? LuaNumberToFloat(d) : 0.f; }

// A step table: entries { low, high, points } appended in the table's order; entries that are not tables are
// skipped. pPoints null: a star table, entries { low, high }.
void ReadRanges(TScript* pScript, const char* pName, std::vector<double>& vBounds, std::vector<double>* pPoints) {
  std::unique_ptr<TLuaTable> pTable(pScript->GetGlobalTable(pName));
  if (!pTable) return;
  TLuaObjectWrapper* pIter = nullptr;
  while (TLuaObjectWrapper* pValue = pTable->GetNext(&pIter)) {
    TLuaTable entry(*pValue);
    delete pValue;
    if (!entry.IsTable()) continue;
    vBounds.push_back(Finite(entry.GetNumber(1, 0)));
    vBounds.push_back(Finite(entry.GetNumber(2, 0)));
    if (pPoints) pPoints->push_back(Finite(entry.GetNumber(3, 0)));
  }
}

// The points of the first step whose range holds v (low included, high excluded); 0 when none does.
double StepLookup(double v, const std::vector<double>& vBounds, const std::vector<double>& vPoints) {
  for (size_t j = 0; 2 * j + 1 < vBounds.size() && j < vPoints.size(); ++j) {
    if (vBounds[2 * j] <= v && v < vBounds[2 * j + 1]) return vPoints[j];
  }
  return 0.0;
}

// Runs the statistics file's text in an empty environment: the chunk sees no global, no library and no function
// of the game, so all it can do is assign values, which land in that environment. Pushes the environment and
// answers true when the chunk compiled and ran; false (reported to the script error output) otherwise.
bool RunAssignments(lua_State* L, const str& sText, const str& sFileName) {
  str sError;
  str sChunkName = "@" + sFileName;
  if (!lw::LuaLoadChunk(L, sText.data(), sText.size(), sChunkName.c_str(), &sError)) {
    lw::ReportScriptError(sError);
    return false;
  }
  lua_newtable(L);
  lua_pushvalue(L, -1);
  lua_insert(L, -3);
  lua_setfenv(L, -2);
  if (lw::LuaProtectedCall(L, 0, 0) != 0) {
    lua_pop(L, 1);
    return false;
  }
  return true;
}

// A flag of the statistics is set unless it says "false" (as a text, or as Lua's false).
bool ReadFlag(const TLuaTable& stats, const char* pName) {
  std::unique_ptr<TLuaObjectWrapper> pValue(stats.GetField(pName));
  if (!pValue) return true;
  if (pValue->IsBoolean()) return pValue->AsBoolean();
  return !(pValue->IsString() && pValue->AsString() == "false");
}

} // namespace

MGScoring::MGScoring() = default;

MGScoring::~MGScoring() = default;

ErrorCodeID MGScoring::Load() {
  TWindowManager* pManager = TWindowManager::GetInstance();
  TScript* s = pManager ? pManager->GetScript() : nullptr;
  HX2D_CHECK(s != NULL, ERROR_NULL_POINTER);
  MGSettings* pSettings = MGSettings::GetInstance();
  HX2D_CHECK(pSettings != NULL, ERROR_NULL_POINTER);
  return Load(s, pSettings->GetScoringFileName());
}

ErrorCodeID MGScoring::Load(TScript* pWeights, const str& sScoringFileName) {
  HX2D_CHECK(pWeights != NULL, ERROR_NULL_POINTER);
  LoadWeights(pWeights);
  if (!TFile::Exists(sScoringFileName)) return 0;
  return LoadStatistics(sScoringFileName);
}

void MGScoring::LoadWeights(TScript* s) {
  // Loaded again, the tables are read anew rather than added to.
  for (auto* pList : {&m_vFaerieBounds, &m_vFaeriePoints, &m_vFoodBounds, &m_vFoodPoints, &m_vMoralBounds,
                      &m_vMoralPoints, &m_vLevelBounds, &m_vLevelPoints, &m_vStarBounds}) {
    pList->clear();
  }
  auto number = [s](const char* pName) { return Finite(s->GetGlobalNumber(pName, 0)); };
  m_dNbCompletedCollection = number("s_nb_completed_collection");
  m_dNbTakenCollection = number("s_nb_taken_collection");
  ReadRanges(s, "s_faerie", m_vFaerieBounds, &m_vFaeriePoints);
  ReadRanges(s, "s_food", m_vFoodBounds, &m_vFoodPoints);
  m_dSecondaryQuest = number("s_secondary_quest");
  ReadRanges(s, "s_average_moral", m_vMoralBounds, &m_vMoralPoints);
  m_dTotalTime = number("s_total_time");
  ReadRanges(s, "s_average_lvl", m_vLevelBounds, &m_vLevelPoints);
  m_dNbChar = number("s_nb_char");
  m_dFogZone = number("s_fog_zone");
  m_dChimere = number("s_chimere");
  m_dMinEffTime = number("s_min_eff_time");
  m_dMaxEffTime = number("s_max_eff_time");
  m_dPNbCompletedCollection = number("p_nb_completed_collection");
  m_dPNbTakenCollection = number("p_nb_taken_collection");
  m_dPFaerie = number("p_faerie");
  m_dPFood = number("p_food");
  m_dPSecondaryQuest = number("p_secondary_quest");
  m_dPAverageMoral = number("p_average_moral");
  m_dPTotalTime = number("p_total_time");
  m_dPAverageLvl = number("p_average_lvl");
  m_dPNbChar = number("p_nb_char");
  m_dPFogZone = number("p_fog_zone");
  m_dPChimere = number("p_chimere");
  ReadRanges(s, "s_etoiles", m_vStarBounds, nullptr);
}

ErrorCodeID MGScoring::LoadStatistics(const str& sScoringFileName) {
  str sText;
  // A state of its own: the player's file never runs where the game's scripts live.
  TScript s;
  lua_State* L = s.GetState();
  lw::LuaStackGuard guard(L);
  HX2D_CHECK(L != NULL && TFile::ReadAll( sScoringFileName, sText ) && RunAssignments( L, sText, sScoringFileName ),
             ERROR_INIT_FAILED);
  TLuaTable stats(L);
  m_bLoaded = true;
  auto number = [&stats](const char* pName) { return Finite(stats.GetNumber(pName, 0)); };
  auto integer = [&stats](const char* pName) { return lw::ClampToInt(stats.GetNumber(pName, 0)); };
  auto real = [&stats](const char* pName) { return FiniteFloat(stats.GetNumber(pName, 0)); };
  m_iNbCollectionCompleted = integer("nb_collection_completed");
  m_iNbCollectedObjects = integer("nb_collected_objects");
  m_dCumulatedFaerie = number("cumulated_faerie");
  m_dCumulatedFood = number("cumulated_food");
  m_iNbSecondaryQuests = integer("nb_secondary_quests");
  m_iNbQuests = integer("nb_quests");
  m_iNbMainQuests = lw::ClampToInt(stats.GetNumber("nb_main_quests", -1));
  m_iNbMainQuestsCompleted = lw::ClampToInt(stats.GetNumber("nb_main_quests_completed", -1));
  m_fAverageMoral = real("average_moral");
  m_dPlayedTime = number("played_time");
  m_fAverageMusic = real("average_music");
  m_fAverageExploration = real("average_exploration");
  m_fAverageNature = real("average_nature");
  m_fAverageScience = real("average_science");
  m_iNbCharacters = integer("nb_characters");
  m_iZoneWithoutFog = integer("zone_without_fog");
  m_iZoneFog = integer("zone_fog");
  m_bHaveChimere = ReadFlag(stats, "have_chimere");
  m_bFinished = ReadFlag(stats, "finished");
  return 0;
}

void MGScoring::ComputeScore() {
  Load();
  ComputeResults();
}

void MGScoring::ComputeResults() {
  // Computed again, the results start over (the stars would otherwise go on counting).
  m_iTimeBonus = 0;
  m_iStars = 1;
  if (m_bFinished) ComputeTimeBonus();

  m_fCompletedCollectionPoints =
      static_cast<float>(m_iNbCollectionCompleted * m_dNbCompletedCollection * m_dPNbCompletedCollection);
  m_fCollectedObjectPoints = static_cast<float>(m_iNbCollectedObjects * m_dNbTakenCollection * m_dPNbTakenCollection);
  m_fCollectionPoints = m_fCompletedCollectionPoints + m_fCollectedObjectPoints;

  m_fSecondaryQuestPoints = static_cast<float>(m_iNbSecondaryQuests * m_dSecondaryQuest);
  m_dTimePoints = m_iTimeBonus * m_dTotalTime;
  m_fCharacterPoints = static_cast<float>(m_iNbCharacters * m_dNbChar);
  m_fFogPoints = static_cast<float>(m_iZoneWithoutFog * m_dFogZone);
  m_fChimeraPoints = m_bHaveChimere ? static_cast<float>(m_dChimere) : 0.f;

  m_dFaeriePoints = StepLookup(m_dCumulatedFaerie, m_vFaerieBounds, m_vFaeriePoints);
  m_dFoodPoints = StepLookup(m_dCumulatedFood, m_vFoodBounds, m_vFoodPoints);
  m_dMoralPoints = StepLookup(m_fAverageMoral, m_vMoralBounds, m_vMoralPoints);
  float fLevel = (m_fAverageExploration + m_fAverageMusic + m_fAverageNature + m_fAverageScience) * 0.25f;
  m_dLevelPoints = StepLookup(fLevel, m_vLevelBounds, m_vLevelPoints);

  m_dFaeriePoints *= m_dPFaerie;
  m_dFoodPoints *= m_dPFood;
  m_fSecondaryQuestPoints = static_cast<float>(m_fSecondaryQuestPoints * m_dPSecondaryQuest);
  m_dMoralPoints *= m_dPAverageMoral;
  m_dLevelPoints *= m_dPAverageLvl;
  m_dTimePoints *= m_dPTotalTime;
  m_fCharacterPoints = static_cast<float>(m_fCharacterPoints * m_dPNbChar);
  m_fFogPoints = static_cast<float>(m_fFogPoints * m_dPFogZone);
  m_fChimeraPoints = static_cast<float>(m_fChimeraPoints * m_dPChimere);

  m_dTotal = m_fCollectionPoints + m_dFaeriePoints + m_dFoodPoints + m_fSecondaryQuestPoints + m_dMoralPoints +
             m_dTimePoints + m_dLevelPoints + m_fChimeraPoints + m_fCharacterPoints + m_fFogPoints;

  for (size_t j = 0; 2 * j + 1 < m_vStarBounds.size(); ++j) {
    if (m_vStarBounds[2 * j] <= m_dTotal && m_dTotal < m_vStarBounds[2 * j + 1]) break;
    ++m_iStars;
  }
}

void MGScoring::ComputeTimeBonus() {
  double dHours = m_dPlayedTime / 3600.0;
  if (dHours < m_dMinEffTime) {
    m_iTimeBonus = 100;
  } else if (dHours > m_dMaxEffTime) {
    m_iTimeBonus = 0;
  } else if (m_dMaxEffTime <= m_dMinEffTime) {
    // A window of no width: the played time sits exactly on its one bound, which still earns the whole bonus.
    m_iTimeBonus = 100;
  } else {
    double dSpent = 100.0 * (m_dPlayedTime - m_dMinEffTime * 3600.0) / ((m_dMaxEffTime - m_dMinEffTime) * 3600.0);
    m_iTimeBonus = 100 - lw::ClampToInt(std::trunc(dSpent));
  }
}

str MGScoring::GetPlayedTimeText() const {
  if (m_dPlayedTime <= 60.0) return "00h00";
  int iMinutes = lw::ClampToInt(std::trunc(m_dPlayedTime / 60.0));
  if (iMinutes < 60) return lw::Format("00h%02d", iMinutes);
  double dHours = m_dPlayedTime / 3600.0;
  double dWholeHours = std::trunc(dHours);
  int iHours = lw::ClampToInt(dWholeHours);
  int iRest = lw::ClampToInt(std::trunc((dHours - dWholeHours) * 60.0));
  return lw::Format("%02dh%02d", iHours, iRest);
}
