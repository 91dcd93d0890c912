/*
 * Ties the game's tunable numbers to their script keys through one ordered table, used both to
 * load them from a Lua table and to write them as save lines. Loading and saving each take a first
 * and a last key and walk the rows between them, so row order is part of the contract. The setter
 * changes one factor at a time and refuses values a float can't hold. The rest keeps small pieces
 * of game state: sorted moral thresholds, a pair of tutorial strings and the list of map flags
 * that are hidden.
 */
#include "game/core/MGGame.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "engine/core/HX2DError.h"
#include "engine/lua/HX2DLuaBind.h"
#include "sdk/script/TLuaTable.h"

namespace {

// The positions of two keys in the factor table, first <= last; false when either is not a factor.
bool FindRange(const MGGame::Factor* pFactors, size_t uCount, const char* sFirstKey, const char* sLastKey,
               size_t& uFirst, size_t& uLast) {
  // The count itself serves as the "not found" mark, since no valid position can equal it.
  uFirst = uLast = uCount;
  for (size_t u = 0; u < uCount; ++u) {
    if (std::strcmp(pFactors[u].sKey, sFirstKey) == 0) uFirst = u;
    if (std::strcmp(pFactors[u].sKey, sLastKey) == 0) uLast = u;
  }
  // The same key given twice is a valid range of one row. With "gather_factor" at 0 and
  // "work_factor" at 2, asking from the first to the second gives 0 to 2, while the reverse order
  // is refused.
  return uFirst < uCount && uLast < uCount && uFirst <= uLast;
}

} // namespace

