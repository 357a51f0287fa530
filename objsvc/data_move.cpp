// Move of an object's data file to a PC path or the repository, or through
// the server to or from optical storage.
#define QRVN_MODULE "data_move"
#include "data_transfer.h"
#include "optical.h"
#include "qrvn/object_attributes.h"
#include "qrvn/objsvc_rc.h"
#include "qrvn/qrvnosw.h"
#include "qrvn/trace.h"

using namespace objsvc;

namespace {

// The source's repository file has left: the object whose file it was names
// none any more, also when the file's new place could not be recorded.
void removeRepositoryName(const DataTransfer& t) {
  if (!t.ulHaveObject) return;
  QRVN_FUNCTION("OB", "removeRepositoryName");
  u16 rc = ooSetObjectAttribute(1, t.ulConvId, t.szFileObject, ATTR_REPOSITORY_FILE, 3, nullptr, nullptr);
  fn.value(1, "repository name removed, rc", rc);
}

}  // namespace

extern "C" u16 obMoveObjectData(u32 ulConvId, u16 usSourceKind, char* pszSource, u16 usTargetKind,
                                char* pszTarget) {
  QRVN_FUNCTION("OB", "obMoveObjectData");
  fn.value(1, "source kind", usSourceKind);
  fn.value(2, "target kind", usTargetKind);
  DataTransfer t(TransferOp::Move, ulConvId, usSourceKind, pszSource, usTargetKind, pszTarget);
  u16 rc = checkTransfer(t);
  if (rc != 0) return fn.ret(rc);
  if (isOptical(t)) {
    rc = obCopyMoveDelOptical(ulConvId, OPTICAL_MOVE, usSourceKind, pszSource, usTargetKind, pszTarget, 0);
    if (rc != 0) QRVN_ERRPT("ob", "EXC_OPTICAL_DONE");
    return fn.ret(rc);
  }
  if ((rc = resolveSource(t)) != 0 || (rc = resolveTarget(t)) != 0) return fn.ret(rc);
  fn.text(10, t.sourcePath.get());
  fn.text(11, t.targetPath.get());
  rc = placeFile(t);
  if (rc != 0) {
    QRVN_ERRPT("ob", "EXC_MOVE_FAILED");
    return fn.ret(rc);
  }
  // The file has moved: the records follow it whatever else fails.
  if (usTargetKind == DATA_LOC_PC_PATH) {
    // The object's PC file path names the file's new place, also when it
    // named another file before.
    if (usSourceKind == DATA_LOC_OBJECT_FILE || usSourceKind == DATA_LOC_REPOSITORY)
      rc = setPcFilePath(ulConvId, t.szFileObject, pszTarget);
    removeRepositoryName(t);
    return fn.ret(rc);
  }
  // Into the repository: named there, or moved back when it cannot be.
  rc = recordRepositoryFile(t);
  if (!t.ulMovedBack) removeRepositoryName(t);
  return fn.ret(rc);
}
