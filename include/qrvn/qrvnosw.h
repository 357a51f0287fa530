// Exports of the object-services library QRVNOSW.DLL. Every requesting
// export takes the request variant first (the system's libraries pass 1)
// and the conversation id second, and returns an ObjectServiceReturnCode.
#pragma once
#include "qrvn/layout.h"
#include "qrvn/objsvc_rc.h"
#include "qrvn/object_attributes.h"
#include "qrvn/object_authority.h"
#include "qrvn/object_devices.h"
#include "qrvn/object_query.h"
#include "qrvn/thumbnail_bitmap.h"

#ifdef __cplusplus
extern "C" {
#endif

// Server date and time: at most 16 characters and a zero byte.
u16 ooRtvSysDateTime(u32 ulConvId, char* pszDateTime);

// Attributes
u16 ooRtvObjectAttribute(u16 usVariant, u32 ulConvId, const char* pszObjectId, u16 usAttrId, u32 ulBufLen,
                         u32* pulBytes, u32* pulCount, void* pBuffer);
u16 ooSetObjectAttribute(u16 usVariant, u32 ulConvId, const char* pszObjectId, u16 usAttrId, u16 usAction,
                         const char* pszValue, const char* pszValue2);

// Queries
u16 ooQryObjectsByAttribute(u16 usVariant, u32 ulConvId, u16 usAttrId, const char* pszValue, u16 usPartial,
                            u16 usFormat, u32 ulBufLen, u32* pulBytesAvail, u32* pulCount, void* pBuffer);
u16 ooQryObjects(u16 usVariant, u32 ulConvId, u16 usInFormat, u32 ulQueryLen, const ObjectQuery* pQuery,
                 u16 usFormat, u32 ulBufLen, u32* pulBytesAvail, u32* pulCount, void* pBuffer);

// Devices (variant 0 or 1) and connectors (any other variant)
u16 ooQryDevices(u16 usVariant, u32 ulConvId, const char* pszDevice, u16 usFormat, u32 ulBufLen,
                 u32* pulBytesAvail, u32* pulCount, void* pBuffer);

// Deletion, owner, authority
u16 ooDeleteObject(u16 usVariant, u32 ulConvId, const char* pszObjectId, u16 usForce, u32* pulDependants);
u16 ooRtvObjectOwner(u16 usVariant, u32 ulConvId, const char* pszObjectId, char* pszOwner);
u16 ooSetObjectOwner(u16 usVariant, u32 ulConvId, const char* pszObjectId, const char* pszNewOwner,
                     u16 usKeepAuthority);
u16 ooRtvUserAuthorityToObject(u16 usVariant, u32 ulConvId, const char* pszObjectId, const char* pszUser,
                               u16* pusAuthority, u32* pulAuthorityBits);
u16 ooSetObjectAuthority(u16 usVariant, u32 ulConvId, const char* pszObjectId, const char* pszUser,
                         u16 usAction, u16 usAuthority, const char* pszAuthList, u32 ulOptions);
u16 ooRtvObjectAuthority(u16 usVariant, u32 ulConvId, const char* pszObjectId, u16 usFormat, u32 ulBufLen,
                         ObjectAuthorityList* pList);

// Create, copy, move (new and existing ids: 21-byte buffers)
u16 ooCreateObject(u16 usVariant, u32 ulConvId, const char* pszType, const char* pszName,
                   const char* pszParentId, char* pszNewId, char* pszExistingId);
u16 ooCopyObject(u16 usVariant, u32 ulConvId, const char* pszObjectId, const char* pszTargetId,
                 const char* pszNewName, u16 usCopyData, char* pszNewId, char* pszExistingId);
u16 ooMoveObject(u16 usVariant, u32 ulConvId, const char* pszObjectId, const char* pszTargetId,
                 const char* pszNewName, char* pszExistingId);

// Thumbnails (action 0 store, 3 remove; variant 0 of the fetch: by object id, other: by folder path)
u16 ooSetObjectThumbnail(u16 usVariant, u32 ulConvId, const char* pszObjectId, u16 usAction, u32 ulBitmapLen,
                         const void* pBitmap);
u16 ooRtvObjectThumbnail(u16 usVariant, u32 ulConvId, const char* pszIdOrPath, u32 ulBufLen, u32* pulBytesNeeded,
                         void* pBuffer);
u16 ogRtvThumbnail(u32 ulConvId, char* pszPCPath, u32 ulUnused, u32 ulBufLen, u32* pulBytesNeeded,
                   void* pBuffer);

#ifdef __cplusplus
}
#endif
