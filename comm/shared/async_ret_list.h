// The list of asynchronous requests waiting for their answers.
#pragma once
#include <windows.h>
#include "qrvn/qrvncsw.h"

u16 cbInitAsyncRetStruct(AsyncRetStruct** ppAsync);
void cbAddAsyncRetStruct(AsyncRetStruct* pAsync);
AsyncRetStruct* cbRetAsyncRetFromRid(const char* pszRID);
AsyncRetStruct* cbRetAsyncRetFromHwnd(HWND hwnd);
AsyncRetStruct* cbRetNextAsyncRetFromHwnd(HWND hwnd, AsyncRetStruct* pAsync);
void cbResetAsyncRetList(void);
