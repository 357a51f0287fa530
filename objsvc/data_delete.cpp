// Delete of an object's data file: a PC or stage file on the PC, the
// repository file and optical data through the server.
#define QRVN_MODULE "data_delete"
#include "data_paths.h"
#include "file_utilities.h"
#include "optical.h"
#include "qrvn/object_attributes.h"
#include "qrvn/object_data.h"
#include "qrvn/objsvc_rc.h"
#include "qrvn/qrvnosw.h"
#include "qrvn/trace.h"

using namespace objsvc;

namespace {

// Finds where the data lies and deletes it there: optical data through obCopyMoveDelOptical, a
// repository file by removing its name on the server, other files directly on the PC. An object id
// can lead to either of the last two, so that choice waits until the path is resolved.
constexpr u16 RC_KEY_OBJECT = 0x8619;

// The server deletes the repository file when its name is removed.
u16 deleteRepositoryFile(u32 ulConvId, const char* pszObjectId) {
  u16 rc = ooSetObjectAttribute(1, ulConvId, pszObjectId, ATTR_REPOSITORY_FILE, 3, nullptr, nullptr);
  // The id is tried as given; only this reply leads to a second call, on the key object's digital
  // member.
  if (rc == RC_KEY_OBJECT) {
    char member[21] = {};
    rc = digitalMemberOf(ulConvId, pszObjectId, member);
    if (rc != 0) return rc;
    rc = ooSetObjectAttribute(1, ulConvId, member, ATTR_REPOSITORY_FILE, 3, nullptr, nullptr);
  }
  if (rc == 0) return 0;
  QRVN_ERRPT("ob", "EXC_HOST_DELETE_FAILED");
  if (rc == 0x8635 || rc == 0x864B) return OS_RC_ACCESS_DENIED;
  if (rc == 0x8640) return OS_RC_NO_REPO_DATA;
  return rc;
}

}  // namespace

extern "C" u16 obDeleteObjectData(u32 ulConvId, u16 usKind, char* pszText) {
  QRVN_FUNCTION("OB", "obDeleteObjectData");
  fn.value(1, "kind", usKind);
  if (usKind < DATA_LOC_OBJECT_FILE || usKind > DATA_LOC_STAGE || !pszText) {
    QRVN_ERRPT("ob", "EXC_BAD_SOURCE");
    return fn.ret<u16>(OS_RC_BAD_SOURCE);
  }
  if (usKind == DATA_LOC_OPTICAL) {
    u16 rc = obCopyMoveDelOptical(ulConvId, OPTICAL_DELETE, usKind, pszText, 0, nullptr, 0);
    if (rc != 0) QRVN_ERRPT("ob", "EXC_OPTICAL_DONE");
    return fn.ret(rc);
  }
  MallocText path;
  u32 ulInRepository = usKind == DATA_LOC_REPOSITORY ? 1 : 0;
  u16 rc = 0;
  // May set ulInRepository, which sends the delete to the server although the caller asked for the
  // object's file.
  if (usKind == DATA_LOC_OBJECT_FILE) rc = obObjIDToPath(ulConvId, pszText, &ulInRepository, &path, nullptr);
  if (usKind == DATA_LOC_PC_PATH) rc = obPCPathToPath(pszText, &path);
  if (usKind == DATA_LOC_STAGE) rc = obSrcStageToPath(ulConvId, pszText, &path);
  if (rc != 0) {
    QRVN_ERRPT("ob", "EXC_BAD_SOURCE2");
    // A PC path of 260 characters gives OS_RC_BAD_PATH and leaves here as OS_RC_BAD_SOURCE.
    return fn.ret<u16>(rc == OS_RC_BAD_PATH ? static_cast<u16>(OS_RC_BAD_SOURCE) : rc);
  }
  // Has to come before path is used: for DATA_LOC_REPOSITORY nothing was resolved and path is
  // still null.
  if (ulInRepository) return fn.ret(deleteRepositoryFile(ulConvId, pszText));
  fn.text(10, path.get());
  rc = obDeleteFile(path.get());
  if (rc != 0) QRVN_ERRPT("ob", "EXC_DELETE_FAILED");
  return fn.ret(rc);
}
