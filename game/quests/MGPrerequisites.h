#ifndef GAME_QUESTS_MGPREREQUISITES_H
#define GAME_QUESTS_MGPREREQUISITES_H

#include <vector>

#include "sdk/core/Types.h"

class TLuaTable;

// The prerequisites of the random events and the tips: names of tutorial steps, quest elements or quests, looked
// up in that order. One lookup for both, and a silent one: a name is not an error for the classes it is absent
// from, only when no class has it (said once, when the level has loaded).

// Every item of the list under sKey, as text, in table order; nothing when the key holds no table.
std::vector<str> MGReadNameList(TLuaTable* pTable, const char* sKey);

// True when every name is done: a step found and not done, or a quest element or quest found and not completed,
// answers false at once; a name found nowhere is passed over. No names: true.
bool MGArePrerequisitesCompleted(const std::vector<str>& vNames);

// One warning for each name that names no step, quest element or quest; sOwner is the object that lists it.
void MGWarnUnknownPrerequisites(const str& sOwner, const std::vector<str>& vNames);

#endif // GAME_QUESTS_MGPREREQUISITES_H
