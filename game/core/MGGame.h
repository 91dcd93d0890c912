#ifndef GAME_CORE_MGGAME_H
#define GAME_CORE_MGGAME_H

#include <cstdint>
#include <cstring>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/HX2DObject.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/core/HX2DSingleton.h"
#include "engine/render/HX2DRenderableObject.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGGameTypes.h"
#include "game/core/MGPointerInput.h"
#include "game/world/MGEmoticone.h"
#include "sdk/assets/TAssetMap.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/sound/TSound.h"

class HX2DFx;
class HX2DTimer;
class MGCharacter;
class MGCharacterBrain;
class MGFoodStocks;
class MGLabrador;
class MGMusicEraser;
class MGSoundEraser;
class TLuaTable;
class TTexture;

// The one game object of a running game, made by the game window and deleted with it. While it lives it owns the
// registry of world objects and the managers that only make sense inside a game, the game-wide variables (faerie,
// statistics, tuning factors, interface flags, the game state), and the frame: loading steps, the per-frame update
// in its fixed order, the rendering list, the sound and effect bookkeeping.
//
// Its code is split by subject: MGGame.cpp (construction, preparation, level start), MGGameUpdate.cpp (the frame
// and its time), MGGameUtils.cpp (labels, emoticons, deferred deletion, small queries), MGGameRender.cpp (the
// rendering list and drawing), MGGameSound.cpp (sounds, music and effects), MGGameTuning.cpp (tuning factors and
// flags), MGGameInfos.cpp (the "GameInfos" record). Members are grouped the same way below; a subject adds what it
// needs to its own group.
class MGGame : public HX2DObject, public MGIGame, public HX2DSingleton<MGGame> {
 public:
  MGGame();
  ~MGGame() override;

  // ---- Level preparation and start (MGGame.cpp) ----------------------------------------------------------------
  // Loading stage 7: bindings, class registration, shared assets, sound, configuration values.
  ErrorCodeID PrepareGame();
  // End of loading stage 6: the world quadtree over the background's bounds, every tile inserted.
  ErrorCodeID InitBackground();
  // One script of "package", "package/leveldesign" or "package/quests".
  ErrorCodeID LoadPackage(const str& sPackageName);
  ErrorCodeID LoadTextureDatabases();
  // Loading stage 3: the profile's save file or, for a new game, "config/init.cfg".
  ErrorCodeID Init();
  // True once Init has linked the loaded level: what is built from then on is built in play, and finds what it
  // names at once.
  bool IsLevelLoaded() const override { return m_bLevelLoaded; }
  ErrorCodeID Load();
  // Loading stage 2: the time spent away, played in fast steps.
  using HX2DObject::Simulate;
  ErrorCodeID Simulate();

  // ---- The frame (MGGameUpdate.cpp) ------------------------------------------------------------------------------
  // One frame, measuring its own time; 1 after a reported failure (the game window then stops the game).
  using HX2DObject::Update;
  ErrorCodeID Update();
  // The last loading stage: the first rendering list.
  ErrorCodeID PreUpdate();
  // Milliseconds since the last call, scaled by the profile's game speed; 0 while paused or under a tutorial
  // dialog.
  float ComputeDeltaTime();
  // The running mean of the villagers' moral takes one more sample (none when there is no villager).
  void SampleAverageMoral();
  double GetAverageMoral() const { return m_dAverageMoral; }
  double GetAverageMoralSampleCount() const { return m_dIterAverageMoral; }

  // ---- Utilities (MGGameUtils.cpp) -------------------------------------------------------------------------------
  // The game's pointers to the object are cleared, it leaves the rendering list and the deletion queue: it is
  // about to be deleted. The registry's hook calls it for every object that leaves.
  void ForgetObject(HX2DObject* pObject);
  static str GetLabel(const str& sLabel, const str& sActionName);
  static EmoticonInfo GetEmoticon(const str& sTableName, int iIndex);
  // Unregisters and deletes the object at the start of the next frame.
  ErrorCodeID DeferDelete(HX2DObject* pObject);
  float GetTimerProgress(str sName);
  static float GetFilledPercent(str sName);
  void MuteSoundType(int iGroup, bool bMute);
  bool IsSoundTypeMuted(int iGroup) const;
  void DisableMapNavigation(bool bDisable) { m_bMapNavigationEnabled = !bDisable; }
  bool IsMapNavigationEnabled() const { return m_bMapNavigationEnabled; }
  // An element drawn with the program's generator, counted from the front; T() (null, "") from an empty list.
  template <class T>
  static T GetRandomElement(const std::list<T>& lElements);
  // A whole number from 0 to iCount - 1 drawn with the program's generator; -1 when iCount is not positive.
  static int RandomIndex(int iCount);

