#ifndef SDK_ASSETS_ASSETCACHE_H
#define SDK_ASSETS_ASSETCACHE_H

#include <map>
#include <memory>
#include <vector>

#include "sdk/core/Types.h"

namespace lw {

// Assets shared by name while someone holds them: the cache itself holds nothing.
template <class T>
class AssetCache {
 public:
  std::shared_ptr<T> Find(const str& key) const {
    auto it = m_mAssets.find(key);
    return it == m_mAssets.end() ? nullptr : it->second.lock();
  }
  void Put(const str& key, const std::shared_ptr<T>& asset) {
    for (auto it = m_mAssets.begin(); it != m_mAssets.end();) it = it->second.expired() ? m_mAssets.erase(it) : std::next(it);
    m_mAssets[key] = asset;
  }
  // Every asset someone holds at this moment.
  std::vector<std::shared_ptr<T>> GetHeld() const {
    std::vector<std::shared_ptr<T>> vHeld;
    for (const auto& entry : m_mAssets) {
      if (std::shared_ptr<T> pAsset = entry.second.lock()) vHeld.push_back(std::move(pAsset));
    }
    return vHeld;
  }

 private:
  std::map<str, std::weak_ptr<T>> m_mAssets;
};

} // namespace lw

#endif // SDK_ASSETS_ASSETCACHE_H
