#ifndef GAME_WORLD_MGCHARACTER_H
#define GAME_WORLD_MGCHARACTER_H

#include <map>
#include <vector>

#include "engine/render/HX2DIDraggable.h"
#include "engine/render/HX2DIDropInteraction.h"
#include "game/world/MGAnimatedObject.h"
#include "game/world/MGEmoticon.h"
#include "sdk/sound/TSound.h"

class HX2DTimer;
class MGAnimal;
class MGAnimalDesc;
class MGCharacterBrain;
class MGCharacterBrainDesc;
class MGFoodStock;
class MGSpiritBrain;
class TLuaTable;

// The four competences a villager trains, by value; 0 is none.
namespace Competence {
enum : int {
  NONE = 0,
  NATURE = 1,
  EXPLORATION = 2,
  KNOWLEDGE = 3,
  MUSIC = 4,
};
} // namespace Competence

// One competence of a villager: its level (0 up to the size of the XP list, which means mastered), the experience
// gathered inside that level and the experience each level needs.
struct CompetenceInfo {
  int m_iLevel = 0;
  float m_fGauge = 0.f;
  std::vector<float> m_vXp;

  // The experience the current level needs; 0 once mastered.
  float GetLevelXp() const {
    return m_iLevel >= 0 && m_iLevel < static_cast<int>(m_vXp.size()) ? m_vXp[m_iLevel] : 0.f;
  }
  bool IsMastered() const { return m_iLevel >= static_cast<int>(m_vXp.size()); }
};

typedef std::map<int, CompetenceInfo> CompetenceTree;

// What a villager's table says of the villager itself (the keys of the description, with the save keys' names);
// the villager and its description both hold them.
struct MGCharacterData {
  float m_fTransportFood = 0.f;
  float m_fMoral = 100.f;
  float m_fHunger = 100.f;  // "hunger_start": the fullness gauge
  float m_fHungerLimit = 20.f;
  int m_iColor = 0;
  float m_fFeedCollectTime = 2.f;
  float m_fFeedGatherFactor = 10.f;
  float m_fFeedEatFactor = 10.f;
  str m_sTakenObjectName;
  str m_sAttackedSpiritName;
  str m_sProtectingCharacterName;
  bool m_bDraggable = true;
  bool m_bPickable = true;
};

// The first-percent state a villager's table may carry (a saved game does).
struct MGFirstPercentData {
  bool m_bFirstPercentTimer = false;
  bool m_bFirstPercentPaused = false;
  float m_fFirstPercentLeftTime = 0.f;
  int m_eCurrentImprovement = Competence::NONE;
  float m_fTimeToFirstPercentNature = -1.f;
  float m_fTimeToFirstPercentMusic = -1.f;
  float m_fTimeToFirstPercentKnowledge = -1.f;
  float m_fTimeToFirstPercentExploration = -1.f;
};

// A villager's description: its own keys, its competences, and the descriptions of its pet and its brain, which
// LoadFromLua builds and the description owns.
class MGCharacterDesc : public MGAnimatedObjectDesc, public MGCharacterData, public MGFirstPercentData {
 public:
  MGCharacterDesc();
  ~MGCharacterDesc() override;
  MGCharacterDesc(const MGCharacterDesc&) = delete;
  MGCharacterDesc& operator=(const MGCharacterDesc&) = delete;

  CompetenceTree m_mCompetencesTree;
  MGAnimalDesc* m_AnimalDesc = nullptr;
  MGCharacterBrainDesc* m_BrainDesc = nullptr;
};

