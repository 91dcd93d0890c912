/*
 * Passes the process's arguments to MGRunProgram and returns its exit status.
 */
#include "game/app/MGMain.h"

int main(int argc, char** argv) { return MGRunProgram(argc, argv, BW_DEFAULT_DATA_DIR); }
