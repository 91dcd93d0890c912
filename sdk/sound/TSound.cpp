/*
 * Turns asset names into shared sounds, and sounds into playing instances. Get reads a file's
 * bytes into a TSound and caches it; Play hands a new instance to the current TSoundManager, whose
 * Start asks GetSample for the device's copy. Sample and voice handles are kept beside the serial
 * of the device that made them, and that device is looked up by serial before a handle is freed,
 * stopped or paused, since it may be gone by then.
 */
#include "sdk/sound/TSound.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

#include "sdk/assets/AssetCache.h"
#include "sdk/assets/AssetLog.h"
#include "sdk/sound/TSoundManager.h"
#include "sdk/storage/TFile.h"

namespace {

lw::AssetCache<TSound>& Cache() {
  static lw::AssetCache<TSound> s_Cache;
  return s_Cache;
}

const char* const kGroupQuery = "?group=";

// The blocks that instances (with their shared count) lived in, kept for the next ones: a busy village starts
// many sounds a second, and each would otherwise take a block from the heap. Instances may be let go on any
// thread that held one, so the list is locked.
class InstanceBlocks {
 public:
  static InstanceBlocks& Get() {
    // Never destroyed: an instance let go during the program's exit still finds it.
    static InstanceBlocks* s_pBlocks = new InstanceBlocks;
    return *s_pBlocks;
  }
  void* Take(std::size_t uSize) {
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      if (uSize == m_uSize && !m_vFree.empty()) {
        void* pBlock = m_vFree.back();
        m_vFree.pop_back();
        return pBlock;
      }
    }
    return ::operator new(uSize);
  }
  void Give(void* pBlock, std::size_t uSize) {
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      // The first block given back fixes the size kept from then on; a block of another size, or
      // one beyond kKept, is freed instead.
      if (m_uSize == 0) m_uSize = uSize;
      if (uSize == m_uSize && m_vFree.size() < kKept) {
        // Room for every block ever kept, made once: giving a block back never takes one.
        if (m_vFree.capacity() < kKept) m_vFree.reserve(kKept);
        m_vFree.push_back(pBlock);
        return;
      }
    }
    ::operator delete(pBlock);
  }

 private:
  static constexpr std::size_t kKept = 256;
  std::mutex m_Mutex;
  std::size_t m_uSize = 0;
  std::vector<void*> m_vFree;
};

