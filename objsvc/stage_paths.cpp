// The stage directory side of a data copy, move or delete: the staged file
// of an object, and the place for a new one with room made on its disk.
#define QRVN_MODULE "stage_paths"
#include <string.h>

#include <string>

#include "data_paths.h"
#include "file_utilities.h"
#include "peer_services.h"
#include "qrvn/object_attributes.h"
#include "qrvn/object_files.h"
#include "qrvn/objsvc_rc.h"
#include "qrvn/trace.h"
#include "stage_directory.h"

namespace objsvc {

namespace {

constexpr u32 PC_PATH_ROOM = 260;

// "KDXSTAGE" of "Byte Stream Files", parsed; not set counts as empty.
u16 readStage(u32 ulParseMin, StageSettings* pStage) {
  MallocText value;
  u16 rc = readPcSetting("Byte Stream Files", "KDXSTAGE", value.out());
  if (rc != 0 && rc != SETTING_NOT_SET) {
    QRVN_ERRPT("ob", "EXC_READ_CAP_FAILED");
    return OS_RC_SETTING_READ_FAILED;
  }
  obParseKDXStage(rc == 0 ? value.get() : nullptr, ulParseMin, pStage);
  return 0;
}

// A character that no file name may hold: a drive's ':', a wildcard, which
// would match other files of the stage, '"', '<', '>', '|' or a control
// character.
bool holdsUnfitCharacter(const char* psz) {
  for (; *psz; ++psz) {
    const unsigned char c = static_cast<unsigned char>(*psz);
    if (c < 0x20 || strchr(":*?\"<>|", c)) return true;
  }
  return false;
}

bool isFileName(const char* psz) {
  return psz && *psz && strcmp(psz, ".") != 0 && strcmp(psz, "..") != 0 && !holdsUnfitCharacter(psz);
}

// A name of the caller's (the server's, in its requests) reduced to its name
// and extension. A drive, a ".." step or a character that no file name may
// hold is refused, so that the staged file is one file, never outside the
// stage directory.
u16 stageNameOf(const char* pszGiven, MallocText* pName) {
  if (holdsUnfitCharacter(pszGiven)) return OS_RC_BAD_TARGET;
  std::string given = pszGiven;
  size_t start = 0;
  for (;;) {
    size_t end = given.find_first_of("\\/", start);
    if (given.compare(start, end == std::string::npos ? std::string::npos : end - start, "..") == 0)
      return OS_RC_BAD_TARGET;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  pName->reset(nameAndExtension(pszGiven));
  return isFileName(pName->get()) ? 0 : OS_RC_BAD_TARGET;
}

u16 joinStagePath(const StageSettings& stage, const char* pszName, MallocText* pPath) {
  if (strlen(stage.szDirectory) + strlen(pszName) > MAX_PC_PATH) {
    QRVN_ERRPT("ob", "EXC_BAD_PATH");
    return OS_RC_BAD_PATH;
  }
  char* p = static_cast<char*>(malloc(strlen(stage.szDirectory) + strlen(pszName) + 1));
  if (!p) return OS_RC_NO_MEMORY;
  strcpy(p, stage.szDirectory);
  strcat(p, pszName);
  pPath->reset(p);
  return 0;
}

}  // namespace

u16 obSrcStageToPath(u32 ulConvId, char* pszObjectId, MallocText* pPath) {
  QRVN_FUNCTION("OB", "obSrcStageToPath");
  char pcPath[PC_PATH_ROOM];
  u16 rc = readObjectText(ulConvId, pszObjectId, ATTR_PC_FILE_PATH, 0, pcPath, sizeof pcPath, nullptr);
  if (rc != 0) {
    QRVN_ERRPT("ob", "EXC_RTV_ATTR_FAILED");
    return fn.ret(rc);
  }
  MallocText name;
  if (pcPath[0]) name.reset(nameAndExtension(pcPath));
  if (!isFileName(name.get())) {
    QRVN_ERRPT("ob", "EXC_SOURCE_NOT_FOUND");
    return fn.ret<u16>(OS_RC_FILE_NOT_FOUND);
  }
  StageSettings stage;
  rc = readStage(0, &stage);
  if (rc != 0) return fn.ret(rc);
  // Without a stage directory there is no staged file: never a file of that
  // name in the current directory.
  if (!stage.szDirectory[0]) {
    QRVN_ERRPT("ob", "EXC_SOURCE_NOT_FOUND");
    return fn.ret<u16>(OS_RC_FILE_NOT_FOUND);
  }
  return fn.ret(joinStagePath(stage, name.get(), pPath));
}

u16 obTgtStageToPath(u32 ulConvId, char* pszSourceId, const char* pszSourcePath, u32 ulHaveObject,
                     const char* pszGivenName, u16 usOverwrite, MallocText* pPath, u32* pulGivenNameUsed) {
  QRVN_FUNCTION("OB", "obTgtStageToPath");
  *pulGivenNameUsed = 0;
  MallocText name;
  if (ulHaveObject) {
    char pcPath[PC_PATH_ROOM];
    u16 rc = readObjectText(ulConvId, pszSourceId, ATTR_PC_FILE_PATH, 0, pcPath, sizeof pcPath, pszSourceId);
    if (rc != 0) {
      QRVN_ERRPT("ob", "EXC_RTV_ATTR_FAILED");
      return fn.ret(rc);
    }
    if (!pcPath[0]) {
      if (!pszGivenName) {
        QRVN_ERRPT("ob", "EXC_NO_BSNAME");
        return fn.ret<u16>(OS_RC_BAD_TARGET);
      }
      rc = stageNameOf(pszGivenName, &name);
      if (rc != 0) {
        QRVN_ERRPT("ob", "EXC_BAD_BSNAME");
        return fn.ret(rc);
      }
      *pulGivenNameUsed = 1;
    } else {
      name.reset(nameAndExtension(pcPath));
    }
  } else {
    name.reset(nameAndExtension(pszSourcePath));
  }
  if (!isFileName(name.get())) {
    QRVN_ERRPT("ob", "EXC_NO_BSNAME");
    return fn.ret<u16>(OS_RC_BAD_TARGET);
  }
  StageSettings stage;
  u16 rc = readStage(1, &stage);
  if (rc != 0) return fn.ret(rc);
  if (!stage.ulEnabled || !stage.szDirectory[0]) {
    QRVN_ERRPT("ob", "EXC_STAGE_DISABLED");
    return fn.ret<u16>(OS_RC_STAGE_DISABLED);
  }
  u32 ulFreeKB = 0;
  rc = ogQueryFreeDiskSpace(stage.szDirectory, &ulFreeKB, nullptr);
  if (rc != 0) {
    QRVN_ERRPT("ob", "EXC_DISK_FREE_ERR");
    return fn.ret(rc);
  }
  uint64_t ullBytes = 0;
  rc = ogQueryFileSize(pszSourcePath, &ullBytes);
  if (rc != 0) {
    QRVN_ERRPT("ob", "EXC_FILE_SIZE_ERR");
    return fn.ret<u16>(rc == 5 ? static_cast<u16>(OS_RC_BAD_SOURCE) : rc);
  }
  const uint64_t ullFileKB = ullBytes >> 10;
  fn.value(20, "free KB", ulFreeKB);
  fn.value(21, "file KB", ullFileKB > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(ullFileKB));
  // The target is known before any room is made: a source that already is
  // the staged file is refused whatever the room, since making room could
  // delete the very file that the copy reads.
  rc = joinStagePath(stage, name.get(), pPath);
  if (rc != 0) return fn.ret(rc);
  if (isSameFile(pszSourcePath, pPath->get())) {
    QRVN_ERRPT("ob", "EXC_TARGET_IS_SOURCE");
    return fn.ret<u16>(OS_RC_BAD_TARGET);
  }
  // Too little room, either for the file itself or for the minimum left
  // free after it: the auto-delete, when it is on, gets its chance first.
  const bool fits = ulFreeKB > ullFileKB && ((ulFreeKB - ullFileKB) >> 10) >= stage.usMinFreeMB;
  if (!fits) {
    if (!stage.ulAutoDelete) {
      QRVN_ERRPT("ob", "EXC_STAGE_SIZE_EXCEEDED");
      return fn.ret<u16>(OS_RC_STAGE_FULL);
    }
    rc = ogAutoDeleteStage(stage.szDirectory, pszSourcePath, pPath->get(), stage.usMinFreeMB, usOverwrite);
    if (rc != 0) {
      QRVN_ERRPT("ob", "EXC_AUTODEL_FAILED");
      return fn.ret(rc);
    }
  }
  return fn.ret<u16>(0);
}

}  // namespace objsvc
