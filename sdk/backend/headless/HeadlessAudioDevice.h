#ifndef SDK_BACKEND_HEADLESS_HEADLESSAUDIODEVICE_H
#define SDK_BACKEND_HEADLESS_HEADLESSAUDIODEVICE_H

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "sdk/core/SpareMapNodes.h"
#include "sdk/sound/IAudioDevice.h"

namespace lw {

// Plays nothing but keeps time like a real device: a voice ends when the clock has run for the length of its
// sound (read from the WAV or OGG headers), pauses included; a sound whose length is unknown ends only when a
// test finishes it. Runs are therefore repeatable.
class HeadlessAudioDevice : public IAudioDevice {
 public:
  struct Voice {
    // The sample's name, shared with it: starting a voice copies no text.
    std::shared_ptr<const str> m_pSample;
    bool m_bLoop = false;
    bool m_bPaused = false;
    float m_fVolume = 1.f;
    uint32_t m_uPlayedMs = 0;  // time played, pauses excluded
    uint32_t m_uLengthMs = 0;  // 0: unknown
  };

  explicit HeadlessAudioDevice(std::function<uint32_t()> fnClock);

  SampleHandle LoadSample(const str& bytes, const str& sName, str* pError) override;
  void FreeSample(SampleHandle hSample) override;
  VoiceHandle Play(SampleHandle hSample, bool bLoop, float fVolume, str* pError) override;
  void Stop(VoiceHandle hVoice) override;
  void Pause(VoiceHandle hVoice, bool bPause) override;
  void SetVolume(VoiceHandle hVoice, float fVolume) override;
  void PollFinished(std::vector<VoiceHandle>& out) override;

  // Ends a voice as if its sound had played out.
  void Finish(VoiceHandle hVoice);
  const std::map<VoiceHandle, Voice>& GetVoices() const { return m_mVoices; }
  // Length of a sound from its WAV or OGG headers; 0 when it cannot be told.
  static uint32_t SoundLengthMs(const str& bytes);

 private:
  void Tick();

  std::function<uint32_t()> m_fnClock;
  uint32_t m_uLastTick = 0;
  std::map<SampleHandle, std::pair<std::shared_ptr<const str>, uint32_t>> m_mSamples;  // name, length
  std::map<VoiceHandle, Voice> m_mVoices;
  // The entries of ended voices, for the next ones: a sound started takes nothing from the heap once as many have
  // played at once.
  SpareMapNodes<std::map<VoiceHandle, Voice>> m_SpareVoices;
  std::vector<VoiceHandle> m_vFinished;
  SampleHandle m_hNextSample = 1;
  VoiceHandle m_hNextVoice = 1;
};

} // namespace lw

#endif // SDK_BACKEND_HEADLESS_HEADLESSAUDIODEVICE_H
