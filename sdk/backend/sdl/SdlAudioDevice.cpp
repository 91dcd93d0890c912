#include "sdk/backend/sdl/SdlAudioDevice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "sdk/sound/OggPages.h"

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
  Mix_HookMusicFinished(OnMusicFinished);
  Mix_SetPostMix(OnMixed, nullptr);
  m_bOpen = true;
  return true;
}

void SdlAudioDevice::Close() {
  if (!m_bOpen) return;
  // Before the mixer closes: a decoding reads its format.
  StopDecodingAhead();
  // Channels halted now are not ends the game should hear of.
  for (auto& voice : m_aChannelVoice) voice = 0;
  Mix_HaltChannel(-1);
  HaltMusic();
  Mix_ChannelFinished(nullptr);
  Mix_HookMusicFinished(nullptr);
  Mix_SetPostMix(nullptr, nullptr);
  for (const std::unique_ptr<Sample>& pSample : m_vSamples) {
    if (!pSample) continue;
    if (pSample->m_pChunk) Mix_FreeChunk(pSample->m_pChunk);
    if (pSample->m_pMusic) Mix_FreeMusic(pSample->m_pMusic);
  }
  m_vSamples.clear();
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

void SdlAudioDevice::OnMixed(void*, uint8_t*, int) {
  // Audio thread, at the end of each period the mixer fills, the music's decoding being the period's first work:
  // an error the music's end finds was left by that decoding, in that very period.
  SDL_ClearError();
}

void SdlAudioDevice::OnMusicFinished() {
  // Audio thread (or inside Mix_HaltMusic on the game thread, once the voice has been taken back).
  SdlAudioDevice* self = g_pOpenDevice.load();
  if (!self) return;
  VoiceHandle voice = self->m_hMusicVoice.exchange(0);
  if (voice == 0) return;
  // A decoding that fails stops the music with its reason left as this thread's error (OnMixed clears it after
  // each period); a music that loops for ever ends only so.
  const char* sError = SDL_GetError();
  const bool bFailed = (sError && *sError) || self->m_bMusicLoops.load();
  str sReason = bFailed ? str(sError && *sError ? sError : "it stopped before its end") : str();
  std::lock_guard<std::mutex> lock(self->m_Mutex);
  self->m_vFinished.push_back(voice);
  if (bFailed) self->m_vFailures.emplace_back(voice, std::move(sReason));
}

void SdlAudioDevice::HaltMusic() {
  m_hMusicVoice = 0;
  Mix_HaltMusic();
  m_pPlayingMusic = nullptr;
}

SdlAudioDevice::Sample* SdlAudioDevice::Find(SampleHandle hSample) {
  if (!m_bOpen || hSample == 0 || hSample > m_vSamples.size()) return nullptr;
  return m_vSamples[hSample - 1].get();
}

SampleHandle SdlAudioDevice::Keep(Sample sample) {
  auto pSample = std::make_unique<Sample>(std::move(sample));
  auto freeSlot = std::find(m_vSamples.begin(), m_vSamples.end(), nullptr);
  if (freeSlot != m_vSamples.end()) {
    *freeSlot = std::move(pSample);
    return static_cast<SampleHandle>(freeSlot - m_vSamples.begin() + 1);
  }
  m_vSamples.push_back(std::move(pSample));
  return static_cast<SampleHandle>(m_vSamples.size());
}

namespace {

// A file cut short would decode, and play, as far as it goes: refused as a file that cannot be decoded at all.
bool RefuseCutShort(const str& bytes, str* pError) {
  str sReason;
  if (!IsOggCutShort(bytes, sReason)) return false;
  if (pError) *pError = sReason;
  return true;
}

Mix_Chunk* DecodeWhole(const str& bytes, str* pError) {
  if (RefuseCutShort(bytes, pError)) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!chunk && pError) *pError = Mix_GetError();
  return chunk;
}

} // namespace

SampleHandle SdlAudioDevice::LoadSample(const str& bytes, const str& sName, str* pError) {
  if (!m_bOpen) {
    if (pError) *pError = "no audio output";
    return 0;
  }
  Sample sample;
  str sAheadError;
  if (TakeAhead(bytes, sName, sample.m_pChunk, sAheadError)) {
    if (!sample.m_pChunk && pError) *pError = sAheadError;
  } else {
    sample.m_pChunk = DecodeWhole(bytes, pError);
  }
  return sample.m_pChunk ? Keep(std::move(sample)) : 0;
}

void SdlAudioDevice::DecodeAhead(const str& bytes, const str& sName) {
  if (!m_bOpen) return;
  {
    std::lock_guard<std::mutex> lock(m_AheadMutex);
    if (FindAhead(sName) != m_vAhead.end()) return;
    auto pAhead = std::make_unique<Ahead>();
    pAhead->m_sName = sName;
    pAhead->m_sBytes = bytes;
    m_vAhead.push_back(std::move(pAhead));
  }
  m_AheadChanged.notify_all();
  if (!m_AheadThread.joinable()) m_AheadThread = std::thread(&SdlAudioDevice::DecodeAheadWork, this);
}

