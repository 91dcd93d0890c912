#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sdk/assets/AssetLog.h"
#include "sdk/assets/TAssetMap.h"
#include "sdk/backend/headless/HeadlessAudioDevice.h"
#include "sdk/sound/TSound.h"
#include "sdk/sound/TSoundManager.h"
#include "sdk/storage/TFile.h"

namespace {

// Records every completion, and may play another sound from inside the callback (as the music chain does).
class Recorder : public TSoundCallBack {
 public:
  void OnComplete(std::shared_ptr<TSoundInstance> pInstance, std::shared_ptr<TSound> pSound) override {
    m_vEnded.push_back(pInstance.get());
    m_vSounds.push_back(pSound);
    if (m_pChain) m_pNext = m_pChain->Play(false);
  }
  std::vector<TSoundInstance*> m_vEnded;
  std::vector<std::shared_ptr<TSound>> m_vSounds;
  std::shared_ptr<TSound> m_pChain;
  std::shared_ptr<TSoundInstance> m_pNext;
};

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lw::SetAssetLogSink([this](const str& s) { m_vLog.push_back(s); });
  }
  void TearDown() override { lw::SetAssetLogSink({}); }

  void Run(uint32_t ms) {
    m_uNow += ms;
    m_Manager.DeliverCompletions();
  }
  const lw::HeadlessAudioDevice::Voice* VoiceOf(size_t i) {
    if (m_Device.GetVoices().size() <= i) return nullptr;
    return &std::next(m_Device.GetVoices().begin(), static_cast<long>(i))->second;
  }

  uint32_t m_uNow = 0;
  lw::HeadlessAudioDevice m_Device{[this] { return m_uNow; }};
  TSoundManager m_Manager{&m_Device};
  std::vector<str> m_vLog;
};

} // namespace

TEST_F(SoundTest, AssetNamesCarryTheGroup) {
  struct Case {
    const char* name;
    bool ok;
    const char* path;
    int group;
  };
  const Case cases[] = {
      {"sounds/test/beep.ogg?group=1000", true, "sounds/test/beep.ogg", 1000},
      {"sounds/test/beep.ogg", true, "sounds/test/beep.ogg", 0},
      {"sounds/music1?group=1001", true, "sounds/music1", 1001},
      {"sounds/a.ogg?group=", false, "", 0},
      {"sounds/a.ogg?volume=3", false, "", 0},
      {"sounds/a.ogg?group=12x", false, "", 0},
  };
  for (const Case& c : cases) {
    str path;
    int group = -7;
    EXPECT_EQ(TSound::SplitName(c.name, path, group), c.ok) << c.name;
    if (!c.ok) continue;
    EXPECT_EQ(path, c.path) << c.name;
    EXPECT_EQ(group, c.group) << c.name;
  }
  // One object per name and group; the file is found with the other extension, or with none given.
  auto a = TSound::Get("sounds/test/beep.ogg?group=1000");
  ASSERT_TRUE(a);
  EXPECT_EQ(TSound::Get("sounds/test/beep.ogg?group=1000"), a);
  EXPECT_NE(TSound::Get("sounds/test/beep.ogg?group=1001"), a);
  EXPECT_EQ(a->GetName(), "sounds/test/beep.ogg");
  EXPECT_EQ(a->GetGroupId(), 1000);
  EXPECT_TRUE(TSound::Get("sounds/test/tick.ogg?group=0"));
  EXPECT_TRUE(TSound::Get("sounds/music1?group=1001"));
  EXPECT_EQ(TSound::Get("sounds/test/none.ogg?group=1000"), nullptr);
  ASSERT_FALSE(m_vLog.empty());
  EXPECT_EQ(m_vLog.back(), "Sound not found: \"sounds/test/none.ogg\"");
}

// A map holds a sound asked for by path and group as the very sound of its asset name, per group; a missing one
// is asked for again (and logged again) each time.
TEST_F(SoundTest, AMapHoldsSoundsByPathAndGroupAsByTheirAssetNames) {
  TAssetMap map;
  auto a = map.GetSound("sounds/test/beep.ogg", 1000);
  ASSERT_TRUE(a);
  EXPECT_EQ(a, TSound::Get("sounds/test/beep.ogg?group=1000"));
  EXPECT_EQ(map.GetSound("sounds/test/beep.ogg?group=1000"), a);
  EXPECT_EQ(map.GetSound("sounds/test/beep.ogg", 1000), a);
  auto b = map.GetSound("sounds/test/beep.ogg", 1001);
  ASSERT_TRUE(b);
  EXPECT_NE(b, a);
  EXPECT_EQ(b->GetGroupId(), 1001);
  EXPECT_EQ(map.GetSound("sounds/test/beep.ogg"), TSound::Get("sounds/test/beep.ogg?group=0"));
  EXPECT_EQ(map.GetSize(), 3u);
  const size_t uLogged = m_vLog.size();
  EXPECT_EQ(map.GetSound("sounds/test/none.ogg", 1000), nullptr);
  EXPECT_EQ(map.GetSound("sounds/test/none.ogg", 1000), nullptr);
  EXPECT_EQ(m_vLog.size(), uLogged + 2);
  EXPECT_EQ(map.GetSize(), 3u);
  map.Release();
  EXPECT_EQ(map.GetSize(), 0u);
}

