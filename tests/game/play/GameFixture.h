#ifndef TESTS_GAME_PLAY_GAMEFIXTURE_H
#define TESTS_GAME_PLAY_GAMEFIXTURE_H

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/render/HX2DImage.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGSettings.h"
#include "game/play/MGGame.h"
#include "game/world/MGGnome.h"
#include "game/world/MGLabrador.h"
#include "sdk/storage/Paths.h"
#include "tests/game/core/SettingsFixture.h"

// What a frame did, in order: the objects, the parts plugged into the game and the scripts all write here.
using CallLog = std::vector<str>;

// Reaches the game's own state, as the level's records and the windows do.
struct GameInternals : MGGame {
  using MGGame::m_bAutosaveEnabled;
  using MGGame::m_bFirstFrame;
  using MGGame::m_bInLinearTutorial;
  using MGGame::m_bInTutorial;
  using MGGame::m_dFaerie;
  using MGGame::m_fAutosaveInterval;
  using MGGame::m_fMoralSaveInterval;
  using MGGame::m_iStartCharacterNumber;
  using MGGame::m_mObjectsToDelete;
  using MGGame::m_sBestiaryPages;
  using MGGame::m_uLastTime;
};
template <class T>
T& Internal(MGGame* pGame, T MGGame::*pMember) {
  return pGame->*pMember;
}

// A registered object that writes its updates and its deletion to the log, and can be given something to do in
// its update.
class RecordingObject : public HX2DObject {
 public:
  RecordingObject(ObjectID id, const str& sName, CallLog* pLog) : m_pLog(pLog) {
    m_ObjectID = id;
    m_sName = sName;
  }
  ~RecordingObject() override { m_pLog->push_back("delete " + m_sName); }
  ErrorCodeID Update(float fDt) override {
    m_pLog->push_back("update " + m_sName);
    m_fLastDt = fDt;
    if (m_fnOnUpdate) m_fnOnUpdate();
    return m_iResult;
  }

  std::function<void()> m_fnOnUpdate;
  ErrorCodeID m_iResult = 0;
  float m_fLastDt = -1.f;

 private:
  CallLog* m_pLog;
};

// World objects of the game's classes, with only what the tests set.
class TestRenderable : public HX2DRenderableObject {
 public:
  TestRenderable(ObjectID id, const str& sName) {
    m_ObjectID = id;
    m_sName = sName;
  }
  // A picture centred on the position.
  void ShowPicture(const str& sFile, const TVec2& vPosition) {
    auto* pImage = new HX2DImage();
    pImage->SetTexture(sFile, -1);
    m_pImageInterface = pImage;
    SetPosition(vPosition, false);
  }
};
class TestVillager : public MGGnome {
 public:
  TestVillager(ObjectID id, const str& sName, float fMoral) {
    m_ObjectID = id;
    m_sName = sName;
    m_fMoral = fMoral;
  }
  void SetMoral(float fMoral) { m_fMoral = fMoral; }
  // Only its moral counts here: it has no animations, brain or pet of its own to update.
  ErrorCodeID Update(float) override { return 0; }
};
class TestDog : public MGLabrador {
 public:
  TestDog(ObjectID id, const str& sName) {
    m_ObjectID = id;
    m_sName = sName;
  }
  // A dog that stays where the test put it: it never thinks or walks.
  ErrorCodeID Update(float) override { return 0; }
};

// The parts that plug into the game, writing what they are asked to the log.
class RecordingTutorial : public MGITutorial {
 public:
  explicit RecordingTutorial(CallLog* pLog) : m_pLog(pLog) {}
  ErrorCodeID Update(float) override {
    m_pLog->push_back("tutorial");
    return m_iResult;
  }
  ErrorCodeID DisplayTutorialCallback(const str& sName, const str& sObject) override {
    m_pLog->push_back("tutorial step " + sName + sObject);
    return 0;
  }
  bool TutorialCallbackIsDone(const str&) override { return false; }
  ErrorCodeID m_iResult = 0;

 private:
  CallLog* m_pLog;
};
class RecordingEventManager : public MGIEventManager {
 public:
  explicit RecordingEventManager(CallLog* pLog) : m_pLog(pLog) {}
  ErrorCodeID Update(float) override {
    m_pLog->push_back("events");
    return 0;
  }
  ErrorCodeID Simulate(float) override {
    m_pLog->push_back("events simulated");
    return 0;
  }
  ErrorCodeID TriggerEvent(bool bSilent) override {
    m_pLog->push_back(bSilent ? "event picked silently" : "event picked");
    return 0;
  }
  ErrorCodeID Save(HX2DFile*) override {
    m_pLog->push_back("events saved");
    return 0;
  }
  str GetLastTriggeredEventName() const override { return m_sLastEvent; }
  ErrorCodeID StartLastTriggeredEvent() override {
    m_pLog->push_back("event started: " + m_sLastEvent);
    return 0;
  }
  str m_sLastEvent;

 private:
  CallLog* m_pLog;
};
class RecordingHUD : public MGIBottomHUD {
 public:
  explicit RecordingHUD(CallLog* pLog) : m_pLog(pLog) {}
  void ForceTick() override {}
  void UpdateInterfaceFX(float) override { m_pLog->push_back("hud"); }
  int GetHeight() override { return 0; }
  ErrorCodeID HighlightButton(const str&, bool) override { return 0; }
  ErrorCodeID AddInterfaceFX(const str&, int, int) override { return 0; }
  void HighlightText(const str&, float) override {}
  void SetActionDescription(const str&) override {}
  ErrorCodeID PlayInterfaceFXOnWindow(const str&, const str&, const str&) override { return 0; }

