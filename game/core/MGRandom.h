#ifndef GAME_CORE_MGRANDOM_H
#define GAME_CORE_MGRANDOM_H

#include <iterator>
#include <list>

// The game's random draws, all made with the program's generator (g_pRandom), so that a seeded run repeats.
class MGRandom {
 public:
  // A whole number from 0 to iCount - 1; -1 when iCount is not positive.
  static int Index(int iCount);
  // An element counted from the front; T() (null, "") from an empty list.
  template <class T>
  static T Element(const std::list<T>& lElements);
};

template <class T>
T MGRandom::Element(const std::list<T>& lElements) {
  const int iIndex = Index(static_cast<int>(lElements.size()));
  if (iIndex < 0) return T();
  auto itElement = lElements.begin();
  std::advance(itElement, iIndex);
  return *itElement;
}

#endif // GAME_CORE_MGRANDOM_H
