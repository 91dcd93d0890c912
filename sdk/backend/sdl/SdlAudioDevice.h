#ifndef SDK_BACKEND_SDL_SDLAUDIODEVICE_H
#define SDK_BACKEND_SDL_SDLAUDIODEVICE_H

#include <atomic>
#include <mutex>
#include <vector>

#include "sdk/sound/IAudioDevice.h"

struct Mix_Chunk;

namespace lw {

// Plays through SDL_mixer, one mixer channel per voice. SDL_mixer reports ended channels from its own audio
// thread; they are queued under a lock and handed to the game thread by PollFinished. Only one such device can
// be open at a time (SDL_mixer's channel callback is global).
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
  void FreeSample(SampleHandle hSample) override;
  VoiceHandle Play(SampleHandle hSample, bool bLoop, float fVolume) override;
  void Stop(VoiceHandle hVoice) override;
  void Pause(VoiceHandle hVoice, bool bPause) override;
  void SetVolume(VoiceHandle hVoice, float fVolume) override;
  void PollFinished(std::vector<VoiceHandle>& out) override;

 private:
  static void OnChannelFinished(int iChannel);
  int ChannelOf(VoiceHandle hVoice) const;

  bool m_bOpen = false;
  std::vector<Mix_Chunk*> m_vChunks;
  // The voice each channel plays (0: none). Written by the game thread, read by the audio thread's callback.
  std::atomic<VoiceHandle> m_aChannelVoice[kChannels] = {};
  VoiceHandle m_hNextVoice = 1;
  std::mutex m_Mutex;
  std::vector<VoiceHandle> m_vFinished;  // guarded by m_Mutex
};

} // namespace lw

#endif // SDK_BACKEND_SDL_SDLAUDIODEVICE_H
