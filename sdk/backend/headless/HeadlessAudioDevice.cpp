/*
 * Simulates playback by counting milliseconds. LoadSample works out a sound's length from its
 * bytes, Play copies that length into a new voice, and Tick adds the clock's advance to the voices
 * that are not paused. Voices that reach their length move to m_vFinished, which PollFinished
 * hands over and empties. Nothing runs in the background: time is only accounted for when Play,
 * Pause or PollFinished calls Tick.
 */
#include "sdk/backend/headless/HeadlessAudioDevice.h"

#include <cstring>

#include "sdk/sound/OggPages.h"

namespace lw {

namespace {

// Reads four bytes, lowest first; 0 when they would run past the end, which the callers take as an
// unknown value.
uint32_t Le32(const str& b, size_t at) {
  if (at + 4 > b.size()) return 0;
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

uint32_t WavLengthMs(const str& b) {
  uint32_t byteRate = 0;
  // The chunks start after the 12 bytes of "RIFF", the size and "WAVE".
  size_t at = 12;
  while (at + 8 <= b.size()) {
    uint32_t size = Le32(b, at + 4);
    // The byte rate lies 8 bytes into the chunk's body, which itself follows an 8-byte header,
    // hence 16.
    if (b.compare(at, 4, "fmt ") == 0) byteRate = Le32(b, at + 16);
    if (b.compare(at, 4, "data") == 0) {
      if (byteRate == 0) return 0;
      uint64_t available = b.size() - (at + 8);
      // A header may claim more data than the file holds, so only the bytes present count: 88200
      // bytes at 176400 per second give 500 ms.
      uint64_t bytes = std::min<uint64_t>(size, available);
      return static_cast<uint32_t>(bytes * 1000 / byteRate);
    }
    // Chunks are padded to an even length: one of 5 bytes moves on by 8 + 5 + 1 = 14.
    at += 8 + static_cast<size_t>(size) + (size & 1);
  }
  return 0;
}

uint32_t OggLengthMs(const str& b) {
  size_t id = b.find("\x01vorbis");
  if (id == str::npos) return 0;
  // The rate follows the 7-byte signature, a 4-byte version and a 1-byte channel count.
  uint32_t rate = Le32(b, id + 12);
  size_t page = b.rfind("OggS");
  if (rate == 0 || page == str::npos || page + 14 > b.size()) return 0;
  // The last page's position counts the samples up to its end: 88200 at a rate of 44100 give 2000
  // ms.
  uint64_t granule = static_cast<uint64_t>(Le32(b, page + 6)) | static_cast<uint64_t>(Le32(b, page + 10)) << 32;
  return static_cast<uint32_t>(granule * 1000 / rate);
}

} // namespace

uint32_t HeadlessAudioDevice::SoundLengthMs(const str& bytes) {
  if (bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WAVE") == 0) return WavLengthMs(bytes);
  if (bytes.compare(0, 4, "OggS") == 0) return OggLengthMs(bytes);
  return 0;
}

HeadlessAudioDevice::HeadlessAudioDevice(std::function<uint32_t()> fnClock) : m_fnClock(std::move(fnClock)) {
  m_uLastTick = m_fnClock ? m_fnClock() : 0;
}

SampleHandle HeadlessAudioDevice::LoadSample(const str& bytes, const str& sName, str* pError) {
  bool known = (bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0) || bytes.compare(0, 4, "OggS") == 0;
  if (!known) {
    if (pError) *pError = "not a WAV or OGG file";
    return 0;
  }
  // Refused as the real output refuses it, so that a run without sound hears the same music.
  str sCutShort;
  if (IsOggCutShort(bytes, sCutShort)) {
    if (pError) *pError = sCutShort;
    return 0;
  }
  SampleHandle h = m_hNextSample++;
  m_mSamples[h] = {std::make_shared<const str>(sName), SoundLengthMs(bytes)};
  return h;
}

// Voices already started play on, having their own copy of the length and a share in the name.
void HeadlessAudioDevice::FreeSample(SampleHandle hSample) { m_mSamples.erase(hSample); }

void HeadlessAudioDevice::Tick() {
  uint32_t now = m_fnClock ? m_fnClock() : m_uLastTick;
  // Unsigned subtraction stays right when the clock wraps past its largest value.
  uint32_t elapsed = now - m_uLastTick;
  m_uLastTick = now;
  // With no time gone no voice has played further, and those that had played out went at the last walk: the sounds
  // started within one frame walk the voices once, not once each.
  if (elapsed == 0) return;
  for (auto it = m_mVoices.begin(); it != m_mVoices.end();) {
    Voice& v = it->second;
    if (!v.m_bPaused) v.m_uPlayedMs += elapsed;
    if (!v.m_bLoop && v.m_uLengthMs > 0 && v.m_uPlayedMs >= v.m_uLengthMs) {
      m_vFinished.push_back(it->first);
      // The iterator steps on before the entry leaves the map, so the walk can continue.
      m_SpareVoices.Retire(m_mVoices, it++);
    } else {
      ++it;
    }
  }
}

VoiceHandle HeadlessAudioDevice::Play(SampleHandle hSample, bool bLoop, float fVolume, str* pError) {
  auto it = m_mSamples.find(hSample);
  if (it == m_mSamples.end()) {
    if (pError) *pError = "unknown sample";
    return 0;
  }
  // Brings the clock up to date before the voice exists; otherwise the next Tick would charge it
  // with time from before its start.
  Tick();
  VoiceHandle h = m_hNextVoice++;
  Voice& v = m_SpareVoices.Insert(m_mVoices, h, Voice())->second;
  v.m_pSample = it->second.first;
  v.m_uLengthMs = it->second.second;
  v.m_bLoop = bLoop;
  v.m_fVolume = fVolume;
  return h;
}

// A stopped voice is not reported by PollFinished, unlike one that ends through Finish.
void HeadlessAudioDevice::Stop(VoiceHandle hVoice) {
  auto it = m_mVoices.find(hVoice);
  if (it != m_mVoices.end()) m_SpareVoices.Retire(m_mVoices, it);
}

void HeadlessAudioDevice::Pause(VoiceHandle hVoice, bool bPause) {
  // The time up to now is counted under the old state before the flag changes.
  Tick();
  auto it = m_mVoices.find(hVoice);
  if (it != m_mVoices.end()) it->second.m_bPaused = bPause;
}

void HeadlessAudioDevice::SetVolume(VoiceHandle hVoice, float fVolume) {
  auto it = m_mVoices.find(hVoice);
  if (it != m_mVoices.end()) it->second.m_fVolume = fVolume;
}

void HeadlessAudioDevice::Finish(VoiceHandle hVoice) {
  auto it = m_mVoices.find(hVoice);
  if (it == m_mVoices.end()) return;
  m_SpareVoices.Retire(m_mVoices, it);
  m_vFinished.push_back(hVoice);
}

void HeadlessAudioDevice::PollFinished(std::vector<VoiceHandle>& out) {
  Tick();
  out.insert(out.end(), m_vFinished.begin(), m_vFinished.end());
  m_vFinished.clear();
}

} // namespace lw
