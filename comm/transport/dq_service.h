// The data-queue services of the client suite as the transport calls them.
// ZVKDQ(Name) names zvkDQ_Name, or the same call of a stand-in queue that a
// test put in place for this process (test build only).
#pragma once
#include "zvkdq.h"

extern "C" {

struct DataQueueCalls {
  uint32_t (*Open)(const char*, const char*, const char*, uint32_t*, uint32_t);
  uint32_t (*Close)(uint32_t);
  uint32_t (*Delete)(const char*, const char*, const char*, uint32_t);
  uint32_t (*CreateData)(void);
  uint32_t (*DeleteData)(uint32_t);
  uint32_t (*SetDataAddr)(uint32_t, void*, uint32_t);
  uint32_t (*SetConvert)(uint32_t, uint32_t);
  uint32_t (*SetKey)(uint32_t, const void*, uint32_t);
  uint32_t (*SetSearchOrder)(uint32_t, uint16_t);
  uint32_t (*Write)(uint32_t, uint32_t, uint32_t, uint32_t);
  uint32_t (*AsyncRead)(uint32_t, uint32_t, int32_t, uint32_t*, uint32_t);
  uint32_t (*CheckData)(uint32_t, uint32_t);
  uint32_t (*GetRetKey)(uint32_t, void*);
  uint32_t (*GetDataLen)(uint32_t, uint32_t*);
};

// Test build: replaces the client suite's queues in this process (0: back
// to the real ones).
void qtSetDataQueueCalls(const DataQueueCalls* pCalls);

}  // extern "C"

extern const DataQueueCalls* g_pDataQueueCalls;

#define ZVKDQ(name) (g_pDataQueueCalls ? g_pDataQueueCalls->name : zvkDQ_##name)
