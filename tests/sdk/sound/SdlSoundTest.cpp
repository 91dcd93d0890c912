#include <gtest/gtest.h>

#include <thread>

#include "sdk/backend/IBackend.h"
#include "sdk/core/TPlatform.h"
#include "sdk/sound/TSound.h"
#include "sdk/sound/TSoundManager.h"

namespace {

class EndWatcher : public TSoundCallBack {
 public:
  void OnComplete(std::shared_ptr<TSoundInstance> pInstance, std::shared_ptr<TSound>) override {
    m_vThreads.push_back(std::this_thread::get_id());
    m_vEnded.push_back(pInstance.get());
  }
  std::vector<std::thread::id> m_vThreads;
  std::vector<TSoundInstance*> m_vEnded;
};

} // namespace

// SDL_mixer reports ended channels from its audio thread; the game must hear of them on its own thread.
TEST(SdlSoundTest, ASoundEndsOnTheGameThreadWhileTheMusicLoops) {
  auto backend = lw::CreateSdlBackend();
  lw::BackendOptions options;
  options.width = 64;
  options.height = 48;
  str error;
  ASSERT_TRUE(backend->Init(options, error)) << error;
  // At most 20 s of frames, in case the audio device never ends the sound; the test then fails below.
  TPlatform platform(std::move(backend), 1250);
  TSoundManager* pManager = platform.GetSoundManager();
  ASSERT_EQ(TSoundManager::GetInstance(), pManager);

  auto music = TSound::Get("sounds/test/loop.ogg?group=1001");
  auto beep = TSound::Get("sounds/test/beep.ogg?group=1000");
  ASSERT_TRUE(music && beep);
  EndWatcher watcher;
  auto musicInstance = music->Play(true);
  musicInstance->SetCompleteAction(&watcher);
  auto beepInstance = beep->Play(false);
  beepInstance->SetCompleteAction(&watcher);
  ASSERT_TRUE(beepInstance->IsPlaying()) << "the dummy audio driver gave no voice";
  ASSERT_TRUE(musicInstance->IsPlaying());

  // Once the beep has ended, 1.5 s more: the one-second music has to loop in that time.
  int framesAfterEnd = 0;
  platform.AddFrameCallback([&](uint32_t) {
    if (!watcher.m_vEnded.empty() && ++framesAfterEnd == 94) platform.PostQuit();
  });
  TEvent ev;
  while (platform.GetEvent(&ev) && ev.type != TEvent::kQuit) {
  }
  ASSERT_EQ(watcher.m_vEnded.size(), 1u);
  EXPECT_EQ(watcher.m_vEnded[0], beepInstance.get());
  EXPECT_EQ(watcher.m_vThreads[0], std::this_thread::get_id());
  // The looping music still plays; killed, it says nothing.
  EXPECT_TRUE(musicInstance->IsPlaying());
  musicInstance->Kill();
  pManager->DeliverCompletions();
  EXPECT_EQ(watcher.m_vEnded.size(), 1u);
  platform.GetBackend()->Shutdown();
}
