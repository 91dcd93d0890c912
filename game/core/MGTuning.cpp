/*
 * Loads, checks, saves and changes the balance values by walking one static table. Load turns two
 * keys into a range of rows; each row that does not belong to the scripts is read through LoadOne,
 * which stores the value only once it has passed its check. LoadThresholds runs on top of Load and
 * derives the mood thresholds and the first node's price, while AppendSaveLines walks the same
 * kind of range to write text. Since ranges go by position, moving a row changes what a caller's
 * pair of keys covers. Tunings also form a chain through s_pCurrent, with the newest at its head.
 */
#include "game/core/MGTuning.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "engine/core/HX2DError.h"
#include "engine/lua/HX2DLuaBind.h"
#include "game/core/MGTuningField.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/script/TScript.h"

// Head of the chain of living tunings, linked backwards through m_pPrevious. It owns nothing: the
// constructor and the destructor alone move it.
MGTuning* MGTuning::s_pCurrent = nullptr;

namespace {

typedef MGTuningData D;
const MGTuningSource RECORD = MGTuningSource::RECORD;
const MGTuningSource LEVEL = MGTuningSource::LEVEL;
const MGTuningSource SCRIPT = MGTuningSource::SCRIPT;

// Every value, in the order a "GameInfos" record applies them (the game reads its own keys between them: the faerie
// after faerie_gained_factor_event, the linear tutorial's flag after passive_moral_increase_event, the selected quest
// before bestiary_page_tol). The save writes the record's values in the same order, apart from the two it writes
// after the switches (time_to_time_decrease_factor and banquet_cost_per_character). A record number's default is
// what a missing key reads as: -1, which is refused (moral_decrease reads 0: older levels have no passive moral
// loss). The flag after the source says whether a value at its missing mark is refused.
const MGTuningField kFields[] = {
    {{"gather_factor", &D::m_fGatherFactor, -1.f}, RECORD, true, "SetGatherFactor", "GetGatherFactor"},
    {{"gather_factor_event", &D::m_fGatherFactorEvent, -1.f}, RECORD, true,
     "SetGatherFactorEvent", "GetGatherFactorEvent"},
    {{"work_factor", &D::m_fWorkFactor, -1.f}, RECORD, true, "SetWorkFactor", "GetWorkFactor"},
    {{"source_regeneration_factor", &D::m_fSourceRegenerationFactor, -1.f}, RECORD, true,
     "SetSourceRegenerationFactor", "GetSourceRegenerationFactor"},
    {{"food_intaken_per_character", &D::m_fFoodIntakenPerCharacter, -1.f}, RECORD, true,
     "SetIntakenFoodPerCharacter", "GetIntakenFoodPerCharacter"},
    {{"faerie_gained_factor", &D::m_fFaerieGainedFactor, -1.f}, RECORD, true,
     "SetFaerieGainedFactor", "GetFaerieGainedFactor"},
    {{"faerie_gained_factor_event", &D::m_fFaerieGainedFactorEvent, -1.f}, RECORD, true,
     "SetFaerieGainedFactorEvent", "GetFaerieGainedFactorEvent"},
    {{"hunger_decrease", &D::m_fHungerDecrease, -1.f}, RECORD, true, "SetHungerDecrease", "GetHungerDecrease"},
    {{"moral_hunger_decrease", &D::m_fMoralHungerDecrease, -1.f}, RECORD, true, nullptr, nullptr},
    {{"hunger_decrease_working_factor", &D::m_fHungerDecreaseWorkingFactor, -1.f}, RECORD, true, nullptr, nullptr},
    {{"moral_decrease", &D::m_fMoralDecrease, 0.f}, RECORD, true, nullptr, nullptr},
    {{"xp_gain_factor", &D::m_fXpFactor, -1.f}, RECORD, true, "SetXpRatio", "GetXpRatio"},
    {{"socialize_moral_increase", &D::m_fSocializeMoralIncrease, -1.f}, RECORD, true,
     "SetSocializeMoralIncrease", "GetSocializeMoralIncrease"},
    {{"socialize_moral_increase_event", &D::m_fSocializeMoralIncreaseEvent, -1.f}, RECORD, true,
     "SetSocializeMoralIncreaseEvent", "GetSocializeMoralIncreaseEvent"},
    {{"discuss_moral_increase", &D::m_fDiscussMoralIncrease, -1.f}, RECORD, true, nullptr, nullptr},
    {{"eat_moral_increase", &D::m_fEatMoralIncrease, -1.f}, RECORD, true, nullptr, nullptr},
    {{"hungry_moral_decrease", &D::m_fHungryMoralDecrease, -1.f}, RECORD, true, nullptr, nullptr},
    {{"eat_factor", &D::m_fEatFactor, -1.f}, RECORD, true, "SetEatFactor", "GetEatFactor"},
    {{"time_to_time_decrease_factor", &D::m_fTimeToTimeDecreaseFactor, -1.f}, RECORD, true, nullptr, nullptr},
    {{"banquet_cost_per_character", &D::m_fBanquetCostPerCharacter, -1.f}, RECORD, true,
     "SetBanquetCostPerCharacter", "GetBanquetCostPerCharacter"},
    {{"G_banquet_cost_power_factor", &D::m_fBanquetCostPowerFactor, 0.f}, LEVEL, true, nullptr, nullptr},
    {{"G_banquet_stock_power_factor", &D::m_fBanquetStockPowerFactor, 0.f}, LEVEL, true, nullptr, nullptr},
    {{"G_banquet_stock_per_character", &D::m_fBanquetStockPerCharacter, 0.f}, LEVEL, true, nullptr, nullptr},
    {{"recolt_quest", &D::m_sGatheringQuestElementName, ""}, RECORD, true, "SetRecoltingQuestElementName", nullptr},
    {{"firefly_gather_stock", &D::m_sFireflyGatherStockName, ""}, RECORD, true, "SetFireflyGatherStockName", nullptr},
    {{"G_min_percent_event", &D::m_fMinPercentEventAfterLoading, 0.f}, LEVEL, true, nullptr, nullptr},
    {{"G_max_percent_event", &D::m_fMaxPercentEventAfterLoading, 0.f}, LEVEL, true, nullptr, nullptr},
    {{"G_time_to_max_percent_event", &D::m_dTimeToMaxPercentEvent, 0.0}, LEVEL, true, nullptr, nullptr},
    {{"G_start_food_quantity", &D::m_iFoodGatheringStart, 0}, LEVEL, true, nullptr, nullptr},
    {{"G_stop_food_quantity", &D::m_iFoodGatheringStop, 0}, LEVEL, true, nullptr, nullptr},
    {{"G_percentage_recolting", &D::m_fGatheringPercentage, 0.f}, LEVEL, true, nullptr, nullptr},
    {{"G_max_collection_objects", &D::m_iMaxCollectionObjects, 0}, LEVEL, true, nullptr, nullptr},
    {{"G_collection_objects_distance", &D::m_fCollectionObjectsDistance, 0.f}, LEVEL, true, nullptr, nullptr},
    {{"passive_moral_increase", &D::m_fPassiveMoral, -1.f}, RECORD, true, "SetPassiveMoral", "GetPassiveMoral"},
    {{"passive_moral_increase_event", &D::m_fPassiveMoralEvent, -1.f}, RECORD, true,
     "SetPassiveMoralEvent", "GetPassiveMoralEvent"},
    {{"passive_speed_increase", &D::m_fPassiveCharacterSpeed, -1.f}, RECORD, true,
     "SetPassiveCharacterSpeed", "GetPassiveCharacterSpeed"},
    {{"passive_speed_increase_event", &D::m_fPassiveCharacterSpeedEvent, -1.f}, RECORD, true,
     "SetPassiveCharacterSpeedEvent", "GetPassiveCharacterSpeedEvent"},
    {{"character_fear_factor_near_spirit", &D::m_fSpiritFearFactor, -1.f}, RECORD, true,
     "SetSpiritFearFactor", "GetSpiritFearFactor"},
    {{"character_fear_factor_near_spirit_event", &D::m_fSpiritFearFactorEvent, -1.f}, RECORD, true,
     "SetSpiritFearFactorEvent", "GetSpiritFearFactorEvent"},
    {{"musician_resistance_factor", &D::m_fMusicianResistanceFactor, -1.f}, RECORD, true,
     "SetMusicianResistanceFactor", "GetMusicianResistanceFactor"},
    {{"passive_moral_collec", &D::m_fPassiveMoralCollec, -1.f}, RECORD, true, "SetPassiveMoralCollec", nullptr},
    {{"passive_speed_collec", &D::m_fPassiveSpeedCollec, -1.f}, RECORD, true, "SetPassiveSpeedCollec", nullptr},
    {{"gather_factor_collec", &D::m_fGatherFactorCollec, -1.f}, RECORD, true, "SetGatherFactorCollec", nullptr},
    {{"faerie_gained_action_collec", &D::m_fFaerieGainPerActionCollec, -1.f}, RECORD, true,
     "SetFaerieGainPerActionCollec", nullptr},
    {{"mill_unlocked", &D::m_bMillUnlocked, false}, RECORD, false, "SetMillUnlocked", "IsMillUnlocked"},
    {{"G_idle_warn_min_time", &D::m_iIdleWarnMinTime, 0}, LEVEL, true, nullptr, nullptr},
    {{"G_idle_warn_max_time", &D::m_iIdleWarnMaxTime, 0}, LEVEL, true, nullptr, nullptr},
    {{"G_spirit_wait_before_tip", &D::m_fSpiritWaitBeforeTip, 0.f}, LEVEL, true, nullptr, nullptr},
    {{"buttonHUD_activated", &D::m_bButtonHUDActivated, true}, RECORD, false,
     "SetButtonHUDActivated", "IsButtonHUDActivated"},
    {{"buttonFee_activated", &D::m_bFaeryButtonActivated, true}, RECORD, false,
     "SetFeeButtonActivated", "IsFeeButtonActivated"},
    {{"buttonMap_activated", &D::m_bMapButtonActivated, true}, RECORD, false,
     "SetMapButtonActivated", "IsMapButtonActivated"},
    {{"buttonTome_activated", &D::m_bTomeButtonActivated, true}, RECORD, false,
     "SetTomeButtonActivated", "IsTomeButtonActivated"},
    {{"buttonShop_activated", &D::m_bShopButtonActivated, true}, RECORD, false,
     "SetShopButtonActivated", "IsShopButtonActivated"},
    {{"buttonSpeed_activated", &D::m_bSpeedButtonActivated, true}, RECORD, false,
     "SetSpeedButtonActivated", "IsSpeedButtonActivated"},
    {{"buttonChien_activated", &D::m_bDogButtonActivated, true}, RECORD, false,
     "SetChienButtonActivated", "IsChienButtonActivated"},
    {{"collection_enabled", &D::m_bCollectionEnabled, true}, RECORD, false,
     "SetCollectionEnabled", "GetCollectionEnabled"},
    // LoadThresholds reads these eight.
    {{"minimum_moral_as_very_happy", &D::m_fVeryHappyMoral, 0.f}, LEVEL, true, nullptr, nullptr},
    {{"minimum_moral_as_happy", &D::m_fHappyMoral, 0.f}, LEVEL, true, nullptr, nullptr},
    {{"G_knowledge_tree_cost_factor", &D::m_fKnowledgeTreeCostFactor, 0.f}, LEVEL, true, nullptr, nullptr},
    {{"G_knowledge_tree_level1_cost_factor", &D::m_fKnowledgeTreeFirstLevelFactor, 0.f}, LEVEL, true, nullptr, nullptr},
    {{"G_knowledge_tree_knowledgecost_factor", &D::m_fKnowledgeCostFactor, 0.f}, LEVEL, true, nullptr, nullptr},
    {{"G_knowledge_tree_explorationcost_factor", &D::m_fExplorationCostFactor, 0.f}, LEVEL, true, nullptr, nullptr},
    {{"G_knowledge_tree_musiccost_factor", &D::m_fMusicCostFactor, 0.f}, LEVEL, true, nullptr, nullptr},
    {{"G_knowledge_tree_naturecost_factor", &D::m_fNatureCostFactor, 0.f}, LEVEL, true, nullptr, nullptr},
    {{"bestiary_page_tol", &D::m_sBestiaryPage, ""}, RECORD, false, "SetBestiaryPage", nullptr},
    {{"spirit_immunization", &D::m_bSpiritImmunization}, SCRIPT, false,
     "SetSpiritImmunization", "GetSpiritImmunization"},
    {{"bestiary_highlight_desactivated", &D::m_bBestiaryHighlightDeactivated}, SCRIPT, false,
     "SetBestiaryHighlightDesactivated", nullptr},
    {{"quest_highlight_desactivated", &D::m_bQuestHighlightDeactivated}, SCRIPT, false,
     "SetQuestHighlightDesactivated", nullptr},
    {{"collection_highlight_desactivated", &D::m_bCollectionHighlightDeactivated}, SCRIPT, false,
     "SetCollectionHighlightDesactivated", nullptr},
    {{"tree_highlight_desactivated", &D::m_bTreeHighlightDeactivated}, SCRIPT, false,
     "SetTreeHighlightDesactivated", nullptr},
    {{"loop_highlight_bestiary", &D::m_bLoopHighlightBestiary}, SCRIPT, false, "SetLoopHighlightBestiary", nullptr},
    // SetTutorialDrop sets both at once (bound beside the table).
    {{"tutorial_drop", &D::m_sTutorialDropFirst}, SCRIPT, false, nullptr, "GetTutorialDrop"},
    {{"tutorial_drop_second", &D::m_sTutorialDropSecond}, SCRIPT, false, nullptr, nullptr},
};
// Taken from the array itself, so a new row is counted without another edit. It also serves as the
// "not found" position, since valid ones end at kFieldCount - 1.
const size_t kFieldCount = sizeof(kFields) / sizeof(kFields[0]);

// The positions of two keys in the table, first <= last; false when either is not in it.
bool FindRange(const char* sFirstKey, const char* sLastKey, size_t& uFirst, size_t& uLast) {
  // Both start one past the last row, which means "not found yet". On failure one or both may
  // still hold that value, so callers must not index with them.
  uFirst = uLast = kFieldCount;
  // Each key is stated once: the walk ends when both are found.
  for (size_t u = 0; u < kFieldCount && (uFirst == kFieldCount || uLast == kFieldCount); ++u) {
    const char* sKey = kFields[u].field.GetKey();
    // The two tests are independent, so one row can answer both keys: asking from
    // "minimum_moral_as_happy" to "minimum_moral_as_happy" gives uFirst == uLast, a range of one
    // row.
    if (uFirst == kFieldCount && std::strcmp(sKey, sFirstKey) == 0) uFirst = u;
    if (uLast == kFieldCount && std::strcmp(sKey, sLastKey) == 0) uLast = u;
  }
  // The order test rejects keys given backwards. Without it, the callers' loops from uFirst to
  // uLast would run zero times and report success.
  return uFirst < kFieldCount && uLast < kFieldCount && uFirst <= uLast;
}

// Calls f with the member the entry stands for, as its own type; false for a type the tuning has none of.
template <class F>
bool WithMember(const MGTuningField& entry, MGTuningData& data, F f) {
  // Member gives a pointer for the type the row was declared with and null for the others, so f
  // runs at most once. It gets a reference into data, and a write through it changes the tuning
  // itself. A member of a new type needs its own line here, or its row ends in the false below and
  // Load refuses it.
  if (float* pf = entry.field.Member<float>(data)) return f(*pf);
  if (double* pd = entry.field.Member<double>(data)) return f(*pd);
  if (int* pi = entry.field.Member<int>(data)) return f(*pi);
  if (bool* pb = entry.field.Member<bool>(data)) return f(*pb);
  if (str* ps = entry.field.Member<str>(data)) return f(*ps);
  return false;
}

// What marks a value as missing, so that a required value is refused: -1 for a number of the record, 0 for
// a level value, the empty text for a name. A switch is never refused.
template <class M>
bool IsMissing(const M& value, MGTuningSource eSource) {
  // Names and switches are settled before the numeric comparison. A switch has no spare value to
  // act as a mark: as a bool, -1 would be true and 0 false, so one of its two real states would
  // count as missing. Numbers are compared exactly, so -0.5 in a record passes where -1 does not.
  if constexpr (std::is_same_v<M, str>) return value.empty();
  else if constexpr (std::is_same_v<M, bool>) return false;
  else return value == static_cast<M>(eSource == MGTuningSource::RECORD ? -1 : 0);
}

// A level value as its member's type: the global's number (0 when it is missing or not a finite number) truncated
// toward zero for a whole number, narrowed for a float.
template <class M>
M LevelValue(TScript& script, const char* sName) {
  // The value is read as a double and converted last, so the finite test comes before any
  // narrowing. For an int member 12.9 becomes 12, and 0.5 becomes 0, which a required level value
  // then fails in IsMissing.
  double d = script.GetGlobalNumber(sName, 0.0);
  // NaN compares unequal to everything, so left alone it would slip past the missing test; as 0 it
  // is caught there.
  if (!std::isfinite(d)) d = 0.0;
  if constexpr (std::is_same_v<M, int>) return lw::ClampToInt(d);
  else if constexpr (std::is_same_v<M, float>) return LuaNumberToFloat(d);
  else return static_cast<M>(d);
}

// Takes one value from the record or the level's globals; false, leaving the member as it was, when it is refused.
bool LoadOne(const MGTuningField& entry, const TLuaTable* pTable, TScript& script, MGTuningData& data) {
  // The lambda is compiled once for each member type WithMember knows, and value refers to the
  // member inside data. Its result becomes LoadOne's: false means refused.
  return WithMember(entry, data, [&](auto& value) {
    typedef std::decay_t<decltype(value)> M;
    M taken = value;
    if (entry.eSource == MGTuningSource::RECORD) {
      // Load writes straight into the member, so the old value was copied to taken first and the
      // swap puts it back while the new one is tested. With 1.5 in m_fGatherFactor and no key in
      // the record, the member briefly holds -1, the swap restores 1.5, and the test below refuses
      // the -1.
      entry.field.Load(pTable, data);
      std::swap(taken, value);
    } else if constexpr (std::is_arithmetic_v<M> && !std::is_same_v<M, bool>) {
      // Only numbers are read from globals. For a switch or a name, taken would keep the member's
      // present value and the store below would change nothing.
      taken = LevelValue<M>(script, entry.field.GetKey());
    }
    // The only way out without a store. The member still holds its earlier value here, whichever
    // source was read.
    if (entry.bRequired && IsMissing(taken, entry.eSource)) return false;
    value = std::move(taken);
    return true;
  });
}

} // namespace

