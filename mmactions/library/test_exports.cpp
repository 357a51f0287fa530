// Exports of the test build only (QRVNACW_test.def): tests set the entry
// points of QRVNAPW and the MCI command-string call.
#include "ap_entries.h"
#include "mci_command.h"
#include "remote_block.h"

extern "C" {

void acTestSetApEntries(AP_SHOW_SELECT_RECORD_MODE pfnShow, AP_CREATE_SELECT_RECORD_MODE pfnCreate,
                        AP_CREATE_GRANULARITY pfnGranularity, AP_CREATE_SCALE_IMAGE pfnScale) {
  g_acApEntries = {pfnShow, pfnCreate, pfnGranularity, pfnScale};
}

// The entry points as they are bound now.
void acTestGetApEntries(AcApEntries* pEntries) { *pEntries = g_acApEntries; }

// Replaces the MCI command-string call; 0 puts the system's back.
void acTestSetMciSendString(AC_MCI_SEND_STRING pfn) {
  g_acMciSendString = pfn ? pfn : mciSendStringA;
}

// Whether a remote-control block of n bytes at p would be used.
int acTestBlockIsWritable(const void* p, size_t n) { return acBlockIsWritable(p, n) ? 1 : 0; }
}