bool SdlAudioDevice::HasDecodedAhead(const str& sName) {
  std::lock_guard<std::mutex> lock(m_AheadMutex);
  auto it = FindAhead(sName);
  return it != m_vAhead.end() && (*it)->m_bDone;
}

std::vector<std::unique_ptr<SdlAudioDevice::Ahead>>::iterator SdlAudioDevice::FindAhead(const str& sName) {
  return std::find_if(m_vAhead.begin(), m_vAhead.end(),
                      [&](const std::unique_ptr<Ahead>& pAhead) { return pAhead->m_sName == sName; });
}

void SdlAudioDevice::DecodeAheadWork() {
  std::unique_lock<std::mutex> lock(m_AheadMutex);
  while (!m_bStopAhead) {
    auto it = std::find_if(m_vAhead.begin(), m_vAhead.end(),
                           [](const std::unique_ptr<Ahead>& pAhead) { return !pAhead->m_bBegun; });
    if (it == m_vAhead.end()) {
      m_AheadChanged.wait(lock);
      continue;
    }
    // Entries leave the list only once done, or before they are begun: this one stays while it is decoded.
    Ahead* pAhead = it->get();
    pAhead->m_bBegun = true;
    lock.unlock();
    str sError;
    Mix_Chunk* pChunk = DecodeWhole(pAhead->m_sBytes, &sError);
    lock.lock();
    pAhead->m_pChunk = pChunk;
    pAhead->m_sError = std::move(sError);
    pAhead->m_bDone = true;
    m_AheadChanged.notify_all();
  }
  lock.unlock();
  // SDL keeps an error text for each thread that met one, until the thread lets it go.
  SDL_TLSCleanup();
}

bool SdlAudioDevice::TakeAhead(const str& bytes, const str& sName, Mix_Chunk*& pChunk, str& sError) {
  std::unique_lock<std::mutex> lock(m_AheadMutex);
  // Only the game thread adds or removes entries: the place found stays good while the decoding is waited for.
  auto it = FindAhead(sName);
  if (it == m_vAhead.end()) return false;
  Ahead* pAhead = it->get();
  // Not begun yet: decoded here, as it would have been without the ask.
  if (!pAhead->m_bBegun) {
    m_vAhead.erase(it);
    return false;
  }
  m_AheadChanged.wait(lock, [pAhead] { return pAhead->m_bDone; });
  Mix_Chunk* pDecoded = pAhead->m_pChunk;
  // Decoded from other bytes (the file changed between the ask and the load): of no use.
  const bool bSameBytes = pAhead->m_sBytes == bytes;
  if (bSameBytes) sError = std::move(pAhead->m_sError);
  m_vAhead.erase(it);
  if (!bSameBytes) {
    if (pDecoded) Mix_FreeChunk(pDecoded);
    return false;
  }
  pChunk = pDecoded;
  return true;
}

void SdlAudioDevice::StopDecodingAhead() {
  {
    std::lock_guard<std::mutex> lock(m_AheadMutex);
    m_bStopAhead = true;
  }
  m_AheadChanged.notify_all();
  if (m_AheadThread.joinable()) m_AheadThread.join();
  for (const std::unique_ptr<Ahead>& pAhead : m_vAhead) {
    if (pAhead->m_pChunk) Mix_FreeChunk(pAhead->m_pChunk);
  }
  m_vAhead.clear();
  m_bStopAhead = false;
}

SampleHandle SdlAudioDevice::LoadStream(const str& bytes, const str& sName, str* pError) {
  if (!m_bOpen) {
    if (pError) *pError = "no audio output";
    return 0;
  }
  if (RefuseCutShort(bytes, pError)) return 0;
  Sample sample;
  sample.m_pBytes = std::make_unique<str>(bytes);
  SDL_RWops* rw = SDL_RWFromConstMem(sample.m_pBytes->data(), static_cast<int>(sample.m_pBytes->size()));
  sample.m_pMusic = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
  if (sample.m_pMusic) return Keep(std::move(sample));
  // What SDL_mixer cannot stream it may still decode whole; what it cannot decode at all is reported with the
  // reason a sample's loading gives.
  return LoadSample(bytes, sName, pError);
}

