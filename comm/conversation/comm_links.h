// The calls that the conversation, the obtaining of request processors and
// the communication thread make into the client suite, the settings
// service, the double-byte test and the transport of this library. They go
// through one table so that a test can put fakes in their place; the table
// starts with the real functions.
#pragma once
#include "qrvn/qrvncsw.h"

struct CommLinks {
  // Conversation with the start program (client suite); a non-zero error
  // handle receives the text of a failure.
  u32 (*convSetApplConfig)(const void* pConfig);
  u32 (*convAllocate)(const char* pszSysName, const void* pConfig, u32* phConversation, u32 hError);
  u32 (*convSend)(u32 hConversation, const void* pData, u32 ulLength, u32 hError);
  u32 (*convReceive)(u32 hConversation, void* pBuffer, u32* pulLength, u32 hError);  // in: room; out: bytes
  u32 (*convDeallocate)(u32 hConversation);

  // The client suite's list of configured systems.
  u32 (*nextSysName)(u32 hList, char* pszName, u32 ulSize, u32* pulNeeded);

  // Settings service: a key of a section of the whole PC (0 and a malloc'ed
  // value, 0xF03 when not set).
  u16 (*readSetting)(const char* pszSection, const char* pszKey, char** ppszValue);

  // Data queues of the client suite.
  u32 (*dqCreateAttr)(void);
  u32 (*dqDeleteAttr)(u32 hAttr);
  u32 (*dqSetMaxRecLen)(u32 hAttr, u32 ulValue);
  u32 (*dqSetOrder)(u32 hAttr, u32 ulValue);
  u32 (*dqSetKeySize)(u32 hAttr, u32 ulValue);
  u32 (*dqSetAuthority)(u32 hAttr, u32 ulValue);
  u32 (*dqSetForceToStorage)(u32 hAttr, u32 ulValue);
  u32 (*dqSetSenderID)(u32 hAttr, u32 ulValue);
  u32 (*dqCreate)(const char* pszName, const char* pszLib, const char* pszSystem, u32 hAttr, u32 hError);
  u32 (*dqOpen)(const char* pszName, const char* pszLib, const char* pszSystem, u32* phQueue, u32 hError);
  u32 (*dqClose)(u32 hQueue);
  u32 (*dqDelete)(const char* pszName, const char* pszLib, const char* pszSystem, u32 hError);

  // Character conversion (target, source, in: room / out: length, source length).
  u16 (*ascToEbc)(char* pTarget, const char* pSource, u32* pulTargetSize, u32 ulSourceLen);
  u16 (*ebcToAsc)(char* pTarget, const char* pSource, u32* pulTargetSize, u32 ulSourceLen);
  u16 (*dbSpaceValues)(u8* pbFirst, u8* pbSecond);  // both 0 on a single-byte PC

  // Transport of the system's queue. The key is in the server's characters;
  // a wait of 0 does not wait.
  u16 (*readDataQueue)(JRVSysStruct* pSys, u8* pBuffer, u32 ulBufferLen, const char* pchKey13, u16 usSearchOrder,
                       u32 ulWaitSecs);
  u16 (*writeDataQueue)(JRVSysStruct* pSys, const char* pchKey13, const u8* pData, u32 ulDataLen);
  u16 (*procDataQueue)(JRVSysStruct* pSys);                // one pass of the receive loop
  u16 (*deleteDataQueue)(JRVSysStruct* pSys);
  u16 (*waitOutstandingRequests)(JRVSysStruct* pSys);
  u16 (*checkWithinCPMgr)(u32* pulInManager);

  // Hand-off of an obtain step to the manager's dispatch thread, and the
  // worker's side of it (see obtain_processor.cpp for the steps).
  u16 (*handOffObtain)(JRVSysStruct* pSys, u8 bStep);
  u16 (*takeHandedObtain)(void* pOutstanding, JRVSysStruct** ppSys, u8* pbStep);
  void (*reportHandedObtain)(void* pOutstanding, u16 usRC);
};

const CommLinks& commLinks();
// Puts a table in place of the current one; a null pointer restores the
// real functions.
void setCommLinks(const CommLinks* pLinks);
CommLinks defaultCommLinks();
