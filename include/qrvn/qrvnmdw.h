// The object-management user interface QRVNMDW.DLL as a host sees it: the
// records a host passes in and gets back, and the types of the twenty
// exports, which a host reaches by ordinal only (GetProcAddress with
// MAKEINTRESOURCEA(n)). Every export that shows a window takes the host's
// resource module, which holds all templates and texts.
#pragma once
#include <windows.h>

#include "qrvn/layout.h"
#include "qrvn/object_attributes.h"

#pragma pack(push, 1)

// Exports #2 to #8 and #10: the containers and the objects a dialog works
// on. Word 0: candidate target containers followed by one more record, the
// container the selection comes from (#5: that container only; #3: the
// container that receives the new object; #10: the object searched from);
// word 2: the selected objects (#10: receives the malloc'd array found).
// Records the dialog did not act on come back zero-filled.
struct ActionDialogRequest {
  ObjectAttributeRecord* pContainers;
  u32 ulContainerCount;  // candidates, without the container of the selection
  ObjectAttributeRecord* pObjects;
  u32 ulObjectCount;
};
QRVN_LAYOUT_P(ActionDialogRequest, 16, 2);
QRVN_AT_P(ActionDialogRequest, ulContainerCount, 4, 1);
QRVN_AT_P(ActionDialogRequest, pObjects, 8, 1);
QRVN_AT_P(ActionDialogRequest, ulObjectCount, 12, 2);

// Exports #19 and #20: pContainers points to the source container's record,
// immediately followed by the drop target's.
struct DropDescriptor {
  ObjectAttributeRecord* pContainers;
  u32 ulUnused;
  ObjectAttributeRecord* pObjects;
  u32 ulObjectCount;
};
QRVN_LAYOUT_P(DropDescriptor, 16, 2);
QRVN_AT_P(DropDescriptor, ulUnused, 4, 1);
QRVN_AT_P(DropDescriptor, pObjects, 8, 1);
QRVN_AT_P(DropDescriptor, ulObjectCount, 12, 2);

// Export #9: the object's record, whose text (attribute 11) is replaced by
// the edited one when the user applied; ulKind receives the notebook kind.
struct NotebookRequest {
  u32 ulUnused;
  u32 ulKind;
  ObjectAttributeRecord* pObject;
};
QRVN_LAYOUT_P(NotebookRequest, 12, 1);
QRVN_AT_P(NotebookRequest, ulKind, 4, 0);
QRVN_AT_P(NotebookRequest, pObject, 8, 0);

// One of the twelve rows a sort or columns request offers.
struct SortColumnsRow {
  u32 ulValue;
  const char* pszLabel;
  u32 aulReserved[2];
};
QRVN_LAYOUT_P(SortColumnsRow, 16, 1);
QRVN_AT_P(SortColumnsRow, pszLabel, 4, 0);
QRVN_AT_P(SortColumnsRow, aulReserved, 8, 1);

constexpr u32 SORT_COLUMNS_ROWS = 12;

// Exports #17 and #18: the view's name, the chosen row indexes in order
// and their count, and the table of the twelve rows.
struct SortColumnsRequest {
  const char* pszTitle;
  u32 aulChosen[SORT_COLUMNS_ROWS];
  u32 ulCount;
  SortColumnsRow* pRows;
};
QRVN_LAYOUT_P(SortColumnsRequest, 60, 2);
QRVN_AT_P(SortColumnsRequest, aulChosen, 4, 1);
QRVN_AT_P(SortColumnsRequest, ulCount, 52, 1);
QRVN_AT_P(SortColumnsRequest, pRows, 56, 1);

// The duplicate-name dialog's record: whether the object that holds the name
// may be replaced, the name in and out (at most 50 characters) and the
// user's choice: 0 retry with the edited name, 1 replace.
struct DuplicateNameRecord {
  u32 ulReplaceAllowed;
  char szName[51];
  u16 usAction;
};
QRVN_LAYOUT(DuplicateNameRecord, 57);
QRVN_AT(DuplicateNameRecord, szName, 4);
QRVN_AT(DuplicateNameRecord, usAction, 55);

