#include <gtest/gtest.h>

#include <SDL2/SDL_mixer.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "sdk/assets/AssetLog.h"
#include "sdk/backend/sdl/SdlAudioDevice.h"
#include "sdk/sound/TSound.h"
#include "sdk/sound/TSoundManager.h"
#include "sdk/storage/TFile.h"
#include "support/BrokenOgg.h"

namespace {

// The device as the game opens it, on SDL's dummy output (which plays at the pace of the wall clock), with the test
// sounds' bytes: a one-second hum and a fifth-of-a-second blip, and the game's first music (eight seconds).
class SdlAudioDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    str sError;
    ASSERT_TRUE(m_Device.Open(sError)) << sError;
    ASSERT_TRUE(TFile::ReadAll("sounds/test/loop.ogg", m_sLoop));
    ASSERT_TRUE(TFile::ReadAll("sounds/test/beep.ogg", m_sBeep));
    ASSERT_TRUE(TFile::ReadAll("sounds/music1.ogg", m_sMusic));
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

  std::vector<std::pair<lw::VoiceHandle, str>> Failures() {
    std::vector<std::pair<lw::VoiceHandle, str>> vFailures;
    m_Device.PollFailures(vFailures);
    return vFailures;
  }

  lw::SdlAudioDevice m_Device;
  str m_sLoop, m_sBeep, m_sMusic;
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
    const lw::VoiceHandle hVoice = m_Device.Play(hStream, c.bLoop, 1.f, nullptr);
    ASSERT_NE(hVoice, 0u);
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(Mix_Playing(-1), 0) << "the stream was decoded whole onto a channel";
    const std::vector<lw::VoiceHandle> vEnded = EndedWithin(std::chrono::milliseconds(1500));
    ASSERT_EQ(vEnded.size(), c.uEnds);
    if (c.uEnds > 0) {
      EXPECT_EQ(vEnded[0], hVoice);
    }
    EXPECT_EQ(Mix_PlayingMusic() != 0, c.bLoop);
    EXPECT_TRUE(Failures().empty()) << "a whole stream's end was taken for a failure";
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
  const lw::VoiceHandle hMusic = m_Device.Play(hFirst, true, 0.5f, nullptr);
  const lw::VoiceHandle hChannel = m_Device.Play(hSecond, true, 1.f, nullptr);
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
  const lw::VoiceHandle hNext = m_Device.Play(hFirst, false, 1.f, nullptr);
  ASSERT_NE(hNext, 0u);
  EXPECT_TRUE(Mix_PlayingMusic());
  EXPECT_FALSE(Mix_PausedMusic());
  m_Device.Stop(hChannel);
  EXPECT_EQ(Mix_Playing(-1), 0);
  m_Device.Stop(hNext);
  EXPECT_TRUE(EndedWithin(std::chrono::milliseconds(50)).empty()) << "a stopped voice was reported ended";
}

