#ifndef GAME_CORE_MGTUNING_H
#define GAME_CORE_MGTUNING_H

// The game's balance: every factor, level value, switch and name that the "GameInfos" record, the level's globals
// and the scripts set, and the code of the world reads. Each value is stated once, in the table of
// game/core/MGTuning.cpp (game/core/MGTuningField.h says what an entry holds): its key, its member, its default, where
// it comes from, the check the log shows when it is refused and the Lua globals that set and read it. The record's
// reader, the save lines and the scripts' setters and getters all walk that table.
//
// This header includes nothing of the game, so that a change of the balance rebuilds only what reads it.

#include <cstddef>
#include <vector>

#include "engine/core/HX2DErrorCodes.h"
#include "sdk/core/Types.h"

class TLuaTable;
struct MGTuningField;

// The values themselves, read where they are used (pTuning->m_fGatherFactor). The defaults are a new game's before
// its record is applied.
struct MGTuningData {
  // The factors of the "GameInfos" record, which the save writes back. Every one is set by the record before use;
  // 0 until then, except the away time's decrease factor, which the record may leave at its start value.
  float m_fGatherFactor = 0.f;
  float m_fGatherFactorEvent = 0.f;
  float m_fWorkFactor = 0.f;
  float m_fSourceRegenerationFactor = 0.f;
  float m_fFoodIntakenPerCharacter = 0.f;
  float m_fFaerieGainedFactor = 0.f;
  float m_fFaerieGainedFactorEvent = 0.f;
  float m_fHungerDecrease = 0.f;
  float m_fMoralHungerDecrease = 0.f;
  float m_fHungerDecreaseWorkingFactor = 0.f;
  float m_fMoralDecrease = 0.f;
  float m_fXpFactor = 0.f;
  float m_fSocializeMoralIncrease = 0.f;
  float m_fSocializeMoralIncreaseEvent = 0.f;
  float m_fDiscussMoralIncrease = 0.f;
  float m_fEatMoralIncrease = 0.f;
  float m_fHungryMoralDecrease = 0.f;
  float m_fEatFactor = 0.f;
  float m_fTimeToTimeDecreaseFactor = 1.f;
  float m_fBanquetCostPerCharacter = 0.f;
  float m_fPassiveMoral = 0.f;
  float m_fPassiveMoralEvent = 0.f;
  float m_fPassiveCharacterSpeed = 0.f;
  float m_fPassiveCharacterSpeedEvent = 0.f;
  float m_fSpiritFearFactor = 0.f;
  float m_fSpiritFearFactorEvent = 0.f;
  float m_fMusicianResistanceFactor = 0.f;
  float m_fPassiveMoralCollec = 0.f;
  float m_fPassiveSpeedCollec = 0.f;
  float m_fGatherFactorCollec = 0.f;
  float m_fFaerieGainPerActionCollec = 0.f;

  // The level's values, Lua globals of its scripts (most named "G_..."), taken each time a record is applied.
  float m_fBanquetCostPowerFactor = 0.f;
  float m_fBanquetStockPowerFactor = 0.f;
  float m_fBanquetStockPerCharacter = 0.f;
  float m_fMinPercentEventAfterLoading = 0.f;
  float m_fMaxPercentEventAfterLoading = 0.f;
  double m_dTimeToMaxPercentEvent = 0.0;
  int m_iFoodGatheringStart = 0;
  int m_iFoodGatheringStop = 0;
  float m_fGatheringPercentage = 0.f;
  int m_iMaxCollectionObjects = 0;
  float m_fCollectionObjectsDistance = 0.f;
  int m_iIdleWarnMinTime = 0;
  int m_iIdleWarnMaxTime = 0;
  float m_fSpiritWaitBeforeTip = 0.f;
  float m_fVeryHappyMoral = 0.f;
  float m_fHappyMoral = 0.f;
  float m_fKnowledgeTreeCostFactor = 0.f;
  float m_fKnowledgeTreeFirstLevelFactor = 0.f;
  float m_fKnowledgeCostFactor = 0.f;
  float m_fExplorationCostFactor = 0.f;
  float m_fMusicCostFactor = 0.f;
  float m_fNatureCostFactor = 0.f;
  // What the level's values give: the faerie reserve from which the first knowledge node can be bought (the
  // tome's buy tutorial waits for it), and the mood thresholds in ascending order (MGTuning's accessors).
  float m_fFirstNodePrice = 0.f;
  std::vector<float> m_vMoralThresholds;

