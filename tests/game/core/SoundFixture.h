#ifndef TESTS_GAME_CORE_SOUNDFIXTURE_H
#define TESTS_GAME_CORE_SOUNDFIXTURE_H

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/HX2DObjectManager.h"
#include "engine/core/HX2DRandomGenerator.h"
#include "engine/fx/HX2DFxManager.h"
#include "engine/render/HX2DRenderHooks.h"
#include "engine/render/HX2DRenderableObject.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGGameTypes.h"
#include "game/core/MGHost.h"
#include "game/core/MGSoundBook.h"
#include "sdk/backend/headless/HeadlessAudioDevice.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/sound/TSoundManager.h"
#include "sdk/storage/Paths.h"
#include "support/EngineFixture.h"

// A world object that can own sounds and effects.
class SoundOwner : public HX2DRenderableObject {
 public:
  SoundOwner(const str& sName, ObjectID id, const TVec2& vPosition) {
    m_sName = sName;
    m_ObjectID = id;
    m_vPosition = vPosition;
  }
};

// An object that is not in the world: it may own sounds, never effects, and its sounds are not attenuated.
class PlainOwner : public HX2DObject {
 public:
  PlainOwner(const str& sName, ObjectID id) {
    m_sName = sName;
    m_ObjectID = id;
  }
};

// Counts the constructor failures that stop the game window's work.
class SoundHost : public MGHost {
 public:
  void SetGameWindowError() override { ++m_iGameWindowErrors; }
  int m_iGameWindowErrors = 0;
};

// The world the book asks about: a view the test moves, a sprite the effects go under, and no alias.
class SoundWorld : public MGISoundWorld {
 public:
  str ResolveObjectName(const str& sName) override {
    auto it = m_mAliases.find(sName);
    return it == m_mAliases.end() ? sName : it->second;
  }
  bool GetViewPoint(TVec2& vPoint) override {
    vPoint = m_vView;
    return true;
  }
  std::shared_ptr<TSprite> GetEffectParent() override { return m_pRoot; }
  std::map<str, str> m_mAliases;
  TVec2 m_vView{400.f, 300.f};
  std::shared_ptr<TSprite> m_pRoot = TSprite::Create();
};

