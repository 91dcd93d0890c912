#ifndef GAME_AI_BRAINS_MGSPIRITBRAIN_H
#define GAME_AI_BRAINS_MGSPIRITBRAIN_H

#include <list>
#include <set>
#include <vector>

#include "game/ai/brains/MGBrain.h"

class HX2DTimer;
class MGCharacter;
class MGZone;

// A spirit's brain as its Spirit{} table (or a save) gives it: its zone, the villagers it counted in the zone and
// those playing music against it (by name, found once the level exists), the villager it frightens and the musician
// it fights, and its power. A power factor below 0 means "not given": the brain keeps its own 1.
class MGSpiritBrainDesc : public MGBrainDesc {
 public:
  std::list<str> m_lCharactersInZone;
  std::list<str> m_lPlayingMusicCharacters;
  str m_sAttackedCharacter;
  str m_sAttackingMusician;
  str m_sZone;
  float m_fPowerFactor = -1.f;
};

// What the spirit reads of "spirit_settings" for its haunting. The drain is off (speed 0 everywhere) unless
// 0 < attack_min_distance < attack_max_distance and the curvature is below 1.
struct MGSpiritSettings {
  int m_iDistanceStraightLineLow = 0;
  int m_iDistanceStraightLineHigh = 0;
  int m_iNbStraightLineBeforeTurnLow = 0;
  int m_iNbStraightLineBeforeTurnHigh = 0;
  float m_fAttackMinDistance = 0.f;
  float m_fAttackMaxDistance = 0.f;
  float m_fMoralDecreaseMaxSpeed = 0.f;
  float m_fMoralDecreaseCourbureFactor = 0.f;
  float m_fMoralDecreaseTimeToTimeFactor = 1.f;
  bool m_bDrainValid = false;
};

// The mind of an enemy spirit. It keeps the villagers standing in its zone (scanned every 200 ms) and, each time its
// intention ends, decides anew: fight a musician close enough to repel it, else frighten the villager with the
// lowest moral (or fight that villager's protector), else wander the zone in straight lines of 45° steps. The
// attack and the fight drain their target's moral through UpdateCharacterMoral and scare it at its fleeing limit.
class MGSpiritBrain : public MGBrain {
 public:
  // By object id: "the first of equal ones" is then the same on every run.
  struct ByID {
    bool operator()(const MGCharacter* a, const MGCharacter* b) const;
  };
  typedef std::set<MGCharacter*, ByID> CharacterSet;

  explicit MGSpiritBrain(MGAnimatedObject* pOwner);
  ~MGSpiritBrain() override;

  // Reads "spirit_settings" (error 4 without it), takes the names of the description and draws the first direction
  // and the number of lines before the first turn.
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  // Links the zone and finds the named villagers (error 19 for a missing one).
  ErrorCodeID PostCreate() override;
  // The zone scan (a change resets the intentions), the queue, the tip timer.
  ErrorCodeID Update(float fDt) override;
  ErrorCodeID UpdateIntentions(float fDt) override;
  // Cancels the running intention, empties the queue and forgets the villager and the musician.
  ErrorCodeID ResetIntentions(bool bCancel) override;
  // The drain of the time spent away from the game.
  ErrorCodeID Simulate(float fDt) override;
  ErrorCodeID Save(HX2DFile* pFile) override;

  // True when the spirit stands within the music of a villager of the musicians' set; each such villager is
  // appended to pOut when given.
  bool FindMusiciansInRange(std::vector<MGCharacter*>* pOut = nullptr) const;
  ErrorCodeID PlayGoAwaySound();
  // One frame (fDt ms) of drain on the villager: the fear gauge, then the moral (unless the spirits are disarmed).
  ErrorCodeID UpdateCharacterMoral(float fDt, MGCharacter* pCharacter);
  // Scares the villager when its moral is at or below its fleeing limit.
  ErrorCodeID SetCharacterScared(MGCharacter* pCharacter);
  // Moral per second at distance fDistance, before the game's factors (0 when the drain is off).
  float GetDrainSpeed(float fDistance, MGCharacter* pCharacter) const;
  // The moral drained over fDt ms; bAway for the away-time drain.
  float MoralDecrease(MGCharacter* pCharacter, float fDt, bool bAway) const;

