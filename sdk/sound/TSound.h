#ifndef SDK_SOUND_TSOUND_H
#define SDK_SOUND_TSOUND_H

#include <memory>

#include "sdk/core/Types.h"
#include "sdk/sound/IAudioDevice.h"

class TSound;
class TSoundInstance;

// The sound groups, each with a volume of its own: the interface's, the effects' and the music's. A sound's
// group is part of its asset name ("sounds/a.ogg?group=1000").
namespace SoundGroup {
enum : int { INTERFACE = 0, SFX = 1000, MUSIC = 1001 };
} // namespace SoundGroup

// Told when a sound instance reaches its end by itself (never when it is killed). Called on the game thread,
// from the platform's frame pump; it may start other sounds.
class TSoundCallBack {
 public:
  virtual ~TSoundCallBack() = default;
  virtual void OnComplete(std::shared_ptr<TSoundInstance> pInstance, std::shared_ptr<TSound> pSound) = 0;
};

// A sound file ready to play, shared by asset name: "sounds/a.ogg?group=1000" (without the query part the group
// is 0). Groups set volumes together: 0 the interface, 1000 the effects, 1001 the music. The file is read
// when the sound is first asked for; a name whose file is missing gives no sound. When the named file does not
// exist, the same name with the other extension (".ogg" or ".wav") or with one of them added is tried.
class TSound : public std::enable_shared_from_this<TSound> {
 public:
  static std::shared_ptr<TSound> Get(const str& sAssetName);
  // Splits "path?group=N"; false when the query is not a group number.
  static bool SplitName(const str& sAssetName, str& sPath, int& iGroup);
  static str ResolvePath(const str& sPath);

  TSound(const str& sName, int iGroup, str sBytes);
  ~TSound();
  TSound(const TSound&) = delete;
  TSound& operator=(const TSound&) = delete;

  // The path as asked for, without the group.
  const str& GetName() const { return m_sName; }
  int GetGroupId() const { return m_iGroup; }

  // Starts a new instance. It always gives an instance: one that could not start ends at once (reported to
  // its complete action on the next frame, unless it loops) and the failure is logged.
  std::shared_ptr<TSoundInstance> Play(bool bLoop);

  // The device's copy of the sound, made on first use; 0 when the device refused it, or once the sound broke
  // while it played.
  lw::SampleHandle GetSample(lw::IAudioDevice* pDevice);
  // Has the device begin decoding it on a thread of its own, for the GetSample to come (IAudioDevice::DecodeAhead).
  // Nothing for a music, which is streamed as it plays, or a sound the device holds already.
  void DecodeAhead(lw::IAudioDevice* pDevice);

 private:
  friend class TSoundManager;

  // The device would not start it: said once for each reason in a row, so that a sound asked for every frame does
  // not fill the log.
  void ReportPlayFailure(const str& sReason);
  // Its decoding failed partway through a playing: said once, and it is not played again (it would stop at the
  // same place), as a sound the device refused at once.
  void ReportBrokenPartway(const str& sReason);
  // A music: the device streams it as it plays rather than decoding it whole beforehand.
  bool IsStreamed() const { return m_iGroup == SoundGroup::MUSIC; }
  // The device holds its copy already.
  bool HasSampleFor(const lw::IAudioDevice* pDevice) const {
    return m_hSample != 0 && m_uDeviceSerial == pDevice->GetSerial();
  }

  str m_sName;
  int m_iGroup;
  str m_sBytes;
  lw::SampleHandle m_hSample = 0;
  uint64_t m_uDeviceSerial = 0;
  bool m_bFailureLogged = false;
  bool m_bBroken = false;
  str m_sPlayFailureLogged;
};

// One playing of a sound.
class TSoundInstance : public std::enable_shared_from_this<TSoundInstance> {
 public:
  TSoundInstance(std::shared_ptr<TSound> pSound, bool bLoop);

  // Stops it for good; its complete action is not called.
  void Kill();
  void Pause(bool bPause);
  bool IsPaused() const { return m_bPaused; }
  // A volume of its own (0 to 1) in place of its group's; the master volume still applies.
  void SetVolume(float fVolume);
  bool HasOwnVolume() const { return m_bOwnVolume; }
  float GetOwnVolume() const { return m_fVolume; }
  // What it plays at: (its own volume, else its group's) x master.
  float GetEffectiveVolume() const;
  int GetGroupId() const;
  bool IsLooping() const { return m_bLoop; }
  // Neither finished nor killed.
  bool IsPlaying() const { return !m_bFinished && !m_bKilled; }
  const std::shared_ptr<TSound>& GetSound() const { return m_pSound; }

  // The callback (not owned) is told when the instance ends by itself, with the sound given here (may be null).
  void SetCompleteAction(TSoundCallBack* pCallBack, std::shared_ptr<TSound> pSound = nullptr);

 private:
  friend class TSoundManager;
  friend class TSound;

  std::shared_ptr<TSound> m_pSound;
  lw::VoiceHandle m_hVoice = 0;
  uint64_t m_uDeviceSerial = 0;
  bool m_bLoop;
  bool m_bPaused = false;
  bool m_bFinished = false;
  bool m_bKilled = false;
  bool m_bOwnVolume = false;
  float m_fVolume = 1.f;
  TSoundCallBack* m_pCallBack = nullptr;
  std::shared_ptr<TSound> m_pCallBackSound;
};

using TSoundRef = std::shared_ptr<TSound>;
using TSoundInstanceRef = std::shared_ptr<TSoundInstance>;

#endif // SDK_SOUND_TSOUND_H
