/*
 * Switches the busy pointer on and off in pairs and loads resource texts.
 */
#include <qrvnaew.h>

#include "mm_access.h"

namespace ac {

BusyPointer::BusyPointer() { aeBusyPointer(2); }

// May be called early; on_ keeps the destructor from switching off twice.
void BusyPointer::release() {
  if (on_) aeBusyPointer(1);
  on_ = false;
}

void loadString(u32 id, char* buffer, int size) {
  if (size <= 0) return;
  buffer[0] = '\0';
  if (HMODULE res = GetModuleHandleA("qrvnars.dll")) LoadStringA(res, id, buffer, size);
}

}  // namespace ac