// The initializer must save the old head before the body replaces it; the other way round the
// tuning would point to itself and the earlier ones would be lost.
MGTuning::MGTuning() : m_pPrevious(s_pCurrent) { s_pCurrent = this; }

MGTuning::~MGTuning() {
  // Tunings usually go in the reverse order of their making; one that goes out of turn is unlinked where it is.
  if (s_pCurrent == this) {
    // The usual case: the newest tuning goes and the one before it, or null, becomes current
    // again.
    s_pCurrent = m_pPrevious;
    return;
  }
  // Looks for the newer tuning that points to this one and makes it skip over. With A, B and C
  // made in that order, destroying B sets C's m_pPrevious to A while C stays current. Otherwise
  // C's end would make the destroyed B current.
  for (MGTuning* pLater = s_pCurrent; pLater; pLater = pLater->m_pPrevious) {
    if (pLater->m_pPrevious == this) {
      pLater->m_pPrevious = m_pPrevious;
      return;
    }
  }
}

// The array is static and constant, so the pointer stays valid for the whole run and the caller
// frees nothing.
const MGTuningField* MGTuning::GetFields(size_t& uCount) {
  uCount = kFieldCount;
  return kFields;
}

// A linear search with an exact, case-sensitive match on the key, not on the Lua setter or getter
// name. sKey must not be null, as strcmp reads it.
const MGTuningField* MGTuning::FindField(const char* sKey) {
  for (const MGTuningField& entry : kFields) {
    if (std::strcmp(entry.field.GetKey(), sKey) == 0) return &entry;
  }
  return nullptr;
}

