#ifndef GAME_PLAY_MGGAME_H
#define GAME_PLAY_MGGAME_H

#include <cstdint>
#include <cstring>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/HX2DObject.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/core/HX2DSingleton.h"
#include "engine/render/HX2DRenderableObject.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGGameTypes.h"
#include "game/play/MGPointerInput.h"
#include "sdk/assets/TAssetMap.h"
#include "sdk/gfx/TSprite.h"

class MGBackground;
class MGCharacter;
class MGQuestElement;
class MGTips;
class MGFoodStocks;
class MGISaveRun;
class MGWorld;
class MGTuning;
class TLuaTable;
class TTexture;

// The one game object of a running game, made by the game window and deleted with it. It keeps the frame in its
// fixed order, the loading steps and the level's preparation, the rendering list, the game state, the faerie and
// the statistics. It owns its services and hands them out: its tuning (MGTuning), its world (MGWorld: the registry
// of world objects, the managers that only make sense inside a game, the food stocks) and the player's hand
// (MGPointerInput); it opens the run's sound book (MGSoundBook) for its own sounds and effects while it lives. It is
// the running game the world asks (MGIGame), and it holds the hooks the parts above it install.
//
// Its code is split by subject: MGGame.cpp (construction, preparation, level start), MGGameUpdate.cpp (the frame
// and its time), MGGameUtils.cpp (deferred deletion, small queries), MGGameRender.cpp (the rendering list and
// drawing), MGGameCharacters.cpp (the villagers as the scripts steer them), MGGameFaerie.cpp (faerie, knowledge-tree
// purchases and statistics), MGGameInfos.cpp (the "GameInfos" record), MGGameAway.cpp (the time away). Members are
// grouped the same way below; a subject adds what it needs to its own group.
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
  // Init in its parts, for a loading that keeps each frame short: RunInitPart(0) to RunInitPart(kInitParts - 1), in
  // that order, do all that Init does. A part that fails has reported and returns 1; the parts after it must not
  // run (the caller stops the loading, as after a failed Init). Given fnHasTimeLeft, kInitLoad runs a player's save
  // while the frame's share lasts and may end before the save's end (bPartDone false): the part is then called
  // again, in a later frame, to go on.
  enum : int { kInitLoad, kInitLink, kInitAttach, kInitKeepPictures, kInitMusic, kInitParts };
  ErrorCodeID RunInitPart(int iPart);
  ErrorCodeID RunInitPart(int iPart, const std::function<bool()>& fnHasTimeLeft, bool& bPartDone);
  // The tome's and the bestiary's pictures and the interface's highlight sheets (data paths with their extension):
  // the game keeps them, decoded, from its start (kInitKeepPictures) to its end, so that opening a page of the tome
  // decodes nothing. A loading that decodes pictures ahead may decode these with them.
  static std::vector<str> GetKeptPictureFiles();
  // The highlight animations kept the same way (their frame files, ".xml").
  static std::vector<str> GetKeptAnimationFiles();
  // The effects' sounds the level's objects start as the record makes them (the spirit's hum): a loading that
  // decodes sounds ahead may decode these before the record.
  static std::vector<str> GetStartSoundFiles();
  // True once Init has linked the loaded level: what is built from then on is built in play, and finds what it
  // names at once.
  bool IsLevelLoaded() const override { return m_bLevelLoaded; }
  // The save or the new-game script, whole; or, given fnHasTimeLeft, the save as far as the frame's share lasts
  // (bDone false: call again to go on).
  ErrorCodeID Load();
  ErrorCodeID Load(const std::function<bool()>& fnHasTimeLeft, bool& bDone);
  // Loading stage 2: the time spent away, played in fast steps (MGGameAway.cpp): the spirits, the sources, the
  // villagers and the events, the food reserve kept up by villagers sent gathering, the jobs whose work is done
  // completed; what it did is kept for the away report (GetAway*). 1 after a reported failure of a job's end.
  using HX2DObject::Simulate;
  ErrorCodeID Simulate();
  // How the time away is played: at most seven days of it, in about 2000 equal steps (fewer for a short absence),
  // each of the same length in game milliseconds, scaled by the record's time-to-time factor.
  struct AwaySteps {
    int m_iSteps = 0;
    float m_fStepMs = 0.f;
    double m_dTotalMs = 0.0;
  };
  // No step for a time away or a factor that is not a positive finite number.
  static AwaySteps ComputeAwaySteps(double dTimeAway, float fFactor);
  // A villager sent gathering while the village's food is short: one of vWorking at random, taken out of it into
  // pAway, and the milliseconds its trip takes (fTripMs) to bring the reserve up to the stop quantity. Fails
  // (nobody taken) when the food-gathering job, its gathering, its source or the village's stock is missing, or
  // when the trip would take no time or forever (a zero rate, collect time or speed): the log warns why. It is no
  // error of the game's: the time away goes on without gatherers, and the game plays and saves on after it.
  ErrorCodeID ComputeFoodGatherTime(std::vector<MGCharacter*>& vWorking, MGCharacter*& pAway, float& fTripMs);

  // ---- The frame (MGGameUpdate.cpp) ------------------------------------------------------------------------------
  // One frame, measuring its own time; 1 after a reported failure (the game window then stops the game).
  using HX2DObject::Update;
  ErrorCodeID Update();
  // A frame in which the world does not move (a question open over it) in place of Update: the time it lasts is
  // not played at the next update, and the pictures of the world stop playing until then.
  void HoldStill();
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
  // The game's pointers to the object are cleared, it leaves the rendering list and the deletion queue, and the
  // world forgets it: it is about to be deleted. The registry's hook calls it for every object that leaves.
  void ForgetObject(HX2DObject* pObject);
  // Unregisters and deletes the object at the start of the next frame.
  ErrorCodeID DeferDelete(HX2DObject* pObject);
  float GetTimerProgress(str sName);
  static float GetFilledPercent(str sName);
  void DisableMapNavigation(bool bDisable) { m_bMapNavigationEnabled = !bDisable; }
  bool IsMapNavigationEnabled() const { return m_bMapNavigationEnabled; }

  // ---- Rendering list and drawing (MGGameRender.cpp) ------------------------------------------------------------
  // The objects of one sprite layer in view, back to front.
  struct RenderLayer {
    int m_iLayer = 0;
    std::vector<HX2DRenderableObject*> m_vObjects;
    // Beside each object, what the pointer's searches use to pass it over cheaply: the rectangle of a still
    // picture (in its parent sprite's coordinates), the sprite it was taken of and the sprites' clock then.
    struct PickBounds {
      TRect m_Rect;
      const TSprite* m_pSprite = nullptr;
      // 0: no rectangle kept (not a still picture).
      uint64_t m_uStamp = 0;
      // What the rendering list keeps of the object's picture, whose rectangle is rect.
      static PickBounds Take(HX2DImageInterface* pImage, const TRect& rect, bool bWholeWorld);
      // Whether m_Rect is still the rectangle of the picture shown by this sprite: a still picture whose sprite
      // has not moved, turned, grown, changed its texture or gained children since. Inline: every search under
      // the pointer asks it of every object in view.
      bool Holds(const TSprite& sprite) const {
        return m_uStamp != 0 && &sprite == m_pSprite && sprite.IsUnchangedSince(m_uStamp);
      }
    };
    std::vector<PickBounds> m_vBounds;
  };
  // The objects in view (every object of the world while the map is open), grouped by their sprite's layer in
  // ascending order, each layer sorted back to front (a lower y is further back; equal depths in id order); marks
  // each of them in view for this frame. Always 0.
  ErrorCodeID ComputeRenderingList();
  // The rendering list layer by layer with the effects of each layer, then the dragged object again on top, then
  // the villagers' emoticons over everything; the list made again first when the view moved since it was made.
  void Draw();
  // Only layers holding at least one object have an entry.
  const std::vector<RenderLayer>& GetRenderingList() const { return m_vRenderingList; }
  int GetRenderedCount() const { return m_iRenderedCount; }
  // Takes the object out of every layer of the list until the next computation (an object lifted by the pointer,
  // or one going away before the list is drawn).
  void RemoveFromRenderingList(const HX2DRenderableObject* pObject);

  // Flags of the game's state that scripts set and read.
  void SetInLinearTutorial(bool b) { m_bInLinearTutorial = b; }
  bool IsGameInLinearTuto() const override { return m_bInLinearTutorial; }
  void SetGameFinished(bool b) { m_bFinished = b; }
  bool IsGameFinished() const { return m_bFinished; }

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
    m_bTomeNewCollection = true;
    return true;
  }
  const std::map<str, bool>& GetQuestsTomeOfLore() const { return m_mQuestsTomeOfLore; }

  // ---- The "GameInfos" record (MGGameInfos.cpp) -----------------------------------------------------------------
  // Applies the game-wide record that "config/init.cfg" (a new game) or the save file (a loaded one) gives the Lua
  // global GameInfos, key after key; at the first failed check it reports and stops, leaving the later keys
  // unapplied (the caller then stops the loading).
  // The record's "save_format" comes first: missing it reads 1; a format this game does not know yet is refused
  // before anything applies, an older one is first brought up to date key by key (MGGameInfos.cpp).
  ErrorCodeID ApplyGameInfos(const TLuaTable* pTable);
  // The format of the saves this game writes: 2 ends the file with a closing line (game/script/MGSaveFormat.h).
  static constexpr int kSaveFormat = 2;
  // Seconds spent away from the game between the save and its loading (never negative).
  double GetTimeAway() const { return m_dTimeAway; }
  // What the time away did, for the away report: stocks and counts after minus before, and the quest elements the
  // villagers were busy with when it began (each once, in object-id order). All zero until a loaded game is
  // simulated.
  float GetAwayFoodGained() const { return m_fAwayFoodGained; }
  float GetAwayFaerieGained() const { return m_fAwayFaerieGained; }
  int GetAwaySadDelta() const { return m_iAwaySadDelta; }
  int GetAwayHappyDelta() const { return m_iAwayHappyDelta; }
  int GetAwayVeryHappyDelta() const { return m_iAwayVeryHappyDelta; }
  const std::list<MGQuestElement*>& GetAwayTasks() const { return m_lAwayTasks; }
  // Done during the absence just played: an element's flag from an earlier absence is not this one's news.
  bool IsCompletedThisAbsence(const MGQuestElement& element) const;
  // When the record was last applied ("%x|%X"); the played time counts from it.
  const str& GetLoadDate() const { return m_sLoadDate; }
  void SetLoadDate(str sDate) { m_sLoadDate = std::move(sDate); }
  // Seconds played before the last load.
  double GetPlayedTime() const { return m_dPlayedTime; }
  // The platform's time at the game's last tick (an update, or a frame held still): it changes once a tick, while
  // the screen is drawn at every frame.
  uint32_t GetLastTickTime() const { return m_uLastTime; }
  void SetSelectedQuestTol(str sQuest) override { m_sSelectedQuestTol = std::move(sQuest); }
  str GetSelectedQuest() const { return m_sSelectedQuestTol; }
  bool IsInTutorialFlag() const { return m_bInTutorial; }
  bool IsChimeraFound() const override { return m_bChimeraFound; }
  bool IsReturnedFromTome() const { return m_bReturnedFromTome; }
  double GetCumulatedFaerie() const { return m_dCumulatedFaerie; }
  double GetCumulatedFood() const { return m_dCumulatedFood; }
  // The scoring statistics stay as they are for the rest of the game (the game was finished).
  bool IsStatisticsFrozen() const { return m_bStatisticsFrozen; }
  void FreezeStatistics() { m_bStatisticsFrozen = true; }
  // Init went through without a failure: only then is the world whole enough to be saved.
  bool IsReadyToSave() const { return m_bReadyToSave; }
  // A new game started over a profile that has a save: its first save keeps the old one among the backups. The
  // save writer forgets it once a rotation went through.
  bool IsBackupDueBeforeFirstSave() const { return m_bBackupBeforeFirstSave; }
  void ForgetBackupBeforeFirstSave() { m_bBackupBeforeFirstSave = false; }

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
  bool ViewObject(str sName, bool bUnselect) override;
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
  // Saved as "is_in_tutorial"; while it is set the periodic autosave waits.
  void SetInTutorial(bool b) { m_bInTutorial = b; }
  bool IsTutoDialogShown() const override { return m_bTutoDialogShown; }
  void SetTutoDialogShown(bool b) { m_bTutoDialogShown = b; }
  // A tutorial message is on the information panel: the tutorial's next steps wait until it is hidden.
  bool IsTutoInformationShown() const override { return m_bTutoInformationShown; }
  void SetTutoInformationShown(bool b) { m_bTutoInformationShown = b; }
  bool IsInfoWindowFlag() const { return m_bInfoWindowFlag; }
  void SetInfoWindowFlag(bool b) { m_bInfoWindowFlag = b; }
  HX2DRenderableObject::QuadTree* GetQuadTree() const override { return m_pQuadTree; }
  HX2DRenderableObject* GetSelectedSprite() const override { return m_pSelectedSprite; }
  void SetSelectedSprite(HX2DRenderableObject* pSprite) { m_pSelectedSprite = pSprite; }
  double GetFaerie() const override { return m_dFaerie; }
  // Faerie earned or spent by the program (MGGameFaerie.cpp): the balance stays within 0..99999 and the cumulated
  // total never falls below 0; an amount that is not a finite number is refused with a warning.
  void AddFaerie(const float& fAmount) override;

  // ---- Faerie and statistics (MGGameFaerie.cpp): the balance, knowledge-tree purchases, the cumulated food ----
  // Faerie a script gives or takes (Lua GainFeerie): the balance and the cumulated total change as with AddFaerie,
  // without the tome's highlight. A value that is not a finite number is refused with a warning.
  void GainFaerie(double dAmount);
  // Some node of some tree is not reached yet and costs strictly less than the faerie held.
  bool CanBuyKnowledgeNode() const;
  // What the tome offers of the node sNodeName of the competence's tree: the one decision behind the test, the
  // purchase and the texts that show them beforehand, so that the price shown is the price taken.
  struct KnowledgeNodeOffer {
    int iAnswer = 2;        // as TryKnowledgeTreeNode answers
    int iPrice = 0;         // what buying it costs (the named node's price; 0 when the tree has no such node)
    bool bKnown = false;    // the tree has a node of that name
    bool bReached = false;  // that node is reached already
  };
  KnowledgeNodeOffer GetKnowledgeNodeOffer(const str& sNodeName, int eCompetence) const;
  // The node as the tome shows it (its tooltip, the question before buying it, the reason it cannot be bought): its
  // name, its effect ("<node>_desc") and its price with what stands in the way, in the player's language; "" when
  // the competence's tree has no node of that name.
  str GetKnowledgeTreeNodeText(str sNodeName, int eCompetence) const;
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

  // Lua PauseGame: PAUSED and back to the state before.
  void PauseGame(bool bPause);
  // The tome's news flag of its quest section: set when a quest enters the tome, cleared by the tome's quest page.
  void SetTomeNewQuest(bool b) override { m_bTomeNewQuest = b; }
  bool IsTomeNewQuest() const { return m_bTomeNewQuest; }
  // The tome's news of its collection (an object collected for the first time) and of its bestiary (a new page);
  // each section's page clears its own. The collection page flashes each new object once and forgets it.
  void SetTomeNewCollection(bool b) { m_bTomeNewCollection = b; }
  bool IsTomeNewCollection() const { return m_bTomeNewCollection; }
  void SetBestiaryHighlight(bool b) { m_bBestiaryHighlight = b; }
  bool IsBestiaryHighlight() const { return m_bBestiaryHighlight; }
  void ForgetNewCollectedObject(const str& sName) { m_sNewCollectedObjects.erase(sName); }
  // The bestiary's page names read when the game was prepared, in the order of MGGame.cpp's kBestiaryPageGlobals
  // (0 faery, 5 chimera, 6 gnome, 8 pixie, 9 dryad...); "" out of range.
  const str& GetBestiaryPageName(size_t i) const {
    static const str s_sNone;
    return i < sizeof(m_sBestiaryPages) / sizeof(m_sBestiaryPages[0]) ? m_sBestiaryPages[i] : s_sNone;
  }
  // Reads them from the configuration's globals (as the game is prepared).
  void ReadBestiaryPages();

  // ---- The services it owns and hands out ----------------------------------------------------------------------
  // Its tuning (game/core/MGTuning.h), the current one while the game lives; held apart so that what includes this
  // header does not rebuild with every change of the balance.
  MGTuning& GetTuning() { return *m_pTuning; }
  const MGTuning& GetTuning() const { return *m_pTuning; }
  // Its world (game/world/MGWorld.h) and the village's food in it, made and deleted with the game.
  MGWorld& GetWorld() const { return *m_pWorld; }
  MGFoodStocks& GetFoodStocks() const;
  // The player's hand (game/play/MGPointerInput.h): the game window hands it the mouse and the keys.
  MGPointerInput& GetPointerInput() { return m_PointerInput; }
  const MGPointerInput& GetPointerInput() const { return m_PointerInput; }

  // ---- Hooks (game/core/MGGameHooks.h): installed by the parts above the game or that plug into it later; null
  // while there is none, and not owned unless said ----------------------------------------------------------------
  void SetBottomHUD(MGIBottomHUD* pHUD) { m_pBottomHUD = pHUD; }
  MGIBottomHUD* GetBottomHUD() const override { return m_pBottomHUD; }
  void SetFaeryWindow(MGIFaeryWindow* pWindow) { m_pFaeryWindow = pWindow; }
  MGIFaeryWindow* GetFaeryWindow() const override { return m_pFaeryWindow; }
  // The game window's "save" message and the autosave write through it.
  void SetSaveWriter(MGISaveWriter* pWriter) { m_pSaveWriter = pWriter; }
  MGISaveWriter* GetSaveWriter() const { return m_pSaveWriter; }

  // The tutorial and the event manager belong to the game once handed over.
  void SetTutorial(MGITutorial* pTutorial);
  MGITutorial* GetTutorial() const override { return m_pTutorial; }
  void SetEventManager(MGIEventManager* pEventManager);
  MGIEventManager* GetEventManager() const { return m_pEventManager; }
  // The information window, where the pointer shows the tutorial's hint on a wrong drop.
  void SetInformationWindow(MGIInformationWindow* pWindow) { m_pInformationWindow = pWindow; }
  // The task list window while it is open (the save writes its block).
  void SetTaskList(MGITaskList* pTaskList) { m_pTaskList = pTaskList; }
  MGITaskList* GetTaskList() const override { return m_pTaskList; }
  MGIInformationWindow* GetInformationWindow() const { return m_pInformationWindow; }
  // The panel's saved messages read while no panel was open: written back as they are, and handed to the panel
  // that opens (TakeKeptInformation empties the record).
  void KeepInformation(const MGSavedInformation& saved) { m_pKeptInformation = std::make_unique<MGSavedInformation>(saved); }
  const MGSavedInformation* GetKeptInformation() const { return m_pKeptInformation.get(); }
  std::unique_ptr<MGSavedInformation> TakeKeptInformation() { return std::move(m_pKeptInformation); }
  // What the quests show the player.
  void SetQuestInterface(MGIQuestInterface* pInterface) { m_pQuestInterface = pInterface; }
  MGIQuestInterface* GetQuestInterface() const override { return m_pQuestInterface; }
  void SetTips(MGITips* pTips) { m_pTips = pTips; }
  MGITips* GetTips() const override { return m_pTips; }

  // ---- Tips and the event after loading (MGGameTips.cpp) ---------------------------------------------------------
  // The game's own tips (game/play/MGTips.h), made with it and installed as its tips.
  MGTips& GetGameTips() const { return *m_pGameTips; }
  // Lua SetTipToShow: with the profile's tutorial on, the tip the dialog shows next and the faery button blinks.
  void SetTipToShow(str sTip);
  // Asked by the away report as it fills itself: by a chance that grows with the time away, the event manager
  // picks an event without showing it (the report lists it). Always 0.
  int EventTriggerAfterLoading();
  // That chance in percent: from the minimum, growing evenly to the maximum over dTimeToMax seconds, then the
  // maximum (a time to the maximum that is not positive: the maximum at once).
  static float EventChanceAfterLoading(float fMinPercent, float fMaxPercent, double dTimeToMax, double dTimeAway);

 protected:
  // ---- Level and frame ----
  int m_iStartCharacterNumber = 0;
  GameState m_eGameState = GameState::LOADING;
  GameState m_ePreviousGameState = GameState::LOADING;
  bool m_bFirstFrame = true;
  // The platform timer at the previous frame, in milliseconds (kept whole: a float loses milliseconds after a few
  // hours of uptime).
  uint32_t m_uLastTime = 0;
  // The world is held still (HoldStill) since the last update.
  bool m_bHeldStill = false;
  bool m_bInTutorial = false;
  bool m_bInLinearTutorial = false;
  bool m_bTutoDialogShown = false;
  bool m_bTutoInformationShown = false;
  bool m_bInfoWindowFlag = false;
  bool m_bFinished = false;
  bool m_bLevelLoaded = false;
  bool m_bStatisticsFrozen = false;
  bool m_bReadyToSave = false;
  // The player's save while it runs a part at a time.
  std::unique_ptr<MGISaveRun> m_pSaveRun;
  bool m_bBackupBeforeFirstSave = false;
  // What GetKeptPictureFiles and GetKeptAnimationFiles name, held from the start of the level.
  TAssetMap m_KeptPictures;
  HX2DRenderableObject::QuadTree* m_pQuadTree = nullptr;
  HX2DRenderableObject* m_pSelectedSprite = nullptr;
  // The villager the last SwitchCharacter chose; cleared when it leaves the registry.
  MGCharacter* m_pLastSwitchedCharacter = nullptr;
  std::map<ObjectID, HX2DObject*> m_mObjectsToDelete;

  // ---- Rendering list ----
  // The effects are placed and drawn from the view given here (the whole world's while the map is open).
  void AimEffectsAtTheView(MGBackground& background);
  // The list and the effects brought to the view as it stands when the frame is drawn (Draw).
  void CatchUpWithTheView();
  std::vector<RenderLayer> m_vRenderingList;
  int m_iRenderedCount = 0;
  // The world rectangle the list was last made for, and whether it was the whole world's (the map's list).
  TRect m_ListedView;
  bool m_bListedWholeWorld = false;
  // Working space of the computation and the drawing, kept between frames so that the vectors keep their memory:
  // a frame allocates nothing once they have grown to the view's size.
  struct InView {
    HX2DRenderableObject* m_pObject;
    RenderLayer::PickBounds m_Bounds;
    // DepthKey: the depth and the id.
    uint64_t m_uKey;
    ObjectID m_ID;
    // The object's place in the previous computation's back-to-front order (kNoRank: none).
    uint32_t m_uLastRank;
    int m_iLayer;
  };
  std::vector<HX2DRenderableObject*> m_vFound;
  std::vector<InView> m_vInView;
  // For each object id, the number of the last computation that listed it (an id the quadtree gives again in the
  // same computation is passed over without sorting the answer by id first) and its place in that computation's
  // back-to-front order.
  struct Listed {
    uint16_t m_uListing;
    uint16_t m_uRank;
  };
  std::vector<Listed> m_vListed;
  uint16_t m_uListing = 0;
  uint32_t m_uLastCount = 0;
  // The back-to-front order as one integer per object (its depth's bits made to sort as the depth, then its id)
  // beside its place in m_vInView, sorted instead of the entries themselves. The order changes little from one
  // frame to the next: it starts from the previous computation's (m_vByLastRank).
  struct DepthOrder {
    uint64_t m_uKey;
    uint32_t m_uIndex;
  };
  std::vector<DepthOrder> m_vDepthOrder;
  std::vector<uint32_t> m_vByLastRank;
  std::vector<std::pair<HX2DRenderableObject*, HX2DImageInterface*>> m_vEmoticonsToDraw;

  // ---- Autosave and moral sampling ----
  bool m_bAutosaveEnabled = true;
  float m_fAutosaveTime = 0.f;
  float m_fAutosaveInterval = 0.f;
  float m_fMoralSampleTime = 0.f;
  float m_fMoralSaveInterval = 0.f;
  double m_dIterAverageMoral = 0.0;
  double m_dAverageMoral = 0.0;

  // ---- The player's progress: faerie and totals, time away, chimera, collections, tome quests, hidden map flags ----
  double m_dFaerie = 0.0;
  double m_dCumulatedFaerie = 0.0;
  double m_dCumulatedFood = 0.0;
  double m_dTimeAway = 0.0;
  float m_fAwayFoodGained = 0.f;
  float m_fAwayFaerieGained = 0.f;
  int m_iAwaySadDelta = 0;
  int m_iAwayHappyDelta = 0;
  int m_iAwayVeryHappyDelta = 0;
  std::list<MGQuestElement*> m_lAwayTasks;
  bool m_bAbsencePlayed = false;
  float m_fFaerieTutoGain = 0.f;
  bool m_bReturnedFromTome = true;
  bool m_bChimeraFound = false;
  std::set<str> m_sCollectedObjects;
  std::set<str> m_sNewCollectedObjects;
  std::map<str, bool> m_mQuestsTomeOfLore;
  std::list<str> m_lFlagsMapNotDisplayed;

  // ---- Tuning ----
  std::unique_ptr<MGTuning> m_pTuning;

  // ---- The world: made after the tuning, deleted first of all the game's parts ----
  std::unique_ptr<MGWorld> m_pWorld;

  // ---- Interface flags ----
  bool m_bMapNavigationEnabled = true;
  unsigned int m_uBestiaryPageCount = 0;
  bool m_bBestiaryHighlight = false;
  str m_sBestiaryPages[12];

  // ---- The "GameInfos" record (MGGameInfos.cpp) ----
  str m_sLoadDate;
  double m_dPlayedTime = 0.0;
  str m_sSelectedQuestTol;

  // ---- Faerie changes and the tome's highlight ----
  // The change both faerie entry points make: cumulated total and balance, the tome's highlight (the program's
  // gains only), then the tutorial step fed by gains.
  void ChangeFaerie(double dAmount, bool bFromProgram);
  bool m_bTomeHighlighted = false;
  bool m_bTomeNewQuest = false;
  bool m_bTomeNewCollection = false;

  // ---- The player's hand ----
  MGPointerInput m_PointerInput{*this};

  // ---- Hooks ----
  MGIBottomHUD* m_pBottomHUD = nullptr;
  MGIFaeryWindow* m_pFaeryWindow = nullptr;
  MGISaveWriter* m_pSaveWriter = nullptr;
  MGITutorial* m_pTutorial = nullptr;          // owned
  MGIEventManager* m_pEventManager = nullptr;  // owned
  MGIInformationWindow* m_pInformationWindow = nullptr;
  std::unique_ptr<MGSavedInformation> m_pKeptInformation;
  MGITaskList* m_pTaskList = nullptr;
  MGIQuestInterface* m_pQuestInterface = nullptr;
  MGITips* m_pTips = nullptr;
  std::unique_ptr<MGTips> m_pGameTips;

 private:
  // The next part of the player's save (m_pSaveRun), which goes once it has run whole or failed.
  ErrorCodeID ContinueSaveRun(const std::function<bool()>& fnHasTimeLeft, bool& bDone);
  // What NextCharacter (bForward) and PreviousCharacter do.
  void SelectNeighbourCharacter(bool bForward);
};

template <class T>
void MGGame::GetObjectsOfClass(ClassID classID, std::list<T*>& lOut) {
  for (const auto& entry : HX2DObjectManager::GetIDMap(classID)) {
    if (T* pObject = dynamic_cast<T*>(entry.second)) lOut.push_back(pObject);
  }
}

#endif // GAME_PLAY_MGGAME_H
