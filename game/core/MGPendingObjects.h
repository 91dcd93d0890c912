#ifndef GAME_CORE_MGPENDINGOBJECTS_H
#define GAME_CORE_MGPENDINGOBJECTS_H

#include <list>

#include "engine/core/HX2DErrorCodes.h"

class HX2DBase;

// Where the Lua constructors of nested objects (actions, checks, quest elements, knowledge nodes, image and
// position entries) leave what they built for the constructor that encloses them in the script, which Lua calls
// afterwards: the nested constructor appends at the back, the enclosing one claims from the back while the entries
// are of the kinds it takes. An entry belongs to the list until it is claimed; whatever is left when a script
// ends is deleted.
typedef std::list<HX2DBase*> PendingObjectList;

PendingObjectList& GetPendingObjects();
void PushPendingObject(HX2DBase* pObject);
// Removes the last entry without deleting its object.
void PopPendingObject();
// Removes that entry without deleting its object.
void ErasePendingObject(PendingObjectList::iterator itEntry);
// Deletes every entry's object, front to back, and empties the list.
ErrorCodeID ClearPendingObjects();

// Claims entries from the back: while the list is not empty, the last entry is offered to tryClaim, which takes it
// (and answers true) when it is of a kind the claimant wants; the entry then leaves the list and its object belongs
// to the claimant. The first entry refused stops the claiming: it stays, with everything before it, for an
// enclosing constructor or for the clearing at the end of the script. Returns the number claimed.
//
//   ClaimPendingObjects([&](HX2DBase* p) {
//     if (auto* pAction = dynamic_cast<MGAction*>(p)) { desc.m_lActions.push_back(pAction); return true; }
//     return false;
//   });
template <class TryClaim>
int ClaimPendingObjects(TryClaim tryClaim) {
  PendingObjectList& list = GetPendingObjects();
  int iClaimed = 0;
  while (!list.empty()) {
    HX2DBase* pObject = list.back();
    list.pop_back();
    if (!tryClaim(pObject)) {
      list.push_back(pObject);
      break;
    }
    ++iClaimed;
  }
  return iClaimed;
}

#endif // GAME_CORE_MGPENDINGOBJECTS_H
