#ifndef SDK_GFX_ASSETCACHE_H
#define SDK_GFX_ASSETCACHE_H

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

 private:
  std::map<str, std::weak_ptr<T>> m_mAssets;
};

// The objects of one kind made in turn to be "the current one" (a renderer, a sound manager): the last one
// made is current until it is destroyed, whatever order they go in.
template <class T>
class CurrentStack {
 public:
  static void Push(T* p) { Stack().push_back(p); }
  static void Remove(T* p) {
    auto& s = Stack();
    for (auto it = s.begin(); it != s.end();) it = *it == p ? s.erase(it) : std::next(it);
  }
  static T* Top() { return Stack().empty() ? nullptr : Stack().back(); }

 private:
  static std::vector<T*>& Stack() {
    static std::vector<T*> s_Stack;
    return s_Stack;
  }
};

} // namespace lw

#endif // SDK_GFX_ASSETCACHE_H
