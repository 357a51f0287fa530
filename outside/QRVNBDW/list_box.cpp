// The selection of a list box.
#include <windows.h>

#include "qrvnbdw.h"

extern "C" int32_t bdListBoxSelection(void* hwndList, uint32_t) {
  return static_cast<int32_t>(SendMessageA(static_cast<HWND>(hwndList), LB_GETCURSEL, 0, 0));
}
