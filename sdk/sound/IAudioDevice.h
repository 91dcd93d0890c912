#ifndef SDK_SOUND_IAUDIODEVICE_H
#define SDK_SOUND_IAUDIODEVICE_H

#include <cstdint>
#include <utility>
#include <vector>

#include "sdk/core/Types.h"

namespace lw {

using SampleHandle = uint32_t;  // 0: none
using VoiceHandle = uint64_t;   // 0: none; never reused within a run

// What the platform plays sounds on: SDL_mixer, or a silent device for tests. Only the game thread calls it;
// a device whose sounds end on another thread queues the ends and hands them over in PollFinished.
class IAudioDevice {
 public:
  IAudioDevice();
  virtual ~IAudioDevice();
  IAudioDevice(const IAudioDevice&) = delete;
  IAudioDevice& operator=(const IAudioDevice&) = delete;

  // Decodes a WAV or OGG file held in memory; 0 with a reason when it cannot.
  virtual SampleHandle LoadSample(const str& bytes, const str& sName, str* pError) = 0;
  // Begins decoding a sample on a thread of the device's own, beside the program's work: the LoadSample of the same
  // name and bytes that follows takes it decoded (waiting for a decoding under way), with what LoadSample would have
  // given. A device that decodes nothing ahead ignores it, and says so (DecodesAhead).
  virtual bool DecodesAhead() const { return false; }
  virtual void DecodeAhead(const str& bytes, const str& sName) {}
  // As LoadSample, for a long sound (the music) that a device may decode bit by bit as it plays rather than whole
  // beforehand; the reason given when it cannot is the one LoadSample would give. A device that cannot stream
  // decodes it whole.
  virtual SampleHandle LoadStream(const str& bytes, const str& sName, str* pError) {
    return LoadSample(bytes, sName, pError);
  }
  virtual void FreeSample(SampleHandle hSample) = 0;
  // Starts a voice at a volume from 0 to 1; 0 with a reason when it cannot (no voice free, the sample unknown, or
  // the output refusing it).
  virtual VoiceHandle Play(SampleHandle hSample, bool bLoop, float fVolume, str* pError) = 0;
  // Stopping a voice never reports it as finished.
  virtual void Stop(VoiceHandle hVoice) = 0;
  virtual void Pause(VoiceHandle hVoice, bool bPause) = 0;
  virtual void SetVolume(VoiceHandle hVoice, float fVolume) = 0;
  // Appends the voices that reached their end since the last call (never a stopped one).
  virtual void PollFinished(std::vector<VoiceHandle>& out) = 0;
  // Appends, with the reason, the voices that a failure of their decoding ended before their sound's end (a stream
  // broken partway through, which a device that decodes whole beforehand never has). Each is also handed over by
  // PollFinished, at the same poll or the next one.
  virtual void PollFailures(std::vector<std::pair<VoiceHandle, str>>& out) {}

  uint64_t GetSerial() const { return m_uSerial; }
  // The device with that serial, or null once it is gone.
  static IAudioDevice* FindLive(uint64_t uSerial);

 private:
  uint64_t m_uSerial;
};

} // namespace lw

#endif // SDK_SOUND_IAUDIODEVICE_H