TEST_F(SoundTest, SoundsEndWhenTheirLengthHasPlayedAndTellTheGameThenOnly) {
  auto beep = TSound::Get("sounds/test/beep.ogg?group=1000");  // 0.2 s
  ASSERT_TRUE(beep);
  Recorder recorder;
  auto instance = beep->Play(false);
  instance->SetCompleteAction(&recorder, beep);
  EXPECT_EQ(m_Manager.GetPlayingCount(), 1u);
  Run(150);
  EXPECT_TRUE(recorder.m_vEnded.empty());
  // A pause stops its clock.
  instance->Pause(true);
  Run(1000);
  EXPECT_TRUE(recorder.m_vEnded.empty());
  instance->Pause(false);
  Run(100);
  ASSERT_EQ(recorder.m_vEnded.size(), 1u);
  EXPECT_EQ(recorder.m_vEnded[0], instance.get());
  EXPECT_EQ(recorder.m_vSounds[0], beep);
  EXPECT_FALSE(instance->IsPlaying());
  EXPECT_EQ(m_Manager.GetPlayingCount(), 0u);
  Run(1000);
  EXPECT_EQ(recorder.m_vEnded.size(), 1u);
}

TEST_F(SoundTest, KilledAndLoopingSoundsNeverComplete) {
  auto beep = TSound::Get("sounds/test/beep.ogg?group=1000");
  auto loop = TSound::Get("sounds/test/loop.ogg?group=1001");
  Recorder recorder;
  auto killed = beep->Play(false);
  killed->SetCompleteAction(&recorder);
  auto looping = loop->Play(true);
  looping->SetCompleteAction(&recorder);
  killed->Kill();
  Run(10000);
  EXPECT_TRUE(recorder.m_vEnded.empty());
  EXPECT_TRUE(looping->IsPlaying());
  looping->Kill();
  EXPECT_EQ(m_Manager.GetPlayingCount(), 0u);
  EXPECT_TRUE(m_Device.GetVoices().empty());
}

TEST_F(SoundTest, ACallbackMayStartTheNextTrackAndFireAndForgetSoundsPlayOut) {
  auto beep = TSound::Get("sounds/test/beep.ogg?group=1000");
  Recorder recorder;
  recorder.m_pChain = beep;
  {
    // Nobody keeps the instance: it plays to its end all the same.
    beep->Play(false)->SetCompleteAction(&recorder);
  }
  Run(250);
  ASSERT_EQ(recorder.m_vEnded.size(), 1u);
  ASSERT_TRUE(recorder.m_pNext);
  EXPECT_TRUE(recorder.m_pNext->IsPlaying());
  EXPECT_EQ(m_Manager.GetPlayingCount(), 1u);
}

TEST_F(SoundTest, VolumesCombineGroupOwnAndMaster) {
  auto sfx = TSound::Get("sounds/test/beep.ogg?group=1000");
  auto music = TSound::Get("sounds/test/loop.ogg?group=1001");
  m_Manager.SetTypeVolume(SoundGroup::SFX, 0.5f);
  m_Manager.SetTypeVolume(SoundGroup::MUSIC, 0.8f);
  auto a = sfx->Play(true);
  auto b = music->Play(true);
  auto c = sfx->Play(true);
  c->SetVolume(0.25f);
  EXPECT_FLOAT_EQ(VoiceOf(0)->m_fVolume, 0.5f);
  EXPECT_FLOAT_EQ(VoiceOf(1)->m_fVolume, 0.8f);
  EXPECT_FLOAT_EQ(VoiceOf(2)->m_fVolume, 0.25f);
  // The group volume reaches what plays at once; an instance with a volume of its own keeps it.
  m_Manager.SetTypeVolume(1000, 0.1f);
  EXPECT_FLOAT_EQ(VoiceOf(0)->m_fVolume, 0.1f);
  EXPECT_FLOAT_EQ(VoiceOf(2)->m_fVolume, 0.25f);
  m_Manager.SetVolume(0.5f);
  EXPECT_FLOAT_EQ(VoiceOf(1)->m_fVolume, 0.4f);
  EXPECT_FLOAT_EQ(VoiceOf(2)->m_fVolume, 0.125f);
  EXPECT_FLOAT_EQ(m_Manager.GetVolume(1001), 0.8f);
  EXPECT_FLOAT_EQ(m_Manager.GetVolume(SoundGroup::INTERFACE), 1.f);
  EXPECT_EQ(a->GetGroupId(), 1000);
  EXPECT_EQ(b->GetGroupId(), 1001);
}