// Both ends of the range are included. Values are stored one by one, not as a whole: if the third
// row is refused, the first two keep their new values.
ErrorCodeID MGTuning::Load(const TLuaTable* pTable, const char* sFirstKey, const char* sLastKey) {
  // Must come first, as the table's Lua state is taken from pTable below.
  HX2D_CHECK(pTable != NULL, ERROR_NULL_POINTER);
  size_t uFirst = 0;
  size_t uLast = 0;
  // Checked before any row is read, so an unknown or reversed pair of keys changes no value.
  HX2D_CHECK(FindRange( sFirstKey, sLastKey, uFirst, uLast ), ERROR_KEY_MISSING);
  // Wraps the state the record lives in, so level values come from the globals of that same state.
  TScript script(pTable->GetState());
  for (size_t u = uFirst; u <= uLast; ++u) {
    const MGTuningField& entry = kFields[u];
    // A range may run across script rows; skipping them keeps what the scripts have set when a
    // record is applied again.
    if (entry.eSource == MGTuningSource::SCRIPT) continue;
    if (!LoadOne(entry, pTable, script, *this)) {
      // The message names the key and tells the two sources apart, so the log shows whether to
      // look in the record or in the level's scripts.
      const str sRefused = (entry.eSource == MGTuningSource::RECORD ? "the record has no usable value for "
                                                                     : "the level's scripts have no usable global ") +
                           str(entry.field.GetKey());
      return HX2DReport(ERROR_INIT_FAILED, sRefused.c_str(), __LINE__, __FILE__);
    }
  }
  return 0;
}