  // ---- Rendering list and drawing (MGGameRender.cpp) ------------------------------------------------------------
  // The objects of one sprite layer in view, back to front.
  struct RenderLayer {
    int m_iLayer = 0;
    std::vector<HX2DRenderableObject*> m_vObjects;
    // Beside each object, what the pointer's searches use to pass it over cheaply: the rectangle of a still
    // picture (in its parent sprite's coordinates) and everything of its sprite the rectangle depends on (its own
    // spec and texture) as they were when it was taken.
    struct PickBounds {
      TRect m_Rect;
      TDrawSpec m_Spec;
      const TTexture* m_pTexture = nullptr;
      bool m_bStill = false;
      // What the rendering list keeps of the object's picture, whose rectangle is rect.
      static PickBounds Take(HX2DImageInterface* pImage, const TRect& rect, bool bWholeWorld);
      // Whether m_Rect is still the rectangle of the picture shown by this sprite: a still picture whose sprite
      // has not moved, turned, grown, changed its texture or gained children since.
      bool Holds(const TSprite& sprite) const {
        // Bit for bit: a spec equal to the one taken draws the same rectangle (and a changed one that compares
        // equal as numbers, such as -0 for 0, only costs the full test). Inline: every search under the pointer
        // asks it of every object in view.
        return m_bStill && sprite.GetTexture().get() == m_pTexture && sprite.GetChildren().empty() &&
               std::memcmp(&sprite.GetSpec(), &m_Spec, sizeof(TDrawSpec)) == 0;
      }
    };
    std::vector<PickBounds> m_vBounds;
  };
  // The objects in view (every object of the world while the map is open), grouped by their sprite's layer in
  // ascending order, each layer sorted back to front (a lower y is further back; equal depths in id order); marks
  // each of them in view for this frame. Always 0.
  ErrorCodeID ComputeRenderingList();
  // The rendering list layer by layer with the effects of each layer, then the dragged object again on top, then
  // the villagers' emoticons over everything.
  void Draw();
  // Only layers holding at least one object have an entry.
  const std::vector<RenderLayer>& GetRenderingList() const { return m_vRenderingList; }
  int GetRenderedCount() const { return m_iRenderedCount; }
  // Takes the object out of every layer of the list until the next computation (an object lifted by the pointer,
  // or one going away before the list is drawn).
  void RemoveFromRenderingList(const HX2DRenderableObject* pObject);

  // ---- Sounds, music and effects (MGGameSound.cpp) --------------------------------------------------------------
  // Every sound started for an object and every effect attached to one is recorded under its owner (the game
  // itself for the music and the sounds of no object), so that scripts can pause, stop and ask about them by
  // name, positional sounds fade with their owner's distance from the view, and the map can rebuild the effects.
  // Sound names are a file path and a group, SoundGroup::SFX or SoundGroup::MUSIC ("path?group=1000").
  // A sound started for an owner, with the loop flag it was started with.
  struct SoundRecord {
    TSoundInstanceRef m_pInstance;
    bool m_bLoop = false;
  };
  typedef std::map<HX2DObject*, std::list<SoundRecord>> SoundInstanceMap;
  typedef std::map<HX2DObject*, std::list<std::shared_ptr<HX2DFx>>> FXInstanceMap;

  // Made by the constructor and released by the destructor: the completion callbacks, the hook that forgets an
  // unregistered owner's sounds and effects, and the tables. Both may be called again: the second call does nothing.
  static void InitSoundBookkeeping();
  static void ReleaseSoundBookkeeping();

  // The scripts' operations (Lua globals of the same names). An owner name is an object's name or a script alias;
  // "" is the game.
  static ErrorCodeID PlaySound(str sSoundName, bool bLoop, int iSoundType, str sObjectName);
  static ErrorCodeID PauseSound(str sSoundName, bool bPause, int iSoundType, str sObjectName);
  static ErrorCodeID KillSound(str sSoundName, int iSoundType, str sObjectName = "");
  // Whether the owner has a record of that sound (a paused sound and every loop not killed count); false after a
  // reported failure.
  static bool IsSoundPlaying(str sSoundName, int iSoundType, str sObjectName);
  // Stops the current music and starts this one; "" chooses one of "sounds/music1".."sounds/musicN" at random, N
  // being the Lua global "number_of_possible_musics". When a music ends by itself another random one follows.
  static ErrorCodeID PlayMusic(str sMusic, bool bLoop);
  // Villagers' sounds, music and speech, by the villager's name.
  static ErrorCodeID PlayCharacterSound(str sSoundName, bool bLoop, int iSoundType, str sCharacterName);
  static ErrorCodeID KillCharacterSound(str sSoundName, int iSoundType, str sCharacterName);
  static ErrorCodeID PlayCharacterMusic(str sCharacterName);
  static ErrorCodeID KillCharacterMusic(str sCharacterName);
  static ErrorCodeID PlayCharacterSpeech(str sCharacterName);
  static ErrorCodeID KillCharacterSpeech(str sCharacterName);
  // Effects by layer (Layer::BACKGROUND..Layer::SELECTED_OBJECT), particle script and owner.
  static ErrorCodeID PlayFX(int layer, str sScriptFile, str sObjectName, int iOffsetx, int iOffsety);
  static ErrorCodeID KillFX(int layer, str sScriptFile, str sObjectName);
  static bool IsFXPlaying(int layer, str sScriptFile, str sObjectName);
  // An effect on the bottom HUD, in screen pixels.
  static ErrorCodeID PlayInterfaceFX(str sScriptFile, int iOffsetx, int iOffsety);

