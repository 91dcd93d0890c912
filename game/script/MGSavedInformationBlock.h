#ifndef GAME_SCRIPT_MGSAVEDINFORMATIONBLOCK_H
#define GAME_SCRIPT_MGSAVEDINFORMATIONBLOCK_H

#include "engine/core/HX2DErrorCodes.h"
#include "game/core/MGSavedInformation.h"

class TLuaTable;

// The information panel's block of the save game: "InformationWindows { ... }", a call of the Lua global of that
// name with one table, which gives the record back to the game when the save runs.

// The block's text appended to out, every value quoted or formatted as a save line so that any text comes back
// unchanged.
void MGAppendSavedInformationBlock(str& out, const MGSavedInformation& saved);

// Reads the block's table into saved, in the order the panel shows them again: the current message, then the
// choice, tutorial, button and normal queues. A current message without its "type" (ERROR_WRONG_LUA_VALUE) or a
// queue value that is no table (ERROR_UNEXPECTED_TYPE) is reported and stops the reading: 1, and what was read
// before stays in saved. Missing keys take their defaults (empty texts, 0); a number that is none reads 0.
ErrorCodeID MGReadSavedInformation(const TLuaTable& table, MGSavedInformation& saved);

#endif // GAME_SCRIPT_MGSAVEDINFORMATIONBLOCK_H
