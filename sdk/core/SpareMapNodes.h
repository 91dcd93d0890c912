#ifndef SDK_CORE_SPAREMAPNODES_H
#define SDK_CORE_SPAREMAPNODES_H

#include <cstddef>
#include <utility>
#include <vector>

namespace lw {

// The nodes of entries taken out of a std::map (or set), kept for the next insertions: a map that gains and loses
// entries every frame (registered objects, playing sounds, their owners) then takes nothing from the heap once it
// has grown. Up to kKept nodes are kept; beyond that they are freed.
template <class Map>
class SpareMapNodes {
 public:
  static constexpr size_t kKept = 256;

  // Takes the entry out of the map. Its value is let go last, once the entry is out and set aside: whatever its
  // destructor does finds the map without it.
  void Retire(Map& mMap, typename Map::iterator itEntry) {
    typename Map::node_type node = mMap.extract(itEntry);
    [[maybe_unused]] typename Map::mapped_type value = std::move(node.mapped());
    if (m_vSpare.size() < kKept) {
      // Room for every spare at once: keeping one never allocates after the first.
      if (m_vSpare.capacity() < kKept) m_vSpare.reserve(kKept);
      m_vSpare.push_back(std::move(node));
    }
  }

  // Inserts key and value, in a kept node when there is one, as emplace does: an entry of that key already there
  // stays as it is. Returns the entry of that key.
  template <class Key, class Value>
  typename Map::iterator Insert(Map& mMap, const Key& key, Value&& value) {
    if (m_vSpare.empty()) return mMap.emplace(key, std::forward<Value>(value)).first;
    typename Map::node_type node = std::move(m_vSpare.back());
    m_vSpare.pop_back();
    // A key assigned into the spare's own (a name) keeps its room when it fits.
    node.key() = key;
    node.mapped() = std::forward<Value>(value);
    auto result = mMap.insert(std::move(node));
    if (!result.inserted) m_vSpare.push_back(std::move(result.node));
    return result.position;
  }

  // Frees every kept node.
  void Clear() { std::vector<typename Map::node_type>().swap(m_vSpare); }

 private:
  std::vector<typename Map::node_type> m_vSpare;
};

} // namespace lw

#endif // SDK_CORE_SPAREMAPNODES_H
