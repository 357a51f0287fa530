// Functions of the test build that no header of the library declares.
#pragma once
#include <windows.h>

#include <commdlg.h>

#include "qrvn/layout.h"

extern "C" {
void mtSetLibraryState(HINSTANCE hModule, u32 ulConvId, const char* pszTitleSuffix, u32 ulTitleFormFlag);
BOOL mtGetOpenFileName(OPENFILENAMEA* pOpenFileName);
// The notebook's released blocks kept with a pattern (1) or freed (0; the
// answer: how many were written after their release); how many are kept,
// and how often a page found one as its block.
u32 mtWatchReleasedBlocks(u32 ulOn);
u32 mtReleasedBlockCount(void);
u32 mtReleasedBlockUses(void);
}
