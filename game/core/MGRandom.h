#ifndef GAME_CORE_MGRANDOM_H
#define GAME_CORE_MGRANDOM_H

#include <algorithm>
#include <iterator>
#include <list>

class TRandom;

// The game's random draws, all made with the program's generator (g_pRandom), so that a seeded run repeats.
class MGRandom {
 public:
  // A whole number from 0 to iCount - 1; -1 when iCount is not positive.
  static int Index(int iCount);
  // An element counted from the front; T() (null, "") from an empty list.
  template <class T>
  static T Element(const std::list<T>& lElements);
  // The draws of the game's own services (the event scheduler, the tips, the event after loading) come from a
  // generator of their own: they never shift the world's sequence, so a seeded run plays the same village whether
  // or not an event or a tip was drawn. Seeded with a fixed value when the program starts; tests seed it.
  static TRandom& Services();
  // From the services' generator: a whole number from iLow to iHigh, both included (bounds given the wrong way
  // round are swapped), and a number in [0, 1).
  static int Range(int iLow, int iHigh);
  static float Float();
  // The weighted walk of the random choices (events, tips): adding the weights in order, the first candidate at
  // which the sum reaches fR (fR = 0, or all weights 0: the first). A weight below 0 (or not a number) counts 0,
  // and the walk never passes the last candidate, whatever the rounding. last when the range is empty.
  template <class It, class Weight>
  static It WeightedPick(It first, It last, float fR, Weight weightOf);
};

template <class It, class Weight>
It MGRandom::WeightedPick(It first, It last, float fR, Weight weightOf) {
  if (first == last) return last;
  float fSum = 0.f;
  It it = first;
  while (fR > fSum) {
    fSum += std::max(0.f, static_cast<float>(weightOf(*it)));
    if (!(fR > fSum)) break;
    It next = std::next(it);
    if (next == last) break;
    it = next;
  }
  return it;
}

template <class T>
T MGRandom::Element(const std::list<T>& lElements) {
  const int iIndex = Index(static_cast<int>(lElements.size()));
  if (iIndex < 0) return T();
  auto itElement = lElements.begin();
  std::advance(itElement, iIndex);
  return *itElement;
}

#endif // GAME_CORE_MGRANDOM_H
