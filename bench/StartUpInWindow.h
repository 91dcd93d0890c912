#ifndef BENCH_STARTUPINWINDOW_H
#define BENCH_STARTUPINWINDOW_H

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
// the main menu's first frame has been presented; then it quits. Prints "menu_shown <the steady clock's reading
// when the present returned, in ms>" on stdout: the same clock in the process that started it gives the time from
// its start. Returns the process's exit status.
//
// What a start finds from the starts before it is what a player's usual start finds: Mesa's shader cache in the
// cache folder of the user running the bench, and libX11's compiled Compose table in the user folder the runs share.
// libX11 keeps that table for a user who is not root only: a bench run as root compiles it at every start.
int RunStartUpInWindow(const char* sMode, const char* sUserFolder);

} // namespace bench

#endif // BENCH_STARTUPINWINDOW_H
