/*
 * Keeps the open quit questions listed in s_vOpen, from construction to destruction, for
 * IsAnyOpen.
 */
#include "game/ui/MGQuitVerifyWindow.h"

#include <algorithm>

std::vector<MGQuitVerifyWindow*> MGQuitVerifyWindow::s_vOpen;

MGQuitVerifyWindow::MGQuitVerifyWindow() { s_vOpen.push_back(this); }

MGQuitVerifyWindow::~MGQuitVerifyWindow() { s_vOpen.erase(std::find(s_vOpen.begin(), s_vOpen.end(), this)); }

