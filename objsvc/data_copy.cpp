// Copy of an object's data file to a PC path, the repository or the stage
// directory, or through the server to or from optical storage.
#define QRVN_MODULE "data_copy"
#include "data_transfer.h"
#include "optical.h"
#include "qrvn/object_attributes.h"
#include "qrvn/objsvc_rc.h"
#include "qrvn/qrvnosw.h"
#include "qrvn/trace.h"

using namespace objsvc;

// Checks the request, resolves both paths, puts the file in place and only then updates the
// object's attributes; the DataTransfer carries paths, ids and flags from step to step. Pairs with
// an optical side leave early, since one server call does that whole copy. A failure to record the
// copy fails the call although the file was already written.
extern "C" u16 obCopyObjectData(u32 ulConvId, u16 usSourceKind, char* pszSource, u16 usTargetKind, char* pszTarget,
                                u16 usForce) {
  QRVN_FUNCTION("OB", "obCopyObjectData");
  fn.value(1, "source kind", usSourceKind);
  fn.value(2, "target kind", usTargetKind);
  DataTransfer t(TransferOp::Copy, ulConvId, usSourceKind, pszSource, usTargetKind, pszTarget);
  u16 rc = checkTransfer(t);
  if (rc != 0) return fn.ret(rc);
  const bool keepPcPath = (usForce & DATA_FORCE_KEEP_PC_PATH) != 0;
  t.usOverwrite = static_cast<u16>(usForce & ~DATA_FORCE_KEEP_PC_PATH);
  // With the flag masked out only 0 or 1 may remain; anything else is refused before a path is
  // resolved.
  if (t.usOverwrite > 1) {
    QRVN_ERRPT("ob", "EXC_INV_FORCECOPY");
    return fn.ret<u16>(OS_RC_INV_FORCE_COPY);
  }
  if (isOptical(t)) {
    rc = obCopyMoveDelOptical(ulConvId, OPTICAL_COPY, usSourceKind, pszSource, usTargetKind, pszTarget,
                              t.usOverwrite);
    if (rc != 0) QRVN_ERRPT("ob", "EXC_OPTICAL_DONE");
    return fn.ret(rc);
  }
  // The source goes first because resolveTarget reads its path, for instance for the repository
  // file's extension.
  if ((rc = resolveSource(t)) != 0 || (rc = resolveTarget(t)) != 0) return fn.ret(rc);
  fn.text(10, t.sourcePath.get());
  fn.text(11, t.targetPath.get());
  rc = placeFile(t);
  if (rc != 0) {
    QRVN_ERRPT("ob", "EXC_COPY_FAILED");
    return fn.ret(rc);
  }
  // The file is in place; what follows records it.
  if (!keepPcPath) {
    // If pszTarget named a key object, resolveTarget has by now written the digital member's id
    // over it.
    const bool fromObject = usSourceKind == DATA_LOC_OBJECT_FILE || usSourceKind == DATA_LOC_REPOSITORY;
    if (fromObject && usTargetKind == DATA_LOC_PC_PATH)
      rc = fillEmptyPcFilePath(ulConvId, t.szFileObject, pszTarget);
    else if (usSourceKind == DATA_LOC_PC_PATH && usTargetKind == DATA_LOC_REPOSITORY)
      rc = fillEmptyPcFilePath(ulConvId, pszTarget, pszSource);
    if (rc != 0) {
      // Deletes only a new repository file; a copy at a PC path stays.
      dropUnrecordedCopy(t);
      return fn.ret(rc);
    }
  }
  if (t.ulGivenNameUsed) {
    MallocText name;
    name.reset(nameAndExtension(t.targetPath.get()));
    if (!name.get()) {
      QRVN_ERRPT("ob", "EXC_PATH_TO_FILE_FAILED");
      return fn.ret<u16>(OS_RC_BAD_TARGET);
    }
    rc = ooSetObjectAttribute(0, ulConvId, pszSource, ATTR_PC_FILE_PATH, 0, name.get(), nullptr);
    if (rc != 0) {
      QRVN_ERRPT("ob", "EXC_SET_OBJATTR_FAILED");
      return fn.ret(rc);
    }
  }
  // Returns 0 at once unless resolveTarget marked the repository file as new.
  return fn.ret(recordRepositoryFile(t));
}
