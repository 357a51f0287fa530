// The page procedures of the object-settings sheets, one per page kind.
#pragma once
#include <windows.h>

#include <qrvn/mm_records.h>

enum ApPage { AP_PAGE_GENERAL, AP_PAGE_AUDIO_DATA, AP_PAGE_AUDIO, AP_PAGE_VIDEO_DATA, AP_PAGE_COLOURS };

// The procedure of a page kind.
DLGPROC apPageProcedure(ApPage page);
// The object that the pages show (one sheet at a time), 0 when none, with
// the window that owns the sheet. When the owner holds that object, the
// pages show and store nothing once it no longer does: a sheet whose owner
// was closed while it ran is not asked.
void apSetSheetInfo(MmApiInfo* pInfo, HWND hwndOwner);
// Edit mode: the control panel's mode, without its high bit, is 2.
bool apIsEditMode(const MmApiInfo* pInfo);