// The sound book open for an object standing for the game, with a world of the test's own, an effect manager and
// the quadtree's unregister hook, playing on the headless audio device with a clock the test moves. Three music
// tracks ("sounds/music1" to "sounds/music3", copies of a test sound) lie in a data folder of the test's own, laid
// over the game data. The level's attenuation distances are 100 and 300.
class SoundTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    MGHost::Set(&m_Host);
    UseMusicFolder();
    HX2DInstallRenderHooks();
    OpenBook();
    if (!HX2DObjectManager::IsCreated()) m_bOwnObjectManager = HX2DObjectManager::CreateInstance() != nullptr;
    if (!HX2DFxManager::IsCreated()) HX2DFxManager::CreateInstance();
    for (ClassID classID : {Class::MG_CHARACTER, Class::MG_QUEST, Class::MG_STATIC_OBJECT}) {
      if (!HX2DObjectManager::IsClassRegistered(classID)) HX2DObjectManager::RegisterClass(classID, "Test");
    }
    if (!g_pRandom) InitRandomGenerator();
    SetDistances(100, 300);
    NewLog();
  }

  void TearDown() override {
    CloseBook();
    HX2DObjectManager::DeleteAll();
    if (m_bOwnObjectManager) HX2DObjectManager::DestroyInstance();
    HX2DFxManager::DestroyInstance();
    HX2DUninstallRenderHooks();
    lw::SetDataRoots(lw::SplitPathList(BW_TEST_DATA_ROOTS));
    std::filesystem::remove_all(m_sDataDir);
    MGHost::Set(nullptr);
    EngineTest::TearDown();
  }

  void UseMusicFolder() {
    namespace fs = std::filesystem;
    m_sDataDir = (fs::temp_directory_path() / ("bw-sound-" + std::to_string(::getpid()))).string();
    fs::create_directories(fs::path(m_sDataDir) / "sounds");
    str sBeep;
    ASSERT_TRUE(TFile::ReadAll("sounds/test/beep.ogg", sBeep));
    for (int i = 1; i <= 3; ++i) {
      std::ofstream(fs::path(m_sDataDir) / "sounds" / ("music" + std::to_string(i) + ".ogg"), std::ios::binary)
          << sBeep;
    }
    std::vector<str> roots = lw::SplitPathList(BW_TEST_DATA_ROOTS);
    roots.insert(roots.begin(), m_sDataDir);
    lw::SetDataRoots(roots);
  }

  // What owns the sounds of "" while the test runs, and how the book is opened and closed for it (a test of the
  // bindings has a real game do it).
  virtual HX2DObject* Game() { return &m_Game; }
  virtual void OpenBook() { MGSoundBook::Get().Open(&m_Game, &m_World); }
  virtual void CloseBook() { MGSoundBook::Get().Close(); }

  void SetDistances(double dMin, double dMax) {
    Script()->SetGlobalNumber("sound_attenuation_distance_min", dMin);
    Script()->SetGlobalNumber("sound_attenuation_distance_max", dMax);
  }

  // A world object registered under a name, at a distance to the right of the centre of the view.
  SoundOwner* AddOwner(const str& sName, float fDistance = 0.f) {
    auto* pOwner = new SoundOwner(sName, NextID(Class::MG_STATIC_OBJECT), ViewPoint() + TVec2(fDistance, 0.f));
    EXPECT_EQ(HX2DObjectManager::RegisterObjectWithID(pOwner), 0);
    return pOwner;
  }
  PlainOwner* AddPlainOwner(const str& sName) {
    auto* pOwner = new PlainOwner(sName, NextID(Class::MG_QUEST));
    EXPECT_EQ(HX2DObjectManager::RegisterObjectWithID(pOwner), 0);
    return pOwner;
  }
  virtual TVec2 ViewPoint() const { return m_World.m_vView; }

  // The voices the mixer plays for a sound file.
  std::vector<const lw::HeadlessAudioDevice::Voice*> Voices(const str& sPath) const {
    std::vector<const lw::HeadlessAudioDevice::Voice*> out;
    for (const auto& entry : m_Device.GetVoices()) {
      if (*entry.second.m_pSample == sPath) out.push_back(&entry.second);
    }
    return out;
  }
  size_t VoiceCount() const { return m_Device.GetVoices().size(); }
  // Plays every voice of the sound to its end, and lets the game hear of it.
  void FinishVoices(const str& sPath) {
    std::vector<lw::VoiceHandle> handles;
    for (const auto& entry : m_Device.GetVoices()) {
      if (*entry.second.m_pSample == sPath) handles.push_back(entry.first);
    }
    for (lw::VoiceHandle h : handles) m_Device.Finish(h);
    m_Manager.DeliverCompletions();
  }

  // The sounds recorded for an owner (0 when it has no entry).
  static size_t Records(HX2DObject* pOwner) {
    auto it = MGSoundBook::Get().GetSoundInstances().find(pOwner);
    return it == MGSoundBook::Get().GetSoundInstances().end() ? 0 : it->second.size();
  }
  static size_t Effects(HX2DObject* pOwner) {
    auto it = MGSoundBook::Get().GetFXInstances().find(pOwner);
    return it == MGSoundBook::Get().GetFXInstances().end() ? 0 : it->second.size();
  }

  // What the error log gained since the last call.
  str NewLog() {
    str log = ReadLog();
    str fresh = log.size() > m_uLogSeen ? log.substr(m_uLogSeen) : str();
    m_uLogSeen = log.size();
    return fresh;
  }
  // Whether the log gained the failure (both parts of its line).
  bool Reported(int iID, const str& sExpression) {
    str log = NewLog();
    return log.find(lw::Format("ERROR ( ID : %d )", iID)) != str::npos &&
           log.find("\"" + sExpression + "\"") != str::npos;
  }

  uint32_t m_uNow = 0;
  lw::HeadlessAudioDevice m_Device{[this] { return m_uNow; }};
  TSoundManager m_Manager{&m_Device};
  SoundHost m_Host;
  SoundWorld m_World;
  PlainOwner m_Game{"Game", 0};
  str m_sDataDir;
  size_t m_uLogSeen = 0;
  bool m_bOwnObjectManager = false;

 private:
  ObjectID NextID(ClassID classID) { return static_cast<ObjectID>((classID << 8) | m_mNextIndex[classID]++); }
  std::map<ClassID, int> m_mNextIndex;
};

#endif // TESTS_GAME_CORE_SOUNDFIXTURE_H