// Each row sets exactly one of the two member pointers, float or double; loading and saving take
// the double one whenever the float one is null. The last column is the value used when the key is
// absent, and -1 there makes the factor mandatory.
const MGGame::Factor* MGGame::GetFactors(size_t& uCount) {
  // The record's order, which is also the save's apart from the two that the save writes after the interface
  // flags (time_to_time_decrease_factor and banquet_cost_per_character). The checks are the texts the error log has
  // always shown for a missing factor.
  static const Factor kFactors[] = {
      {"gather_factor", &MGGame::m_fGatherFactor, nullptr, "fGatherFactor != -1.f", -1.0},
      {"gather_factor_event", &MGGame::m_fGatherFactorEvent, nullptr, "fGatherFactorEvent != -1.f", -1.0},
      {"work_factor", &MGGame::m_fWorkFactor, nullptr, "fWorkFactor != -1.f", -1.0},
      {"source_regeneration_factor", &MGGame::m_fSourceRegenerationFactor, nullptr,
       "fSourceRegenerationFactor != -1.f", -1.0},
      {"food_intaken_per_character", &MGGame::m_fFoodIntakenPerCharacter, nullptr, "fFoodIntakenPerCharacter != -1.f",
       -1.0},
      {"faerie_gained_factor", &MGGame::m_fFaerieGainedFactor, nullptr, "fFaerieGainedFactor != -1.f", -1.0},
      {"faerie_gained_factor_event", &MGGame::m_fFaerieGainedFactorEvent, nullptr, "fFaerieGainedFactorEvent != -1.f",
       -1.0},
      {"faerie", nullptr, &MGGame::m_dFaerie, "dFaerie != -1", -1.0},
      {"hunger_decrease", &MGGame::m_fHungerDecrease, nullptr, "fHungerDecrease != -1", -1.0},
      {"moral_hunger_decrease", &MGGame::m_fMoralHungerDecrease, nullptr, "fMoralHungerDecrease != -1", -1.0},
      {"hunger_decrease_working_factor", &MGGame::m_fHungerDecreaseWorkingFactor, nullptr,
       "fHungerDecreaseWorkingFactor != -1", -1.0},
      // Older levels have no passive moral loss: missing, it is none.
      {"moral_decrease", &MGGame::m_fMoralDecrease, nullptr, "fMoralDecrease != -1", 0.0},
      {"xp_gain_factor", &MGGame::m_fXpFactor, nullptr, "fXpFactor != -1", -1.0},
      {"socialize_moral_increase", &MGGame::m_fSocializeMoralIncrease, nullptr, "fSocializeMoralIncrease != -1",
       -1.0},
      {"socialize_moral_increase_event", &MGGame::m_fSocializeMoralIncreaseEvent, nullptr,
       "fSocializeMoralIncreaseEvent != -1", -1.0},
      {"discuss_moral_increase", &MGGame::m_fDiscussMoralIncrease, nullptr, "fDiscussMoralIncrease != -1", -1.0},
      {"eat_moral_increase", &MGGame::m_fEatMoralIncrease, nullptr, "fEatMoralIncrease != -1", -1.0},
      {"hungry_moral_decrease", &MGGame::m_fHungryMoralDecrease, nullptr, "fHungryMoralDecrease != -1", -1.0},
      {"eat_factor", &MGGame::m_fEatFactor, nullptr, "fEatFactor != -1.f", -1.0},
      {"time_to_time_decrease_factor", &MGGame::m_fTimeToTimeDecreaseFactor, nullptr,
       "fTimeToTimeDecreaseFactor != -1.f", -1.0},
      {"banquet_cost_per_character", &MGGame::m_fBanquetCostPerCharacter, nullptr, "fBanquetCostPerCharacter != -1.f",
       -1.0},
      {"passive_moral_increase", &MGGame::m_fPassiveMoral, nullptr, "fPassiveMoral != -1.f", -1.0},
      {"passive_moral_increase_event", &MGGame::m_fPassiveMoralEvent, nullptr, "fPassiveMoralEvent != -1.f", -1.0},
      {"passive_speed_increase", &MGGame::m_fPassiveCharacterSpeed, nullptr, "fPassiveCharacterSpeed != -1.f", -1.0},
      {"passive_speed_increase_event", &MGGame::m_fPassiveCharacterSpeedEvent, nullptr,
       "fPassiveCharacterSpeedEvent != -1.f", -1.0},
      {"character_fear_factor_near_spirit", &MGGame::m_fSpiritFearFactor, nullptr, "fSpiritFearFactor != -1.f", -1.0},
      {"character_fear_factor_near_spirit_event", &MGGame::m_fSpiritFearFactorEvent, nullptr,
       "fSpiritFearFactorEvent != -1.f", -1.0},
      {"musician_resistance_factor", &MGGame::m_fMusicianResistanceFactor, nullptr,
       "fMusicianResistanceFactor != -1.f", -1.0},
      {"passive_moral_collec", &MGGame::m_fPassiveMoralCollec, nullptr, "fPassiveMoralCollec != -1.f", -1.0},
      {"passive_speed_collec", &MGGame::m_fPassiveSpeedCollec, nullptr, "fPassiveSpeedCollec != -1.f", -1.0},
      {"gather_factor_collec", &MGGame::m_fGatherFactorCollec, nullptr, "fGatherFactorCollec != -1.f", -1.0},
      {"faerie_gained_action_collec", &MGGame::m_fFaerieGainPerActionCollec, nullptr,
       "fFerieGainPerActionCollec != -1.f", -1.0},
  };
  // Taken from the array, so a new row needs no count to be updated.
  uCount = sizeof(kFactors) / sizeof(kFactors[0]);
  return kFactors;
}

// Stops at the first factor that comes out as -1 and reports that row's check text. Factors
// earlier in the range have already been stored by then and keep their new values.
ErrorCodeID MGGame::LoadFactors(const TLuaTable* pTable, const char* sFirstKey, const char* sLastKey) {
  size_t uCount = 0;
  const Factor* pFactors = GetFactors(uCount);
  size_t uFirst = 0;
  size_t uLast = 0;
  HX2D_CHECK(FindRange( pFactors, uCount, sFirstKey, sLastKey, uFirst, uLast ), ERROR_KEY_MISSING);
  for (size_t u = uFirst; u <= uLast; ++u) {
    const Factor& factor = pFactors[u];
    // Without a table every factor takes its missing value, so a range fails at its first
    // mandatory row. "moral_decrease" alone would load as 0, though an explicit -1 in the script
    // is still refused.
    double dValue = pTable ? pTable->GetNumber(factor.sKey, factor.dMissing) : factor.dMissing;
    // A value that is no number at all would reach positions and timers: it counts as missing.
    if (!std::isfinite(dValue)) dValue = factor.dMissing;
    if (factor.pfMember) {
      // Tested as the float it becomes.
      float fValue = LuaNumberToFloat(dValue);
      if (fValue == -1.f) return HX2DReport(ERROR_INIT_FAILED, factor.sCheck, __LINE__, __FILE__);
      this->*factor.pfMember = fValue;
    } else {
      if (dValue == -1.0) return HX2DReport(ERROR_INIT_FAILED, factor.sCheck, __LINE__, __FILE__);
      this->*factor.pdMember = dValue;
    }
  }
  return 0;
}

