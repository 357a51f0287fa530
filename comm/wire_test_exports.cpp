// Internal hooks of the transport made reachable for the test build.
#include "shared_section.h"

extern "C" {
// Replaces the request processor's entry in this process (0: none).
void qtSetRequestProcessor(CrPwsRRPFn pfn) { g_process.pfnCrPwsRRP = pfn; }
}

#include "async_ret_list.h"
extern "C" AsyncRetStruct* qtRetAsyncRetFromRid(const char* pszRID) { return cbRetAsyncRetFromRid(pszRID); }
