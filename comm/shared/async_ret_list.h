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
// Frees the answer that the block holds, by the way it was allocated: the
// receive loop's buffer with free, the global block of a failed post with
// GlobalFree; the block then holds nothing and has no failed post.
void cbReleaseAsyncAnswer(AsyncRetStruct* pAsync);
