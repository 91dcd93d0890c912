#ifndef BENCH_STARTUPINWINDOW_H
#define BENCH_STARTUPINWINDOW_H

#include <string>
#include <utility>
#include <vector>

namespace bench {

// Set in the environment of the bench program started again by BM_StartUpToTheMenu, with the user folder the run
// takes (kStartUpFolderVariable): kStartUpValue starts the whole program to its main menu and prints its figure
// instead of running benchmarks; kPlayerValue only makes that folder a player's (a tribe, no save yet; it prints
// "player_made"), before the clock runs.
extern const char* const kStartUpVariable;
extern const char* const kStartUpFolderVariable;
extern const char* const kStartUpValue;
extern const char* const kPlayerValue;

// The program as its main() runs it (MGRunProgram, the command line naming the build's data and the user folder),
// in an SDL window (the video driver the environment names: "offscreen", or an X display) on the wall clock, until
// the first frame showing the whole main menu has been presented (the program's own word on it:
// MGMainMenu::ShowsWholeMenu); then it quits. Prints one line on stdout, "menu_shown <the steady clock's reading when
// that present returned, in ms>" followed by the readings at the end of each of the program's start-up phases,
// "<phase>=<ms>" (game/app/MGStartUpPhases.h, and "first_frame" once that frame is drawn, before its present): the
// same clock in the process that started it gives the time from its start.
//
// What a start finds from the starts before it is what a player's usual start finds: Mesa's shader cache in the
// cache folder of the user running the bench, and libX11's compiled Compose table in the user folder the runs share.
// libX11 keeps that table for a user who is not root only: a bench run as root compiles it at every start.
int RunStartUpInWindow(const char* sMode, const char* sUserFolder);

// Reads that line from a start begun at fStartMs (the same clock): the time to the menu shown, and how long each
// phase took, in their order, the last one "present" (the menu's first frame's present). False when the line says
// no menu was shown.
bool ReadStartUpLine(const char* sLine, double fStartMs, double& fShownMs,
                     std::vector<std::pair<std::string, double>>& vPhases);

} // namespace bench

#endif // BENCH_STARTUPINWINDOW_H