  // The program's operations.
  // Records an instance for the owner (unless one of the same sound is already recorded for it) and sets its
  // volume by the owner's distance from the view when the owner is a world object.
  static ErrorCodeID AddSoundInstance(HX2DObject* pOwner, TSoundInstanceRef pRef, bool bLoop);
  static ErrorCodeID GetSoundInstance(HX2DObject* pOwner, TSoundRef pSound, TSoundInstanceRef& pInstance);
  // Takes the record out and hands its instance to the caller, which stops it or keeps it playing unrecorded.
  static ErrorCodeID EraseSoundInstance(HX2DObject* pOwner, TSoundRef pSound, TSoundInstanceRef& pInstance);
  static bool HasSoundInstance(HX2DObject* pOwner, TSoundRef pSound);
  // Forgets the record of this very instance, whoever owns it; nothing when none holds it.
  static ErrorCodeID KillSoundInstance(TSoundInstanceRef pInstance);
  static ErrorCodeID GetSoundByName(str sName, int iSoundType, TSoundRef& pSoundRef);
  // Stops the current music without starting another.
  static ErrorCodeID KillCurrentMusic();
  // Once a frame: every positional sound at its owner's distance from the view.
  static void UpdateSoundAttenuation();
  static ErrorCodeID AddFXInstance(HX2DObject* pOwner, int layer, str sScriptFile, int iOffsetx, int iOffsety);
  static ErrorCodeID EraseFXInstance(HX2DObject* pOwner, const str& sScriptFile);
  // Whether the game holds an effect of that script for the owner (done or not: until UpdateFX forgets it).
  static bool HasFXInstance(const HX2DObject* pOwner, const str& sScriptFile);
  // Once a frame, after the effect manager's update: forgets the effects that are done.
  static ErrorCodeID UpdateFX();
  // Stops and starts again every recorded effect (the map window does it after a change of scale).
  static ErrorCodeID ReplayAllFX();
  // Stops the owner's sounds, ends its effects and forgets them: the object is leaving the world.
  static void ForgetOwner(HX2DObject* pOwner);

  // The file path of the music PlayMusic started, "" when none (the save records it).
  static void SetCurrentMusic(str sMusic) { m_sCurrentMusic = sMusic; }
  static str GetCurrentMusic() { return m_sCurrentMusic; }
  static const SoundInstanceMap& GetSoundInstances() { return m_mlSoundInstances; }
  static const FXInstanceMap& GetFXInstances() { return m_mlFXInstances; }
  // The sounds started on objects so far.
  static uint64_t GetSoundsStartedCount() { return m_uSoundsStarted; }

  // ---- Tuning factors, flags and names (MGGameTuning.cpp) -------------------------------------------------------
  // The stock the fireflies gather into: what the script alias "id_firefly_gather_stock" stands for.
  const str& GetFireflyGatherStockName() const { return m_sFireflyGatherStockName; }
  // One numeric value of the "GameInfos" record and of the save, stated once for the record's reader and the save
  // writer: its key, its member (a float factor, or the faerie reserve, the one double), the check reported when
  // the record lacks it, and what a missing key reads as (-1, which fails the check; moral_decrease reads 0).
  struct Factor {
    const char* sKey;
    float MGGame::*pfMember;
    double MGGame::*pdMember;
    const char* sCheck;
    double dMissing;
  };
  // Every factor, in the record's order; uCount is set to their number.
  static const Factor* GetFactors(size_t& uCount);
  // Reads the factors from sFirstKey to sLastKey (in table order) out of the record. A value that is missing, not
  // a finite number, or -1 is ERROR_INIT_FAILED reported with the factor's check ("fGatherFactor != -1.f"): the
  // result is then 1 and the factors after it are left as they were.
  ErrorCodeID LoadFactors(const TLuaTable* pTable, const char* sFirstKey, const char* sLastKey);
  // The save lines of the same factors, "gather_factor = 1.500000,\n" each.
  str GetFactorSaveLines(const char* sFirstKey, const char* sLastKey) const;

