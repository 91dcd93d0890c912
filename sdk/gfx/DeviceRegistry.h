#ifndef SDK_GFX_DEVICEREGISTRY_H
#define SDK_GFX_DEVICEREGISTRY_H

#include <cstdint>
#include <map>

namespace lw {

// Live devices of one kind by serial. Assets keep the serial of the device that holds their copy, and free
// that copy only if the device still exists (tests make and drop devices; assets are shared and outlive them).
template <class T>
class DeviceRegistry {
 public:
  static uint64_t Add(T* pDevice) {
    uint64_t serial = NextSerial()++;
    Map()[serial] = pDevice;
    return serial;
  }
  static void Remove(uint64_t uSerial) { Map().erase(uSerial); }
  static T* Find(uint64_t uSerial) {
    auto it = Map().find(uSerial);
    return it == Map().end() ? nullptr : it->second;
  }

 private:
  static std::map<uint64_t, T*>& Map() {
    static std::map<uint64_t, T*> s_Map;
    return s_Map;
  }
  static uint64_t& NextSerial() {
    static uint64_t s_uNext = 1;
    return s_uNext;
  }
};

} // namespace lw

#endif // SDK_GFX_DEVICEREGISTRY_H
