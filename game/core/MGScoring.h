#ifndef GAME_CORE_MGSCORING_H
#define GAME_CORE_MGSCORING_H

#include <vector>

#include "engine/core/HX2DErrorCodes.h"
#include "sdk/core/Types.h"

class TScript;

// The player's score, as the score screen and the away report show it: the statistics of the current profile's
// game (its "scoring" file, written beside each save) weighed by the tables of "config/score_tweak.cfg" into
// points per criterion, a total and a number of stars.
//
// The statistics file comes from the player's folder, so it is read as data: its assignments run in a Lua state of
// their own, in an empty environment, with no access to the game's globals or to any library, and the values are
// read from what they assigned.
class MGScoring {
 public:
  MGScoring();
  ~MGScoring();

  // The weights from the game's script (where "config/score_tweak.cfg" ran at start-up) and the statistics from the
  // current profile's scoring file. A missing file is no error: the statistics stay 0. A file that does not run is
  // reported (1) and leaves the statistics at 0.
  ErrorCodeID Load();
  // The same from a given script and file.
  ErrorCodeID Load(TScript* pWeights, const str& sScoringFileName);
  // Load, then every result.
  void ComputeScore();
  // ComputeScore's arithmetic on what is loaded.
  void ComputeResults();
  // The time bonus, 0 to 100: full up to "s_min_eff_time" hours played, none past "s_max_eff_time", straight in
  // between.
  void ComputeTimeBonus();
  // "00h00" up to a minute, "00hMM" up to an hour, then "HHhMM".
  str GetPlayedTimeText() const;

  // Statistics.
  int m_iNbCollectionCompleted = 0;
  int m_iNbCollectedObjects = 0;
  double m_dCumulatedFaerie = 0.0;
  double m_dCumulatedFood = 0.0;
  int m_iNbSecondaryQuests = 0;
  int m_iNbQuests = 0;
  // The level's main quests and those completed; -1 when the file was written before the game kept them.
  int m_iNbMainQuests = -1;
  int m_iNbMainQuestsCompleted = -1;
  float m_fAverageMoral = 0.f;
  double m_dPlayedTime = 0.0;  // seconds
  float m_fAverageMusic = 0.f;
  float m_fAverageExploration = 0.f;
  float m_fAverageNature = 0.f;
  float m_fAverageScience = 0.f;
  int m_iNbCharacters = 0;
  int m_iZoneWithoutFog = 0;
  int m_iZoneFog = 0;
  bool m_bHaveChimere = false;
  bool m_bFinished = false;
  // The statistics file was read.
  bool m_bLoaded = false;

  // Weights, and the step tables: bounds as (low, high) pairs, low included and high excluded, with one points
  // value per pair.
  double m_dNbCompletedCollection = 0.0;
  double m_dNbTakenCollection = 0.0;
  std::vector<double> m_vFaerieBounds, m_vFaeriePoints;
  std::vector<double> m_vFoodBounds, m_vFoodPoints;
  double m_dSecondaryQuest = 0.0;
  std::vector<double> m_vMoralBounds, m_vMoralPoints;
  double m_dTotalTime = 0.0;
  std::vector<double> m_vLevelBounds, m_vLevelPoints;
  double m_dNbChar = 0.0;
  double m_dFogZone = 0.0;
  double m_dChimere = 0.0;
  double m_dMinEffTime = 0.0;  // hours
  double m_dMaxEffTime = 0.0;  // hours
  double m_dPNbCompletedCollection = 0.0;
  double m_dPNbTakenCollection = 0.0;
  double m_dPFaerie = 0.0;
  double m_dPFood = 0.0;
  double m_dPSecondaryQuest = 0.0;
  double m_dPAverageMoral = 0.0;
  double m_dPTotalTime = 0.0;
  double m_dPAverageLvl = 0.0;
  double m_dPNbChar = 0.0;
  double m_dPFogZone = 0.0;
  double m_dPChimere = 0.0;
  std::vector<double> m_vStarBounds;

  // Results.
  float m_fCompletedCollectionPoints = 0.f;
  float m_fCollectedObjectPoints = 0.f;
  float m_fCollectionPoints = 0.f;
  double m_dFaeriePoints = 0.0;
  double m_dFoodPoints = 0.0;
  float m_fSecondaryQuestPoints = 0.f;
  double m_dMoralPoints = 0.0;
  double m_dTimePoints = 0.0;
  double m_dLevelPoints = 0.0;
  float m_fCharacterPoints = 0.f;
  float m_fFogPoints = 0.f;
  float m_fChimeraPoints = 0.f;
  double m_dTotal = 0.0;
  int m_iTimeBonus = 0;
  int m_iStars = 1;

 private:
  void LoadWeights(TScript* pWeights);
  ErrorCodeID LoadStatistics(const str& sScoringFileName);
};

#endif // GAME_CORE_MGSCORING_H