// What export #1 hands the presentation service of the application
// interface (present or capture one object), zero-filled but for these.
struct DisplayObjectRequest {
  u16 usLength;  // sizeof(DisplayObjectRequest)
  u32 ulConvId;
  char szObjectId[21];
  u16 usOption;
  u16 usReserved;
  char achReserved[43];
  u32 ulReserved;
  HWND hwndOwner;
  u16 usKind;      // DISPLAY_REQUEST_KIND
  u16 usCaptureReserved;
  char achTail[4];
};
QRVN_LAYOUT_P(DisplayObjectRequest, 90, 1);
QRVN_AT_P(DisplayObjectRequest, ulConvId, 2, 0);
QRVN_AT_P(DisplayObjectRequest, szObjectId, 6, 0);
QRVN_AT_P(DisplayObjectRequest, usOption, 27, 0);
QRVN_AT_P(DisplayObjectRequest, usReserved, 29, 0);
QRVN_AT_P(DisplayObjectRequest, ulReserved, 74, 0);
QRVN_AT_P(DisplayObjectRequest, hwndOwner, 78, 0);
QRVN_AT_P(DisplayObjectRequest, usKind, 82, 1);
QRVN_AT_P(DisplayObjectRequest, usCaptureReserved, 84, 1);
constexpr u16 DISPLAY_REQUEST_KIND = 1227;

struct DisplayObjectReply {
  u16 usLength;  // 21
  char achReserved[19];
};
QRVN_LAYOUT(DisplayObjectReply, 21);

#pragma pack(pop)

// Exports by ordinal.
typedef u16 (*MaDisplayObjectFn)(HWND hwndOwner, const char* pszObjectId, u16 usPresent, u32 ulConvId,
                                 u16 usOption, HINSTANCE hModule);                                   // #1
typedef u32 (*MaActionDialogListFn)(ActionDialogRequest* pRequest, HINSTANCE hModule, const u32* pulConvIds,
                                    HWND hwndOwner, const char* pszTitleSuffix);                     // #2, #6, #8
typedef u32 (*MaActionDialogFn)(ActionDialogRequest* pRequest, HINSTANCE hModule, u32 ulConvId, HWND hwndOwner,
                                const char* pszTitleSuffix);                                         // #3, #4, #5, #7, #10
typedef u32 (*MaNotebookFn)(NotebookRequest* pRequest, HINSTANCE hModule, u32 ulConvId, HWND hwndParent,
                            u32 ulObjectTypeNumber, const char* pszTitleSuffix);                     // #9
typedef u32 (*MaGetContainerObjectsFn)(u32 ulConvId, const char* pszContainerId, u32* pulCount,
                                       ObjectAttributeRecord** ppRecords);                           // #11
typedef void (*MaGetContainerIDFn)(u32 ulConvId, char* pszRootId, ObjectAttributeRecord* pRoot);     // #12
typedef u16 (*MaInitializeKdxFn)(HINSTANCE hModule, HWND hwndOwner, const char* pszSystem, u32* pulConvId,
                                 char* pszUserProfile, ObjectAttributeRecord* pRoot);                 // #13
typedef u32 (*MaGetSearchContObjectsFn)(HWND hwnd, u32* pulCount, ObjectAttributeRecord* pSearchContainer,
                                        ObjectAttributeRecord** ppRecords, u32 ulConvId,
                                        HINSTANCE hModule);                                          // #14
typedef u32 (*MaGetKeyObjectsFn)(u32 ulConvId, const char* pszKeyId, u32* pulCount,
                                 ObjectAttributeRecord** ppRecords);                                 // #15
typedef void (*MaEndApplicationFn)(u32 ulConvId);                                                    // #16
typedef u32 (*MaSortColumnsFn)(SortColumnsRequest* pRequest, HINSTANCE hModule, u32 ulUnused, HWND hwndOwner,
                               const char* pszTitleSuffix);                                          // #17, #18
typedef u32 (*MaDroppedObjectsFn)(DropDescriptor* pDrop, HINSTANCE hModule, const u32* pulConvIds,
                                  HWND hwndOwner, const char* pszTitleSuffix);                       // #19, #20

// Ordinals of the exports.
enum QrvnmdwOrdinal {
  MDW_DISPLAY_OBJECT = 1,
  MDW_COPY = 2,
  MDW_REGISTER_INFO = 3,
  MDW_MAINTENANCE = 4,
  MDW_DELETE = 5,
  MDW_MOVE = 6,
  MDW_CREATE_SHADOW = 7,
  MDW_CREATE_ANOTHER = 8,
  MDW_NOTEBOOK = 9,
  MDW_SEARCH = 10,
  MDW_GET_CONTAINER_OBJECTS = 11,
  MDW_GET_CONTAINER_ID = 12,
  MDW_INITIALIZE = 13,
  MDW_GET_SEARCH_CONT_OBJECTS = 14,
  MDW_GET_KEY_OBJECTS = 15,
  MDW_END_APPLICATION = 16,
  MDW_COLUMNS = 17,
  MDW_SORT = 18,
  MDW_COPY_DROPPED = 19,
  MDW_MOVE_DROPPED = 20,
};

// The program id under which the host registers its termination window.
#define QRVNMDW_PROGRAM_ID "qrvnmd"
