#ifndef GAME_WORLD_MGOBJECTNAMES_H
#define GAME_WORLD_MGOBJECTNAMES_H

#include "sdk/core/Types.h"

// Scripts may name a few objects by a fixed alias instead of their object name, because the name is only known
// while the game runs:
//   "id_labrador"                 the dog
//   "id_fee"                      the faery window
//   "id_stock_nourriture_drop"    the food stock that receives food
//   "id_stock_nourriture_gather"  the food stock food is taken from
//   "id_firefly_gather_stock"     the stock the fireflies gather into
// Every name that comes from a script or a description and may be an alias goes through ResolveObjectName.

// The current name behind an alias; any other text, and an alias whose object does not exist (no dog yet, no
// faery window, no stock named), is itself. The comparison is exact.
str ResolveObjectName(const str& sName);

// Whether the text is one of the aliases, whether or not its object exists: no object may take such a name.
bool IsObjectNameAlias(const str& sName);

// Whether a new object may take the name: no object bears it and it is no alias (even one whose object does not
// exist yet).
bool IsFreeObjectName(const str& sName);

#endif // GAME_WORLD_MGOBJECTNAMES_H
