#ifndef GAME_UI_MGWINDOWTYPES_H
#define GAME_UI_MGWINDOWTYPES_H

class TWindowManager;

// Registers the game's 38 window types by name, in the order the game always has. A type whose class is not
// written yet is registered with a stand-in of the same class name and base, which behaves as its base window:
// layouts may name it already and show what they hold.
void MGRegisterWindowTypes(TWindowManager* pManager);

#endif // GAME_UI_MGWINDOWTYPES_H
