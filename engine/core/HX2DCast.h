#ifndef ENGINE_CORE_HX2DCAST_H
#define ENGINE_CORE_HX2DCAST_H

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

// dynamic_cast for the paths that run for every object every frame. The runtime's cast walks the whole class
// hierarchy (comparing type names on the way) each time; our classes have no virtual bases, so the answer for a
// pointer depends only on the object's dynamic type and the place of the pointed-to part within the object. This
// cast keeps that answer (the target's place, or none) in a small table of the calling thread and only asks the
// runtime for a pair it has not met. Same results as dynamic_cast, null included:
//   MGCharacter* pVillager = HX2DCast<MGCharacter>(pObject);
// A const source gives a const result. A class with a type marker is asked with IsKindOf instead, cheaper still.
namespace hx2d_cast_detail {

constexpr std::ptrdiff_t kNoTarget = PTRDIFF_MIN;
constexpr unsigned kEntries = 8;

struct Entry {
  const std::type_info* m_pType;
  std::ptrdiff_t m_iFrom;  // where the source pointer is, from the object's start
  std::ptrdiff_t m_iTo;    // where the target is, or kNoTarget when the cast fails
};

struct Table {
  Entry m_aEntries[kEntries];
  unsigned m_uNext;
};

} // namespace hx2d_cast_detail

template <class TTo, class TFrom>
std::conditional_t<std::is_const_v<TFrom>, const TTo, TTo>* HX2DCast(TFrom* pFrom) {
  static_assert(std::is_polymorphic_v<TFrom>, "HX2DCast casts from a polymorphic class, as dynamic_cast does");
  using TResult = std::conditional_t<std::is_const_v<TFrom>, const TTo, TTo>;
  using namespace hx2d_cast_detail;
  if (!pFrom) return nullptr;
  // One table per pair of classes and per thread: nothing is shared, nothing is locked.
  thread_local Table s_Table;
  const std::type_info* pType = &typeid(*pFrom);
  const char* pTop = static_cast<const char*>(dynamic_cast<const void*>(pFrom));
  const std::ptrdiff_t iFrom = reinterpret_cast<const char*>(pFrom) - pTop;
  for (const Entry& entry : s_Table.m_aEntries) {
    if (entry.m_pType != pType || entry.m_iFrom != iFrom) continue;
    if (entry.m_iTo == kNoTarget) return nullptr;
    return reinterpret_cast<TResult*>(const_cast<char*>(pTop) + entry.m_iTo);
  }
  TResult* pResult = dynamic_cast<TResult*>(pFrom);
  // The oldest entry makes room: a path meets few types, and a miss only costs the runtime's cast.
  Entry& entry = s_Table.m_aEntries[s_Table.m_uNext++ % kEntries];
  entry.m_pType = pType;
  entry.m_iFrom = iFrom;
  entry.m_iTo = pResult ? reinterpret_cast<const char*>(pResult) - pTop : kNoTarget;
  return pResult;
}

#endif // ENGINE_CORE_HX2DCAST_H
