#define QRVN_MODULE "data_transfer"
#include "data_transfer.h"

#include <string.h>

#include "data_files.h"
#include "file_utilities.h"
#include "peer_services.h"
#include "qrvn/object_attributes.h"
#include "qrvn/objsvc_rc.h"
#include "qrvn/qrvnosw.h"
#include "qrvn/trace.h"

namespace objsvc {

namespace {

// Allowed targets of each source kind, as bits of the target kind.
constexpr u32 bit(u16 kind) { return 1u << kind; }
constexpr u32 kCopyTargets[6] = {0,
                                 bit(2) | bit(3) | bit(5),
                                 bit(2) | bit(3) | bit(5),
                                 bit(2) | bit(3) | bit(4) | bit(5),
                                 bit(3),
                                 bit(2) | bit(3)};
constexpr u32 kMoveTargets[6] = {0, bit(2) | bit(3), bit(2) | bit(3), bit(2) | bit(4), bit(3), bit(2) | bit(3)};

bool pairAllowed(TransferOp op, u16 source, u16 target) {
  if (target > 5) return false;
  return ((op == TransferOp::Copy ? kCopyTargets : kMoveTargets)[source] & bit(target)) != 0;
}

}  // namespace

u16 checkTransfer(const DataTransfer& t) {
  if (t.usSourceKind < DATA_LOC_OBJECT_FILE || t.usSourceKind > DATA_LOC_STAGE) {
    QRVN_ERRPT("ob", "EXC_BAD_SOURCE");
    return OS_RC_BAD_SOURCE;
  }
  if (!pairAllowed(t.op, t.usSourceKind, t.usTargetKind)) {
    QRVN_ERRPT("ob", "EXC_BAD_TARGET");
    return OS_RC_BAD_TARGET;
  }
  if (!t.pszSource) {
    QRVN_ERRPT("ob", "EXC_BAD_SOURCE");
    return OS_RC_BAD_SOURCE;
  }
  if (!t.pszTarget && (t.op == TransferOp::Move || t.usTargetKind != DATA_LOC_STAGE)) {
    QRVN_ERRPT("ob", "EXC_BAD_TARGET");
    return OS_RC_BAD_TARGET;
  }
  return 0;
}

bool isOptical(const DataTransfer& t) {
  return t.usSourceKind == DATA_LOC_OPTICAL || t.usTargetKind == DATA_LOC_OPTICAL;
}

u16 resolveSource(DataTransfer& t) {
  u16 rc = 0;
  switch (t.usSourceKind) {
    case DATA_LOC_OBJECT_FILE:
      rc = obObjIDToPath(t.ulConvId, t.pszSource, &t.ulHaveObject, &t.sourcePath, t.szFileObject);
      break;
    case DATA_LOC_PC_PATH:
      rc = obPCPathToPath(t.pszSource, &t.sourcePath);
      break;
    case DATA_LOC_REPOSITORY:
      // The caller's id is not written: the member goes to a copy of it.
      memcpy(t.szFileObject, t.pszSource, strnlen(t.pszSource, sizeof t.szFileObject - 1));
      rc = obRepoToPath(t.ulConvId, 1, nullptr, t.szFileObject, &t.sourcePath, nullptr);
      t.ulHaveObject = 1;
      break;
    case DATA_LOC_STAGE:
      rc = obSrcStageToPath(t.ulConvId, t.pszSource, &t.sourcePath);
      break;
  }
  if (rc == 0) return 0;
  QRVN_ERRPT("ob", "EXC_BAD_SOURCE2");
  return rc == OS_RC_BAD_PATH ? static_cast<u16>(OS_RC_BAD_SOURCE) : rc;
}

u16 resolveTarget(DataTransfer& t) {
  u16 rc = 0;
  switch (t.usTargetKind) {
    case DATA_LOC_PC_PATH:
      rc = obPCPathToPath(t.pszTarget, &t.targetPath);
      break;
    case DATA_LOC_REPOSITORY:
      rc = obRepoToPath(t.ulConvId, 0, t.sourcePath.get(), t.pszTarget, &t.targetPath, &t.repository);
      break;
    case DATA_LOC_STAGE:
      rc = obTgtStageToPath(t.ulConvId, t.pszSource, t.sourcePath.get(), t.ulHaveObject, t.pszTarget, t.usOverwrite,
                            &t.targetPath, &t.ulGivenNameUsed);
      break;
  }
  if (rc == 0) return 0;
  QRVN_ERRPT("ob", "EXC_BAD_TARGET2");
  return rc == OS_RC_BAD_PATH ? static_cast<u16>(OS_RC_BAD_TARGET) : rc;
}

u16 setPcFilePath(u32 ulConvId, const char* pszObjectId, const char* pszValue) {
  u16 rc = ooSetObjectAttribute(0, ulConvId, pszObjectId, ATTR_PC_FILE_PATH, 0, pszValue, nullptr);
  if (rc != 0) QRVN_ERRPT("ob", "EXC_SET_OBJATTR_FAILED");
  return rc;
}

u16 fillEmptyPcFilePath(u32 ulConvId, char* pszObjectId, const char* pszValue) {
  char current[260] = {};
  u32 ulBytes = 0, ulCount = 0;
  u16 rc = rtvObjectAttribute(0, ulConvId, pszObjectId, ATTR_PC_FILE_PATH, sizeof current, &ulBytes, &ulCount,
                              current);
  if (rc != 0) {
    QRVN_ERRPT("ob", "EXC_RTV_OBJATTR_FAILED");
    return rc;
  }
  current[sizeof current - 1] = '\0';
  if (current[0]) return 0;
  return setPcFilePath(ulConvId, pszObjectId, pszValue);
}

u16 placeFile(DataTransfer& t) {
  u16 usOverwrite = t.op == TransferOp::Copy ? t.usOverwrite : 0;
  if (const char* pszReplaced = t.repository.replaced.get()) {
    if (!usOverwrite) {
      u16 rc = obTargetFree(pszReplaced);
      if (rc != 0) return rc;
    }
    usOverwrite = 0;
  }
  if (t.op == TransferOp::Copy) return obCopyFile(t.sourcePath.get(), t.targetPath.get(), usOverwrite);
  return obMoveFile(t.sourcePath.get(), t.targetPath.get());
}

void dropUnrecordedCopy(DataTransfer& t) {
  // A move's file is the only copy of the data and stays; a copy that only
  // replaced the object's named file has no new file.
  if (t.op != TransferOp::Copy || !t.repository.ulNewFile) return;
  QRVN_FUNCTION("OB", "dropUnrecordedCopy");
  if (obDeleteFile(t.targetPath.get()) != 0) fn.text(10, "new file not removed");
}

namespace {

// Attribute 1900 of the target object set to the name and extension of the
// target path.
u16 nameRepositoryFile(const DataTransfer& t) {
  MallocText name;
  name.reset(nameAndExtension(t.targetPath.get()));
  if (!name.get()) {
    QRVN_ERRPT("ob", "EXC_PATH_TO_FILE_FAILED");
    return OS_RC_BAD_TARGET;
  }
  u16 rc = ooSetObjectAttribute(1, t.ulConvId, t.pszTarget, ATTR_REPOSITORY_FILE, 0, name.get(), nullptr);
  if (rc != 0) QRVN_ERRPT("ob", "EXC_SET_OBJATTR_FAILED");
  return rc;
}

}  // namespace

u16 recordRepositoryFile(DataTransfer& t) {
  QRVN_FUNCTION("OB", "recordRepositoryFile");
  if (!t.repository.ulNewFile) return fn.ret<u16>(0);
  u16 rc = nameRepositoryFile(t);
  if (rc != 0) {
    if (t.op == TransferOp::Copy) {
      dropUnrecordedCopy(t);
      return fn.ret(rc);
    }
    // The moved file is the only copy of the data: back where the source
    // names it, or else named where it lies, never left under no name.
    if (obMoveFile(t.targetPath.get(), t.sourcePath.get()) == 0) {
      t.ulMovedBack = 1;
      return fn.ret(rc);
    }
    fn.text(10, "moved file not moved back");
    if (nameRepositoryFile(t) != 0) {
      fn.text(11, "moved file named nowhere");
      fn.text(12, t.targetPath.get());
      return fn.ret(rc);
    }
    // Named on the second try: the file lies where the object names it, and
    // the move is done after all.
    rc = 0;
  }
  const char* pszReplaced = t.repository.replaced.get();
  if (pszReplaced && obDeleteFile(pszReplaced) != 0) {
    fn.text(13, "old repository file not removed");
    fn.text(14, pszReplaced);
  }
  return fn.ret(rc);
}

}  // namespace objsvc
