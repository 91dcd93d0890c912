#ifndef TESTS_GAME_WORLD_WORLDFIXTURE_H
#define TESTS_GAME_WORLD_WORLDFIXTURE_H

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/HX2DObject.h"
#include "engine/render/HX2DRenderableObject.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGRegistryHook.h"
#include "game/core/MGSoundBook.h"
#include "game/core/MGTuning.h"
#include "game/world/MGWorld.h"

// The running game as the world's tests stand it in: what the world asks of the game, kept in plain fields the
// test sets and reads. It is the running game (MGIGame::Get) while it lives.
class StandInGame : public MGIGame {
 public:
  StandInGame() { Install(this); }
  ~StandInGame() override { Leave(); }
  // No longer the running game: what the world does from then on finds no game to ask.
  void Leave() {
    if (Get() == this) Install(nullptr);
  }
  StandInGame(const StandInGame&) = delete;
  StandInGame& operator=(const StandInGame&) = delete;

  GameState GetGameState() const override { return m_eGameState; }
  bool IsTutoDialogShown() const override { return m_bTutoDialogShown; }
  bool IsTutoInformationShown() const override { return m_bTutoInformationShown; }
  bool IsGameInLinearTuto() const override { return m_bInLinearTutorial; }
  bool ViewObject(str sName, bool) override {
    m_vViewed.push_back(std::move(sName));
    return true;
  }
  bool IsLevelLoaded() const override { return m_bLevelLoaded; }
  int GetStartCharacterNumber() const override { return m_iStartCharacterNumber; }
  HX2DRenderableObject::QuadTree* GetQuadTree() const override { return m_pQuadTree; }
  HX2DRenderableObject* GetSelectedSprite() const override { return m_pSelectedSprite; }
  double GetFaerie() const override { return m_dFaerie; }
  // The balance and the total move together; an amount that is no number changes nothing.
  void AddFaerie(const float& fAmount) override {
    if (!std::isfinite(fAmount)) return;
    m_dFaerie += fAmount;
    m_dCumulatedFaerie += fAmount;
  }
  void AddCumulatedFood(double dAmount) override { m_dCumulatedFood += dAmount; }
  bool AddCollectedObject(const str& sName) override { return m_sCollectedObjects.insert(sName).second; }
  bool IsChimeraFound() const override { return m_bChimeraFound; }
  void SetChimeraFound(bool b) override { m_bChimeraFound = b; }
  void SetTomeNewQuest(bool b) override { m_bTomeNewQuest = b; }
  void SetSelectedQuestTol(str sQuest) override { m_sSelectedQuest = std::move(sQuest); }
  MGITutorial* GetTutorial() const override { return m_pTutorial.get(); }
  MGIBottomHUD* GetBottomHUD() const override { return m_pBottomHUD; }
  MGITaskList* GetTaskList() const override { return nullptr; }
  MGIFaeryWindow* GetFaeryWindow() const override { return m_pFaeryWindow; }
  MGIQuestInterface* GetQuestInterface() const override { return m_pQuestInterface; }
  MGITips* GetTips() const override { return m_pTips; }

  GameState m_eGameState = GameState::LOADING;
  bool m_bTutoDialogShown = false;
  bool m_bTutoInformationShown = false;
  bool m_bInLinearTutorial = false;
  // The objects ViewObject was asked to show, in order.
  std::vector<str> m_vViewed;
  bool m_bLevelLoaded = false;
  int m_iStartCharacterNumber = 0;
  HX2DRenderableObject::QuadTree* m_pQuadTree = nullptr;
  HX2DRenderableObject* m_pSelectedSprite = nullptr;
  double m_dFaerie = 0.0;
  double m_dCumulatedFaerie = 0.0;
  double m_dCumulatedFood = 0.0;
  std::set<str> m_sCollectedObjects;
  bool m_bChimeraFound = false;
  bool m_bTomeNewQuest = false;
  str m_sSelectedQuest;
  // Owned, as the game owns its tutorial; the other hooks are not.
  std::unique_ptr<MGITutorial> m_pTutorial;
  MGIBottomHUD* m_pBottomHUD = nullptr;
  MGIFaeryWindow* m_pFaeryWindow = nullptr;
  MGIQuestInterface* m_pQuestInterface = nullptr;
  MGITips* m_pTips = nullptr;
};

// A game's world without the game: the tuning, the world and its services (MGWorld), the registry's hook by which
// the world forgets what leaves it (the game's own hook calls the world in a game), the sound book open on an object
// standing for the game, and the stand-in game; made in that order and taken down the other way.
class TestWorld {
 public:
  TestWorld() : m_pWorld(std::make_unique<MGWorld>()) {
    s_pOpen = this;
    Hook::Install();
    MGSoundBook::Get().Open(&m_GameObject, m_pWorld.get());
  }
  // As a game goes: the game first, then its sounds, then the world, which forgets nothing more as it goes.
  ~TestWorld() {
    m_Game.Leave();
    MGSoundBook::Get().ForgetOwner(&m_GameObject);
    m_Game.m_pQuadTree = nullptr;
    m_Game.m_pSelectedSprite = nullptr;
    if (s_pOpen == this) s_pOpen = nullptr;
    m_pWorld.reset();
    MGSoundBook::Get().Close();
    Hook::Remove();
  }
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  MGTuning m_Tuning;
  HX2DObject m_GameObject;
  std::unique_ptr<MGWorld> m_pWorld;
  StandInGame m_Game;

 private:
  static void Forget(HX2DObject* pObject) {
    if (s_pOpen) s_pOpen->m_pWorld->ForgetObject(pObject);
  }
  typedef MGRegistryHook<&TestWorld::Forget> Hook;
  static inline TestWorld* s_pOpen = nullptr;
};

#endif // TESTS_GAME_WORLD_WORLDFIXTURE_H