TEST_F(SoundTest, SoundsThatCannotStartEndAtOnceUnlessTheyLoop) {
  auto beep = TSound::Get("sounds/test/beep.ogg?group=1000");
  Recorder recorder;
  {
    // A manager without a device, as on a machine without sound.
    TSoundManager silent(nullptr);
    auto once = beep->Play(false);
    once->SetCompleteAction(&recorder);
    auto looping = beep->Play(true);
    looping->SetCompleteAction(&recorder);
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_TRUE(looping->IsPlaying());
    silent.DeliverCompletions();
    EXPECT_EQ(recorder.m_vEnded.size(), 1u);
    EXPECT_EQ(recorder.m_vEnded[0], once.get());
    looping->Kill();
  }
  // A file that is not a sound at all is refused by the device with a log line.
  auto fake = std::make_shared<TSound>("sounds/fake.ogg", 1000, "not a sound");
  fake->Play(false);
  EXPECT_NE(m_vLog.back().find("could not be decoded"), str::npos);
}

TEST(SoundLengthTest, LengthsComeFromTheHeaders) {
  str ogg, wav;
  ASSERT_TRUE(TFile::ReadAll("sounds/test/loop.ogg", ogg));
  ASSERT_TRUE(TFile::ReadAll("sounds/test/tick.wav", wav));
  EXPECT_EQ(lw::HeadlessAudioDevice::SoundLengthMs(ogg), 1000u);
  EXPECT_EQ(lw::HeadlessAudioDevice::SoundLengthMs(wav), 100u);
  EXPECT_EQ(lw::HeadlessAudioDevice::SoundLengthMs("RIFF....WAVE"), 0u);
  EXPECT_EQ(lw::HeadlessAudioDevice::SoundLengthMs(""), 0u);
}

TEST_F(SoundTest, EndedSoundsAreLetGoThoughTheirPlacesServeTheNextOnes) {
  // The manager keeps the entries of ended sounds for the next ones: none may keep an instance alive.
  auto beep = TSound::Get("sounds/test/beep.ogg?group=1000");
  ASSERT_TRUE(beep);
  std::vector<std::weak_ptr<TSoundInstance>> vPlayed;
  for (int iRound = 0; iRound < 50; ++iRound) {
    for (int i = 0; i < 3; ++i) vPlayed.push_back(beep->Play(false));
    EXPECT_EQ(m_Manager.GetPlayingCount(), 3u);
    Run(250);
    EXPECT_EQ(m_Manager.GetPlayingCount(), 0u);
  }
  // One killed before its end leaves nothing either.
  auto killed = beep->Play(false);
  vPlayed.push_back(killed);
  killed->Kill();
  killed.reset();
  for (const auto& pPlayed : vPlayed) EXPECT_TRUE(pPlayed.expired());
  EXPECT_TRUE(m_Device.GetVoices().empty());
}

// The device keeps the entries of ended voices for the next ones: a voice started in one starts afresh, whatever the
// last voice there had played, paused, looped or been given.
TEST_F(SoundTest, AVoiceStartedInTheEntryOfAnEndedOneStartsAfresh) {
  auto beep = TSound::Get("sounds/test/beep.ogg?group=1000");  // 0.2 s
  auto loop = TSound::Get("sounds/test/loop.ogg?group=1001");
  ASSERT_TRUE(beep && loop);
  auto looping = loop->Play(true);
  looping->SetVolume(0.25f);
  Run(300);
  looping->Pause(true);
  looping->Kill();
  ASSERT_TRUE(m_Device.GetVoices().empty());
  Recorder recorder;
  auto instance = beep->Play(false);
  instance->SetCompleteAction(&recorder);
  const lw::HeadlessAudioDevice::Voice* pVoice = VoiceOf(0);
  ASSERT_NE(pVoice, nullptr);
  EXPECT_NE(pVoice->m_pSample->find("beep.ogg"), str::npos) << *pVoice->m_pSample;
  EXPECT_FALSE(pVoice->m_bLoop);
  EXPECT_FALSE(pVoice->m_bPaused);
  EXPECT_EQ(pVoice->m_fVolume, 1.f);
  EXPECT_EQ(pVoice->m_uPlayedMs, 0u);
  Run(150);
  EXPECT_TRUE(recorder.m_vEnded.empty()) << "the voice started with the time the last one had played";
  Run(100);
  EXPECT_EQ(recorder.m_vEnded.size(), 1u);
}

