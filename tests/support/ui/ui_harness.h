// The harness of every user-interface test: an owner window, the script
// that answers dialogs and message boxes, the help catcher, screenshots.
// Tests are registered with qrvn_ui_test() (cmake/qrvn.cmake), which links
// the harness and its main program.
#pragma once
#include "help_catcher.h"
#include "owner_window.h"
#include "screenshot.h"
#include "ui_script.h"
#include "window_record.h"
