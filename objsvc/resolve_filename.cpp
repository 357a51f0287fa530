// Where an object's data file can be read: its own PC file, the "KDXPATH"
// directories, the stage directory and the repository, in the order that
// the "Byte Stream Files" settings give.
#define QRVN_MODULE "resolve_filename"
#include <windows.h>
#include <stdlib.h>
#include <string.h>

#include "file_utilities.h"
#include "key_to_digital.h"
#include "peer_services.h"
#include "qrvn/object_attributes.h"
#include "qrvn/object_files.h"
#include "qrvn/trace.h"
#include "resolve_filename.h"
#include "search_list.h"

namespace {

constexpr u32 ENTRY_SIZE = sizeof(ResolvedFileEntry);
constexpr char SECTION[] = "Byte Stream Files";

// Frees a malloc'd block when it goes out of scope.
struct MallocHolder {
  void* p = nullptr;
  ~MallocHolder() { free(p); }
};

// The object's PC file name and repository path, each at most 259
// characters; the PC file name is empty when the object has none.
struct FilePair {
  char pcFile[MAX_PATH] = {};
  char repo[MAX_PATH] = {};
};

bool copyBounded(char* pszOut, const char* pszIn) {
  if (!pszIn) {
    pszOut[0] = '\0';
    return true;
  }
  if (strlen(pszIn) > objsvc::MAX_PC_PATH) return false;
  strcpy(pszOut, pszIn);
  return true;
}

u16 pairFromFileInfo(const FileInfoBlock* pInfo, FilePair* pPair) {
  if (pInfo->usSize != sizeof(FileInfoBlock)) {
    QRVN_ERRPT("ob", "EXC_FILEINFO_BADSIZE");
    return 0x601;
  }
  if (pInfo->usReserved != 0) {
    QRVN_ERRPT("ob", "EXC_INV_RESERVED_FLAG");
    return 0x611;
  }
  char given[MAX_PATH];
  if (!copyBounded(given, pInfo->pszPCFilePath) || !copyBounded(pPair->repo, pInfo->pszRepoPath)) {
    QRVN_ERRPT("ob", "EXC_BAD_FILENAME");
    return 0x603;
  }
  ogStrStrip(given);
  if (given[0] && !objsvc::expandPath(given, pPair->pcFile)) strcpy(pPair->pcFile, given);
  ogStrStrip(pPair->pcFile);
  ogStrStrip(pPair->repo);
  return 0;
}

bool isKeyType(const char* pszType) {
  char type[10];
  strncpy(type, pszType, 9);
  type[9] = '\0';
  ogStrStrip(type);
  return strcmp(type, "UK") == 0;
}

// The general record (attribute 17) of an object.
u16 readGeneralRecord(u32 ulConvId, const char* pszObjectId, ObjectAttributeRecord* pRec) {
  memset(pRec, 0, sizeof *pRec);
  u32 ulBytes = 0, ulCount = 0;
  u16 rc = objsvc::rtvObjectAttribute(0, ulConvId, pszObjectId, ATTR_GENERAL_RECORD, GENERAL_RECORD_SIZE, &ulBytes,
                                      &ulCount, pRec);
  if (rc != 0) QRVN_ERRPT("ob", "EXC_RTV_ATTR_FAILED");
  // Fields of fixed width: ended within the record, whatever the server sent.
  pRec->szType[sizeof pRec->szType - 1] = '\0';
  pRec->szPCFilePath[sizeof pRec->szPCFilePath - 1] = '\0';
  pRec->szRepositoryPath[sizeof pRec->szRepositoryPath - 1] = '\0';
  return rc;
}

// The file names of the object, or of a key object's best digital member;
// pszFileObject (21 bytes, or null) receives the id of the one read.
u16 pairFromObject(u32 ulConvId, const char* pszObjectId, FilePair* pPair, char* pszFileObject) {
  ObjectAttributeRecord record;
  u16 rc = readGeneralRecord(ulConvId, pszObjectId, &record);
  if (rc != 0) return rc;
  bool isKey = isKeyType(record.szType);
  if (strncmp(record.szType, "UMD", 3) != 0 && !isKey) {
    QRVN_ERRPT("ob", "EXC_NO_DIGITAL_OBJECT");
    return 0x615;
  }
  char fileObject[21] = {};
  memcpy(fileObject, pszObjectId, strnlen(pszObjectId, 20));
  if (isKey) {
    rc = ogKeyToDigital(ulConvId, pszObjectId, fileObject);
    if (rc != 0) {
      QRVN_ERRPT("ob", "EXC_KEY_TO_DIG_FAILED");
      return rc == 5 ? 0x615 : rc;
    }
    rc = readGeneralRecord(ulConvId, fileObject, &record);
    if (rc != 0) return rc;
  }
  if (pszFileObject) memcpy(pszFileObject, fileObject, sizeof fileObject);
  char full[MAX_PATH];
  if (record.szPCFilePath[0] && objsvc::expandPath(record.szPCFilePath, full)) strcpy(pPair->pcFile, record.szPCFilePath);
  strcpy(pPair->repo, record.szRepositoryPath);
  return 0;
}

// The answer being collected: the entries that fit the caller's buffer and
// the bytes that all files found need.
class Answer {
 public:
  Answer(u32 ulBufLen, bool counting) : bufLen_(ulBufLen), counting_(counting) {}
  ~Answer() { free(work_); }
  // Room for the entries that can fit: no more than the candidates give.
  bool reserve(u32 ulCandidates) {
    u32 ulRoom = ulCandidates < bufLen_ / ENTRY_SIZE ? ulCandidates : bufLen_ / ENTRY_SIZE;
    if (ulRoom == 0) return true;
    work_ = static_cast<char*>(malloc(static_cast<size_t>(ulRoom) * ENTRY_SIZE));
    return work_ != nullptr;
  }
  // Records a file found; false when the search is to stop.
  bool add(const char* pszPath, u16 usKind) {
    bytesNeeded_ += ENTRY_SIZE;
    if (bytesNeeded_ <= bufLen_) {
      ResolvedFileEntry e{};
      strncpy(e.szPath, pszPath, sizeof e.szPath - 1);
      e.usKind = usKind;
      memcpy(work_ + names_ * ENTRY_SIZE, &e, ENTRY_SIZE);
      ++names_;
      return true;
    }
    return counting_;
  }
  u32 bytesNeeded() const { return bytesNeeded_; }
  u32 names() const { return names_; }
  const char* work() const { return work_; }