  // The factors that scripts set and read (a value that is not a finite number is refused with a warning: it would
  // reach positions, timers and the save). The setters take the script's number as it is, so that they see a NaN.
  void SetGatherFactor(double d) { SetFactor(m_fGatherFactor, d, "gather_factor"); }
  float GetGatherFactor() const { return m_fGatherFactor; }
  void SetGatherFactorEvent(double d) { SetFactor(m_fGatherFactorEvent, d, "gather_factor_event"); }
  float GetGatherFactorEvent() const { return m_fGatherFactorEvent; }
  void SetWorkFactor(double d) { SetFactor(m_fWorkFactor, d, "work_factor"); }
  float GetWorkFactor() const { return m_fWorkFactor; }
  void SetSourceRegenerationFactor(double d) { SetFactor(m_fSourceRegenerationFactor, d, "source_regeneration_factor"); }
  float GetSourceRegenerationFactor() const { return m_fSourceRegenerationFactor; }
  void SetIntakenFoodPerCharacter(double d) { SetFactor(m_fFoodIntakenPerCharacter, d, "food_intaken_per_character"); }
  float GetIntakenFoodPerCharacter() const { return m_fFoodIntakenPerCharacter; }
  void SetFaerieGainedFactor(double d) { SetFactor(m_fFaerieGainedFactor, d, "faerie_gained_factor"); }
  float GetFaerieGainedFactor() const { return m_fFaerieGainedFactor; }
  void SetFaerieGainedFactorEvent(double d) { SetFactor(m_fFaerieGainedFactorEvent, d, "faerie_gained_factor_event"); }
  float GetFaerieGainedFactorEvent() const { return m_fFaerieGainedFactorEvent; }
  void SetHungerDecrease(double d) { SetFactor(m_fHungerDecrease, d, "hunger_decrease"); }
  float GetHungerDecrease() const { return m_fHungerDecrease; }
  void SetXpRatio(double d) { SetFactor(m_fXpFactor, d, "xp_gain_factor"); }
  float GetXpRatio() const { return m_fXpFactor; }
  void SetSocializeMoralIncrease(double d) { SetFactor(m_fSocializeMoralIncrease, d, "socialize_moral_increase"); }
  float GetSocializeMoralIncrease() const { return m_fSocializeMoralIncrease; }
  void SetSocializeMoralIncreaseEvent(double d) {
    SetFactor(m_fSocializeMoralIncreaseEvent, d, "socialize_moral_increase_event");
  }
  float GetSocializeMoralIncreaseEvent() const { return m_fSocializeMoralIncreaseEvent; }
  void SetEatFactor(double d) { SetFactor(m_fEatFactor, d, "eat_factor"); }
  float GetEatFactor() const { return m_fEatFactor; }
  void SetPassiveMoral(double d) { SetFactor(m_fPassiveMoral, d, "passive_moral_increase"); }
  float GetPassiveMoral() const { return m_fPassiveMoral; }
  void SetPassiveMoralEvent(double d) { SetFactor(m_fPassiveMoralEvent, d, "passive_moral_increase_event"); }
  float GetPassiveMoralEvent() const { return m_fPassiveMoralEvent; }
  void SetPassiveCharacterSpeed(double d) { SetFactor(m_fPassiveCharacterSpeed, d, "passive_speed_increase"); }
  float GetPassiveCharacterSpeed() const { return m_fPassiveCharacterSpeed; }
  void SetPassiveCharacterSpeedEvent(double d) {
    SetFactor(m_fPassiveCharacterSpeedEvent, d, "passive_speed_increase_event");
  }
  float GetPassiveCharacterSpeedEvent() const { return m_fPassiveCharacterSpeedEvent; }
  void SetSpiritFearFactor(double d) { SetFactor(m_fSpiritFearFactor, d, "character_fear_factor_near_spirit"); }
  float GetSpiritFearFactor() const { return m_fSpiritFearFactor; }
  void SetSpiritFearFactorEvent(double d) {
    SetFactor(m_fSpiritFearFactorEvent, d, "character_fear_factor_near_spirit_event");
  }
  float GetSpiritFearFactorEvent() const { return m_fSpiritFearFactorEvent; }
  void SetMusicianResistanceFactor(double d) { SetFactor(m_fMusicianResistanceFactor, d, "musician_resistance_factor"); }
  float GetMusicianResistanceFactor() const { return m_fMusicianResistanceFactor; }
  void SetPassiveMoralCollec(double d) { SetFactor(m_fPassiveMoralCollec, d, "passive_moral_collec"); }
  void SetPassiveSpeedCollec(double d) { SetFactor(m_fPassiveSpeedCollec, d, "passive_speed_collec"); }
  void SetGatherFactorCollec(double d) { SetFactor(m_fGatherFactorCollec, d, "gather_factor_collec"); }
  void SetFaerieGainPerActionCollec(double d) {
    SetFactor(m_fFaerieGainPerActionCollec, d, "faerie_gained_action_collec");
  }
  void SetBanquetCostPerCharacter(double d) { SetFactor(m_fBanquetCostPerCharacter, d, "banquet_cost_per_character"); }
  float GetBanquetCostPerCharacter() const { return m_fBanquetCostPerCharacter; }
  // The factors only the program reads.
  float GetMoralHungerDecrease() const { return m_fMoralHungerDecrease; }
  float GetHungerDecreaseWorkingFactor() const { return m_fHungerDecreaseWorkingFactor; }
  float GetMoralDecrease() const { return m_fMoralDecrease; }
  float GetDiscussMoralIncrease() const { return m_fDiscussMoralIncrease; }
  float GetEatMoralIncrease() const { return m_fEatMoralIncrease; }
  float GetHungryMoralDecrease() const { return m_fHungryMoralDecrease; }
  float GetTimeToTimeDecreaseFactor() const { return m_fTimeToTimeDecreaseFactor; }
  float GetPassiveMoralCollec() const { return m_fPassiveMoralCollec; }
  float GetPassiveSpeedCollec() const { return m_fPassiveSpeedCollec; }
  float GetGatherFactorCollec() const { return m_fGatherFactorCollec; }
  float GetFaerieGainPerActionCollec() const { return m_fFaerieGainPerActionCollec; }

  // The tuning values the level scripts define as "G_" globals, taken each time a "GameInfos" record is applied.
  float GetBanquetCostPowerFactor() const { return m_fBanquetCostPowerFactor; }
  float GetBanquetStockPowerFactor() const { return m_fBanquetStockPowerFactor; }
  float GetBanquetStockPerCharacter() const { return m_fBanquetStockPerCharacter; }
  float GetMinPercentEventAfterLoading() const { return m_fMinPercentEventAfterLoading; }
  float GetMaxPercentEventAfterLoading() const { return m_fMaxPercentEventAfterLoading; }
  double GetTimeToMaxPercentEvent() const { return m_dTimeToMaxPercentEvent; }
  int GetFoodRecoltingStart() const { return m_iFoodRecoltingStart; }
  int GetFoodRecoltingStop() const { return m_iFoodRecoltingStop; }
  float GetRecoltingPercentage() const { return m_fRecoltingPercentage; }
  int GetMaxCollectionObjects() const { return m_iMaxCollectionObjects; }
  float GetCollectionObjectsDistance() const { return m_fCollectionObjectsDistance; }
  int GetIdleWarnMinTime() const { return m_iIdleWarnMinTime; }
  int GetIdleWarnMaxTime() const { return m_iIdleWarnMaxTime; }
  float GetSpiritWaitBeforeTip() const { return m_fSpiritWaitBeforeTip; }
  // The faerie reserve from which the first knowledge node can be bought (the tome's buy tutorial waits for it).
  float GetFirstNodePrice() const { return m_fFirstNodePrice; }

  // Moral thresholds, kept in ascending order: the lower is the least moral of a happy villager, the higher that
  // of a very happy one; 0 while there are not that many.
  void AddMoralThreshold(float fMoral);
  float GetMinimumMoralAsHappy() const;
  float GetMinimumMoralAsVeryHappy() const;

