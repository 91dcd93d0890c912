#include "sdk/backend/sdl/SdlAudioDevice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace lw {

namespace {
std::atomic<SdlAudioDevice*> g_pOpenDevice{nullptr};

int MixVolume(float f) { return static_cast<int>(std::lround(std::clamp(f, 0.f, 1.f) * MIX_MAX_VOLUME)); }
} // namespace

SdlAudioDevice::~SdlAudioDevice() { Close(); }

bool SdlAudioDevice::Open(str& error) {
  if (m_bOpen) return true;
  if (g_pOpenDevice.load()) {
    error = "another audio device is already open";
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = str("no audio: ") + SDL_GetError();
    return false;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    error = str("the audio output could not be opened: ") + Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(kChannels);
  g_pOpenDevice = this;
  Mix_ChannelFinished(OnChannelFinished);
  m_bOpen = true;
  return true;
}

void SdlAudioDevice::Close() {
  if (!m_bOpen) return;
  // Channels halted now are not ends the game should hear of.
  for (auto& voice : m_aChannelVoice) voice = 0;
  Mix_HaltChannel(-1);
  Mix_ChannelFinished(nullptr);
  for (Mix_Chunk* chunk : m_vChunks)
    if (chunk) Mix_FreeChunk(chunk);
  m_vChunks.clear();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_pOpenDevice = nullptr;
  m_bOpen = false;
}

void SdlAudioDevice::OnChannelFinished(int iChannel) {
  // Audio thread (or inside Mix_HaltChannel on the game thread).
  SdlAudioDevice* self = g_pOpenDevice.load();
  if (!self || iChannel < 0 || iChannel >= kChannels) return;
  VoiceHandle voice = self->m_aChannelVoice[iChannel].exchange(0);
  if (voice == 0) return;
  std::lock_guard<std::mutex> lock(self->m_Mutex);
  self->m_vFinished.push_back(voice);
}

SampleHandle SdlAudioDevice::LoadSample(const str& bytes, const str& sName, str* pError) {
  if (!m_bOpen) {
    if (pError) *pError = "no audio output";
    return 0;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!chunk) {
    if (pError) *pError = Mix_GetError();
    return 0;
  }
  auto freeSlot = std::find(m_vChunks.begin(), m_vChunks.end(), nullptr);
  if (freeSlot != m_vChunks.end()) {
    *freeSlot = chunk;
    return static_cast<SampleHandle>(freeSlot - m_vChunks.begin() + 1);
  }
  m_vChunks.push_back(chunk);
  return static_cast<SampleHandle>(m_vChunks.size());
}

void SdlAudioDevice::FreeSample(SampleHandle hSample) {
  if (!m_bOpen || hSample == 0 || hSample > m_vChunks.size() || !m_vChunks[hSample - 1]) return;
  Mix_Chunk* chunk = m_vChunks[hSample - 1];
  // Channels still playing it are silenced without being reported as ended.
  for (int ch = 0; ch < kChannels; ++ch) {
    if (Mix_Playing(ch) && Mix_GetChunk(ch) == chunk) {
      m_aChannelVoice[ch] = 0;
      Mix_HaltChannel(ch);
    }
  }
  Mix_FreeChunk(chunk);
  m_vChunks[hSample - 1] = nullptr;
}

int SdlAudioDevice::ChannelOf(VoiceHandle hVoice) const {
  if (hVoice == 0) return -1;
  for (int ch = 0; ch < kChannels; ++ch)
    if (m_aChannelVoice[ch].load() == hVoice) return ch;
  return -1;
}

VoiceHandle SdlAudioDevice::Play(SampleHandle hSample, bool bLoop, float fVolume) {
  if (!m_bOpen || hSample == 0 || hSample > m_vChunks.size() || !m_vChunks[hSample - 1]) return 0;
  // The channel is chosen first and told its voice before it starts, so its end can never be taken for the
  // end of the voice that played there before.
  int ch = Mix_GroupAvailable(-1);
  if (ch < 0 || ch >= kChannels) return 0;
  VoiceHandle voice = m_hNextVoice++;
  m_aChannelVoice[ch] = voice;
  Mix_Volume(ch, MixVolume(fVolume));
  if (Mix_PlayChannel(ch, m_vChunks[hSample - 1], bLoop ? -1 : 0) < 0) {
    m_aChannelVoice[ch] = 0;
    return 0;
  }
  return voice;
}

void SdlAudioDevice::Stop(VoiceHandle hVoice) {
  int ch = ChannelOf(hVoice);
  if (ch < 0) return;
  m_aChannelVoice[ch] = 0;
  Mix_HaltChannel(ch);
}

void SdlAudioDevice::Pause(VoiceHandle hVoice, bool bPause) {
  int ch = ChannelOf(hVoice);
  if (ch < 0) return;
  if (bPause)
    Mix_Pause(ch);
  else
    Mix_Resume(ch);
}

void SdlAudioDevice::SetVolume(VoiceHandle hVoice, float fVolume) {
  int ch = ChannelOf(hVoice);
  if (ch >= 0) Mix_Volume(ch, MixVolume(fVolume));
}

void SdlAudioDevice::PollFinished(std::vector<VoiceHandle>& out) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  out.insert(out.end(), m_vFinished.begin(), m_vFinished.end());
  m_vFinished.clear();
}

} // namespace lw