// A sample asked for ahead is decoded on the device's thread and its load takes it: the load gives what a load
// without the ask gives, the same sound or the same refusal (the mixer's own reason too, found on that thread),
// whether the decoding was done, under way or not begun when the load came. A load whose bytes differ from those
// asked for (the file changed between) decodes its own. What is asked for and never loaded goes with the device, and
// a device opened again decodes ahead again.
TEST_F(SdlAudioDeviceTest, ASampleDecodedAheadIsTakenByItsLoadAsALoadWithoutTheAskWouldGiveIt) {
  const str sCut = broken_ogg::CutAfterPage(m_sMusic, 4);
  const str sNotAWave = "RIFF" + str(60, 'x');
  const struct {
    const char* sWhat;
    str sAsked;
    str sLoaded;
    bool bWaited;  // the load comes once the decoding is done
    bool bPlays;
  } cases[] = {
      {"a sample", m_sBeep, m_sBeep, true, true},
      {"a sample loaded at once", m_sLoop, m_sLoop, false, true},
      {"a file cut short", sCut, sCut, true, false},
      {"a file the mixer refuses", sNotAWave, sNotAWave, true, false},
      {"other bytes at the load", m_sBeep, m_sLoop, true, true},
  };
  // The length of the sound a sample plays, from the mixer's channel: 0 when it gives no voice.
  const auto PlayedLength = [this](lw::SampleHandle hSample) -> uint32_t {
    Mix_HaltChannel(-1);
    if (m_Device.Play(hSample, false, 0.f, nullptr) == 0) return 0;
    for (int ch = 0; ch < lw::SdlAudioDevice::kChannels; ++ch) {
      if (Mix_Playing(ch)) return Mix_GetChunk(ch)->alen;
    }
    return 0;
  };
  const auto WaitForTheDecoding = [this](const str& sName) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!m_Device.HasDecodedAhead(sName) && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return m_Device.HasDecodedAhead(sName);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sWhat);
    m_Device.DecodeAhead(c.sAsked, c.sWhat);
    if (c.bWaited) {
      ASSERT_TRUE(WaitForTheDecoding(c.sWhat));
    }
    str sAheadError, sError;
    const lw::SampleHandle hAhead = m_Device.LoadSample(c.sLoaded, c.sWhat, &sAheadError);
    EXPECT_FALSE(m_Device.HasDecodedAhead(c.sWhat)) << "the load took it";
    const lw::SampleHandle hDirect = m_Device.LoadSample(c.sLoaded, "without the ask", &sError);
    EXPECT_EQ(hAhead != 0, c.bPlays) << sAheadError;
    EXPECT_EQ(hAhead != 0, hDirect != 0);
    EXPECT_EQ(sAheadError, sError);
    EXPECT_EQ(PlayedLength(hAhead), PlayedLength(hDirect));
    m_Device.FreeSample(hAhead);
    m_Device.FreeSample(hDirect);
  }
  // Left for the device's Close.
  m_Device.DecodeAhead(m_sLoop, "never loaded");
  ASSERT_TRUE(WaitForTheDecoding("never loaded"));
  m_Device.Close();
  str sError;
  ASSERT_TRUE(m_Device.Open(sError)) << sError;
  EXPECT_FALSE(m_Device.HasDecodedAhead("never loaded"));
  m_Device.DecodeAhead(m_sBeep, "after opening again");
  ASSERT_TRUE(WaitForTheDecoding("after opening again"));
  const lw::SampleHandle hAgain = m_Device.LoadSample(m_sBeep, "after opening again", &sError);
  EXPECT_NE(hAgain, 0u) << sError;
  m_Device.FreeSample(hAgain);
}

// A file that cannot be played whole is refused with the reason decoding it whole gives, whichever way it was asked
// for. One cut short would otherwise decode without an error as far as it goes: a stream would play part of the
// music, or loop on that part, and a sample would be as short.
TEST_F(SdlAudioDeviceTest, ABrokenStreamIsRefusedWithTheReasonOfASample) {
  const struct {
    const char* sWhat;
    str sBytes;
    const char* sReason;  // a part of it, "" for any
  } cases[] = {
      {"empty", str(), ""},
      {"not a sound", str("this is no sound file at all, only text"), ""},
      {"cut after its first page", m_sLoop.substr(0, 60), ""},
      {"cut inside a page of sound", broken_ogg::CutAt(m_sMusic, lw::ReadOggPages(m_sMusic).at(4).m_uStart + 900),
       "cut short"},
      {"cut at the end of a page of sound", broken_ogg::CutAfterPage(m_sMusic, 4), "cut short"},
      {"cut after its headers", broken_ogg::CutAfterPage(m_sMusic, 1), "cut short"},
      {"cut inside its headers", broken_ogg::CutAt(m_sMusic, 2000), "cut short"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sWhat);
    str sSampleError, sStreamError;
    EXPECT_EQ(m_Device.LoadSample(c.sBytes, "broken", &sSampleError), 0u);
    EXPECT_EQ(m_Device.LoadStream(c.sBytes, "broken", &sStreamError), 0u);
    EXPECT_FALSE(sStreamError.empty());
    EXPECT_EQ(sStreamError, sSampleError);
    EXPECT_NE(sStreamError.find(c.sReason), str::npos) << sStreamError;
  }
  // The whole file is taken both ways, and so is a whole file that bytes follow after the page ending its stream
  // (padding, or tags a tool appended), whether they look like the start of a page or not.
  for (const str& sWhole : {m_sMusic, m_sMusic + str(300, '\0'), m_sMusic + "OggS and then nothing"}) {
    str sError;
    const lw::SampleHandle hSample = m_Device.LoadSample(sWhole, "whole", &sError);
    const lw::SampleHandle hStream = m_Device.LoadStream(sWhole, "whole", &sError);
    EXPECT_TRUE(hSample != 0 && hStream != 0) << sWhole.size() << ": " << sError;
    m_Device.FreeSample(hSample);
    m_Device.FreeSample(hStream);
  }
}