  // Flags and names.
  void SetCollectionEnabled(bool b) { m_bCollectionEnabled = b; }
  bool GetCollectionEnabled() const { return m_bCollectionEnabled; }
  void SetMillUnlocked(bool b) { m_bMillUnlocked = b; }
  bool IsMillUnlocked() const { return m_bMillUnlocked; }
  void SetSpiritImmunization(bool b) { m_bSpiritImmunization = b; }
  bool GetSpiritImmunization() const { return m_bSpiritImmunization; }
  void SetButtonHUDActivated(bool b) { m_bButtonHUDActivated = b; }
  bool IsButtonHUDActivated() const { return m_bButtonHUDActivated; }
  void SetFeeButtonActivated(bool b) { m_bFeeButtonActivated = b; }
  bool IsFeeButtonActivated() const { return m_bFeeButtonActivated; }
  void SetMapButtonActivated(bool b) { m_bMapButtonActivated = b; }
  bool IsMapButtonActivated() const { return m_bMapButtonActivated; }
  void SetTomeButtonActivated(bool b) { m_bTomeButtonActivated = b; }
  bool IsTomeButtonActivated() const { return m_bTomeButtonActivated; }
  void SetShopButtonActivated(bool b) { m_bShopButtonActivated = b; }
  bool IsShopButtonActivated() const { return m_bShopButtonActivated; }
  void SetSpeedButtonActivated(bool b) { m_bSpeedButtonActivated = b; }
  bool IsSpeedButtonActivated() const { return m_bSpeedButtonActivated; }
  void SetChienButtonActivated(bool b) { m_bChienButtonActivated = b; }
  bool IsChienButtonActivated() const { return m_bChienButtonActivated; }
  void SetBestiaryHighlightDesactivated(bool b) { m_bBestiaryHighlightDesactivated = b; }
  bool IsBestiaryHighlightDesactivated() const { return m_bBestiaryHighlightDesactivated; }
  void SetQuestHighlightDesactivated(bool b) { m_bQuestHighlightDesactivated = b; }
  bool IsQuestHighlightDesactivated() const { return m_bQuestHighlightDesactivated; }
  void SetCollectionHighlightDesactivated(bool b) { m_bCollectionHighlightDesactivated = b; }
  bool IsCollectionHighlightDesactivated() const { return m_bCollectionHighlightDesactivated; }
  void SetTreeHighlightDesactivated(bool b) { m_bTreeHighlightDesactivated = b; }
  bool IsTreeHighlightDesactivated() const { return m_bTreeHighlightDesactivated; }
  void SetLoopHighlightBestiary(bool b) { m_bLoopHighlightBestiary = b; }
  bool IsLoopHighlightBestiary() const { return m_bLoopHighlightBestiary; }
  void SetInLinearTutorial(bool b) { m_bInLinearTutorial = b; }
  bool IsGameInLinearTuto() const { return m_bInLinearTutorial; }
  void SetGameFinished(bool b) { m_bFinished = b; }
  bool IsGameFinished() const { return m_bFinished; }
  void SetRecoltingQuestElementName(str sName) { m_sRecoltingQuestElementName = std::move(sName); }
  str GetRecoltingQuestElementName() const { return m_sRecoltingQuestElementName; }
  void SetFireflyGatherStockName(str sName) { m_sFireflyGatherStockName = std::move(sName); }
  void SetBestiaryPage(str sPage) { m_sBestiaryPage = std::move(sPage); }
  str GetBestiaryPage() const { return m_sBestiaryPage; }
  // The drop target the tutorial waits for: two names; scripts read back the first.
  void SetTutorialDrop(str sFirst, str sSecond);
  str GetTutorialDrop() const { return m_sTutorialDropFirst; }
  str GetTutorialDropSecond() const { return m_sTutorialDropSecond; }

  // The map's flags that are hidden, and the collected objects.
  void SetFlagMapVisible(const str& sFlag, bool bVisible);
  const std::list<str>& GetFlagsMapNotDisplayed() const { return m_lFlagsMapNotDisplayed; }
  bool IsObjectCollected(const str& sName) const { return m_sCollectedObjects.count(sName) != 0; }
  const std::set<str>& GetCollectedObjects() const { return m_sCollectedObjects; }
  const std::set<str>& GetNewCollectedObjects() const { return m_sNewCollectedObjects; }
  // A delivered object: true the first time its name is recorded, which makes it new for the tome as well.
  bool AddCollectedObject(const str& sName) override {
    if (!m_sCollectedObjects.insert(sName).second) return false;
    m_sNewCollectedObjects.insert(sName);
    return true;
  }
  const std::map<str, bool>& GetQuestsTomeOfLore() const { return m_mQuestsTomeOfLore; }

  // ---- The "GameInfos" record (MGGameInfos.cpp) -----------------------------------------------------------------
  // Applies the game-wide record that "config/init.cfg" (a new game) or the save file (a loaded one) gives the Lua
  // global GameInfos, key after key; at the first failed check it reports and stops, leaving the later keys
  // unapplied (the caller then stops the loading).
  ErrorCodeID ApplyGameInfos(const TLuaTable* pTable);
  // Seconds spent away from the game between the save and its loading (never negative).
  double GetTimeAway() const { return m_dTimeAway; }
  // When the record was last applied ("%x|%X"); the played time counts from it.
  const str& GetLoadDate() const { return m_sLoadDate; }
  void SetLoadDate(str sDate) { m_sLoadDate = std::move(sDate); }
  // Seconds played before the last load.
  double GetPlayedTime() const { return m_dPlayedTime; }
  void SetSelectedQuestTol(str sQuest) override { m_sSelectedQuestTol = std::move(sQuest); }
  str GetSelectedQuest() const { return m_sSelectedQuestTol; }
  bool IsInTutorialFlag() const { return m_bInTutorial; }
  bool IsChimeraFound() const override { return m_bChimeraFound; }
  bool IsReturnedFromTome() const { return m_bReturnedFromTome; }
  double GetCumulatedFaerie() const { return m_dCumulatedFaerie; }
  double GetCumulatedFood() const { return m_dCumulatedFood; }
  // The scoring statistics stay as they are for the rest of the game (the game was finished).
  bool IsStatisticsFrozen() const { return m_bScoreFinal; }

