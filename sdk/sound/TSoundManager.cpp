#include "sdk/sound/TSoundManager.h"

#include <algorithm>

#include "sdk/assets/AssetLog.h"
#include "sdk/core/CurrentStack.h"

TSoundManager* TSoundManager::GetInstance() {
  if (TSoundManager* pCurrent = lw::CurrentStack<TSoundManager>::Top()) return pCurrent;
  static TSoundManager s_Silent(nullptr, 0);
  return &s_Silent;
}

TSoundManager::TSoundManager(lw::IAudioDevice* pDevice) : m_pDevice(pDevice) {
  lw::CurrentStack<TSoundManager>::Push(this);
}

TSoundManager::TSoundManager(lw::IAudioDevice* pDevice, int) : m_pDevice(pDevice) {}

TSoundManager::~TSoundManager() {
  lw::CurrentStack<TSoundManager>::Remove(this);
  // What still plays stops with the manager; nobody is told (the program is going away).
  for (auto& entry : m_mPlaying) {
    entry.second->m_bKilled = true;
    if (m_pDevice) m_pDevice->Stop(entry.first);
  }
}

void TSoundManager::SetVolume(float fVolume) {
  m_fMaster = std::clamp(fVolume, 0.f, 1.f);
  for (auto& entry : m_mPlaying) ApplyVolume(*entry.second);
}

void TSoundManager::SetTypeVolume(int iGroup, float fVolume) {
  m_mGroupVolumes[iGroup] = std::clamp(fVolume, 0.f, 1.f);
  for (auto& entry : m_mPlaying) {
    if (entry.second->GetGroupId() == iGroup) ApplyVolume(*entry.second);
  }
}

float TSoundManager::GetVolume(int iGroup) const {
  auto it = m_mGroupVolumes.find(iGroup);
  return it == m_mGroupVolumes.end() ? 1.f : it->second;
}

void TSoundManager::ApplyVolume(TSoundInstance& instance) {
  if (m_pDevice && instance.m_hVoice != 0 && instance.m_uDeviceSerial == m_pDevice->GetSerial())
    m_pDevice->SetVolume(instance.m_hVoice, instance.GetEffectiveVolume());
}

void TSoundManager::Start(const std::shared_ptr<TSoundInstance>& pInstance) {
  lw::SampleHandle sample = pInstance->m_pSound->GetSample(m_pDevice);
  str sError;
  lw::VoiceHandle voice =
      sample ? m_pDevice->Play(sample, pInstance->m_bLoop, pInstance->GetEffectiveVolume(), &sError) : 0;
  if (voice == 0) {
    if (m_pDevice && sample) pInstance->m_pSound->ReportPlayFailure(sError.empty() ? "no reason given" : sError);
    pInstance->m_bFinished = !pInstance->m_bLoop;
    // A loop that cannot sound still "plays" silently until it is killed, as the game expects of loops.
    if (!pInstance->m_bLoop) m_vEndedAtOnce.push_back(pInstance);
    return;
  }
  pInstance->m_hVoice = voice;
  pInstance->m_uDeviceSerial = m_pDevice->GetSerial();
  SetPlaying(voice, pInstance);
}

void TSoundManager::SetPlaying(lw::VoiceHandle voice, const std::shared_ptr<TSoundInstance>& pInstance) {
  auto it = m_mPlaying.find(voice);
  if (it != m_mPlaying.end()) {
    it->second = pInstance;
  } else {
    m_SparePlaying.Insert(m_mPlaying, voice, pInstance);
  }
}

void TSoundManager::Forget(TSoundInstance* pInstance) {
  if (pInstance->m_hVoice != 0) {
    auto it = m_mPlaying.find(pInstance->m_hVoice);
    if (it != m_mPlaying.end()) m_SparePlaying.Retire(m_mPlaying, it);
  }
  m_vEndedAtOnce.erase(std::remove_if(m_vEndedAtOnce.begin(), m_vEndedAtOnce.end(),
                                      [pInstance](const std::shared_ptr<TSoundInstance>& p) { return p.get() == pInstance; }),
                       m_vEndedAtOnce.end());
}

void TSoundManager::DeliverCompletions() {
  // A complete action that asks for the delivery again would find the running one's list in hand: its delivery
  // follows once the running one is over. A chain of such asks is cut after a few rounds; what is left then waits
  // for the next frame.
  if (m_bDelivering) {
    m_bDeliverAgain = true;
    return;
  }
  const int kMaxRounds = 8;
  m_bDelivering = true;
  for (int iRound = 0; iRound < kMaxRounds; ++iRound) {
    m_bDeliverAgain = false;
    DeliverOnce();
    if (!m_bDeliverAgain) break;
  }
  m_bDeliverAgain = false;
  m_bDelivering = false;
}

void TSoundManager::DeliverOnce() {
  std::vector<std::shared_ptr<TSoundInstance>>& ended = m_vDelivered;
  ended.clear();
  // The two lists trade their room: those that fail to start during the delivery wait for the next one.
  ended.swap(m_vEndedAtOnce);
  if (m_pDevice) {
    m_vFinishedVoices.clear();
    m_pDevice->PollFinished(m_vFinishedVoices);
    m_pDevice->PollFailures(m_vFailedVoices);
    for (const auto& failure : m_vFailedVoices) {
      auto it = m_mPlaying.find(failure.first);
      if (it != m_mPlaying.end()) it->second->m_pSound->ReportBrokenPartway(failure.second);
    }
    m_vFailedVoices.clear();
    for (lw::VoiceHandle v : m_vFinishedVoices) {
      auto it = m_mPlaying.find(v);
      // A voice that was killed in the meantime is no longer listed.
      if (it == m_mPlaying.end()) continue;
      ended.push_back(it->second);
      m_SparePlaying.Retire(m_mPlaying, it);
    }
  }
  for (size_t i = 0; i < ended.size(); ++i) {
    // A callback may kill or start sounds, even drop the last other reference to this instance.
    const std::shared_ptr<TSoundInstance> instance = ended[i];
    if (instance->m_bKilled) continue;
    instance->m_bFinished = true;
    if (TSoundCallBack* pCallBack = instance->m_pCallBack) pCallBack->OnComplete(instance, instance->m_pCallBackSound);
  }
  ended.clear();
}