// A villager of one of the four kinds: its moral and hunger, its competences, its pet and its brain. It is always
// built as one of the kinds (MGDryade, MGFarfadet, MGGnome, MGPixies), which register its animations before its
// own Create and give it its likes, its type name and where it holds what it carries.
class MGCharacter : public MGAnimatedObject,
                    public HX2DIDraggable,
                    public HX2DIDropInteraction,
                    public HX2DIPickable,
                    protected MGCharacterData {
 public:
  // The effect over a villager a spirit frightens.
  static inline const str sm_sFearEffect = "fx/fx_fantome_1.lua";

  // Makes the pet and the brain, and takes the villagers' tuning values from the game's script.
  MGCharacter();
  // Unregisters (and so deletes) the pet and the brain; ones never registered are deleted here.
  ~MGCharacter() override;
  MGCharacter(const MGCharacter&) = delete;
  MGCharacter& operator=(const MGCharacter&) = delete;

  // Fills the description from the villager's table, after HX2DObject::LoadFromLua set its name and id.
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGCharacterDesc* pCDesc);

  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  // Finds the spirit it fights and the villager protecting it, by the names its table gave.
  ErrorCodeID PostCreate() override;
  ErrorCodeID Update(float fDt) override;
  // One step of fDt milliseconds of the time the game was closed (MGCharacterAway.cpp): its job's work shared among
  // the job's actions (no walk, no animation), the hunger that time costs and at most one meal from the village's
  // food. The moral does not change here.
  ErrorCodeID Simulate(float fDt) override;

  ErrorCodeID SetAnim(Animation::AnimationID eNewAnimID, bool bResetAnim = true) override;
  ErrorCodeID UpdateAnim() override;
  // Units per second: the walk (or flee) speed by the EXPLORATION level and the game's speed factors, slower
  // while carrying something.
  float GetSpeed() override;

  // "dryade", "farfadet", "gnome", "pixies": the folder of its animations and sounds.
  virtual str GetTypeName() const = 0;
  // "dryade", "farfadet", "gnome", "pixie": the word of its kind in a save, the one the Character constructor reads.
  virtual const char* GetSaveTypeWord() const = 0;
  // Its block of the save game, every key its LoadFromLua reads back: the animated object's lines, its own, its
  // competences (always in the order nature, exploration, knowledge, music), the first-percent state, its brain's
  // lines and last the kind's type line.
  ErrorCodeID Save(HX2DFile* pFile) override;
  // Where a carried object is drawn, from the character's position, for the facing of eAnim.
  virtual TVec2 GetTakenObjectOffset(Animation::AnimationID eAnim) const = 0;

  // The pointer: lifted, carried along, put down. The game's drag code sets and clears the dragging flag.
  void OnStartDrag(const TVec2& vWorldPoint) override;
  void OnDrag(const TVec2& vWorldPoint) override;
  void OnDrop(const TVec2& vWorldPoint) override;
  // Another villager dropped on this one. Joining its work, protecting it from a spirit or chatting with it come
  // with the sources, the spirits and the discussions; anything that is no villager changes nothing.
  ErrorCodeID OnDropInteraction(HX2DRenderableObject* pObject) override;
  // 40 units from this villager toward the dropped object (to the right when they stand on the same point).
  bool GetDropPosition(TVec2& vOut, HX2DRenderableObject* pObject) override;

  // ---- Moral and hunger ----
  float GetMoral() const { return m_fMoral; }
  // Clamped to 0..100.
  void SetMoral(float fMoral);
  float GetHunger() const { return m_fHunger; }
  // Never below 0; no upper bound.
  void SetHunger(float fHunger);
  float GetHungerLimit() const { return m_fHungerLimit; }
  // Below its limit the gauge says hungry.
  bool IsHungry() const { return m_fHungerLimit > m_fHunger; }
  float GetPreviousMoral() const { return m_fPreviousMoral; }
  float GetLastSeenMoral() const { return m_fLastSeenMoral; }
  // The moral the game's passive factors alone give or take over fDt milliseconds.
  static float GetPassiveMoralVariation(float fDt);

  // ---- Competences (what the actions pay and read) ----
  int GetLikedCompetence() const { return m_eLikedCompetence; }
  int GetDislikedCompetence() const { return m_eDislikedCompetence; }
  // Percent.
  float GetLikedJobXpRatio() const { return m_fLikedJobXpRatio; }
  float GetDislikedJobXpRatio() const { return m_fDislikedJobXpRatio; }
  ErrorCodeID IncreaseCompetence(int eCompetence, float fXp);
  float GetWorkEfficiency(int eCompetence, bool bForEating);
  float GetXpRatio();
  float GetSpiritResistance();
  float GetMoralGainRatio();
  int GetCompetenceLevel(int eCompetence) const;
  float GetCompetenceGauge(int eCompetence) const;
  bool IsCompetenceMastered(int eCompetence) const;
  bool AreAllCompetencesMastered() const;
  // The progress the player sees, 0..100.
  int GetCompetencePercent(int eCompetence) const;
  int GetBestCompetence() const { return m_eBestCompetence; }
  int GetLevelledCompetence() const { return m_eLevelledCompetence; }
  const CompetenceTree& GetCompetencesTree() const { return m_mCompetencesTree; }
  ErrorCodeID UpdateBestCompetence();
  ErrorCodeID UpdateAnimalType();
  // Shows a level gained while the villager was not selected.
  void ShowCompetenceGain();
  void RestartFirstPercentTimer(float fLength);
  const HX2DTimer* GetFirstPercentTimer() const { return m_pFirstPercentTimer; }
  int GetCurrentImprovement() const { return m_eCurrentImprovement; }
  // The first-percent delay left of a competence, in seconds.
  float GetTimeToFirstPercent(int eCompetence) const;

  // ---- Kinds ----
  int GetKindIndex() const { return m_iKindIndex; }
  int GetPartnerKindIndex() const { return m_iPartnerKindIndex; }
  int GetColor() const { return m_iColor; }

  // ---- Its brain, its pet, what it carries and its fear ----
  MGCharacterBrain* GetBrain() const { return m_pBrain; }
  MGAnimal* GetAnimal() const { return m_pAnimal; }
  HX2DRenderableObject* GetTakenObject() const { return m_pTakenObject; }
  // Null lets go of what it carries (a collectible becomes free to take again).
  void SetTakenObject(HX2DRenderableObject* pObject);
  float GetTransportFood() const { return m_fTransportFood; }
  bool IsDraggable() const { return m_bDraggable; }
  void SetDraggable(bool bDraggable) { m_bDraggable = bDraggable; }
  bool IsPickable() const { return m_bPickable; }
  void SetPickable(bool bPickable) { m_bPickable = bPickable; }
  float GetFleeSpeed() const { return m_fFleeSpeed; }
  float GetMoralLimitBeforeFleeing() const { return m_fMoralLimitBeforeFleeing; }
  float GetMoralLimitTimeToTime() const { return m_fMoralLimitTimeToTime; }
  float GetHungerToSetAfterScared() const { return m_fHungerToSetAfterScared; }
  float GetFearGaugeDisplayDistance() const { return m_fFearGaugeDisplayDistance; }
  // The reach of its music against spirits at a MUSIC level 0..4 (0 outside).
  float GetMusicianInfluencesRadius(int iLevel) const;
  MGSpiritBrain* GetAttackedSpiritBrain() const { return m_pAttackedSpiritBrain; }
  MGCharacter* GetProtectingCharacter() const { return m_pProtectingCharacter; }

  // ---- Emoticon ----
  // Shows the emoticon above the villager, for the emoticons' display time when bTimed, else until stopped; the
  // emoticon already shown is left as it is.
  ErrorCodeID StartEmoticon(const EmoticonInfo& info, bool bTimed, str sText);
  MGEmoticon& GetEmoticon() { return m_Emoticon; }
  // The emoticon's picture, drawn over the whole world.
  HX2DImageInterface* GetImageOverAll() const override { return m_Emoticon.GetImage(); }

  // ---- Sounds: the files under "sounds/characters/<type name>/" that the script globals name ----
  ErrorCodeID LoadSounds();
  // Every kind's talk and laugh files ("sound_dialogs" and "sound_laugh" in each kind's folder): the sounds a village
  // plays the most, and those a saved village starts again as its record is read. None without the game's script.
  static std::vector<str> GetVoiceFiles();
  ErrorCodeID PlaySound(str sSoundName, bool bLoop, int iSoundType);
  ErrorCodeID KillSound(str sSoundName, int iSoundType);
  void StartTalking();
  ErrorCodeID StopTalking();
  bool IsTalking();
  void StartLaughing();
  ErrorCodeID StopLaughing();
  bool IsLaughing();
  ErrorCodeID StartMusic();
  ErrorCodeID StopMusic();
  const std::vector<str>& GetDialogSounds() const { return m_vDialogSounds; }
  const std::vector<str>& GetMusicSounds() const { return m_vMusicSounds; }

  // Hides the first (villagers - the level's starting number) tree plots: each villager beyond the start clears a
  // place of the village.
  static void UpdateTreePopulation();

  // Where frightened or idle villagers run to, filled by the level's FleePositions.
  static std::vector<TVec2> sm_vLeftFleePositions;
  static std::vector<TVec2> sm_vRightFleePositions;

  // --- pointer input (MGCharacterPointer.cpp) ---
  // Clicked: the tutorial hears of it, the state or mood emoticon, the HUD's mood effect, the selection marker.
  ErrorCodeID OnPick(const TVec2& vWorldPoint) override;
  // Under the pointer: the open hand, and the "available" emoticon for an idle villager.
  bool OnMouseOver(const TPoint& point) override;
  // With its selection marker (lifted while carried) and what it carries, unless it shows its back.
  void Draw(int iDepth, bool bParentSpec) override;
  // The emoticon a click shows: standby, the job's start emoticon, or the change of mood since the last click.
  ErrorCodeID UpdateEmoticon();
  // A social exchange with the villager sName standing at vDirection (its position), through the brain.
  ErrorCodeID Socialize(str sName, TVec2 vDirection);
  // A scripted walk to vPosition with the four Lua callbacks of a move; replaces the brain's intentions.
  ErrorCodeID MoveToPosition(TVec2 vPosition, str sBegin, str sRetrieve, str sCancel, str sEnd);
  // The tutorial step sName once the tutorial-visual delay has run.
  void StartTutoVisualTimer(str sName);
  // The interactive object the carried villager is over (set by the game's drag feedback); a change cancels the
  // pending tutorial visual.
  void SetOverInteractiveZone(HX2DRenderableObject* pObject);
  void ClearOverInteractiveZone();
  HX2DRenderableObject* GetOverInteractiveZone() const { return m_pOverInteractiveZone; }
  const str& GetTutoVisualName() const { return m_sTutoVisualName; }
  const HX2DTimer* GetTutoVisualTimer() const { return m_pTutoVisualTimer; }
  // The object is leaving the world: the villager keeps no link to it (what it carries, what it is over).
  void ForgetObject(const HX2DObject* pObject);
  // --- spirit fights ---
  // True when a spirit's brain attacks this villager and no musician protects it; pOut is then the last such brain.
  bool IsAttackedBySpirit(MGSpiritBrain*& pOut);
  // Stops playing music against the spirit it fights: out of that brain's musicians, no longer its fighter.
  void LeaveSpiritFight();
  // The musician protecting this villager leaves its fight and goes back to its own life; the link goes.
  void ReleaseProtector();
  // Every villager protected by pProtector loses its protector (the link only).
  static void ReleaseProtectedCharacters(MGCharacter* pProtector);
  // The fear gauge and the fear effect of a villager drained by a spirit, before its moral goes down by
  // fMoralDecrease; fSqDistance is the squared distance to the spirit.
  ErrorCodeID SetFightSpiritEmoticon(float fMoralDecrease, float fSqDistance);
  void SetAttackedSpiritBrain(MGSpiritBrain* pBrain) { m_pAttackedSpiritBrain = pBrain; }
  void SetProtectingCharacter(MGCharacter* pCharacter) { m_pProtectingCharacter = pCharacter; }
  // A spirit's brain that goes: no villager keeps it as the spirit it fights.
  static void ForgetSpiritBrain(MGSpiritBrain* pBrain);
  // The gauge's variant (0..5) when it starts at moral fMoral, and the variant it steps to when a drain takes the
  // moral from fPrevious to fMoral (-1: no step); fLimit is the fleeing limit.
  static int GetFearGaugeStart(float fMoral, float fLimit);
  static int GetFearGaugeStep(float fMoral, float fPrevious, float fLimit);
  // --- food carried and deposited (work) ---
  // Food carried from a source (never negative, never a NaN).
  void SetTransportFood(float fFood) { m_fTransportFood = fFood > 0.f ? fFood : 0.f; }
  // Empties the carried food into the stock (the stock to fill when null); a positive amount counts in the
  // game's cumulated food.
  void DepositFood(MGFoodStock* pStock);
  // --- needed by brain ---
  // The villager's own meal: how long it takes food from the stock, and how much it takes and eats.
  float GetFeedCollectTime() const { return m_fFeedCollectTime; }
  float GetFeedGatherFactor() const { return m_fFeedGatherFactor; }
  float GetFeedEatFactor() const { return m_fFeedEatFactor; }

 protected:
  // What a kind adds to the villager: its animation files' prefix and its portrait.
  struct KindInfo {
    const char* sTypeName;
    const char* sPortrait;
    // The farfadet, the gnome and the pixie register the four waits after WAIT_FACE in another order.
    bool bDryadOrder;
  };
  // A kind's Create: its 103 animations, its colour, the first wait, the villager's Create and the portrait.
  ErrorCodeID CreateKind(const HX2DObjectDesc* pDesc, const KindInfo& kind);

  // The animation the running action asks for (fDt for the walks).
  ErrorCodeID AnimateAction(float fDt);
  // Fullness lost over fDt milliseconds, times fFactor for a villager at work.
  void LoseHunger(float fDt, float fFactor);
  void UpdateFirstPercentTimer(float fDt);
  // Rising mood emoticons between the previous and the current moral.
  void ShowRisingMood();
  // Whether the brain's intentions hold a flight.
  bool IsFleeing() const;
  float GetFirstPercentDelay(int eCompetence) const;
  void SetFirstPercentDelay(int eCompetence, float fDelay);
  // Where the pet and the brain are in the registry; deletes what the registry does not hold.
  static void ReleaseOwned(HX2DObject* pObject);

  // Moral and hunger.
  float m_fPreviousMoral = 100.f;
  float m_fLastSeenMoral = 100.f;
  float m_fHungerToSetAfterScared = 0.f;
  float m_fMoralLimitBeforeFleeing = 0.f;
  float m_fMoralLimitTimeToTime = 0.f;
  float m_fFleeSpeed = 0.f;
  float m_fFearGaugeDisplayDistance = 0.f;
  float m_afMusicianInfluencesRadius[5] = {0.f, 0.f, 0.f, 0.f, 0.f};

  // The kind.
  int m_iKindIndex = 0;
  int m_iPartnerKindIndex = 0;
  int m_eDislikedCompetence = Competence::NONE;
  int m_eLikedCompetence = Competence::NONE;

  // Competences.
  float m_fLikedJobXpRatio = 0.f;
  float m_fDislikedJobXpRatio = 0.f;
  CompetenceTree m_mCompetencesTree;
  int m_eLevelledCompetence = Competence::NONE;
  int m_eBestCompetence = Competence::NONE;
  HX2DTimer* m_pFirstPercentTimer = nullptr;  // owned, not registered
  float m_fTimeToFirstPercentLevel = 0.f;
  int m_eCurrentImprovement = Competence::NONE;
  float m_afTimeToFirstPercent[5] = {0.f, 0.f, 0.f, 0.f, 0.f};  // by competence, 0 unused

  // The pet, the brain and the links to other objects.
  MGAnimal* m_pAnimal = nullptr;
  MGCharacterBrain* m_pBrain = nullptr;
  HX2DRenderableObject* m_pTakenObject = nullptr;
  MGSpiritBrain* m_pAttackedSpiritBrain = nullptr;
  MGCharacter* m_pProtectingCharacter = nullptr;

  // The emoticon display, 125 units above the villager.
  MGEmoticon m_Emoticon;

  // Tutorial visual.
  HX2DTimer* m_pTutoVisualTimer = nullptr;  // owned, not registered
  float m_fTimeToDisplayTutoVisual = 0.f;
  str m_sTutoVisualName;

  // Sounds.
  std::vector<str> m_vDialogSounds;
  std::vector<str> m_vMusicSounds;
  TSoundRef m_TalkSound;
  TSoundRef m_LaughSound;
  TSoundRef m_CurrentMusicSound;

  // --- pointer input ---
  HX2DRenderableObject* m_pOverInteractiveZone = nullptr;
};

#endif // GAME_WORLD_MGCHARACTER_H