  // ---- Villagers: moral, hunger, population, selection and view by script (MGGameCharacters.cpp) ---------------
  // Every villager's moral moved by fAmount, or set to fMoral, within 0..100.
  void GainCharacterMoral(float fAmount);
  void SetCharacterMoral(float fMoral);
  // One villager by name; an unknown name is reported and gives 1.
  ErrorCodeID GainOneCharacterMoral(str sName, float fAmount);
  ErrorCodeID GainOneCharacterHunger(str sName, float fAmount);
  // The number of villager names (villagers sharing a name count once).
  unsigned int GetPopulation() const;
  // Selects the pickable object of that name (an alias is resolved), after clearing the selection.
  ErrorCodeID Select(str sName);
  // Clears the selection; an object being dragged is put down on the walkable area first.
  void UnselectCurrent();
  // Centres the view on the object (an alias is resolved), clearing the selection first when bUnselect. False
  // when there is no such world object (reported; the game window stops).
  bool ViewObject(str sName, bool bUnselect);
  bool ViewPoint(float fX, float fY);
  // The pointer's animation, when the program's window is in front and the name differs.
  void SetCursorAnimation(str sName);
  // Selects and shows the next villager of a mood class: "pop_heureux" (very happy), "pop_normal" (happy) or
  // "pop_triste" (sad), in id order, starting over after the last.
  void SwitchCharacter(str sCategory);
  // Selects and shows the villager after (before) the selected one, in id order, going round; with no villager
  // selected, the first (the last).
  void NextCharacter();
  void PreviousCharacter();
  MGCharacter* GetLastSwitchedCharacter() const { return m_pLastSwitchedCharacter; }
  // Every registered object of the class that is a T, in id order, appended to lOut.
  template <class T>
  static void GetObjectsOfClass(ClassID classID, std::list<T*>& lOut);
  // The number of villagers a level starts with: only those beyond it clear tree plots.
  int GetStartCharacterNumber() const override { return m_iStartCharacterNumber; }
  void SetChimeraFound(bool b) override { m_bChimeraFound = b; }

  // ---- State -------------------------------------------------------------------------------------------------
  GameState GetGameState() const override { return m_eGameState; }
  GameState GetPreviousGameState() const { return m_ePreviousGameState; }
  void SetGameState(GameState eState) { m_eGameState = eState; }
  void SetPreviousGameState(GameState eState) { m_ePreviousGameState = eState; }
  bool IsInTutorial() const { return m_bInTutorial; }
  bool IsTutoDialogShown() const override { return m_bTutoDialogShown; }
  void SetTutoDialogShown(bool b) { m_bTutoDialogShown = b; }
  bool IsInfoWindowFlag() const { return m_bInfoWindowFlag; }
  void SetInfoWindowFlag(bool b) { m_bInfoWindowFlag = b; }
  HX2DRenderableObject::QuadTree* GetQuadTree() const override { return m_pQuadTree; }
  HX2DRenderableObject* GetSelectedSprite() const override { return m_pSelectedSprite; }
  void SetSelectedSprite(HX2DRenderableObject* pSprite) { m_pSelectedSprite = pSprite; }
  MGLabrador* GetLabrador() const { return m_pLabrador; }
  void SetLabrador(MGLabrador* pLabrador) { m_pLabrador = pLabrador; }
  double GetFaerie() const override { return m_dFaerie; }
  // Faerie earned or spent by the program (MGGameFaerie.cpp): the balance stays within 0..99999 and the cumulated
  // total never falls below 0; an amount that is not a finite number is refused with a warning.
  void AddFeerie(const float& fAmount) override;

  // ---- Parts that plug in later (see game/core/MGGameHooks.h); not owned unless said -----------------------
  void SetBottomHUD(MGIBottomHUD* pHUD) { m_pBottomHUD = pHUD; }
  MGIBottomHUD* GetBottomHUD() const override { return m_pBottomHUD; }
  void SetFaeryWindow(MGIFaeryWindow* pWindow) { m_pFaeryWindow = pWindow; }
  MGIFaeryWindow* GetFaeryWindow() const override { return m_pFaeryWindow; }
  void SetSaveWriter(MGISaveWriter* pWriter) { m_pSaveWriter = pWriter; }
  // The tutorial and the event manager belong to the game once handed over.
  void SetTutorial(MGITutorial* pTutorial);
  MGITutorial* GetTutorial() const override { return m_pTutorial; }
  void SetEventManager(MGIEventManager* pEventManager);
  MGIEventManager* GetEventManager() const { return m_pEventManager; }

  // ---- Used by the game window (MGGameWindow.cpp) ----------------------------------------------------------------
  // The "save" message writes through it; null until the save writer plugs in.
  MGISaveWriter* GetSaveWriter() const { return m_pSaveWriter; }

