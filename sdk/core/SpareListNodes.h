#ifndef SDK_CORE_SPARELISTNODES_H
#define SDK_CORE_SPARELISTNODES_H

#include <cstddef>
#include <iterator>
#include <list>

namespace lw {

// The nodes of entries taken out of a std::list, kept for the next insertions, as SpareMapNodes keeps a map's: a
// list that gains and loses entries all the time (a brain's queue, a job's workers) then takes nothing from the
// heap once it has grown. Up to the count given are kept; beyond that they are freed. A kept node holds a
// value-initialised T, never the value that left: a kept shared pointer holds nothing alive.
template <class T>
class SpareListNodes {
 public:
  using List = std::list<T>;

  explicit SpareListNodes(size_t uKept) : m_uKept(uKept) {}
  SpareListNodes(const SpareListNodes&) = delete;
  SpareListNodes& operator=(const SpareListNodes&) = delete;

  // Puts value into lInto before itWhere, in a kept node when there is one, as insert does.
  typename List::iterator Insert(List& lInto, typename List::const_iterator itWhere, const T& value) {
    if (m_lSpare.empty()) return lInto.insert(itWhere, value);
    const typename List::iterator itNode = m_lSpare.begin();
    *itNode = value;
    lInto.splice(itWhere, m_lSpare, itNode);
    return itNode;
  }

  // Takes the entry out of lFrom, keeping its node; returns the entry after it. The value is let go once the entry
  // is out: whatever its destructor does finds the list without it.
  typename List::iterator Retire(List& lFrom, typename List::iterator itEntry) {
    const typename List::iterator itNext = std::next(itEntry);
    if (m_lSpare.size() >= m_uKept) {
      lFrom.erase(itEntry);
      return itNext;
    }
    m_lSpare.splice(m_lSpare.begin(), lFrom, itEntry);
    *itEntry = T();
    return itNext;
  }

  size_t GetKeptCount() const { return m_lSpare.size(); }

 private:
  size_t m_uKept;
  List m_lSpare;
};

} // namespace lw

#endif // SDK_CORE_SPARELISTNODES_H
