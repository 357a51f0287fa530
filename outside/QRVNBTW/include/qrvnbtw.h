// QRVNBTW: trace, error points, thread launcher, last system error text.
// Every call is written as one line to the log file named by the
// environment variable QRVN_TRACE_LOG; without it there is no trace:
//   <pid> <tid> <comp> ENTRY <function>
//   <pid> <tid> <comp> EXIT <function> rc=<n>
//   <pid> <tid> <comp> TRACE <point> <text>[ =<value>]
//   <pid> <tid> <comp> ERRPT <unit> <line> <tag> <module>
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef unsigned long(__stdcall* BT_THREAD_FN)(void* pvArg);

void btTraceEntry(const char* pszComp, const char* pszFunction);
void btTraceExit(const char* pszComp, const char* pszFunction, uint32_t ulRC);
void btTraceText(const char* pszComp, int32_t lPoint, const char* pszText);
void btTraceValue(const char* pszComp, int32_t lPoint, const char* pszText, uint32_t ulValue);
void btTraceHex(const char* pszComp, int32_t lPoint, const char* pszText, const void* pvData, uint32_t ulLen);
// Decides whether a failed test is handled; non-zero: take the failure path.
// It answers 1, or 0 for the tags that the environment variable
// QRVN_ERRPT_PASS lists (separated by commas or blanks).
uint16_t btErrorPoint(const char* pszUnit, uint32_t ulLine, const char* pszTag, const char* pszModule);
// Starts fn(arg) on a new thread with the given stack size; returns the
// thread id, 0 when the thread could not be made.
uint32_t btStartThread(BT_THREAD_FN pfn, uint32_t ulStackSize, void* pvArg);
// Text of the calling thread's last system error, terminated within ulLen.
void btLastErrorText(char* pszBuffer, uint32_t ulLen);

#ifdef __cplusplus
}
#endif
