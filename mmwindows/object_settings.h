// The object-settings property sheets of the control panel's Settings
// menu: "Object Settings for Audio" (Object) and "Object Settings for
// Video" (Device). Each runs modally and answers 0 when it is closed.
#pragma once
#include <windows.h>

#include <qrvn/mm_records.h>

extern "C" {
int apCreatePropsheetAudio(MmApiInfo* pInfo, u32 ulNotRead);
int apCreatePropsheetVideo(MmApiInfo* pInfo, u32 ulNotRead);
}
