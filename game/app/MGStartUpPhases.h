#ifndef GAME_APP_MGSTARTUPPHASES_H
#define GAME_APP_MGSTARTUPPHASES_H

#include <vector>

// Where a start's time goes: the steady clock's reading (ms) as each of the program's own start-up phases ends,
// kept only when the environment asks for them (kStartUpPhasesVariable set, as the start-up bench sets it);
// otherwise a mark costs the test of a flag. The phases, each named after what ends it: "main" (the process
// started, its libraries loaded), "window" (the window, its renderer and the sound device made, while threads of
// the start decode the menu's pictures, check the scripts and start the error log's run), "settings" (the
// program's singletons, the scripts' globals, the tuning scripts), "display" (the display mode), "language" (the
// string table and its data file's check), "checks" (the settings file's check, the window types, what the
// scripts' check found) and "menu" (the main menu's layout opened, its pictures, music and effects). The menu's
// first frame is then drawn and presented (MGMainMenu::ShowsWholeMenu).
extern const char* const kStartUpPhasesVariable;

struct MGStartUpPhase {
  const char* m_sName;
  double m_fEndMs;
};

void MGMarkStartUpPhase(const char* sName);
// The marks of this process's starts, in their order.
const std::vector<MGStartUpPhase>& MGGetStartUpPhases();

#endif // GAME_APP_MGSTARTUPPHASES_H
