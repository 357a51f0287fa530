// Internal functions of the conversation, the obtain and the communication
// thread, and the table of their outside calls, made reachable for the test
// build (exported only by the test variant's export table).
#include "comm_links.h"
#include "comm_thread.h"
#include "obtain_processor.h"
#include "start_program.h"

extern "C" {

void qtSetCommLinks(const CommLinks* pLinks) { setCommLinks(pLinks); }
void qtDefaultCommLinks(CommLinks* pOut) { *pOut = defaultCommLinks(); }
u16 qtObtainJRVRRP(JRVSysStruct* pSys) { return ccObtainJRVRRP(pSys); }
u16 qtSendStartJRVRRP(JRVSysStruct* pSys) { return ccSendStartJRVRRP(pSys); }
u16 qtInitJRVSendData(JRVSysStruct* pSys, StartProgramRecord* pRecord, u8 bAction) {
  return ccInitJRVSendData(pSys, pRecord, bAction);
}
u16 qtHandleCommState(JRVSysStruct* pSys) { return ccHandleCommState(pSys); }

}  // extern "C"

// The manager's obtain worker, run on the caller's thread.
extern "C" u32 qtObtainJRVRRPThread(void* pOutstanding) { return ccObtainJRVRRPThread(pOutstanding); }