  // ---- Creatures (MGGameCreatures.cpp) ---------------------------------------------------------------------------
  // A number of the game's script (a creature's speed, the dog's weights); 0 when it is missing or not a finite
  // number, which would reach positions and timers.
  static float GetScriptFloat(const str& sName);
  // --- the player's hand (game/core/MGPointerInput.h): the game window hands it the mouse and the keys ---
  MGPointerInput& GetPointerInput() { return m_PointerInput; }
  const MGPointerInput& GetPointerInput() const { return m_PointerInput; }
  // Lua PauseGame: PAUSED and back to the state before.
  void PauseGame(bool bPause);
  // Not owned; null: nothing is shown.
  void SetInformationWindow(MGIInformationWindow* pWindow) { m_pInformationWindow = pWindow; }
  MGIInformationWindow* GetInformationWindow() const { return m_pInformationWindow; }
  // --- know: faerie, knowledge-tree purchases and the banquet (MGGameFaerie.cpp) ---
  // Faerie a script gives or takes (Lua GainFeerie): the balance and the cumulated total change as with AddFeerie,
  // without the tome's highlight. A value that is not a finite number is refused with a warning.
  void GainFeerie(double dAmount);
  // Some node of some tree is not reached yet and costs strictly less than the faerie held.
  bool CanBuyKnowledgeNode() const;
  // Whether the node sNodeName of the competence's tree is the one to buy next: 0 it can be bought now, 1 it costs
  // more than the faerie held, 2 another node comes first (or the competence has no tree: reported), 3 every node
  // of the tree is reached. Spends nothing.
  int TryKnowledgeTreeNode(str sNodeName, int eCompetence);
  // Buys the node when it is the next of its tree and the faerie covers its price: the node is reached (its Lua
  // functions run) and only then is its price taken. False when it is not the next node, costs too much, the
  // competence has no tree, or reaching it failed (reported; the game window stops); true when it was bought or
  // every node of the tree was already reached.
  bool ReachKnowledgeTreeNode(str sNodeName, int eCompetence);
  bool AreAllKnowledgeTreeNodeReached() const;
  // The "tome" button was highlighted for an affordable node; the HUD clears it.
  bool IsTomeHighlighted() const { return m_bTomeHighlighted; }
  void SetTomeHighlighted(bool b) { m_bTomeHighlighted = b; }
  // Food deposited by a villager (positive amounts only).
  void AddCumulatedFood(double dAmount) override;
  // --- the village's food (game/world/MGFoodStocks.h): made and deleted with the game ---
  MGFoodStocks& GetFoodStocks() const { return *m_pFoodStocks; }
  // --- quest interface ---
  // What the quests show the player; installed by the interface windows, not owned; null: the quests show nothing.
  void SetQuestInterface(MGIQuestInterface* pInterface) { m_pQuestInterface = pInterface; }
  MGIQuestInterface* GetQuestInterface() const override { return m_pQuestInterface; }
  // The tips; not owned; null until the tips plug in: no tip shows.
  void SetTips(MGITips* pTips) { m_pTips = pTips; }
  MGITips* GetTips() const override { return m_pTips; }
  // The tome's news flag of its quest section: set when a quest enters the tome, cleared by the tome's quest page.
  void SetTomeNewQuest(bool b) override { m_bTomeNewQuest = b; }
  bool IsTomeNewQuest() const { return m_bTomeNewQuest; }
  // The bestiary's page names read when the game was prepared, in the order of MGGame.cpp's kBestiaryPageGlobals
  // (0 faery, 5 chimera, 6 gnome, 8 pixie, 9 dryad...); "" out of range.
  str GetBestiaryPageName(size_t i) const {
    return i < sizeof(m_sBestiaryPages) / sizeof(m_sBestiaryPages[0]) ? m_sBestiaryPages[i] : str();
  }
  // --- end of quest interface ---

 protected:
  // ---- Level and frame ----
  int m_iStartCharacterNumber = 0;
  GameState m_eGameState = GameState::LOADING;
  GameState m_ePreviousGameState = GameState::LOADING;
  bool m_bFirstFrame = true;
  // The platform timer at the previous frame, in milliseconds (kept whole: a float loses milliseconds after a few
  // hours of uptime).
  uint32_t m_uLastTime = 0;
  bool m_bInTutorial = false;
  bool m_bInLinearTutorial = false;
  bool m_bTutoDialogShown = false;
  bool m_bInfoWindowFlag = false;
  bool m_bFinished = false;
  bool m_bLevelLoaded = false;
  bool m_bScoreFinal = false;
  HX2DRenderableObject::QuadTree* m_pQuadTree = nullptr;
  HX2DRenderableObject* m_pSelectedSprite = nullptr;
  MGLabrador* m_pLabrador = nullptr;
  // The villager the last SwitchCharacter chose; cleared when it leaves the registry.
  MGCharacter* m_pLastSwitchedCharacter = nullptr;
  std::map<ObjectID, HX2DObject*> m_mObjectsToDelete;

  // ---- Rendering list ----
  std::vector<RenderLayer> m_vRenderingList;
  int m_iRenderedCount = 0;
  // Working space of the computation and the drawing, kept between frames so that the vectors keep their memory:
  // a frame allocates nothing once they have grown to the view's size.
  struct InView {
    HX2DRenderableObject* m_pObject;
    ObjectID m_ID;
    uint32_t m_uFound;  // the place of the object in the quadtree's answer
    float m_fDepth;
    int m_iLayer;
    TRect m_Rect;
  };
  std::vector<HX2DRenderableObject*> m_vFound;
  std::vector<InView> m_vInView;
  std::vector<std::pair<HX2DRenderableObject*, HX2DImageInterface*>> m_vEmoticonsToDraw;

  // ---- Autosave and moral sampling ----
  bool m_bAutosaveEnabled = true;
  float m_fAutosaveTime = 0.f;
  float m_fAutosaveInterval = 0.f;
  float m_fMoralSampleTime = 0.f;
  float m_fMoralSaveInterval = 0.f;
  double m_dIterAverageMoral = 0.0;
  double m_dAverageMoral = 0.0;

