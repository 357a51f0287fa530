// The single-object operations that the object dialogs and the drops share:
// create, copy, move, delete, take out of a key, each with the dialogs that
// the server's answers call for (a name that is taken, a deletion that
// other objects depend on).
#pragma once
#include <windows.h>

#include "object_record.h"
#include "qrvn/layout.h"
#include "qrvn/qrvnmdw.h"

constexpr const char* SHADOW_TYPE_CODE = "US      ";

#ifdef __cplusplus
extern "C" {
#endif

// With ulSwitch set the object is created on the conversation at the target
// place of the list. pulMessageShown is set to 1 whenever a message was shown.
u32 maCreateObject(u32 ulSwitch, HWND hwndOwner, const char* pszTypeCode, const char* pszName,
                   const char* pszParentId, u32 ulCaptionId, char* pszNewId, u32* pulMessageShown);
// Copies the texts and the data file of the source onto a new object of
// another system: 1, or 0 after the first failure was shown.
u32 maSetPropInNewObject(HWND hwndOwner, const char* pszNewId, const ObjectRecord* pSource, u32 ulUnused,
                         u32 ulTargetConvId);
// Create, copy and move replace an object that holds the name only once
// what replaces it is whole: nothing is lost when a step fails.
// Across systems a copy counts only when the object made on the target
// received the source's texts and data; otherwise that object is removed
// again (or named in a message when it cannot be) and the copy failed.
u32 maCopyObject(const ObjectRecord* pSource, HWND hwndOwner, const char* pszSourceId, const char* pszName,
                 const char* pszTargetId, u32 ulCaptionId, char* pszNewId, u32* pulMessageShown);
// Across systems the source is deleted only when the object made on the
// target is whole, as for a copy; otherwise the source stays.
u32 maMoveObject(const ObjectRecord* pSource, HWND hwndOwner, const char* pszSourceId, const char* pszName,
                 const char* pszTargetId, u32 ulCaptionId, u32* pulMessageShown);
u32 maDeleteObject(u32 ulUnused, HWND hwndOwner, const char* pszName, const char* pszObjectId);
u32 maDeleteKeyMember(HWND hwndOwner, const char* pszMemberId, const char* pszKeyId);
// The dialog on a name that is taken: 1 when the user confirmed.
u32 maCreateCxxxSDDuplicateName(DuplicateNameRecord* pRecord, HINSTANCE hModule, u32 ulConvId, HWND hwndOwner);

#ifdef __cplusplus
}
#endif

enum ShadowOutcome { SHADOW_MADE, SHADOW_NOT_MADE, SHADOW_TARGET_FAILED };
// A shadow of the object in the container, with its target (attribute 6)
// set to the object's id; with ulSwitch on the target's system. A shadow
// whose target cannot be set is deleted again after the failure was shown.
ShadowOutcome maMakeShadow(u32 ulSwitch, HWND hwndOwner, const ObjectRecord* pObject, const char* pszContainerId,
                           u32 ulCaptionId);
// Copies or moves a listed object into the container: a shadow's target
// by its id with no name proposed (on another system: made there from the
// target's own record, under its name), any other object by its own id
// with the name given. A shadow moved to another system goes from its own
// system once the object it stands for was copied there whole; the object
// it stands for stays.
u32 maCopyItem(const ObjectRecord* pObject, HWND hwndOwner, const char* pszName, const char* pszTargetId,
               u32 ulCaptionId);
u32 maMoveItem(const ObjectRecord* pObject, HWND hwndOwner, const char* pszName, const char* pszTargetId,
               u32 ulCaptionId);
// The object a shadow stands for, read whole (attribute 1905) from the
// system the shadow lives on, the source place of the conversation list;
// null after the failure was shown. The caller frees it (maFreeRecordTree).
ObjectRecord* maReadShadowTarget(HWND hwndOwner, const ObjectRecord* pShadow, u32 ulCaptionId);
// The type code of the record's row (empty for a type not in the table).
const char* maTypeCode(const ObjectRecord* pRecord);
