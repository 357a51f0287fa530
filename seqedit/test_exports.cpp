// Tests set the entry points of QRVNAPW and QRVNAPIW and the module of the
// record dialog, and read the registered clipboard format.
#include "test_exports.h"

#include "library_state.h"

extern "C" {
void aqTestSetApEntries(const AqApEntries* pEntries) { aqSetApEntries(*pEntries); }
void aqTestSetRtvObjectAttribute(QRVN_RTV_OBJECT_ATTRIBUTE pfn) { aqSetRtvObjectAttributeEntry(pfn); }
void aqTestUnbindRtvObjectAttribute(void) { aqUnbindRtvObjectAttributeEntry(); }
void aqTestSetRecordDialogModule(HINSTANCE module) { aqSetRecordDialogModule(module); }
UINT aqTestClipboardFormat(void) { return g_aqClipboardFormat; }
void aqTestApEntries(AqApEntries* pEntries) { *pEntries = aqApEntriesAsBound(); }
}
