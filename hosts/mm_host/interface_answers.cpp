/*
 * Fills a record with a presented object's capabilities, title and file type and hands it to the
 * entry that QRVNAEW exports; the same entry, called with a null record, withdraws it.
 */
#include "interface_answers.h"

#include <windows.h>
#include <stdio.h>

#include "qrvnaew.h"

namespace mmhost {

namespace {

// The library is looked up but not loaded: while it is absent, telling returns false and
// forgetting does nothing.
decltype(&aeRegisterHostAnswers) registerEntry() {
  HMODULE aew = GetModuleHandleA("QRVNAEW.DLL");
  return aew ? reinterpret_cast<decltype(&aeRegisterHostAnswers)>(
                   reinterpret_cast<void*>(GetProcAddress(aew, "aeRegisterHostAnswers")))
             : nullptr;
}

}  // namespace

bool tellInterfaceServices(PresentedObject& o) {
  auto entry = registerEntry();
  if (!entry) return false;
  AeHostAnswers a = {};
  // A clip shows its position; nothing is edited, so no tool palette.
  if (o.isMedia()) a.ulCapabilities = QRVN_CAP_POSITION;
  a.winPos = {-1, -1, -1, -1};
  snprintf(a.szTitle, sizeof a.szTitle, "%s", o.object.szTitle);
  const std::string file = o.object.szLocalFile;
  const size_t dot = file.find_last_of('.');
  // Without the dot: a path ending in "A.WAV" gives "WAV".
  if (dot != std::string::npos) snprintf(a.szFileType, sizeof a.szFileType, "%s", file.c_str() + dot + 1);
  entry(o.info(), &a);
  return true;
}

void forgetInterfaceAnswers(PresentedObject& o) {
  if (auto entry = registerEntry()) entry(o.info(), nullptr);
}

}  // namespace mmhost
