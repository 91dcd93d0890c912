#ifndef BENCH_NEWGAMEINWINDOW_H
#define BENCH_NEWGAMEINWINDOW_H

namespace bench {

// Set in the environment of the bench program started again by BM_NewGameInAWindow: the program then plays that
// one new game and prints its figures instead of running benchmarks.
extern const char* const kNewGameInWindowVariable;

// The whole program in an SDL window (the video driver the environment names: "offscreen", or an X display) on
// the wall clock: the main menu, a click on "New game", the game window's loading until the first frame of play,
// drawn and shown, then quits. Prints one line "new_game <ms from the click to the first frame of play shown>
// <longest frame of the loading in ms> <frames of the loading>" on stdout. Returns the process's exit status.
int RunNewGameInWindow();

} // namespace bench

#endif // BENCH_NEWGAMEINWINDOW_H