// The music group's sounds are asked of the device as streams (decoded as they play, so the frame that starts a
// music does not decode it whole); every other group's as samples.
TEST(SoundStreamTest, OnlyTheMusicGroupIsAskedForAsAStream) {
  class CountingDevice : public lw::HeadlessAudioDevice {
   public:
    CountingDevice() : lw::HeadlessAudioDevice([] { return 0u; }) {}
    lw::SampleHandle LoadStream(const str& bytes, const str& sName, str* pError) override {
      m_vStreams.push_back(sName);
      return LoadSample(bytes, sName, pError);
    }
    std::vector<str> m_vStreams;
  };
  const struct {
    const char* sName;
    bool bStream;
  } cases[] = {
      {"sounds/test/loop.ogg?group=1001", true},
      {"sounds/test/loop.ogg?group=1000", false},
      {"sounds/test/beep.ogg?group=0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sName);
    CountingDevice device;
    TSoundManager manager(&device);
    auto pSound = TSound::Get(c.sName);
    ASSERT_TRUE(pSound);
    auto pInstance = pSound->Play(false);
    EXPECT_TRUE(pInstance->IsPlaying());
    EXPECT_EQ(device.m_vStreams.size(), c.bStream ? 1u : 0u);
    pInstance->Kill();
  }
}

// A complete action may ask for the delivery itself (to hear at once of a sound it started that could not start):
// the delivery asked for runs once the running one is over, in the same frame, after the ends already in hand.
// Without the ask, what failed to start during a delivery is told at the next one, as always; and an action that
// asks every time cannot hold the frame for ever.
TEST_F(SoundTest, ADeliveryAskedFromACompleteActionRunsInTheSameFrameAfterTheOneInHand) {
  class Asker : public TSoundCallBack {
   public:
    Asker(TSoundManager& manager, std::shared_ptr<TSound> pBroken) : m_Manager(manager), m_pBroken(std::move(pBroken)) {}
    void OnComplete(std::shared_ptr<TSoundInstance> pInstance, std::shared_ptr<TSound>) override {
      m_vEnded.push_back(pInstance.get());
      if (m_iStarts == 0) return;
      --m_iStarts;
      auto pNext = m_pBroken->Play(false);
      pNext->SetCompleteAction(this);
      m_vStarted.push_back(pNext);
      if (m_bAsk) m_Manager.DeliverCompletions();
    }
    TSoundManager& m_Manager;
    std::shared_ptr<TSound> m_pBroken;
    bool m_bAsk = false;
    int m_iStarts = 0;
    std::vector<TSoundInstance*> m_vEnded;
    std::vector<std::shared_ptr<TSoundInstance>> m_vStarted;
  };
  auto beep = TSound::Get("sounds/test/beep.ogg?group=1000");
  ASSERT_TRUE(beep);
  // Refused by the device: each of its instances ends at once.
  auto broken = std::make_shared<TSound>("sounds/broken.ogg", 1000, "not a sound");
  const struct {
    const char* sWhat;
    bool bAsk;
    int iStarts;
    size_t uEndedThisFrame;  // the two beeps, then those started from the actions
  } cases[] = {
      {"not asked", false, 1, 2},
      {"asked once", true, 1, 3},
      {"asked along a chain", true, 3, 5},
      // Eight rounds: the two beeps, then seven rounds of the two their actions keep starting.
      {"asked for ever", true, 1000, 2 + 7 * 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sWhat);
    Asker asker(m_Manager, broken);
    asker.m_bAsk = c.bAsk;
    asker.m_iStarts = c.iStarts;
    auto first = beep->Play(false);
    auto second = beep->Play(false);
    first->SetCompleteAction(&asker);
    second->SetCompleteAction(&asker);
    Run(250);
    ASSERT_EQ(asker.m_vEnded.size(), c.uEndedThisFrame);
    // The ends in hand first, in their order, whatever the first one's action asked.
    EXPECT_EQ(asker.m_vEnded[0], first.get());
    EXPECT_EQ(asker.m_vEnded[1], second.get());
    for (size_t i = 2; i < asker.m_vEnded.size(); ++i) EXPECT_EQ(asker.m_vEnded[i], asker.m_vStarted[i - 2].get());
    // What is left is told at the next frame.
    asker.m_iStarts = 0;
    Run(10);
    EXPECT_EQ(asker.m_vEnded.size(), asker.m_vStarted.size() + 2);
    Run(10);
    EXPECT_EQ(asker.m_vEnded.size(), asker.m_vStarted.size() + 2);
  }
}
