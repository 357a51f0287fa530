// The library's record of one server object, made from the host's
// ObjectAttributeRecord and turned back into one; the lists of records that
// the object dialogs build.
#pragma once
#include <windows.h>

#include "qrvn/layout.h"
#include "qrvn/object_attributes.h"
#include "qrvn/object_query.h"

struct CtrDate {
  u8 ucDay;
  u8 ucMonth;
  u16 usYear;
};

struct CtrTime {
  u8 ucHours;
  u8 ucMinutes;
  u8 ucSeconds;
  u8 ucReserved;
};

enum ObjectRecordFlag : u16 {
  OR_HAS_TARGET = 2,       // the target id does not begin with a blank
  OR_IS_SHADOW = 4,        // the shadow flag text is "1"
  OR_OWNS_BITMAP = 16,     // hBitmap is the record's own
  OR_TEMPORARY_SEARCH = 32,  // a temporary search container: no stored criteria
};

struct ObjectRecord {
  char* pszName;  // the name that messages about the object show
  HBITMAP hBitmap;
  CtrDate createdDate;
  CtrTime createdTime;  // seconds always 0
  CtrDate changedDate;
  CtrTime changedTime;
  char* pszDescription;  // attribute 11
  char* pszTypeName;     // the type row's name text, null until loaded
  char* pszRepositoryPath;
  char* pszPathText;  // attribute 8
  char* pszPCFilePath;
  char* pszText;  // attribute 9
  char* pszObjectId;
  char* pszShadowTargetId;
  char* pszWorkingId;  // the target id when OR_HAS_TARGET, else the object id
  char* pszNewRepositoryPath;
  u32 ulMask;
  u32 ulShadowTargetMask;
  u16 usObjectTypeIndex;
  SearchCriteriaRecord* pCriteria;  // owned; null until read
  u16 usFlags;
  char szObjectId[21];
  char szCreated[13];
  char szChanged[17];
  char szName[51];
  char szDescription[51];
  char szRepositoryPath[80];
  char szPathText[299];
  char szPCFilePath[260];
  char szText[55];
  char szShadowTargetId[21];
  char szNewRepositoryPath[80];
  ObjectRecord* pNext;
  ObjectRecord* pPrev;  // the previous sibling, or for a first child its parent
  ObjectRecord* pFirstChild;
};

// An object dialog's records: the container the selection comes from and
// one record per selected object.
struct ActionItemList {
  u32 ulCount;
  ObjectRecord* pParent;
  ObjectRecord* apItems[1];  // ulCount of them
};

#ifdef __cplusplus
extern "C" {
#endif

void maSetObjectAttributes(const ObjectAttributeRecord* pSource, ObjectRecord* pRecord);
void maFillGeneralFromObject(const ObjectRecord* pRecord, ObjectAttributeRecord* pTarget);
u32 maFreeRecordTree(ObjectRecord* pRecord, u32 ulUnlink);
u32 maDeleteAndFreeRecord(HWND hwnd, ObjectRecord* pRecord);
ActionItemList* maGetActionItems(const ObjectAttributeRecord* pRecords, u32 ulCount);
u32 maGetParent(ActionItemList* pList, const ObjectAttributeRecord* pRecord);
void mgStrDateTime2CtrDateTime(const char* pszDateTime, u32 ulSeconds, CtrDate* pDate, CtrTime* pTime);

#ifdef __cplusplus
}
#endif

// A zeroed record filled from the host's record, or null without memory.
ObjectRecord* maNewObjectRecord(const ObjectAttributeRecord* pSource);
// Frees the list, its parent and every item.
void maFreeActionItems(ActionItemList* pList);
