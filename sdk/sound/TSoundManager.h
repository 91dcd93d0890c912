#ifndef SDK_SOUND_TSOUNDMANAGER_H
#define SDK_SOUND_TSOUNDMANAGER_H

#include <map>
#include <memory>
#include <vector>

#include "sdk/core/SpareMapNodes.h"
#include "sdk/sound/IAudioDevice.h"
#include "sdk/sound/TSound.h"

// Volumes and the instances that play. The platform makes one over its backend's audio device; one made later
// (a test's) takes over until it is destroyed; without any, GetInstance answers a manager that plays nothing
// (its sounds end at once). Completions are handed to the complete actions on the game thread, when the
// platform's frame pump calls DeliverCompletions.
class TSoundManager {
 public:
  static TSoundManager* GetInstance();

  explicit TSoundManager(lw::IAudioDevice* pDevice);
  ~TSoundManager();
  TSoundManager(const TSoundManager&) = delete;
  TSoundManager& operator=(const TSoundManager&) = delete;

  lw::IAudioDevice* GetDevice() const { return m_pDevice; }

  // Kept for the game's start-up sequence; the device is ready once the platform runs.
  void Init() {}
  void AppActivate(bool bActive) {}

  // Master volume, 0 to 1 (0 mutes everything).
  void SetVolume(float fVolume);
  float GetMasterVolume() const { return m_fMaster; }
  // Volume of a group, 0 to 1 (1 until set). Instances without a volume of their own follow it at once.
  void SetTypeVolume(int iGroup, float fVolume);
  float GetVolume(int iGroup) const;

  // Runs the complete actions of the instances that ended since the last call. The platform calls it once a
  // frame; tests may call it directly. Asked again from inside a complete action, the delivery runs once more
  // when the running one is over, in the same frame.
  void DeliverCompletions();
  // Instances started through this manager and still playing (paused ones included).
  size_t GetPlayingCount() const { return m_mPlaying.size(); }

 private:
  friend class TSound;
  friend class TSoundInstance;

  void Start(const std::shared_ptr<TSoundInstance>& pInstance);
  void Forget(TSoundInstance* pInstance);
  typedef std::map<lw::VoiceHandle, std::shared_ptr<TSoundInstance>> PlayingMap;
  void SetPlaying(lw::VoiceHandle voice, const std::shared_ptr<TSoundInstance>& pInstance);
  void ApplyVolume(TSoundInstance& instance);

  TSoundManager(lw::IAudioDevice* pDevice, int);
  void DeliverOnce();

  lw::IAudioDevice* m_pDevice;
  float m_fMaster = 1.f;
  std::map<int, float> m_mGroupVolumes;
  PlayingMap m_mPlaying;
  // The playing list's entries are kept for the next sounds once they end: starting and ending a sound, many a
  // frame in a busy village, takes nothing from the heap.
  lw::SpareMapNodes<PlayingMap> m_SparePlaying;
  // Instances that could not start: they end on the next delivery.
  std::vector<std::shared_ptr<TSoundInstance>> m_vEndedAtOnce;
  // What a delivery hands over, and the voices the device says ended: kept between frames for their room.
  std::vector<std::shared_ptr<TSoundInstance>> m_vDelivered;
  std::vector<lw::VoiceHandle> m_vFinishedVoices;
  std::vector<std::pair<lw::VoiceHandle, str>> m_vFailedVoices;
  bool m_bDelivering = false;
  bool m_bDeliverAgain = false;
};

#endif // SDK_SOUND_TSOUNDMANAGER_H
