#ifndef GAME_CORE_MGBESTIARYREVISION_H
#define GAME_CORE_MGBESTIARYREVISION_H

#include <cstdint>

// A number that moves whenever something the bestiary's pages are counted from changes other than an object coming
// or going (the registry counts those itself): a quest begun, completed, tested or made, a pet of a new kind, the
// game's own page names. The count is asked for every frame and these change a few times a game, so it is made
// again only when this number or the registry's has moved: each place that changes one of them notes it here.
class MGBestiaryRevision {
 public:
  static void Note() { ++s_uRevision; }
  static uint64_t Get() { return s_uRevision; }

 private:
  static inline uint64_t s_uRevision = 0;
};

#endif // GAME_CORE_MGBESTIARYREVISION_H
