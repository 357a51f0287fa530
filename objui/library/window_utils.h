// Small routines on windows and controls that the dialogs and pages share.
#pragma once
#include <windows.h>

#include "object_record.h"
#include "qrvn/layout.h"
#include "settings_view_block.h"

#ifdef __cplusplus
extern "C" {
#endif

void bdSetTabstop(HWND hwnd, u32 ulFlag);
void maCenterWindow(SettingsViewBlock* pBlock);
// The place of the checked radio button in the group of the control, or -1
// when none is checked or the control is no radio button.
i32 maBMQueryCheckIndex(HWND hwndDialog, int iControlId);
u32 maSetContainerColumns(HWND hwndListView, u32 ulColumnMask);
u32 maInsertContainerItem(ObjectRecord* pRecord, HWND hwndListView);
u32 maInsertContainerItems(const ObjectAttributeRecord* pRecords, u32 ulCount, HWND hwndListView);

#ifdef __cplusplus
}
#endif