// What std::allocate_shared makes an instance with: one block for the instance and its count, from the kept ones.
template <class T>
struct InstanceAllocator {
  typedef T value_type;
  InstanceAllocator() = default;
  // std::allocate_shared rebinds the allocator to a type of its own that holds the instance and
  // its count, so sizeof(T) in allocate is the size of that whole block.
  template <class U>
  InstanceAllocator(const InstanceAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(InstanceBlocks::Get().Take(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) { InstanceBlocks::Get().Give(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const InstanceAllocator<U>&) const { return true; }
  template <class U>
  bool operator!=(const InstanceAllocator<U>&) const { return false; }
};

} // namespace

// Splits at the first '?': "a.ogg?group=1001" gives "a.ogg" and 1001. On false neither output is
// written.
bool TSound::SplitName(const str& sAssetName, str& sPath, int& iGroup) {
  size_t q = sAssetName.find('?');
  if (q == str::npos) {
    sPath = sAssetName;
    iGroup = 0;
    return true;
  }
  str query = sAssetName.substr(q);
  if (query.compare(0, 7, kGroupQuery) != 0 || query.size() == 7) return false;
  str digits = query.substr(7);
  size_t start = digits[0] == '-' ? 1 : 0;
  if (start == digits.size() || digits.find_first_not_of("0123456789", start) != str::npos || digits.size() > 10)
    return false;
  sPath = sAssetName.substr(0, q);
  iGroup = lw::StrToInt(digits);
  return true;
}

str TSound::ResolvePath(const str& sPath) {
  if (sPath.empty()) return "";
  if (TFile::Exists(sPath)) return sPath;
  static const char* const kExtensions[] = {".ogg", ".wav"};
  size_t slash = sPath.find_last_of('/');
  size_t dot = sPath.find_last_of('.');
  // A dot starts an extension only after the last slash: "a.b/c" keeps its whole name and is tried
  // as "a.b/c.ogg", while "a/c.wav" is tried as "a/c.ogg".
  str stem = (dot != str::npos && (slash == str::npos || dot > slash)) ? sPath.substr(0, dot) : sPath;
  for (const char* ext : kExtensions) {
    if (stem + ext != sPath && TFile::Exists(stem + ext)) return stem + ext;
  }
  return "";
}

std::shared_ptr<TSound> TSound::Get(const str& sAssetName) {
  str path;
  int group = 0;
  if (!SplitName(sAssetName, path, group)) {
    lw::LogAssetProblem("Sound name not understood: \"" + sAssetName + "\" (expected path?group=N)");
    return nullptr;
  }
  // Built from the parsed parts, so "a.ogg" and "a.ogg?group=0" share one sound, while the same
  // file in two groups makes two, each with its own bytes.
  str key = path + kGroupQuery + std::to_string(group);
  if (auto existing = Cache().Find(key)) return existing;
  str file = ResolvePath(path);
  str bytes;
  if (file.empty() || !TFile::ReadAll(file, bytes)) {
    lw::LogAssetProblem("Sound not found: \"" + path + "\"");
    return nullptr;
  }
  auto sound = std::make_shared<TSound>(path, group, std::move(bytes));
  Cache().Put(key, sound);
  return sound;
}

TSound::TSound(const str& sName, int iGroup, str sBytes) : m_sName(sName), m_iGroup(iGroup), m_sBytes(std::move(sBytes)) {}

TSound::~TSound() {
  if (m_hSample == 0) return;
  if (lw::IAudioDevice* pDevice = lw::IAudioDevice::FindLive(m_uDeviceSerial)) pDevice->FreeSample(m_hSample);
}

lw::SampleHandle TSound::GetSample(lw::IAudioDevice* pDevice) {
  if (!pDevice || m_bBroken) return 0;
  if (HasSampleFor(pDevice)) return m_hSample;
  if (m_hSample != 0) {
    // The old handle belongs to another device, so it is freed there before the new one overwrites
    // it.
    if (lw::IAudioDevice* pOld = lw::IAudioDevice::FindLive(m_uDeviceSerial)) pOld->FreeSample(m_hSample);
  }
  str error;
  // A music plays for minutes: decoded whole, it held the frame that started it for as long as the decoding took.
  m_hSample = IsStreamed() ? pDevice->LoadStream(m_sBytes, m_sName, &error)
                           : pDevice->LoadSample(m_sBytes, m_sName, &error);
  m_uDeviceSerial = pDevice->GetSerial();
  // A refused sound keeps handle 0 and is offered to the device again at the next call; only the
  // log line is limited to one.
  if (m_hSample == 0 && !m_bFailureLogged) {
    m_bFailureLogged = true;
    lw::LogAssetProblem("Sound could not be decoded: \"" + m_sName + "\" (" + error + ")");
  }
  return m_hSample;
}

void TSound::DecodeAhead(lw::IAudioDevice* pDevice) {
  if (!pDevice || m_bBroken || IsStreamed() || HasSampleFor(pDevice)) return;
  pDevice->DecodeAhead(m_sBytes, m_sName);
}

void TSound::ReportPlayFailure(const str& sReason) {
  if (sReason == m_sPlayFailureLogged) return;
  m_sPlayFailureLogged = sReason;
  lw::LogAssetProblem("Sound could not be played: \"" + m_sName + "\" (" + sReason + ")");
}

void TSound::ReportBrokenPartway(const str& sReason) {
  if (m_bBroken) return;
  // From here on GetSample returns 0 even while the device holds the sample; the handle stays for
  // the destructor to free.
  m_bBroken = true;
  lw::LogAssetProblem("Sound stopped partway, its decoding failed: \"" + m_sName + "\" (" + sReason + ")");
}

std::shared_ptr<TSoundInstance> TSound::Play(bool bLoop) {
  // shared_from_this needs the sound to be owned by a shared_ptr already, as Get makes it; the
  // instance then keeps the sound alive.
  auto instance = std::allocate_shared<TSoundInstance>(InstanceAllocator<TSoundInstance>(), shared_from_this(), bLoop);
  TSoundManager::GetInstance()->Start(instance);
  return instance;
}

TSoundInstance::TSoundInstance(std::shared_ptr<TSound> pSound, bool bLoop) : m_pSound(std::move(pSound)), m_bLoop(bLoop) {}

int TSoundInstance::GetGroupId() const { return m_pSound ? m_pSound->GetGroupId() : 0; }

float TSoundInstance::GetEffectiveVolume() const {
  TSoundManager* pManager = TSoundManager::GetInstance();
  // An own volume replaces the group's but not the master's: 0.5 with a master of 0.5 plays at
  // 0.25, whatever the group is set to.
  float v = m_bOwnVolume ? m_fVolume : pManager->GetVolume(GetGroupId());
  return std::clamp(v * pManager->GetMasterVolume(), 0.f, 1.f);
}

void TSoundInstance::Kill() {
  if (m_bKilled) return;
  // A delivery that already has this instance in hand skips it on this flag, and a second Kill
  // does nothing.
  m_bKilled = true;
  if (m_hVoice != 0) {
    if (lw::IAudioDevice* pDevice = lw::IAudioDevice::FindLive(m_uDeviceSerial)) pDevice->Stop(m_hVoice);
  }
  TSoundManager::GetInstance()->Forget(this);
}

void TSoundInstance::Pause(bool bPause) {
  if (!IsPlaying()) return;
  // A loop that could not start has no voice; for it only this flag changes.
  m_bPaused = bPause;
  if (m_hVoice != 0) {
    if (lw::IAudioDevice* pDevice = lw::IAudioDevice::FindLive(m_uDeviceSerial)) pDevice->Pause(m_hVoice, bPause);
  }
}

void TSoundInstance::SetVolume(float fVolume) {
  m_bOwnVolume = true;
  m_fVolume = std::clamp(fVolume, 0.f, 1.f);
  if (IsPlaying()) TSoundManager::GetInstance()->ApplyVolume(*this);
}

void TSoundInstance::SetCompleteAction(TSoundCallBack* pCallBack, std::shared_ptr<TSound> pSound) {
  // Each call replaces both. The instance keeps the sound alive but not the callback, which must
  // stay valid until the instance has ended or another is set.
  m_pCallBack = pCallBack;
  m_pCallBackSound = std::move(pSound);
}
