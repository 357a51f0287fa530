// The sample multimedia host: it connects to the default server system,
// loads the multimedia windows and opens one server object in its window,
// the control panel of a clip or image, or the sequence editor of a
// sequence.
//
//   mm_host [--device standin|mci] OBJECT-ID
//   mm_host [--device standin|mci] --script FILE
//
// --device: the clip plays on the stand-in device model of the media
// device services (the default; no sound) or on the system's MCI
// waveaudio device. With --script the host runs the steps of the file
// (script.h) and ends with code 0 when every step went as the file says.
#include <windows.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "help_catcher.h"
#include "host.h"
#include "script.h"

namespace {

int usage() {
  printf("usage: mm_host [--device standin|mci] OBJECT-ID\n"
         "       mm_host [--device standin|mci] --script FILE\n");
  return 2;
}

// Presents the object until its window or the host's window is closed.
int presentInteractively(mmhost::Host& host, const std::string& objectId) {
  std::string why;
  if (!host.open(objectId, &why)) {
    printf("The object could not be opened: %s.\n", why.c_str());
    return 1;
  }
  mmhost::Presentation* p = host.editor() && host.editor()->isOpen() ? host.editor() : host.panel();
  printf("Presenting \"%s\". Close its window to end.\n", p->object->title().c_str());
  while (p->isOpen() && !host.mainWindowClosed()) host.pump(50);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  mmhost::DeviceMode mode = mmhost::DeviceMode::StandIn;
  std::string script, objectId;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--device") == 0 && i + 1 < argc) {
      const std::string m = argv[++i];
      if (m != "standin" && m != "mci") return usage();
      mode = m == "mci" ? mmhost::DeviceMode::Mci : mmhost::DeviceMode::StandIn;
    } else if (strcmp(argv[i], "--script") == 0 && i + 1 < argc) {
      script = argv[++i];
    } else if (argv[i][0] != '-' && objectId.empty()) {
      objectId = argv[i];
    } else {
      return usage();
    }
  }
  if (script.empty() == objectId.empty()) return usage();

  std::vector<mmhost::ScriptStep> steps;
  std::string why;
  if (!script.empty() && !mmhost::readScript(script, &steps, &why)) {
    printf("%s\n", why.c_str());
    return 2;
  }
  // Help calls reach a window of the help viewer's class; in a scripted
  // run that is the harness's catcher, so that no viewer starts.
  if (!script.empty()) qrvnui::HelpCatcher::instance().create();

  mmhost::Host host(mode);
  if (!host.start(&why)) {
    printf("The host could not start: %s.\n", why.c_str());
    host.end();
    return 1;
  }
  int rc = script.empty() ? presentInteractively(host, objectId) : (mmhost::runScript(host, steps) ? 1 : 0);
  if (!host.end()) {
    printf("The server system's communication did not stop in time.\n");
    rc = 1;
  }
  if (!script.empty()) printf(rc == 0 ? "Every step went as the script says.\n" : "Some steps failed (see above).\n");
  return rc;
}
