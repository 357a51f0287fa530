// The MCI presentation window's creation routine: it registers the class
// and builds the window as a top-level window, or shows the one that
// exists. Nothing in the system calls it.
#pragma once
#include <windows.h>

#include <qrvn/mm_records.h>

HWND apCreateMciPresentWindow(MmApiInfo* pInfo);