// The mood keys are loaded one at a time because each accepted value must join the threshold list
// before the next is tried. The price comes last, as it needs all six knowledge factors; a refusal
// on the way leaves the earlier price in place.
ErrorCodeID MGTuning::LoadThresholds(const TLuaTable* pTable) {
  // AddMoralThreshold only appends, so old entries must go first. If the first key is then
  // refused, the list stays empty and both threshold getters return 0.
  m_vMoralThresholds.clear();
  if (Load(pTable, "minimum_moral_as_very_happy", "minimum_moral_as_very_happy") != 0) return 1;
  AddMoralThreshold(m_fVeryHappyMoral);
  if (Load(pTable, "minimum_moral_as_happy", "minimum_moral_as_happy") != 0) return 1;
  AddMoralThreshold(m_fHappyMoral);
  // One range covers the six factors used below. For example, with competence costs of 3, 2, 4 and
  // 5, a first level factor of 10 and a cost factor of 1.5, the price is 2 * 10 * 1.5 = 30.
  if (Load(pTable, "G_knowledge_tree_cost_factor", "G_knowledge_tree_naturecost_factor") != 0) return 1;
  // The first knowledge node can be bought once the reserve holds the cheapest competence's first level.
  m_fFirstNodePrice =
      std::min({m_fKnowledgeCostFactor, m_fExplorationCostFactor, m_fMusicCostFactor, m_fNatureCostFactor}) *
      m_fKnowledgeTreeFirstLevelFactor * m_fKnowledgeTreeCostFactor;
  return 0;
}

