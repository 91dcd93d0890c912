#ifndef GAME_CORE_MGGAMESCRIPT_H
#define GAME_CORE_MGGAMESCRIPT_H

class TScript;

// The game's script: the window manager's, which holds the level's globals and runs the callbacks the data names.
// Null without a window manager or before it has a script; every caller checks.
TScript* GameScript();

#endif // GAME_CORE_MGGAMESCRIPT_H