void SdlAudioDevice::FreeSample(SampleHandle hSample) {
  Sample* pSample = Find(hSample);
  if (!pSample) return;
  if (Mix_Chunk* chunk = pSample->m_pChunk) {
    // Channels still playing it are silenced without being reported as ended.
    for (int ch = 0; ch < kChannels; ++ch) {
      if (Mix_Playing(ch) && Mix_GetChunk(ch) == chunk) {
        m_aChannelVoice[ch] = 0;
        Mix_HaltChannel(ch);
      }
    }
    Mix_FreeChunk(chunk);
  }
  if (pSample->m_pMusic) {
    if (m_pPlayingMusic == pSample->m_pMusic) HaltMusic();
    Mix_FreeMusic(pSample->m_pMusic);
  }
  m_vSamples[hSample - 1].reset();
}

int SdlAudioDevice::ChannelOf(VoiceHandle hVoice) const {
  if (hVoice == 0) return -1;
  for (int ch = 0; ch < kChannels; ++ch)
    if (m_aChannelVoice[ch].load() == hVoice) return ch;
  return -1;
}

VoiceHandle SdlAudioDevice::Play(SampleHandle hSample, bool bLoop, float fVolume, str* pError) {
  Sample* pSample = Find(hSample);
  if (!pSample) {
    if (pError) *pError = m_bOpen ? "unknown sample" : "no audio output";
    return 0;
  }
  if (pSample->m_pMusic && m_hMusicVoice.load() == 0) {
    // The music told its voice before it starts, as a channel is.
    HaltMusic();
    VoiceHandle voice = m_hNextVoice++;
    m_hMusicVoice = voice;
    m_bMusicLoops = bLoop;
    Mix_VolumeMusic(MixVolume(fVolume));
    // SDL_mixer counts the plays: once, or for ever.
    if (Mix_PlayMusic(pSample->m_pMusic, bLoop ? -1 : 1) < 0) {
      m_hMusicVoice = 0;
      if (pError) *pError = str("the music would not start: ") + Mix_GetError();
      return 0;
    }
    m_pPlayingMusic = pSample->m_pMusic;
    return voice;
  }
  if (!pSample->m_pChunk) {
    // Only the second of two musics at once comes here.
    if (pSample->m_sDecodeError.empty()) {
      pSample->m_pChunk = DecodeWhole(*pSample->m_pBytes, &pSample->m_sDecodeError);
      if (!pSample->m_pChunk && pSample->m_sDecodeError.empty()) pSample->m_sDecodeError = "no reason given";
    }
    if (!pSample->m_pChunk) {
      if (pError) *pError = "it could not be decoded to play beside the music: " + pSample->m_sDecodeError;
      return 0;
    }
  }
  // The channel is chosen first and told its voice before it starts, so its end can never be taken for the
  // end of the voice that played there before.
  int ch = Mix_GroupAvailable(-1);
  if (ch < 0 || ch >= kChannels) {
    if (pError) *pError = "no free voice";
    return 0;
  }
  VoiceHandle voice = m_hNextVoice++;
  m_aChannelVoice[ch] = voice;
  Mix_Volume(ch, MixVolume(fVolume));
  if (Mix_PlayChannel(ch, pSample->m_pChunk, bLoop ? -1 : 0) < 0) {
    m_aChannelVoice[ch] = 0;
    if (pError) *pError = str("the channel would not start: ") + Mix_GetError();
    return 0;
  }
  return voice;
}

void SdlAudioDevice::Stop(VoiceHandle hVoice) {
  if (hVoice != 0 && m_hMusicVoice.load() == hVoice) {
    HaltMusic();
    return;
  }
  int ch = ChannelOf(hVoice);
  if (ch < 0) return;
  m_aChannelVoice[ch] = 0;
  Mix_HaltChannel(ch);
}

void SdlAudioDevice::Pause(VoiceHandle hVoice, bool bPause) {
  if (hVoice != 0 && m_hMusicVoice.load() == hVoice) {
    if (bPause)
      Mix_PauseMusic();
    else
      Mix_ResumeMusic();
    return;
  }
  int ch = ChannelOf(hVoice);
  if (ch < 0) return;
  if (bPause)
    Mix_Pause(ch);
  else
    Mix_Resume(ch);
}

void SdlAudioDevice::SetVolume(VoiceHandle hVoice, float fVolume) {
  if (hVoice != 0 && m_hMusicVoice.load() == hVoice) {
    Mix_VolumeMusic(MixVolume(fVolume));
    return;
  }
  int ch = ChannelOf(hVoice);
  if (ch >= 0) Mix_Volume(ch, MixVolume(fVolume));
}

void SdlAudioDevice::PollFinished(std::vector<VoiceHandle>& out) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  out.insert(out.end(), m_vFinished.begin(), m_vFinished.end());
  m_vFinished.clear();
}

void SdlAudioDevice::PollFailures(std::vector<std::pair<VoiceHandle, str>>& out) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  for (auto& failure : m_vFailures) out.push_back(std::move(failure));
  m_vFailures.clear();
}

} // namespace lw