 private:
  char* work_ = nullptr;
  u32 bufLen_;
  bool counting_;
  u32 bytesNeeded_ = 0;
  u32 names_ = 0;
};

// The search over the candidates, in order.
class Search {
 public:
  Search(const qrvn::TraceScope& fn, Answer& answer, char* pszSeen, u32 ulSeenRoom)
      : fn_(fn), answer_(answer), seen_(pszSeen), seenRoom_(ulSeenRoom) {}

  // Looks at one candidate; false when the search is to stop.
  bool look(const char* pszTrace, const char* pszPath, u16 usKind, u32 ulIsDirKey = 0,
            const char* pszKeyPath = nullptr) {
    fn_.text(30, pszTrace);
    fn_.text(31, pszPath);
    if (!isFile(pszPath)) return true;
    if (obInPathList(pszKeyPath ? pszKeyPath : pszPath, ulIsDirKey, seen_, seenRoom_)) return true;
    return answer_.add(pszPath, usKind);
  }

 private:
  // Only a file counts: a directory of the same name is no data file.
  static bool isFile(const char* pszPath) {
    if (obFileExist(pszPath, 0) != 0) return false;
    DWORD attrs = GetFileAttributesA(pszPath);
    return attrs != INVALID_FILE_ATTRIBUTES && !(attrs & FILE_ATTRIBUTE_DIRECTORY);
  }
  const qrvn::TraceScope& fn_;
  Answer& answer_;
  char* seen_;
  u32 seenRoom_;
};

// Reads a key of "Byte Stream Files": 0 with the value (null when not set),
// else the reader's failure.
u16 readSetting(const char* pszKey, MallocHolder* pValue) {
  char* psz = nullptr;
  u16 rc = objsvc::readPcSetting(SECTION, pszKey, &psz);
  if (rc == objsvc::SETTING_NOT_SET) {
    free(psz);
    return 0;
  }
  if (rc != 0) {
    free(psz);
    return rc;
  }
  pValue->p = psz;
  return 0;
}

// A directory and a file name joined, when they stay below 260 characters
// and the name is a file name (never "." or "..", so that the result stays
// inside the directory).
bool joinInDir(char* pszOut, const char* pszDir, const char* pszNameExt) {
  if (!*pszNameExt || strcmp(pszNameExt, ".") == 0 || strcmp(pszNameExt, "..") == 0) return false;
  if (strlen(pszDir) + strlen(pszNameExt) >= MAX_PATH) return false;
  strcpy(pszOut, pszDir);
  strcat(pszOut, pszNameExt);
  return true;
}

u16 runSearch(const qrvn::TraceScope& fn, const FilePair& pair, Answer& answer) {
  MallocHolder kdxPath, kdxStage;
  if (readSetting("KDXPATH", &kdxPath) != 0 || readSetting("KDXSTAGE", &kdxStage) != 0) {
    QRVN_ERRPT("ob", "EXC_READ_CAP_FAILED");
    return 0x60E;
  }
  char defaultPath[] = "<1>";
  char* pszKdxPath = kdxPath.p ? static_cast<char*>(kdxPath.p) : defaultPath;
  StageSettings stage;
  obParseKDXStage(static_cast<char*>(kdxStage.p), 0, &stage);

  MallocHolder list;
  u32 ulRepoFirst = 0, ulStageInList = 0;
  char* pszList = nullptr;
  u16 rc = obBuildKDXPath(pszKdxPath, pair.repo, &stage, &pszList, &ulRepoFirst, &ulStageInList);
  list.p = pszList;
  if (rc != 0) {
    QRVN_ERRPT("ob", "EXC_BAD_KDXPATH");
    return rc;
  }
  u32 ulElements = 0;
  for (const char* p = pszList; *p; p += strlen(p) + 1) ++ulElements;
  u32 ulSeenRoom = objsvc::seenRoomFor(ulElements + 3);
  MallocHolder seen;
  seen.p = calloc(1, ulSeenRoom);
  if (!seen.p || !answer.reserve(ulElements + 3)) {
    QRVN_ERRPT("ob", "EXC_MEMORY_ERR");
    return 4;
  }
  Search search(fn, answer, static_cast<char*>(seen.p), ulSeenRoom);

  // The file name and extension that the directories are searched for.
  MallocHolder nameExt;
  bool havePcFile = pair.pcFile[0] != '\0';
  if (havePcFile) {
    char* psz = nullptr;
    rc = ogPathToFilename(1, const_cast<char*>(pair.pcFile), nullptr, &psz);
    nameExt.p = psz;
    if (rc != 0) {
      QRVN_ERRPT("ob", "EXC_PATH_TO_FILE_FAILED");
      return rc;
    }
  }
  const char* pszNameExt = havePcFile ? static_cast<const char*>(nameExt.p) : "";

  const char* pElement = pszList;
  size_t markerLen = strlen(REPOSITORY_MARKER);
  if (ulRepoFirst) {
    if (!search.look("RepoFirst:", pElement + markerLen, RESOLVED_REPOSITORY)) return 0;
    pElement += strlen(pElement) + 1;
  }
  if (havePcFile && !search.look("Full BSName:", pair.pcFile, RESOLVED_PC_FILE)) return 0;
  bool repoLookedAt = false;
  if (havePcFile) {
    for (; *pElement; pElement += strlen(pElement) + 1) {
      if (strncmp(pElement, REPOSITORY_MARKER, markerLen) == 0) {
        repoLookedAt = true;
        if (!search.look("From KDXPath:", pElement + markerLen, RESOLVED_REPOSITORY)) return 0;
        continue;
      }
      char candidate[MAX_PATH];
      if (!joinInDir(candidate, pElement, pszNameExt)) continue;
      u16 usKind = RESOLVED_PC_FILE;
      if (_stricmp(candidate, pair.repo) == 0) {
        usKind = RESOLVED_REPOSITORY;
      } else {
        char* pszDir = nullptr;
        if (ogPathToFilename(3, candidate, nullptr, &pszDir) != 0) {
          QRVN_ERRPT("ob", "EXC_PATH_TO_FILE_FAILED");
          return 4;
        }
        if (_stricmp(pszDir, stage.szDirectory) == 0) usKind = RESOLVED_STAGE;
        free(pszDir);
      }
      if (!search.look("From KDXPath:", candidate, usKind)) return 0;
    }
  }
  if (havePcFile && stage.szDirectory[0] && !ulStageInList) {
    char candidate[MAX_PATH];
    if (joinInDir(candidate, stage.szDirectory, pszNameExt) &&
        !search.look("Stage:", candidate, RESOLVED_STAGE, 1, stage.szDirectory))
      return 0;
  }
  if (pair.repo[0] && !repoLookedAt) search.look("Repo Last:", pair.repo, RESOLVED_REPOSITORY);
  return 0;
}

}  // namespace