// A range is contiguous, so rows that the save places elsewhere have to be left out by splitting
// the calls, for instance ending one at "eat_factor" and starting the next at
// "passive_moral_increase".
str MGGame::GetFactorSaveLines(const char* sFirstKey, const char* sLastKey) const {
  size_t uCount = 0;
  const Factor* pFactors = GetFactors(uCount);
  size_t uFirst = 0;
  size_t uLast = 0;
  str sLines;
  // An unknown or reversed range gives an empty text, with no error reported here.
  if (!FindRange(pFactors, uCount, sFirstKey, sLastKey, uFirst, uLast)) return sLines;
  for (size_t u = uFirst; u <= uLast; ++u) {
    const Factor& factor = pFactors[u];
    sLines += factor.pfMember ? HX2DSaveLine(factor.sKey, this->*factor.pfMember)
                              : HX2DSaveLine(factor.sKey, this->*factor.pdMember);
  }
  return sLines;
}

// The key only names the factor in the warning. Unlike loading, this accepts -1.
void MGGame::SetFactor(float& fFactor, double dValue, const char* sKey) {
  // Both tests are needed: NaN compares false with FLT_MAX, and 1e39 is finite as a double but too
  // large for a float, where the cast would be undefined.
  if (!std::isfinite(dValue) || std::fabs(dValue) > FLT_MAX) {
    str sText = lw::Format("the factor %s was given a value that is not a number; it keeps %f", sKey,
                           static_cast<double>(fFactor));
    HX2D_WARNING(sText.c_str());
    return;
  }
  fFactor = static_cast<float>(dValue);
}

// Sorting after each insertion lets the getters read by position, whatever the order of the calls.
// Adding 60 and then 30 leaves 30 as the happy threshold and 60 as the very happy one. Equal
// values are kept as separate entries.
void MGGame::AddMoralThreshold(float fMoral) {
  m_vMoralThresholds.push_back(fMoral);
  std::sort(m_vMoralThresholds.begin(), m_vMoralThresholds.end());
}

float MGGame::GetMinimumMoralAsHappy() const {
  return m_vMoralThresholds.size() >= 1 ? m_vMoralThresholds[0] : 0.f;
}

// With a single threshold there is no second level, and the result is 0 rather than that
// threshold.
float MGGame::GetMinimumMoralAsVeryHappy() const {
  return m_vMoralThresholds.size() >= 2 ? m_vMoralThresholds[1] : 0.f;
}

void MGGame::SetTutorialDrop(str sFirst, str sSecond) {
  m_sTutorialDropFirst = std::move(sFirst);
  m_sTutorialDropSecond = std::move(sSecond);
}

// The list holds the hidden flags, so showing a flag removes it, and showing one that isn't listed
// changes nothing.
void MGGame::SetFlagMapVisible(const str& sFlag, bool bVisible) {
  if (bVisible) {
    m_lFlagsMapNotDisplayed.remove(sFlag);
  } else if (std::find(m_lFlagsMapNotDisplayed.begin(), m_lFlagsMapNotDisplayed.end(), sFlag) ==
             m_lFlagsMapNotDisplayed.end()) {
    // Reached only when the flag isn't listed yet, so hiding it twice leaves one entry.
    m_lFlagsMapNotDisplayed.push_back(sFlag);
  }
}
