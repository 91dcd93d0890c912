#ifndef GAME_SCRIPT_MGSAVEREADER_H
#define GAME_SCRIPT_MGSAVEREADER_H

#include <memory>
#include <vector>

#include "engine/core/HX2DErrorCodes.h"
#include "game/play/MGScriptBindings.h"
#include "game/script/MGSaveFormat.h"
#include "sdk/core/Types.h"

class MGGame;

// Continuing a game runs the profile's save file, a Lua text the player can edit or be sent. It is never run like
// the game's own scripts: it is read whole (a file over kMaxSaveFileBytes is refused, and so is a text of its
// blocks over kMaxSavedTextBytes, or texts that would take more than kMaxSavedTextsBytes once written back), compiled as text only (no precompiled chunk), and run with an environment of its own that holds only what a save calls, taken from the
// game's globals as they are bound once the save-state appliers are in place (MGBindGameSaveLoaders):
// DebugOut (a line of the log, a few kilobytes a run at most), GameInfos, the appliers, the constructors that rebuild villagers, creatures, sources and sounds, the
// actions a villager's block holds, Tasklist and InformationWindows. Every other name is a Lua error that names it;
// a global the save sets stays in its own environment. The blocks after GameInfos open only once GameInfos has been
// applied, and a block whose constructor failed stops the run at once. A save of a format that ends with the
// closing line (kFirstFormatWithClosingLine) and has no such line was cut short: it is refused before its GameInfos
// applies. It runs under the game state's instruction budget and memory cap.
//
// The save runs on a coroutine of its own, a part at a time when the caller asks (a large village's loading then
// keeps its frames short): a part ends after a block that its chunk calls by name once the frame's share is spent,
// when none of the objects built waits for an enclosing block, and the next part goes on from there. Its parts
// together have the budget of one call.
//
// On any failure (unreadable, too large, not compiling, a refused name, a refused block, out of budget or memory)
// one error names the file, the line and the reason, the game window stops loading, and 1 is returned, by
// MGBeginSaveRun or by the part that met it. Nothing is written: the save, its backups and the scoring file stay as
// they were.
ErrorCodeID MGBeginSaveRun(MGGame* pGame, const str& sFileName, std::unique_ptr<MGISaveRun>& pRun);

// What a save may call besides DebugOut and GameInfos, in this order: the save-state appliers, then the rebuilding
// constructors, the actions, and the two interface records.
std::vector<const char*> MGGetSaveFileNames();

// The result of an interface record (Tasklist, InformationWindows): read from a save, a refused record stops the
// loading as a refused constructor does (and answers 0); called by a game script, it is the call's own result and
// the game runs on.
int MGFinishSaveRecord(ErrorCodeID result);

#endif // GAME_SCRIPT_MGSAVEREADER_H
