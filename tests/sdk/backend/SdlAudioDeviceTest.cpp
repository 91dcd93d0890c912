#include <gtest/gtest.h>

#include <SDL2/SDL_mixer.h>

#include <chrono>
#include <thread>

#include "sdk/backend/sdl/SdlAudioDevice.h"
#include "sdk/storage/TFile.h"

namespace {

// The device as the game opens it, on SDL's dummy output (which plays at the pace of the wall clock), with the test
// sounds' bytes: a one-second hum and a fifth-of-a-second blip.
class SdlAudioDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    str sError;
    ASSERT_TRUE(m_Device.Open(sError)) << sError;
    ASSERT_TRUE(TFile::ReadAll("sounds/test/loop.ogg", m_sLoop));
    ASSERT_TRUE(TFile::ReadAll("sounds/test/beep.ogg", m_sBeep));
  }
  void TearDown() override { m_Device.Close(); }

  // The voices reported ended within the time given (the dummy output needs a few of its periods to start).
  std::vector<lw::VoiceHandle> EndedWithin(std::chrono::milliseconds wait) {
    std::vector<lw::VoiceHandle> vEnded;
    const auto end = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      m_Device.PollFinished(vEnded);
    }
    return vEnded;
  }

  lw::SdlAudioDevice m_Device;
  str m_sLoop, m_sBeep;
};

} // namespace

// A stream plays as the mixer's music, which the audio thread decodes as it goes; its end is reported once, as a
// sample's is, and only when it did not loop.
TEST_F(SdlAudioDeviceTest, AStreamPlaysAsTheMusicAndEndsOnceUnlessItLoops) {
  struct Case {
    const char* sWhat;
    bool bLoop;
    size_t uEnds;
  };
  const Case cases[] = {{"played once", false, 1}, {"looping", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sWhat);
    str sError;
    const lw::SampleHandle hStream = m_Device.LoadStream(m_sBeep, "beep", &sError);
    ASSERT_NE(hStream, 0u) << sError;
    const lw::VoiceHandle hVoice = m_Device.Play(hStream, c.bLoop, 1.f);
    ASSERT_NE(hVoice, 0u);
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(Mix_Playing(-1), 0) << "the stream was decoded whole onto a channel";
    const std::vector<lw::VoiceHandle> vEnded = EndedWithin(std::chrono::milliseconds(1500));
    ASSERT_EQ(vEnded.size(), c.uEnds);
    if (c.uEnds > 0) {
      EXPECT_EQ(vEnded[0], hVoice);
    }
    EXPECT_EQ(Mix_PlayingMusic() != 0, c.bLoop);
    m_Device.FreeSample(hStream);
    EXPECT_FALSE(Mix_PlayingMusic());
    EXPECT_TRUE(EndedWithin(std::chrono::milliseconds(50)).empty()) << "freeing the stream reported an end";
  }
}

// The mixer has one music: a second stream at once still plays, decoded whole onto a channel, and each voice
// answers for itself (stopped quietly, paused, its volume set).
TEST_F(SdlAudioDeviceTest, TwoStreamsAtOncePlayAndEachVoiceAnswersForItself) {
  str sError;
  const lw::SampleHandle hFirst = m_Device.LoadStream(m_sLoop, "loop", &sError);
  const lw::SampleHandle hSecond = m_Device.LoadStream(m_sLoop, "loop again", &sError);
  ASSERT_TRUE(hFirst != 0 && hSecond != 0) << sError;
  const lw::VoiceHandle hMusic = m_Device.Play(hFirst, true, 0.5f);
  const lw::VoiceHandle hChannel = m_Device.Play(hSecond, true, 1.f);
  ASSERT_TRUE(hMusic != 0 && hChannel != 0 && hMusic != hChannel);
  EXPECT_TRUE(Mix_PlayingMusic());
  EXPECT_EQ(Mix_Playing(-1), 1);
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);

  m_Device.SetVolume(hMusic, 0.25f);
  m_Device.SetVolume(hChannel, 0.f);
  EXPECT_EQ(Mix_VolumeMusic(-1), 32);
  m_Device.Pause(hMusic, true);
  EXPECT_TRUE(Mix_PausedMusic());
  EXPECT_EQ(Mix_Paused(-1), 0) << "pausing the music paused the channel";

  // Stopped while paused: the next stream takes the music and is heard, not left paused.
  m_Device.Stop(hMusic);
  EXPECT_FALSE(Mix_PlayingMusic());
  EXPECT_EQ(Mix_Playing(-1), 1) << "stopping the music stopped the channel";
  const lw::VoiceHandle hNext = m_Device.Play(hFirst, false, 1.f);
  ASSERT_NE(hNext, 0u);
  EXPECT_TRUE(Mix_PlayingMusic());
  EXPECT_FALSE(Mix_PausedMusic());
  m_Device.Stop(hChannel);
  EXPECT_EQ(Mix_Playing(-1), 0);
  m_Device.Stop(hNext);
  EXPECT_TRUE(EndedWithin(std::chrono::milliseconds(50)).empty()) << "a stopped voice was reported ended";
}

// A file that cannot be played is refused with the reason decoding it whole gives, whichever way it was asked for.
TEST_F(SdlAudioDeviceTest, ABrokenStreamIsRefusedWithTheReasonOfASample) {
  const struct {
    const char* sWhat;
    str sBytes;
  } cases[] = {
      {"empty", str()},
      {"not a sound", str("this is no sound file at all, only text")},
      {"cut after its first page", m_sLoop.substr(0, 60)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sWhat);
    str sSampleError, sStreamError;
    EXPECT_EQ(m_Device.LoadSample(c.sBytes, "broken", &sSampleError), 0u);
    EXPECT_EQ(m_Device.LoadStream(c.sBytes, "broken", &sStreamError), 0u);
    EXPECT_FALSE(sStreamError.empty());
    EXPECT_EQ(sStreamError, sSampleError);
  }
}
