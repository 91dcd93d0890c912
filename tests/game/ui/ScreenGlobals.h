#ifndef TESTS_GAME_UI_SCREENGLOBALS_H
#define TESTS_GAME_UI_SCREENGLOBALS_H

// Stand-ins for the settings' globals through which the layouts read the screen's size (the game's binding table,
// which registers the real ones, stands above the interface): a 1024 x 768 screen.
inline constexpr char kScreenGlobals[] =
    "function GetScreenWidth() return 1024 end function GetScreenHeight() return 768 end";

#endif // TESTS_GAME_UI_SCREENGLOBALS_H
