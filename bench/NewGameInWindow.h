#ifndef BENCH_NEWGAMEINWINDOW_H
#define BENCH_NEWGAMEINWINDOW_H

#include <string>

namespace benchmark {
class State;
}
class TPlatform;
class TWindow;
class TWindowManager;

namespace bench {

// A player who has made a tribe and has no save yet, in a scratch folder (sUser, for the caller to remove): the main
// menu offers "New game". Also sets the data roots, the silent sound driver unless the environment names another,
// and the platform's configuration, as the program's start does. False when the folder could not be made.
bool PrepareTribeWithoutSave(const char* sFolderPrefix, std::string& sUser);
// Presses and lets go the mouse in the middle of pWindow, as a player's click.
void ClickTheMiddleOf(TPlatform& platform, const TWindow* pWindow);
// Clicks the main menu's "New game" where its layout puts it, as a player would; false when there is no such button.
bool ClickNewGame(TPlatform& platform, TWindowManager& windowManager);
// This bench program started again in a process of its own with sEnvironment ("NAME=value ..."), its line read into
// sLine; false, the bench stopped with the reason, when it did not give one or said "error ...".
bool RunInAWindow(benchmark::State& state, const std::string& sEnvironment, char (&sLine)[512]);

// Set in the environment of the bench program started again by BM_NewGameInAWindow: the program then plays that
// one new game and prints its figures instead of running benchmarks.
extern const char* const kNewGameInWindowVariable;

// The whole program in an SDL window (the video driver the environment names: "offscreen", or an X display) on
// the wall clock: the main menu, a click on "New game", the game window's loading until the first frame of play,
// drawn and shown, then plays on for sixty frames and quits. Prints one line "new_game <ms from the click to the first
// frame of play shown> <longest frame of the loading in ms> <frames of the loading> <ms of CPU time the program's
// thread spent over the same span> <longest of the sixty frames of play in ms> <most CPU time the program's thread
// spent in one of them, in ms> <CPU ms of the program's thread over all sixty> <pictures whose device copies are
// still not whole after them>" on stdout: what the loading leaves to the frames after it shows in the last four.
// Returns the process's exit status.
int RunNewGameInWindow();

} // namespace bench

#endif // BENCH_NEWGAMEINWINDOW_H
