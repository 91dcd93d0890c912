#ifndef GAME_CORE_MGGAME_H
#define GAME_CORE_MGGAME_H

#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/HX2DObject.h"
#include "engine/core/HX2DSingleton.h"
#include "engine/render/HX2DRenderableObject.h"
#include "game/core/MGGameTypes.h"
#include "sdk/assets/TAssetMap.h"

class HX2DTimer;
class MGIBottomHUD;
class MGIEventManager;
class MGIFaeryWindow;
class MGISaveWriter;
class MGITutorial;
class MGLabrador;

// The image of a character's emoticon chosen from a Lua table: kind 1 an image alone, 2 an image with its
// animation script, 0 nothing.
struct EmoticonInfo {
  int m_iKind = 0;
  str m_sImage;
  str m_sScript;
};

// The one game object of a running game, made by the game window and deleted with it. While it lives it owns the
// registry of world objects and the managers that only make sense inside a game, the game-wide variables (faerie,
// statistics, tuning factors, interface flags, the game state), and the frame: loading steps, the per-frame update
// in its fixed order, the rendering list, the sound and effect bookkeeping.
//
// Its code is split by subject: MGGame.cpp (construction, preparation, level start), MGGameUpdate.cpp (the frame
// and its time), MGGameUtils.cpp (labels, emoticons, deferred deletion, small queries), MGGameRender.cpp (the
// rendering list and drawing), MGGameSound.cpp (sounds, music and effects), MGGameTuning.cpp (tuning factors and
// flags). Members are grouped the same way below; a subject adds what it needs to its own group.
class MGGame : public HX2DObject, public HX2DSingleton<MGGame> {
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
  // The game's pointers to the object are cleared and it leaves the rendering list: it is about to be deleted.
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
  };
  // The objects in view (every object of the world while the map is open), grouped by their sprite's layer in
  // ascending order, each layer sorted back to front; marks each of them in view for this frame. Always 0.
  ErrorCodeID ComputeRenderingList();
  // The rendering list layer by layer with the effects of each layer, then the dragged object again on top, then
  // the villagers' emoticons over everything.
  void Draw();
  // Back to front: a lower y is further back.
  static bool CompareDepth(const HX2DRenderableObject* pA, const HX2DRenderableObject* pB);
  // Only layers holding at least one object have an entry.
  const std::vector<RenderLayer>& GetRenderingList() const { return m_vRenderingList; }
  int GetRenderedCount() const { return m_iRenderedCount; }
  // Takes the object out of every layer of the list until the next computation (an object lifted by the pointer,
  // or one going away before the list is drawn).
  void RemoveFromRenderingList(const HX2DRenderableObject* pObject);

  // ---- Sounds, music and effects (MGGameSound.cpp) --------------------------------------------------------------
  // Made by the constructor and released by the destructor: the completion callbacks and the tables.
  static void InitSoundBookkeeping();
  static void ReleaseSoundBookkeeping();
  // "" chooses one of the level's musics at random.
  static ErrorCodeID PlayMusic(str sMusic, bool bLoop);
  static void KillCurrentMusic();
  static void UpdateSoundAttenuation();
  static ErrorCodeID UpdateFX();

  // ---- Tuning factors, flags and names (MGGameTuning.cpp) -------------------------------------------------------
  // The stock the fireflies gather into: what the script alias "id_firefly_gather_stock" stands for.
  const str& GetFireflyGatherStockName() const { return m_sFireflyGatherStockName; }

  // ---- State -------------------------------------------------------------------------------------------------
  GameState GetGameState() const { return m_eGameState; }
  GameState GetPreviousGameState() const { return m_ePreviousGameState; }
  void SetGameState(GameState eState) { m_eGameState = eState; }
  void SetPreviousGameState(GameState eState) { m_ePreviousGameState = eState; }
  bool IsInTutorial() const { return m_bInTutorial; }
  bool IsTutoDialogShown() const { return m_bTutoDialogShown; }
  void SetTutoDialogShown(bool b) { m_bTutoDialogShown = b; }
  bool IsInfoWindowFlag() const { return m_bInfoWindowFlag; }
  void SetInfoWindowFlag(bool b) { m_bInfoWindowFlag = b; }
  HX2DRenderableObject::QuadTree* GetQuadTree() const { return m_pQuadTree; }
  HX2DRenderableObject* GetSelectedSprite() const { return m_pSelectedSprite; }
  void SetSelectedSprite(HX2DRenderableObject* pSprite) { m_pSelectedSprite = pSprite; }
  MGLabrador* GetLabrador() const { return m_pLabrador; }
  void SetLabrador(MGLabrador* pLabrador) { m_pLabrador = pLabrador; }
  double GetFaerie() const { return m_dFaerie; }

  // ---- Parts that plug in later (see game/core/MGGameHooks.h); not owned unless said -----------------------
  void SetBottomHUD(MGIBottomHUD* pHUD) { m_pBottomHUD = pHUD; }
  MGIBottomHUD* GetBottomHUD() const { return m_pBottomHUD; }
  void SetFaeryWindow(MGIFaeryWindow* pWindow) { m_pFaeryWindow = pWindow; }
  MGIFaeryWindow* GetFaeryWindow() const { return m_pFaeryWindow; }
  void SetSaveWriter(MGISaveWriter* pWriter) { m_pSaveWriter = pWriter; }
  // The tutorial and the event manager belong to the game once handed over.
  void SetTutorial(MGITutorial* pTutorial);
  MGITutorial* GetTutorial() const { return m_pTutorial; }
  void SetEventManager(MGIEventManager* pEventManager);
  MGIEventManager* GetEventManager() const { return m_pEventManager; }

  // ---- Used by the game window (MGGameWindow.cpp) ----------------------------------------------------------------
  // The "save" message writes through it; null until the save writer plugs in.
  MGISaveWriter* GetSaveWriter() const { return m_pSaveWriter; }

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
  bool m_bScoreFinal = false;
  HX2DRenderableObject::QuadTree* m_pQuadTree = nullptr;
  HX2DRenderableObject* m_pSelectedSprite = nullptr;
  MGLabrador* m_pLabrador = nullptr;
  std::map<ObjectID, HX2DObject*> m_mObjectsToDelete;

  // ---- Rendering list ----
  std::vector<RenderLayer> m_vRenderingList;
  int m_iRenderedCount = 0;
  // Working space of the computation and the drawing, kept between frames so that the vectors keep their memory.
  HX2DRenderableObject::QuadTree::ObjectMap m_mObjectsInView;
  std::vector<HX2DRenderableObject*> m_vDepthOrder;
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

  // ---- Parts that plug in later ----
  MGIBottomHUD* m_pBottomHUD = nullptr;
  MGIFaeryWindow* m_pFaeryWindow = nullptr;
  MGISaveWriter* m_pSaveWriter = nullptr;
  MGITutorial* m_pTutorial = nullptr;          // owned
  MGIEventManager* m_pEventManager = nullptr;  // owned
};

template <class T>
T MGGame::GetRandomElement(const std::list<T>& lElements) {
  const int iIndex = RandomIndex(static_cast<int>(lElements.size()));
  if (iIndex < 0) return T();
  auto itElement = lElements.begin();
  std::advance(itElement, iIndex);
  return *itElement;
}

#endif // GAME_CORE_MGGAME_H
