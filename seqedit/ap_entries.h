// The entry points that this library calls at run time: six of QRVNAPW
// (the windows that the editor opens) and the attribute read of QRVNAPIW.
// They are bound by the library entry from the modules already loaded; when
// a module was not loaded then, the first call that needs an entry looks
// again. An entry that cannot be found stays empty and is not called.
#pragma once
#include <windows.h>

#include <qrvn/mm_records.h>
#include <qrvn/seq_records.h>

#include "qrvnapiw.h"

extern "C" {
typedef HWND(__cdecl* AP_CREATE_WINDOW)(MmApiInfo* pMmApiInfo, HWND hwndParent);
typedef void(__cdecl* AP_CREATE_MEMBER_INFO)(MmApiInfo* pMmApiInfo, HWND hwndParent);
typedef HWND(__cdecl* AP_CREATE_PRES_SPACE_OBJECTS)(PresSpaceObject* pObject, HWND hwndSpace);
typedef int(__cdecl* AP_SHOW_WINDOW)(HWND hwnd, BOOL fActivate);
}

struct AqApEntries {
  AP_CREATE_MEMBER_INFO apCreateMemberInfo;
  AP_SHOW_WINDOW apShowSequencePalette;
  AP_CREATE_WINDOW apCreateSequencePalette;
  AP_CREATE_WINDOW apCreatePresentationSpace;
  AP_SHOW_WINDOW apShowPresSpaceObjects;
  AP_CREATE_PRES_SPACE_OBJECTS apCreatePresSpaceObjects;
};

// Binds whatever the loaded modules give (the library entry).
void aqBindEntries();
// The entries of QRVNAPW, bound again first when QRVNAPW was not found.
const AqApEntries& aqApEntries();
// The entries of QRVNAPW as they are bound now, without looking again.
const AqApEntries& aqApEntriesAsBound();
// qrvnRtvObjectAttribute of QRVNAPIW, or 0.
QRVN_RTV_OBJECT_ATTRIBUTE aqRtvObjectAttributeEntry();
// The module whose template 100 is the record edit dialog (QRVNAPW).
HINSTANCE aqRecordDialogModule();

// The test build replaces them (test_exports.cpp).
void aqSetApEntries(const AqApEntries& entries);
void aqSetRtvObjectAttributeEntry(QRVN_RTV_OBJECT_ATTRIBUTE pfn);
// As if QRVNAPIW lacked the entry: empty, and not looked up again.
void aqUnbindRtvObjectAttributeEntry();
void aqSetRecordDialogModule(HINSTANCE module);
