// The system's open-file dialog, through a seam that the test build lets a
// test replace.
#pragma once
#include <windows.h>

#include <commdlg.h>

typedef BOOL(WINAPI* OpenFileNameFn)(OPENFILENAMEA* pOpenFileName);

// GetOpenFileNameA, or what a test put in its place.
BOOL maGetOpenFileName(OPENFILENAMEA* pOpenFileName);

#ifdef __cplusplus
extern "C" {
#endif

// Test build: the function that maGetOpenFileName calls (null: the
// system's dialog again).
void mtSetOpenFileNameSeam(OpenFileNameFn pfn);

#ifdef __cplusplus
}
#endif
