#ifndef GAME_UI_MGWINDOWTYPES_H
#define GAME_UI_MGWINDOWTYPES_H

class TWindowManager;

// Registers the game's 38 window types by name, in the order the game always has.
void MGRegisterWindowTypes(TWindowManager* pManager);

#endif // GAME_UI_MGWINDOWTYPES_H