extern "C" u16 obResolveFilename(u32 ulConvId, char* pszObjectId, FileInfoBlock* pFileInfo, u16 usFormat,
                                 u32 ulBufLen, u32* pulBytesNeeded, u32* pulNamesReturned, char* pBuffer) {
  return objsvc::resolveFilename(ulConvId, pszObjectId, pFileInfo, usFormat, ulBufLen, pulBytesNeeded,
                                 pulNamesReturned, pBuffer, nullptr);
}

u16 objsvc::resolveFilename(u32 ulConvId, char* pszObjectId, FileInfoBlock* pFileInfo, u16 usFormat, u32 ulBufLen,
                            u32* pulBytesNeeded, u32* pulNamesReturned, char* pBuffer, char* pszFileObject) {
  QRVN_FUNCTION("OB", "obResolveFilename");
  u32 ulBytesNeeded = 0, ulNames = 0;
  auto finish = [&](u16 rc) {
    if (pulBytesNeeded) *pulBytesNeeded = ulBytesNeeded;
    if (pulNamesReturned) *pulNamesReturned = ulNames;
    return fn.ret(rc);
  };
  if (!pszObjectId == !pFileInfo) {
    QRVN_ERRPT("ob", "EXC_INV_PARMS");
    return finish(0x610);
  }
  if (usFormat != 1) {
    QRVN_ERRPT("ob", "EXC_INV_FORMAT");
    return finish(0x617);
  }
  if (!pBuffer && ulBufLen != 0) {
    QRVN_ERRPT("ob", "EXC_INV_OUTPUT_BUFFER");
    return finish(0x863A);
  }
  if (!pulBytesNeeded && !pulNamesReturned) {
    QRVN_ERRPT("ob", "EXC_INV_PARMS");
    return finish(0x610);
  }
  FilePair pair;
  u16 rc = pFileInfo ? pairFromFileInfo(pFileInfo, &pair)
                      : pairFromObject(ulConvId, pszObjectId, &pair, pszFileObject);
  if (rc != 0) return finish(rc);

  Answer answer(ulBufLen, pulBytesNeeded != nullptr);
  rc = runSearch(fn, pair, answer);
  if (rc != 0) return finish(rc);
  ulBytesNeeded = answer.bytesNeeded();
  if (ulBytesNeeded > 0 && ulBufLen < ENTRY_SIZE) {
    QRVN_ERRPT("ob", "EXC_BUFFER_TOO_SMALL");
    return finish(0x8633);
  }
  ulNames = answer.names();
  if (ulNames) memcpy(pBuffer, answer.work(), ulNames * ENTRY_SIZE);
  return finish(pulBytesNeeded && ulBytesNeeded > ulBufLen ? 0x8634 : 0);
}
