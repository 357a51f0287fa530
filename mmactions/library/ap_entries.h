// The four entry points of QRVNAPW that this library calls back into: the
// record-mode dialog, and the slider-increment and scale dialogs. They are
// bound by the library entry; an entry point that was not found stays empty
// and is not called.
#pragma once
#include <windows.h>

#include <qrvn/mm_records.h>

extern "C" {
typedef int(__cdecl* AP_SHOW_SELECT_RECORD_MODE)(void);
typedef int(__cdecl* AP_CREATE_SELECT_RECORD_MODE)(MmApiInfo* pMmApiInfo, HWND hwndPanel);
typedef int(__cdecl* AP_CREATE_GRANULARITY)(MmApiInfo* pMmApiInfo, HWND hwndPanel);
typedef int(__cdecl* AP_CREATE_SCALE_IMAGE)(MmApiInfo* pMmApiInfo, HWND hwndPanel);
}

struct AcApEntries {
  AP_SHOW_SELECT_RECORD_MODE apShowSelectRecordMode;
  AP_CREATE_SELECT_RECORD_MODE apCreateSelectRecordMode;
  AP_CREATE_GRANULARITY apCreateGranularity;
  AP_CREATE_SCALE_IMAGE apCreateScaleImage;
};

// Process-wide; written only by the library entry (and the test build's
// acTestSetApEntries).
extern AcApEntries g_acApEntries;
