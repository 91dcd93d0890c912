#ifndef SDK_BACKEND_SDL_SDLAUDIODEVICE_H
#define SDK_BACKEND_SDL_SDLAUDIODEVICE_H

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "sdk/sound/IAudioDevice.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace lw {

// Plays through SDL_mixer, one mixer channel per voice. SDL_mixer reports ended channels from its own audio
// thread; they are queued under a lock and handed to the game thread by PollFinished. Only one such device can
// be open at a time (SDL_mixer's channel callback is global).
//
// A stream (LoadStream) plays as SDL_mixer's music, which its audio thread decodes as it plays; SDL_mixer has one
// music at a time, so a stream started while another one plays is decoded whole, once, and plays on a channel as a
// sample does.
//
// A stream that its decoding fails to read partway through stops there (SDL_mixer halts it, looping or not): its end
// is reported as any end, and in PollFailures with the decoder's reason.
//
// Samples asked for ahead (DecodeAhead) are decoded on one thread of the device's own, made at the first ask and
// ended by Close; a decoding is SDL_mixer's loader working on the sample's own memory, at the mixer's format, which
// stays as Open left it until Close. A name is decoded ahead once until its load takes it: what no load takes (a
// voice the village never used) stays decoded until Close, a few short sounds at most.
class SdlAudioDevice : public IAudioDevice {
 public:
  static const int kChannels = 32;

  SdlAudioDevice() = default;
  ~SdlAudioDevice() override;

  // Opens the audio output; false with a reason when there is none.
  bool Open(str& error);
  void Close();
  bool IsOpen() const { return m_bOpen; }

  SampleHandle LoadSample(const str& bytes, const str& sName, str* pError) override;
  bool DecodesAhead() const override { return true; }
  void DecodeAhead(const str& bytes, const str& sName) override;
  // Whether a decoding asked ahead under that name is done and waits for its load (a test waits on it).
  bool HasDecodedAhead(const str& sName);
  SampleHandle LoadStream(const str& bytes, const str& sName, str* pError) override;
  void FreeSample(SampleHandle hSample) override;
  VoiceHandle Play(SampleHandle hSample, bool bLoop, float fVolume, str* pError) override;
  void Stop(VoiceHandle hVoice) override;
  void Pause(VoiceHandle hVoice, bool bPause) override;
  void SetVolume(VoiceHandle hVoice, float fVolume) override;
  void PollFinished(std::vector<VoiceHandle>& out) override;
  void PollFailures(std::vector<std::pair<VoiceHandle, str>>& out) override;

 private:
  struct Sample {
    Mix_Chunk* m_pChunk = nullptr;
    _Mix_Music* m_pMusic = nullptr;
    // A stream's file, read by the audio thread while its music plays.
    std::unique_ptr<str> m_pBytes;
    // Why a stream could not be decoded whole to play beside the music: it is not tried again.
    str m_sDecodeError;
  };

  // A sample asked for ahead. Its bytes are its own copy: the thread may still read them when the asker is gone.
  struct Ahead {
    str m_sName;
    str m_sBytes;
    Mix_Chunk* m_pChunk = nullptr;
    str m_sError;
    bool m_bBegun = false;
    bool m_bDone = false;
  };

  void DecodeAheadWork();
  // The entry asked for under that name (m_AheadMutex held), the end when there is none.
  std::vector<std::unique_ptr<Ahead>>::iterator FindAhead(const str& sName);
  // The decoding ahead of that name and bytes, taken: true with its chunk (null, and the reason, when it failed),
  // waiting for it if it is under way; false when none was begun (one not begun yet is dropped: the caller decodes).
  bool TakeAhead(const str& bytes, const str& sName, Mix_Chunk*& pChunk, str& sError);
  // Ends the thread and frees what it decoded that nobody took.
  void StopDecodingAhead();

  static void OnChannelFinished(int iChannel);
  static void OnMusicFinished();
  static void OnMixed(void* pUnused, uint8_t* pStream, int iLength);
  int ChannelOf(VoiceHandle hVoice) const;
  Sample* Find(SampleHandle hSample);
  SampleHandle Keep(Sample sample);
  // Stops the music without reporting its end.
  void HaltMusic();

  bool m_bOpen = false;
  // Null where a freed sample was.
  std::vector<std::unique_ptr<Sample>> m_vSamples;
  // The voice the music plays (0: none). Written by the game thread, taken by the audio thread's callback.
  std::atomic<VoiceHandle> m_hMusicVoice{0};
  // Whether the music plays for ever: its end can then only be a failure. Written before it starts.
  std::atomic<bool> m_bMusicLoops{false};
  _Mix_Music* m_pPlayingMusic = nullptr;
  // The voice each channel plays (0: none). Written by the game thread, read by the audio thread's callback.
  std::atomic<VoiceHandle> m_aChannelVoice[kChannels] = {};
  VoiceHandle m_hNextVoice = 1;
  std::mutex m_Mutex;
  std::vector<VoiceHandle> m_vFinished;  // guarded by m_Mutex
  std::vector<std::pair<VoiceHandle, str>> m_vFailures;  // guarded by m_Mutex
  std::mutex m_AheadMutex;
  std::condition_variable m_AheadChanged;
  std::vector<std::unique_ptr<Ahead>> m_vAhead;  // guarded by m_AheadMutex, as are the entries' fields
  bool m_bStopAhead = false;                       // guarded by m_AheadMutex
  std::thread m_AheadThread;
};

} // namespace lw

#endif // SDK_BACKEND_SDL_SDLAUDIODEVICE_H
