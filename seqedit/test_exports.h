// Exports of the test build only (QRVNAQW_test.def).
#pragma once
#include "ap_entries.h"

extern "C" {
void aqTestSetApEntries(const AqApEntries* pEntries);
// 0 looks the entry up again in QRVNAPIW.
void aqTestSetRtvObjectAttribute(QRVN_RTV_OBJECT_ATTRIBUTE pfn);
// The entry as a QRVNAPIW without it leaves it: empty, never looked up.
void aqTestUnbindRtvObjectAttribute(void);
// 0 puts QRVNAPW's module back.
void aqTestSetRecordDialogModule(HINSTANCE module);
UINT aqTestClipboardFormat(void);
// The entries of QRVNAPW as the library bound them.
void aqTestApEntries(AqApEntries* pEntries);
// While on (1), editor states are made on pages of their own and a released
// one is kept there with no access, so that a service touching a state
// after its editor ended faults at once. Off (0) gives the kept pages back.
// The answer: how many states were released since the watch began.
u32 aqTestGuardReleasedStates(u32 ulOn);
// While set, every operator new of the library fails (allocation.cpp).
void aqTestRefuseAllocations(BOOL fRefuse);
// Writes of the member file stop at that many bytes from its start, as on
// a full drive (file_save.cpp); 0xFFFFFFFF lets them run to their end.
void aqTestLimitMemberFileWrites(u32 ulBytes);
}
