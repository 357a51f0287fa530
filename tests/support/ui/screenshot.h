// Pictures of windows for the test logs: what the screen shows at the
// window's rectangle (a copy of the screen, since PrintWindow misses child
// controls), written as logs\screens\<test>\<name>.bmp of the test tree and
// turned into PNG after the run (ui-run). Only screenshot runs take them
// (QRVN_UI_SCREENSHOTS=1, under Xvfb with Wine's virtual desktop); under
// the null graphics driver there are no pixels, and nothing is written.
#pragma once
#include <windows.h>

#include <string>

namespace qrvnui {

bool screenshotsTaken();
// Paints the window (and its children) first; true when the file was written.
bool saveScreenshot(HWND hwnd, const std::string& name);
// The folder the pictures of this test go to, with a trailing '\'.
std::string screenshotFolder();

}  // namespace qrvnui
