// Where the transport's data-queue calls go in this process.
#include "dq_service.h"

const DataQueueCalls* g_pDataQueueCalls = nullptr;

extern "C" void qtSetDataQueueCalls(const DataQueueCalls* pCalls) { g_pDataQueueCalls = pCalls; }
