// Internal hooks of the transport made reachable for the test build.
#include "async_ret_list.h"
#include "shared_section.h"
#include "transport.h"

extern "C" {
// Replaces the request processor's entry in this process (0: none).
void qtSetRequestProcessor(CrPwsRRPFn pfn) { g_process.pfnCrPwsRRP = pfn; }
AsyncRetStruct* qtRetAsyncRetFromRid(const char* pszRID) { return cbRetAsyncRetFromRid(pszRID); }
// Shortens the time an incomplete request of the server is kept.
void qtSetIncompleteRequestWaitMs(u32 ulMs) { cbSetIncompleteRequestWaitMs(ulMs); }
}