ErrorCodeID MGTuning::GetSaveLines(const char* sFirstKey, const char* sLastKey, str& sLines) const {
  // Clearing here, before the keys are checked, is what leaves sLines empty on failure;
  // AppendSaveLines itself never clears its output.
  sLines.clear();
  return AppendSaveLines(sLines, sFirstKey, sLastKey);
}

ErrorCodeID MGTuning::AppendSaveLines(str& out, const char* sFirstKey, const char* sLastKey) const {
  size_t uFirst = 0;
  size_t uLast = 0;
  // Comes before the first append, so a bad pair of keys adds no partial text to out.
  HX2D_CHECK(FindRange( sFirstKey, sLastKey, uFirst, uLast ), ERROR_KEY_MISSING);
  for (size_t u = uFirst; u <= uLast; ++u) {
    // Level and script rows inside the range are passed over without an error, so a caller can
    // name a wide range and still get only the record's lines.
    if (kFields[u].eSource == MGTuningSource::RECORD) kFields[u].field.AppendSaveLine(*this, out);
  }
  return 0;
}

void MGTuning::SetFactor(const MGTuningField& field, double dValue) {
  // Null when the row's member is not a float; such a call is ignored without a warning.
  float* pfFactor = field.field.Member<float>(*this);
  if (!pfFactor) return;
  // The second test catches doubles that are finite but too large for a float, such as 1e39
  // against a limit of about 3.4e38. Both tests must precede the cast, which has no defined result
  // for a value out of range.
  if (!std::isfinite(dValue) || std::fabs(dValue) > FLT_MAX) {
    // The text is built before any store, so the value it shows is the one that stays in force.
    str sText = lw::Format("the factor %s was given a value that is not a number; it keeps %f", field.field.GetKey(),
                           static_cast<double>(*pfFactor));
    HX2D_WARNING(sText.c_str());
    return;
  }
  *pfFactor = static_cast<float>(dValue);
}

