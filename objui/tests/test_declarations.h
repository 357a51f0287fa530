// Functions of the test build that no header of the library declares.
#pragma once
#include <windows.h>

#include <commdlg.h>

#include "qrvn/layout.h"

extern "C" {
void mtSetLibraryState(HINSTANCE hModule, u32 ulConvId, const char* pszTitleSuffix, u32 ulTitleFormFlag);
BOOL mtGetOpenFileName(OPENFILENAMEA* pOpenFileName);
}