 private:
  CallLog* m_pLog;
};
class RecordingFaeryWindow : public MGIFaeryWindow {
 public:
  explicit RecordingFaeryWindow(CallLog* pLog) : m_pLog(pLog) {}
  void Update(float) override { m_pLog->push_back("faery"); }
  str GetName() const override { return "FaeryWindow_7"; }
  ErrorCodeID Save(HX2DFile*) override {
    m_pLog->push_back("faery saved");
    return 0;
  }

 private:
  CallLog* m_pLog;
};
class RecordingSaveWriter : public MGISaveWriter {
 public:
  explicit RecordingSaveWriter(CallLog* pLog) : m_pLog(pLog) {}
  ErrorCodeID Save() override {
    m_pLog->push_back("save");
    return 0;
  }
  ErrorCodeID SaveRotatingBackups() override {
    m_pLog->push_back("save rotating backups");
    return 0;
  }
  ErrorCodeID BackupSaveFiles() override {
    m_pLog->push_back("backup");
    return 0;
  }

 private:
  CallLog* m_pLog;
};

// A game object over a data folder of the test's own (the configuration scripts a game runs, an empty texture
// database list, a new-game script), with the settings, a headless platform whose clock the test moves, and the
// scripts' Record(text) writing to the same log as the objects.
class GameTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    s_pLog = &m_Log;
    lua_State* L = Script()->GetState();
    lua_pushcfunction(L, &GameTest::LuaRecord);
    lua_setglobal(L, "Record");
    m_sDataDir = (std::filesystem::temp_directory_path() / ("bw-game-" + std::to_string(::getpid()))).string();
    WriteDataFiles("");
    g_bContinue = false;
    g_bRestart = false;
    Settings();
    NewGame();
  }

  void TearDown() override {
    MGGame::DestroyInstance();
    g_bContinue = true;
    g_bRestart = false;
    s_pLog = nullptr;
    lw::SetDataRoots(lw::SplitPathList(BW_TEST_DATA_ROOTS));
    std::filesystem::remove_all(m_sDataDir);
    SettingsTest::TearDown();
  }

  // The configuration of a game; sConfig is added to the end of "config/config.cfg".
  void WriteDataFiles(const str& sConfig) {
    std::filesystem::remove_all(m_sDataDir);
    const std::pair<str, str> files[] = {
        {"config/config.cfg", "timespeed0 = 0.5 timespeed1 = 1 timespeed2 = 2 timespeed3 = 4 timespeed4 = 8 "
                              "defaultspeedindex = 1 save_interval = 5 moral_save_interval = 1000 "
                              "path_secure_distance = 12 " + sConfig},
        {"config/sounds.cfg", ""},
        {"config/tooltips.cfg", ""},
        {"config/characters.cfg", ""},
        {"config/emoticons.cfg", ""},
        {"config/bestiary.cfg", ""},
        {"config/init.cfg", "Record('init.cfg')"},
        {"backgrounds/texture_databases.lua", ""},
    };
    for (const auto& f : files) WriteDataFile(f.first, f.second);
    // The pets' animation sets are made as every game is prepared: their frame files come with the data.
    const std::vector<str> vRoots = lw::SplitPathList(BW_TEST_DATA_ROOTS);
    for (auto itRoot = vRoots.rbegin(); itRoot != vRoots.rend(); ++itRoot) {
      const std::filesystem::path animals = std::filesystem::path(*itRoot) / "anim/animals";
      if (!std::filesystem::exists(animals)) continue;
      std::filesystem::create_directories(std::filesystem::path(m_sDataDir) / "anim");
      std::filesystem::copy(animals, std::filesystem::path(m_sDataDir) / "anim/animals",
                            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }
    lw::SetDataRoot(m_sDataDir);
  }

  void WriteDataFile(const str& sPath, const str& sText) {
    std::filesystem::path p = std::filesystem::path(m_sDataDir) / sPath;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << sText;
  }

  // Deletes the game (and every object it holds) and makes a new one, as a second game of a run does.
  MGGame* NewGame() {
    MGGame::DestroyInstance();
    m_pGame = MGGame::CreateInstance();
    return m_pGame;
  }

  // The classes registered as a prepared game has them, without the rest of the preparation.
  void RegisterClasses() {
    for (const Class::Registration& r : Class::kRegistrations) ASSERT_EQ(HX2DObjectManager::RegisterClass(r.id, r.name), 0);
  }

  template <class T>
  T* Register(T* pObject) {
    EXPECT_EQ(HX2DObjectManager::RegisterObjectWithID(pObject), 0);
    return pObject;
  }
  RecordingObject* AddRecorder(ClassID classID, int iIndex, const str& sName) {
    return Register(new RecordingObject(static_cast<ObjectID>((classID << 8) | iIndex), sName, &m_Log));
  }

  // Lets the platform's clock run, then plays one frame.
  ErrorCodeID Frame(uint32_t uMs) {
    m_pBackend->Advance(uMs);
    return m_pGame->Update();
  }

  static int LuaRecord(lua_State* L) {
    if (s_pLog) s_pLog->push_back(lua_tostring(L, 1) ? lua_tostring(L, 1) : "");
    return 0;
  }

  MGGame* m_pGame = nullptr;
  CallLog m_Log;
  str m_sDataDir;
  static inline CallLog* s_pLog = nullptr;
};

#endif // TESTS_GAME_PLAY_GAMEFIXTURE_H
