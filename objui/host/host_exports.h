// The exports through which the host starts and ends its work with a server
// system and gets the objects it shows (their types are in qrvnmdw.h), and
// the routines of the dialogs that read criteria and search.
#pragma once
#include <windows.h>

#include "object_record.h"
#include "qrvn/qrvnmdw.h"

#ifdef __cplusplus
extern "C" {
#endif

u16 maDisplayObject(HWND hwndOwner, const char* pszObjectId, u16 usPresent, u32 ulConvId, u16 usOption,
                    HINSTANCE hModule);                                                                   // #1
u32 maGetContainerObjects(u32 ulConvId, const char* pszContainerId, u32* pulCount,
                          ObjectAttributeRecord** ppRecords);                                             // #11
void maGetContainerID(u32 ulConvId, char* pszRootId, ObjectAttributeRecord* pRoot);                       // #12
u16 maInitializeKdx(HINSTANCE hModule, HWND hwndOwner, const char* pszSystem, u32* pulConvId,
                    char* pszUserProfile, ObjectAttributeRecord* pRoot);                                  // #13
u32 maGetSearchContObjects(HWND hwnd, u32* pulCount, ObjectAttributeRecord* pSearchContainer,
                           ObjectAttributeRecord** ppRecords, u32 ulConvId, HINSTANCE hModule);           // #14
u32 maGetKeyObjects(u32 ulConvId, const char* pszKeyId, u32* pulCount, ObjectAttributeRecord** ppRecords);  // #15
void maEndApplication(u32 ulConvId);                                                                      // #16

// Reads the stored criteria of a search container into its record.
u32 maGetCriteria(HWND hwnd, ObjectRecord* pRecord);
// The search dialog's search: the objects that meet the criteria, through
// the conversation given; messages are owned by the dialog's parent.
u32 maGetCriteriaObjects(HWND hwndDialog, const SearchCriteriaRecord* pCriteria, u32* pulCount,
                         ObjectAttributeRecord** ppRecords, u32 ulConvId);
// Reads the object's record again into the library's record.
u32 maUpdateRecord(HWND hwnd, const char* pszObjectId, ObjectRecord* pRecord);

#ifdef __cplusplus
}
#endif