  // Switches, some of which the record gives.
  bool m_bCollectionEnabled = true;
  bool m_bMillUnlocked = false;
  bool m_bSpiritImmunization = false;
  bool m_bButtonHUDActivated = true;
  bool m_bFaeryButtonActivated = true;
  bool m_bMapButtonActivated = true;
  bool m_bTomeButtonActivated = true;
  bool m_bShopButtonActivated = true;
  bool m_bSpeedButtonActivated = true;
  bool m_bDogButtonActivated = true;
  bool m_bBestiaryHighlightDeactivated = false;
  bool m_bQuestHighlightDeactivated = false;
  bool m_bCollectionHighlightDeactivated = false;
  bool m_bTreeHighlightDeactivated = false;
  bool m_bLoopHighlightBestiary = false;

  // Names. The stock the fireflies gather into is what the script alias "id_firefly_gather_stock" stands for; the
  // drop target the tutorial waits for is two names, of which scripts read back the first.
  str m_sGatheringQuestElementName;
  str m_sFireflyGatherStockName;
  str m_sBestiaryPage;
  str m_sTutorialDropFirst;
  str m_sTutorialDropSecond;
};

// The balance of the running game: MGGame makes one with itself and owns it. A tuning made becomes the current
// one (Get) until it goes, when the one current before it is current again: a test of the world makes its own
// (`MGTuning tuning;`) and sets the values it needs, with or without a game.
class MGTuning : public MGTuningData {
 public:
  MGTuning();
  ~MGTuning();
  MGTuning(const MGTuning&) = delete;
  MGTuning& operator=(const MGTuning&) = delete;

  // The current tuning; null when no game runs and no test made one.
  static MGTuning* Get() { return s_pCurrent; }

  // Every value, in the order a record applies them; uCount is set to their number.
  static const MGTuningField* GetFields(size_t& uCount);
  // The entry of that key; null (not reported) when there is none.
  static const MGTuningField* FindField(const char* sKey);

  // Applies the values of the table from sFirstKey to sLastKey, in table order, as a "GameInfos" record gives
  // them: the record's keys from pTable, the level's values from the globals of pTable's Lua state. A record
  // number that is missing, not a finite number or -1, a level value that reads 0 and an empty name where one is
  // required are ERROR_INIT_FAILED, reported with the value's check ("fGatherFactor != -1.f"): the result is then
  // 1, and that value and those after it are left as they were.
  ErrorCodeID Load(const TLuaTable* pTable, const char* sFirstKey, const char* sLastKey);
  // The last of a record's values: the two mood thresholds given anew (never four when a record is applied
  // again), then the first knowledge node's price; a refused value stops there as Load does.
  ErrorCodeID LoadThresholds(const TLuaTable* pTable);
  // The save lines of the record's values from sFirstKey to sLastKey, "gather_factor = 1.500000,\n" each; the
  // level's values and the scripts' own switches are not saved. A key the table does not have (or the two the
  // wrong way round) is the caller's mistake, reported as ERROR_KEY_MISSING with sLines empty: a save missing a
  // value would come back with the level's default in its place.
  ErrorCodeID GetSaveLines(const char* sFirstKey, const char* sLastKey, str& sLines) const;
  // The same lines appended to out; out is left as it was on ERROR_KEY_MISSING.
  ErrorCodeID AppendSaveLines(str& out, const char* sFirstKey, const char* sLastKey) const;

  // A factor a script or the program gives (a float value of the table); a value that is not a finite number, or
  // beyond what the float holds, is refused with a warning: it would reach positions, timers and the save. The
  // script's number arrives as it is, so that a NaN is seen.
  void SetFactor(const MGTuningField& field, double dValue);

  // Moral thresholds, kept in ascending order: the lower is the least moral of a happy villager, the higher that
  // of a very happy one; 0 while there are not that many.
  void AddMoralThreshold(float fMoral);
  float GetMinimumMoralAsHappy() const;
  float GetMinimumMoralAsVeryHappy() const;
  // The mood band of a moral by those two thresholds: 0 sad, 1 happy, 2 very happy.
  int GetMoodBand(float fMoral) const {
    if (fMoral >= GetMinimumMoralAsVeryHappy()) return 2;
    return fMoral >= GetMinimumMoralAsHappy() ? 1 : 0;
  }

  // Lua SetTutorialDrop: the two names at once.
  void SetTutorialDrop(str sFirst, str sSecond);

 private:
  static MGTuning* s_pCurrent;
  // The tuning that was current when this one was made.
  MGTuning* m_pPrevious = nullptr;
};

#endif // GAME_CORE_MGTUNING_H
