// The sequence presentation's procedure, which the library does not export.
#pragma once
#include <windows.h>

LRESULT CALLBACK apSequencePresentationProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
