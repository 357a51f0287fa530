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
  if ((usSourceKind == DATA_LOC_OBJECT_FILE || usSourceKind == DATA_LOC_REPOSITORY) &&
      usTargetKind == DATA_LOC_PC_PATH)
    rc = fillEmptyPcFilePath(ulConvId, t.szFileObject, pszTarget);
  // The repository file has left: the object whose file it was names none
  // any more, also when its PC file path could not be recorded.
  if (t.ulHaveObject) {
    u16 rcName = ooSetObjectAttribute(1, ulConvId, t.szFileObject, ATTR_REPOSITORY_FILE, 3, nullptr, nullptr);
    fn.value(12, "repository name removed, rc", rcName);
  }
  if (rc != 0) return fn.ret(rc);
  return fn.ret(recordRepositoryFile(t));
}