  // ---- Resources and statistics ----
  double m_dFaerie = 0.0;
  double m_dCumulatedFaerie = 0.0;
  double m_dCumulatedFood = 0.0;
  double m_dTimeAway = 0.0;
  float m_fFaerieTutoGain = 0.f;
  float m_fFirstNodePrice = 0.f;
  bool m_bReturnedFromTome = true;
  bool m_bChimeraFound = false;
  std::set<str> m_sCollectedObjects;
  std::set<str> m_sNewCollectedObjects;
  std::map<str, bool> m_mQuestsTomeOfLore;
  std::list<str> m_lFlagsMapNotDisplayed;

  // ---- Tuning factors, flags and names ----
  str m_sFireflyGatherStockName;

  // ---- Interface flags ----
  bool m_bMapNavigationEnabled = true;
  bool m_bSfxMuted = false;
  bool m_bMusicMuted = false;
  unsigned int m_uBestiaryPageCount = 0;
  bool m_bBestiaryHighlight = false;
  str m_sBestiaryPages[12];

  // ---- Sounds, music and effects: the whole run's, whichever game is running ----
  static TAssetMap m_SoundAssetMap;
  static SoundInstanceMap m_mlSoundInstances;
  static FXInstanceMap m_mlFXInstances;
  static uint64_t m_uSoundsStarted;
  static str m_sCurrentMusic;
  static MGSoundEraser* sm_pSoundEraser;
  static MGMusicEraser* sm_pMusicEraser;

  // ---- Tuning factors, flags and names (MGGameTuning.cpp) ----
  // Stores a factor a script or the program gives; a value that is not a finite number, or beyond what the float
  // holds, is refused with a warning.
  static void SetFactor(float& fFactor, double dValue, const char* sKey);
  // The factors: every one is set by the "GameInfos" record before use; 0 until then, except the away time's
  // decrease factor, which the record may leave at its start value.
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
  // From the "G_" globals.
  float m_fBanquetCostPowerFactor = 0.f;
  float m_fBanquetStockPowerFactor = 0.f;
  float m_fBanquetStockPerCharacter = 0.f;
  float m_fMinPercentEventAfterLoading = 0.f;
  float m_fMaxPercentEventAfterLoading = 0.f;
  double m_dTimeToMaxPercentEvent = 0.0;
  int m_iFoodRecoltingStart = 0;
  int m_iFoodRecoltingStop = 0;
  float m_fRecoltingPercentage = 0.f;
  int m_iMaxCollectionObjects = 0;
  float m_fCollectionObjectsDistance = 0.f;
  int m_iIdleWarnMinTime = 0;
  int m_iIdleWarnMaxTime = 0;
  float m_fSpiritWaitBeforeTip = 0.f;
  std::vector<float> m_vMoralThresholds;
  // Flags and names.
  bool m_bCollectionEnabled = true;
  bool m_bMillUnlocked = false;
  bool m_bSpiritImmunization = false;
  bool m_bButtonHUDActivated = true;
  bool m_bFeeButtonActivated = true;
  bool m_bMapButtonActivated = true;
  bool m_bTomeButtonActivated = true;
  bool m_bShopButtonActivated = true;
  bool m_bSpeedButtonActivated = true;
  bool m_bChienButtonActivated = true;
  bool m_bBestiaryHighlightDesactivated = false;
  bool m_bQuestHighlightDesactivated = false;
  bool m_bCollectionHighlightDesactivated = false;
  bool m_bTreeHighlightDesactivated = false;
  bool m_bLoopHighlightBestiary = false;
  str m_sRecoltingQuestElementName;
  str m_sBestiaryPage;
  str m_sTutorialDropFirst;
  str m_sTutorialDropSecond;

  // ---- The "GameInfos" record (MGGameInfos.cpp) ----
  str m_sLoadDate;
  double m_dPlayedTime = 0.0;
  str m_sSelectedQuestTol;

  // ---- Parts that plug in later ----
  MGIBottomHUD* m_pBottomHUD = nullptr;
  MGIFaeryWindow* m_pFaeryWindow = nullptr;
  MGISaveWriter* m_pSaveWriter = nullptr;
  MGITutorial* m_pTutorial = nullptr;          // owned
  MGIEventManager* m_pEventManager = nullptr;  // owned

  // --- the player's hand ---
  MGPointerInput m_PointerInput{*this};
  MGIInformationWindow* m_pInformationWindow = nullptr;
  // --- know: faerie, knowledge-tree purchases and the banquet ---
  // The change both faerie entry points make: cumulated total and balance, the tome's highlight (the program's
  // gains only), then the tutorial step fed by gains.
  void ChangeFaerie(double dAmount, bool bFromProgram);
  bool m_bTomeHighlighted = false;
  // --- quest interface ---
  MGIQuestInterface* m_pQuestInterface = nullptr;
  MGITips* m_pTips = nullptr;
  MGFoodStocks* m_pFoodStocks = nullptr;
  bool m_bTomeNewQuest = false;
};

template <class T>
T MGGame::GetRandomElement(const std::list<T>& lElements) {
  const int iIndex = RandomIndex(static_cast<int>(lElements.size()));
  if (iIndex < 0) return T();
  auto itElement = lElements.begin();
  std::advance(itElement, iIndex);
  return *itElement;
}

template <class T>
void MGGame::GetObjectsOfClass(ClassID classID, std::list<T*>& lOut) {
  for (const auto& entry : HX2DObjectManager::GetIDMap(classID)) {
    if (T* pObject = dynamic_cast<T*>(entry.second)) lOut.push_back(pObject);
  }
}

#endif // GAME_CORE_MGGAME_H
