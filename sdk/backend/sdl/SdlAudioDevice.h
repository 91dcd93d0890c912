#ifndef SDK_BACKEND_SDL_SDLAUDIODEVICE_H
#define SDK_BACKEND_SDL_SDLAUDIODEVICE_H

#include <atomic>
#include <memory>
#include <mutex>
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
};

} // namespace lw

#endif // SDK_BACKEND_SDL_SDLAUDIODEVICE_H