// A stream whose decoding fails partway through (a page of sound scrambled, its headers whole) stops there, looping
// or not: its end is reported once, as any end, and its failure once, with the decoder's reason.
TEST_F(SdlAudioDeviceTest, AStreamBrokenPartwayStopsThereAndItsFailureIsReportedOnce) {
  const str sBroken = broken_ogg::ScrambledPage(m_sMusic, 3);
  for (bool bLoop : {false, true}) {
    SCOPED_TRACE(bLoop ? "looping" : "played once");
    str sError;
    const lw::SampleHandle hStream = m_Device.LoadStream(sBroken, "broken partway", &sError);
    ASSERT_NE(hStream, 0u) << sError;
    const lw::VoiceHandle hVoice = m_Device.Play(hStream, bLoop, 1.f, &sError);
    ASSERT_NE(hVoice, 0u) << sError;
    // The scrambled page starts about a second into the music, which lasts eight.
    const std::vector<lw::VoiceHandle> vEnded = EndedWithin(std::chrono::milliseconds(3000));
    ASSERT_EQ(vEnded, std::vector<lw::VoiceHandle>{hVoice});
    EXPECT_FALSE(Mix_PlayingMusic());
    const auto vFailures = Failures();
    ASSERT_EQ(vFailures.size(), 1u);
    EXPECT_EQ(vFailures[0].first, hVoice);
    EXPECT_FALSE(vFailures[0].second.empty());
    EXPECT_TRUE(Failures().empty());
    m_Device.FreeSample(hStream);
  }
}

// When the mixer will not start a music, or the one played beside it, the voice is refused with the mixer's reason,
// and the game's log says that reason once, not that no voice was free.
TEST_F(SdlAudioDeviceTest, AMusicTheMixerRefusesIsReportedWithTheMixersReason) {
  // Whole headers and not a moment of sound: the mixer takes the file and will not start it, neither as its music
  // nor, decoded whole, on a channel.
  const str sSilent = broken_ogg::HeadersOnly(m_sMusic);
  const struct {
    const char* sWhat;
    bool bMusicPlays;
    const char* sReason;
  } cases[] = {
      {"as the music", false, "the music would not start: "},
      {"beside the music", true, "the channel would not start: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sWhat);
    str sError;
    const lw::SampleHandle hLoop = m_Device.LoadStream(m_sLoop, "loop", &sError);
    const lw::VoiceHandle hMusic = c.bMusicPlays ? m_Device.Play(hLoop, true, 1.f, &sError) : 0;
    ASSERT_EQ(hMusic != 0, c.bMusicPlays) << sError;
    const lw::SampleHandle hSilent = m_Device.LoadStream(sSilent, "silent", &sError);
    ASSERT_NE(hSilent, 0u) << sError;
    EXPECT_EQ(m_Device.Play(hSilent, false, 1.f, &sError), 0u);
    EXPECT_EQ(sError.find(c.sReason), 0u) << sError;
    EXPECT_GT(sError.size(), strlen(c.sReason)) << "the mixer's reason is missing";
    EXPECT_EQ(Mix_Playing(-1), 0);

    std::vector<str> vLog;
    lw::SetAssetLogSink([&vLog](const str& s) { vLog.push_back(s); });
    {
      TSoundManager manager(&m_Device);
      auto pSound = std::make_shared<TSound>("sounds/silent.ogg", SoundGroup::MUSIC, sSilent);
      for (int i = 0; i < 3; ++i) EXPECT_FALSE(pSound->Play(false)->IsPlaying());
      manager.DeliverCompletions();
    }
    lw::SetAssetLogSink({});
    ASSERT_EQ(vLog.size(), 1u) << "reported once, whatever the number of tries";
    EXPECT_EQ(vLog[0].find(str("Sound could not be played: \"sounds/silent.ogg\" (") + c.sReason), 0u) << vLog[0];
    m_Device.Stop(hMusic);
    m_Device.FreeSample(hSilent);
    m_Device.FreeSample(hLoop);
  }
}