  // Forgets every link to the villager (a villager that leaves the registry).
  void ForgetCharacter(MGCharacter* pCharacter);
  // Reads "spirit_settings" into settings; false when the table does not exist. Warns when the drain's distances
  // or curvature cannot give a drain (which is then off).
  static bool ReadSettings(MGSpiritSettings& settings);

  MGZone* GetZone() const { return m_pZone; }
  ObjectID GetZoneID() const { return m_ZoneID; }
  const str& GetZoneName() const { return m_sZone; }
  const MGSpiritSettings& GetSettings() const { return m_Settings; }
  float GetAttackMinDistance() const { return m_Settings.m_fAttackMinDistance; }
  float GetPowerFactor() const { return m_fPowerFactor; }
  int GetDirection() const { return m_iDirection; }
  bool GetTurnFlag() const { return m_bTurnFlag; }
  // The wander rectangle: the zone shrunk by a tenth of its size on each side.
  int GetWanderLeft() const { return m_iLeft; }
  int GetWanderTop() const { return m_iTop; }
  int GetWanderRight() const { return m_iRight; }
  int GetWanderBottom() const { return m_iBottom; }
  const CharacterSet& GetCharacterSet() const { return m_CharacterSet; }
  CharacterSet& GetPlayingMusicCharacters() { return m_pPlayingMusicCharacters; }
  MGCharacter* GetAttackedCharacter() const { return m_pAttackedCharacter; }
  void SetAttackedCharacter(MGCharacter* pCharacter) { m_pAttackedCharacter = pCharacter; }
  MGCharacter* GetAttackingMusician() const { return m_pAttackingMusician; }
  void SetAttackingMusician(MGCharacter* pCharacter) { m_pAttackingMusician = pCharacter; }
  const HX2DTimer* GetTipTimer() const { return m_pTipTimer; }

 protected:
  // Links the zone, computes the wander rectangle and makes the zone's spirit the brain's owner.
  void LinkZone(MGZone* pZone);
  // Every 200 ms: true when the villagers in the zone changed.
  bool ScanZone(float fDt);
  // The next intention; null when there is none this frame (or after a reported failure: bFailed).
  MGAction* DecideNextIntention(bool& bFailed);
  MGAction* MakeWanderLine(bool& bFailed);
  // A spirit off the walkable area goes back onto its nearest point: from off it no walk can be planned.
  void ReturnToWalkableArea();
  // A fight that did not come to be: the musician is no longer this spirit's.
  void LetMusicianGo();
  // The wander length d shortened to the rectangle for the current direction.
  float ShortenToRectangle(const TVec2& vPosition, float fDistance) const;
  // The end point pulled back before the first musician's circle on the way.
  TVec2 ShortenForMusicians(const TVec2& vPosition, const TVec2& vEnd) const;
  // Drains one villager toward its floor for the away time left; true when it stays above.
  bool DrainAway(MGCharacter* pCharacter, float fFloor, float& fDtLeft);
  // Retargets to the weakest villager after a scare (Simulate).
  ErrorCodeID Retarget();

  MGZone* m_pZone = nullptr;
  ObjectID m_ZoneID = INVALID_OBJECT_ID;
  str m_sZone;
  int m_iLeft = 0;
  int m_iTop = 0;
  int m_iRight = 0;
  int m_iBottom = 0;
  bool m_bTurnFlag = false;
  int m_iDirection = 0;
  MGSpiritSettings m_Settings;
  int m_iNbStraightLineBeforeTurn = 0;
  int m_iNbStraightLineDone = 0;
  float m_fScanClock = 0.f;
  CharacterSet m_CharacterSet;
  std::list<str> m_lCharactersInZone;
  CharacterSet m_pPlayingMusicCharacters;
  std::list<str> m_lPlayingMusicCharacters;
  MGCharacter* m_pAttackingMusician = nullptr;
  str m_sAttackingMusician;
  MGCharacter* m_pAttackedCharacter = nullptr;
  str m_sAttackedCharacter;
  float m_fPowerFactor = 1.f;
  HX2DTimer* m_pTipTimer = nullptr;  // owned, not registered
  // Kept from frame to frame so that the scan and the decision allocate nothing in the usual frame.
  std::vector<HX2DObject*> m_vScanObjects;
  std::vector<MGCharacter*> m_vScanFound;
  std::vector<MGCharacter*> m_vMusiciansInRange;
  std::vector<MGCharacter*> m_vOthers;
};

#endif // GAME_AI_BRAINS_MGSPIRITBRAIN_H