// Sorting after each insertion makes the order of the calls irrelevant: adding 80 and then 50
// gives 50, 80. Equal values are both kept. The two getters rely on this order, since they read by
// position.
void MGTuning::AddMoralThreshold(float fMoral) {
  m_vMoralThresholds.push_back(fMoral);
  std::sort(m_vMoralThresholds.begin(), m_vMoralThresholds.end());
}

float MGTuning::GetMinimumMoralAsHappy() const {
  // The lowest threshold, whichever key it came from.
  return m_vMoralThresholds.size() >= 1 ? m_vMoralThresholds[0] : 0.f;
}

float MGTuning::GetMinimumMoralAsVeryHappy() const {
  // The second lowest. With thresholds 50 and 80, a moral of 65 is below this one but above the
  // first, so GetMoodBand returns 1.
  return m_vMoralThresholds.size() >= 2 ? m_vMoralThresholds[1] : 0.f;
}

// Replaces both names together, so a new first name is never left paired with an old second one.
// Passing empty texts clears them. Both rows are script rows, so Load does not touch these names
// and the save lines leave them out.
void MGTuning::SetTutorialDrop(str sFirst, str sSecond) {
  m_sTutorialDropFirst = std::move(sFirst);
  m_sTutorialDropSecond = std::move(sSecond);
}
