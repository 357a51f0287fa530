// The main program of every UI test: the help catcher first (a help call
// would otherwise start the viewer and wait for it), the common controls,
// then the tests.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <stdio.h>

#include "help_catcher.h"

int main(int argc, char** argv) {
  if (!qrvnui::HelpCatcher::instance().create()) {
    fprintf(stderr, "the help catcher could not be made\n");
    return 1;
  }
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
