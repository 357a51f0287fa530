// The conversation with the server's start program: the PC announces itself
// and proposes a queue name, learns its user profile and queue, has the
// server start request processors (and one more at a time later), and says
// goodbye.
//
// Every message the PC sends is framed: u16 big-endian length of the record
// plus 4, then 0x12 0xFF, then the record. Answers carry no frame.
#define QRVN_MODULE "start_program"
#include "start_program.h"

#include <windows.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <mutex>

#include "comm_links.h"
#include "conv_ids.h"
#include "qrvn/trace.h"
#include "zvksv.h"

namespace {

constexpr u16 SEND_BUFFER_SIZE = 32767;
constexpr const char* MODE_NAME = "QWRNLKT";
constexpr const char* DEFAULT_TP_LIB = "QTARVEN";
constexpr const char* TP_PROGRAM = "QTRVCC01";
constexpr u32 TP_LIB_MAX = 10;
constexpr u32 PARTNER_NAME_LEN = 255;
constexpr u32 APP_CONFIG_SIZE = 100;
constexpr u32 SYS_NAME_WORK_SIZE = 265;
constexpr u32 MIN_SYS_NAME_BUFFER = 256;
constexpr u32 MIN_ANSWER_BYTES = 3;
// The PC id of the processors-started answer: three characters.
constexpr u32 PC_ID_LENGTH = 3;
constexpr u32 ERROR_TEXT_SIZE = 256;
// A server code with data is passed on by its low 16 bits; one whose low
// half is 0 must still fail, and does so as a conversation failure.
constexpr u16 SERVER_CODE_LOW_HALF_ZERO = COMM_RC_CONVERSATION;

// Serialises the uses of the conversation inside the manager: a request for
// one more processor against the terminate exchange and the take-down.
std::mutex& conversationLock() {
  static std::mutex m;
  return m;
}

void putBigEndian32(u8* p, u32 v) {
  p[0] = static_cast<u8>(v >> 24);
  p[1] = static_cast<u8>(v >> 16);
  p[2] = static_cast<u8>(v >> 8);
  p[3] = static_cast<u8>(v);
}

u32 getBigEndian32(const u8* p) {
  return (static_cast<u32>(p[0]) << 24) | (static_cast<u32>(p[1]) << 16) | (static_cast<u32>(p[2]) << 8) | p[3];
}

// Converts a PC text of at most (room - 1) characters into a zeroed field of
// the record; the field's last byte stays the terminator.
u16 textToServer(char* pField, u32 ulRoom, const char* pszText) {
  u32 len = static_cast<u32>(strnlen(pszText, ulRoom - 1));
  if (len == 0) return 0;
  u32 size = ulRoom - 1;
  return commLinks().ascToEbc(pField, pszText, &size, len);
}

// Converts a server text that must be terminated within its field into a
// PC field of the same room. An unterminated field is refused.
u16 textFromServer(char* pTarget, u32 ulRoom, const char* pField, bool* pbUnterminated) {
  u32 len = static_cast<u32>(strnlen(pField, ulRoom));
  *pbUnterminated = (len == ulRoom);
  memset(pTarget, 0, ulRoom);
  if (*pbUnterminated || len == 0) return 0;
  u32 size = ulRoom - 1;
  u16 rc = commLinks().ebcToAsc(pTarget, pField, &size, len);
  pTarget[ulRoom - 1] = 0;
  return rc;
}

// A client-suite error handle for one call; 0 when none could be made, and
// the call then goes without one.
class ErrorHandle {
 public:
  ErrorHandle() {
    if (zvkSV_CreateErrorHandle(&h_) != 0) h_ = 0;
  }
  ~ErrorHandle() {
    if (h_) zvkSV_DeleteErrorHandle(h_);
  }
  ErrorHandle(const ErrorHandle&) = delete;
  ErrorHandle& operator=(const ErrorHandle&) = delete;
  u32 get() const { return h_; }
  // Traces the text of the last failure collected by the handle.
  void trace(const qrvn::TraceScope& fn, int32_t point) const {
    char text[ERROR_TEXT_SIZE] = {};
    if (h_) zvkSV_GetErrorText(h_, text, sizeof text);
    text[sizeof text - 1] = 0;
    fn.text(point, text);
  }

 private:
  u32 h_ = 0;
};

// Reads the library of the start program, "TP_LIB" of "CPM SYSTEMS", cut to
// its first 10 characters; QTARVEN when it cannot be read.
void buildTPName(JRVSysStruct* pSys) {
  memset(pSys->szTPName, 0, sizeof pSys->szTPName);
  char* pszValue = nullptr;
  u16 rc = commLinks().readSetting("CPM SYSTEMS", "TP_LIB", &pszValue);
  if (rc == 0 && pszValue) {
    strncpy(pSys->szTPName, pszValue, TP_LIB_MAX);
  } else {
    strcpy(pSys->szTPName, DEFAULT_TP_LIB);
  }
  free(pszValue);
  strcat(pSys->szTPName, "/");
  strcat(pSys->szTPName, TP_PROGRAM);
}

void buildPartnerName(JRVSysStruct* pSys) {
  memset(pSys->szPartnerName, ' ', PARTNER_NAME_LEN);
  size_t len = strnlen(pSys->szSysName, PARTNER_NAME_LEN);
  memcpy(pSys->szPartnerName, pSys->szSysName, len);
  pSys->szPartnerName[PARTNER_NAME_LEN] = 0;
}

// Sends one record of the given action, built fresh.
u16 sendAction(JRVSysStruct* pSys, u8 bAction, const qrvn::TraceScope& fn) {
  StartProgramRecord record;
  u16 rc = ccInitJRVSendData(pSys, &record, bAction);
  if (rc) {
    QRVN_ERRPT("cc", "INIT_SEND_ERROR");
    return rc;
  }
  u16 len = sizeof record;
  rc = ccSendData(pSys, &record, &len, 0);
  if (rc) QRVN_ERRPT("cc", "SEND_DATA_ERROR");
  return rc;
}

}  // namespace

bool ccProposedQueueName(char achName[9]) {
  QRVN_FUNCTION("CC", "ccProposedQueueName");
  memset(achName, 0, 9);
  HMODULE hSockets = LoadLibraryA("wsock32.dll");
  if (!hSockets) return fn.ret(false);
  typedef unsigned long(WINAPI * InetAddrFn)(const char*);
  auto inetAddr = reinterpret_cast<InetAddrFn>(GetProcAddress(hSockets, "inet_addr"));
  if (!inetAddr) {
    FreeLibrary(hSockets);
    return fn.ret(false);
  }
  // The first network transport that has an address gives it.
  char address[20] = {};
  for (unsigned n = 0; n <= 0xFFFF; ++n) {
    char key[80];
    _snprintf(key, sizeof key, "System\\CurrentControlSet\\Services\\Class\\NetTrans\\%04x", n);
    HKEY hKey;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &hKey) != ERROR_SUCCESS) break;
    memset(address, 0, sizeof address);
    DWORD size = sizeof address;
    LONG read = RegQueryValueExA(hKey, "IPAddress", nullptr, nullptr, reinterpret_cast<BYTE*>(address), &size);
    RegCloseKey(hKey);
    if (read == ERROR_SUCCESS) break;
    memset(address, 0, sizeof address);
  }
  address[sizeof address - 1] = 0;
  fn.text(1, address);
  // The address bytes in network order, read as a little-endian number.
  unsigned long ulAddress = inetAddr(address);
  FreeLibrary(hSockets);
  _snprintf(achName, 9, "%02lx", ulAddress);
  for (int i = 0; i < 8; ++i)
    if (achName[i] >= 'a' && achName[i] <= 'z') achName[i] = static_cast<char>(achName[i] - 'a' + 'A');
  return fn.ret(true);
}

u16 ccInitJRVSendData(JRVSysStruct* pSys, StartProgramRecord* pRecord, u8 bAction) {
  QRVN_FUNCTION("CC", "ccInitJRVSendData");
  memset(pRecord, 0, sizeof *pRecord);
  u16 rc = 0;
  auto keepFirst = [&rc](u16 step) {
    if (!rc) rc = step;
  };
  switch (bAction) {
    case START_ACTION_INIT: {
      pRecord->bType = 1;
      char achName[9];
      if (ccProposedQueueName(achName)) {
        u32 size = 8;
        keepFirst(commLinks().ascToEbc(pRecord->achDQName, achName, &size, 8));
      }
      keepFirst(textToServer(pRecord->achSysID, sizeof pRecord->achSysID, pSys->szSysID));
      break;
    }
    case START_ACTION_TERMINATE:
      pRecord->bType = 3;
      break;
    case START_ACTION_START_PROCESSORS:
    case START_ACTION_START_ONE_MORE:
      pRecord->bType = 2;
      putBigEndian32(pRecord->abRRPCount, bAction == START_ACTION_START_PROCESSORS ? pSys->ulRRPCount : 1);
      keepFirst(textToServer(pRecord->achDQLib, sizeof pRecord->achDQLib, pSys->szDQLib));
      keepFirst(textToServer(pRecord->achDQName, sizeof pRecord->achDQName, pSys->szDQName));
      putBigEndian32(pRecord->abMaxRecLen, pSys->ulMaxRecLen);
      keepFirst(textToServer(pRecord->achSysID, sizeof pRecord->achSysID, pSys->szSysID));
      pRecord->bPublic = pSys->bPublic;
      break;
    default:
      fn.value(1, "invalid action =", bAction);
      return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
  }
  return fn.ret(rc);
}

u16 ccSendData(JRVSysStruct* pSys, const void* pRecord, u16* pusLength, u32) {
  QRVN_FUNCTION("CC", "ccSendData");
  u8* pBuffer = pSys->pSendBuffer;
  u32 framed = static_cast<u32>(*pusLength) + START_FRAME_SIZE;
  // No send buffer (its allocation failed) or a record that does not fit:
  // nothing is sent.
  if (!pBuffer || framed > pSys->usSendBufferSize) {
    QRVN_ERRPT("cc", "EXT_SEND_DATA");
    return fn.ret<u16>(COMM_RC_CONVERSATION);
  }
  memset(pBuffer, 0, pSys->usSendBufferSize);
  pBuffer[0] = static_cast<u8>(framed >> 8);
  pBuffer[1] = static_cast<u8>(framed);
  pBuffer[2] = START_FRAME_MARK1;
  pBuffer[3] = START_FRAME_MARK2;
  memcpy(pBuffer + START_FRAME_SIZE, pRecord, *pusLength);
  fn.hex(1, "send", pBuffer, framed);
  ErrorHandle error;
  if (commLinks().convSend(pSys->hConversation, pBuffer, framed, error.get()) != 0) {
    error.trace(fn, 2);
    QRVN_ERRPT("cc", "EXT_SEND_DATA");
    return fn.ret<u16>(COMM_RC_CONVERSATION);
  }
  return fn.ret<u16>(0);
}

u16 ccRcvData(JRVSysStruct* pSys, void* pBuffer, u16* pusLength) {
  QRVN_FUNCTION("CC", "ccRcvData");
  u32 room = *pusLength;
  u8* pWork = static_cast<u8*>(calloc(room ? room : 1, 1));
  if (!pWork) {
    QRVN_ERRPT("cc", "EXT_MALLOC");
    return fn.ret<u16>(COMM_RC_NO_MEMORY);
  }
  u32 received = room;
  u16 rc = 0;
  ErrorHandle error;
  if (commLinks().convReceive(pSys->hConversation, pWork, &received, error.get()) != 0) {
    error.trace(fn, 1);
    QRVN_ERRPT("cc", "EXT_RCV_DATA");
    rc = COMM_RC_CONVERSATION;
  } else if (received < MIN_ANSWER_BYTES) {
    fn.value(2, "bytes received =", received);
    QRVN_ERRPT("cc", "EXT_INCOMPLETE_DATA");
    rc = COMM_RC_CONVERSATION;
  } else {
    if (received > room) received = room;  // never more than the buffer holds
    fn.hex(3, "received", pWork, received);
    memset(pBuffer, 0, room);
    memcpy(pBuffer, pWork, received);
    *pusLength = static_cast<u16>(received);
  }
  free(pWork);
  return fn.ret(rc);
}

void ccFreeCpicBuffer(void* pBuffer) {
  QRVN_FUNCTION("CC", "ccFreeCpicBuffer");
  if (pBuffer && GlobalFree(pBuffer) != nullptr) QRVN_ERRPT("cc", "EXT_GLOBAL_FREE_PTR");
}

u16 ccInitConv(JRVSysStruct* pSys) {
  QRVN_FUNCTION("CC", "ccInitConv");
  char* pszConfig = static_cast<char*>(calloc(APP_CONFIG_SIZE, 1));
  if (!pszConfig) {
    QRVN_ERRPT("cc", "EXT_MALLOC");
    return fn.ret<u16>(COMM_RC_NO_MEMORY);
  }
  strcpy(pszConfig, "kdx");
  commLinks().convSetApplConfig(pszConfig);
  ErrorHandle error;
  u32 rc = commLinks().convAllocate(pSys->szSysName, pszConfig, &pSys->hConversation, error.get());
  free(pszConfig);
  if (rc != 0) {
    error.trace(fn, 1);
    QRVN_ERRPT("cc", "EXT_ALLOCATE");
    return fn.ret<u16>(COMM_RC_CONVERSATION);
  }
  return fn.ret<u16>(0);
}

u16 ccStartComm(JRVSysStruct* pSys) {
  QRVN_FUNCTION("CC", "ccStartComm");
  pSys->ulFirstObtainDone = 0;
  pSys->bTermSent = 0;  // a restarted system can be stopped again
  pSys->usSendBufferSize = SEND_BUFFER_SIZE;
  pSys->pSendBuffer = static_cast<u8*>(GlobalAlloc(GMEM_FIXED, SEND_BUFFER_SIZE));
  if (!pSys->pSendBuffer) {
    pSys->usSendBufferSize = 0;
    QRVN_ERRPT("cc", "GLOBALALLOC_ERROR");
    return fn.ret<u16>(COMM_RC_NO_MEMORY);
  }
  buildPartnerName(pSys);
  strcpy(pSys->szModeName, MODE_NAME);
  buildTPName(pSys);
  fn.text(1, pSys->szTPName);
  u16 rc = ccInitConv(pSys);
  if (rc) {
    QRVN_ERRPT("cc", "INIT_CONV_ERROR");
    return fn.ret(rc);
  }
  return fn.ret(sendAction(pSys, START_ACTION_INIT, fn));
}

void ccTraceInitBuf(const StationInfoRecord* pRecord) {
  QRVN_FUNCTION("CC", "ccTraceInitBuf");
  fn.hex(1, "QRVNJRVINITRET Trace", pRecord, sizeof *pRecord);
}

u16 ccRcvStnInfo(JRVSysStruct* pSys) {
  QRVN_FUNCTION("CC", "ccRcvStnInfo");
  StationInfoRecord record;
  u16 len = sizeof record;
  u16 rc = ccRcvData(pSys, &record, &len);
  if (rc) {
    QRVN_ERRPT("cc", "RCV_DATA_ERROR");
    return fn.ret(rc);
  }
  if (record.bType != 1) {
    QRVN_ERRPT("cc", "RCVD_INVALID_FORMAT");
    return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
  }
  char profile[11], lib[11], name[11];
  struct Field {
    char* target;
    const char* source;
    const char* tag;
  } fields[] = {{profile, record.achUserProfile, "EXT_XLAT_ERROR1"},
                {lib, record.achDQLib, "EXT_XLAT_ERROR2"},
                {name, record.achDQName, "EXT_XLAT_ERROR3"}};
  for (const Field& f : fields) {
    bool unterminated = false;
    if (textFromServer(f.target, 11, f.source, &unterminated) != 0) {
      QRVN_ERRPT("cc", f.tag);
      return fn.ret<u16>(COMM_RC_CONVERSION);
    }
    // A text that fills its field without a terminator is not a station
    // information the PC can rely on.
    if (unterminated) {
      QRVN_ERRPT("cc", "RCVD_INVALID_FORMAT");
      return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
    }
  }
  ccTraceInitBuf(&record);
  memcpy(pSys->szDQName, name, sizeof pSys->szDQName);
  memcpy(pSys->szDQLib, lib, sizeof pSys->szDQLib);
  memcpy(pSys->szUserProfile, profile, sizeof pSys->szUserProfile);
  char qualified[22];
  _snprintf(qualified, sizeof qualified, "%s/%s", lib, name);
  qualified[21] = 0;
  memset(pSys->szQualDQName, ' ', 21);
  memcpy(pSys->szQualDQName, qualified, strlen(qualified));
  pSys->szQualDQName[21] = 0;
  return fn.ret<u16>(0);
}

u16 ccStartJRVRRP(JRVSysStruct* pSys) {
  QRVN_FUNCTION("CC", "ccStartJRVRRP");
  const CommLinks& l = commLinks();
  if (!pSys->pReadBuffer) {
    pSys->pReadBuffer = static_cast<u8*>(malloc(pSys->ulMaxRecLen ? pSys->ulMaxRecLen : 1));
    // Without the receive loop's buffer the communication cannot run.
    if (!pSys->pReadBuffer) {
      QRVN_ERRPT("cc", "EXT_MALLOC");
      return fn.ret<u16>(COMM_RC_NO_MEMORY);
    }
  }
  u32 hAttr = l.dqCreateAttr();
  if (!hAttr) {
    QRVN_ERRPT("cc", "EXT_CREATE_DQ_ATTR");
    return fn.ret<u16>(COMM_RC_CLIENT_SUITE);
  }
  struct Setting {
    u32 (*set)(u32, u32);
    u32 value;
    const char* tag;
  } settings[] = {{l.dqSetMaxRecLen, pSys->ulMaxRecLen, "EXT_SET_MAX_REC_LEN"},
                  {l.dqSetOrder, 2, "EXT_SET_ORDER"},
                  {l.dqSetKeySize, 12, "EXT_SET_KEY_SIZE"},
                  {l.dqSetAuthority, pSys->bPublic == 2 ? 2u : 1u, "EXT_SET_AUTHORITY"},
                  {l.dqSetForceToStorage, 0, "EXT_SET_FORCE_TO_STORAGE"},
                  {l.dqSetSenderID, 0, "EXT_SET_SENDER_ID"}};
  for (const Setting& s : settings) {
    if (s.set(hAttr, s.value) != 0) {
      QRVN_ERRPT("cc", s.tag);
      l.dqDeleteAttr(hAttr);
      return fn.ret<u16>(COMM_RC_CLIENT_SUITE);
    }
  }
  ErrorHandle error;
  if (!error.get()) {
    QRVN_ERRPT("cc", "EXT_CREATE_ERROR_HANDLE");
    l.dqDeleteAttr(hAttr);
    return fn.ret<u16>(COMM_RC_CLIENT_SUITE);
  }
  // A queue that already exists is used as it is.
  if (l.dqCreate(pSys->szDQName, pSys->szDQLib, pSys->szSysName, hAttr, error.get()) != 0) error.trace(fn, 1);
  if (l.dqDeleteAttr(hAttr) != 0) {
    QRVN_ERRPT("cc", "EXT_DELETE_ATTR");
    return fn.ret<u16>(COMM_RC_CLIENT_SUITE);
  }
  if (l.dqOpen(pSys->szDQName, pSys->szDQLib, pSys->szSysName, &pSys->hDataQueue, error.get()) != 0) {
    error.trace(fn, 2);
    pSys->hDataQueue = 0;
    QRVN_ERRPT("cc", "EXT_OPEN_QUEUE");
    return fn.ret<u16>(COMM_RC_CLIENT_SUITE);
  }
  return fn.ret(sendAction(pSys, START_ACTION_START_PROCESSORS, fn));
}

u16 ccRcvRRPStartedMsg(JRVSysStruct* pSys) {
  QRVN_FUNCTION("CC", "ccRcvRRPStartedMsg");
  RRPStartedRecord record;
  u16 len = sizeof record;
  u16 rc = ccRcvData(pSys, &record, &len);
  if (rc) {
    QRVN_ERRPT("cc", "RCV_DATA_ERROR");
    return fn.ret(rc);
  }
  // An answer cut short carries no code or no PC id: the zeros that the
  // receive leaves in their place must not pass for a success.
  const u32 idLen = static_cast<u32>(strnlen(record.achPWSId, sizeof record.achPWSId));
  if (record.bType != 2 || len < offsetof(RRPStartedRecord, achPWSId) + PC_ID_LENGTH) {
    QRVN_ERRPT("cc", "RCVD_INVALID_FORMAT");
    return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
  }
  u32 serverRC = getBigEndian32(record.abServerRC);
  if (serverRC != 0) {
    fn.value(1, "server code =", serverRC);
    QRVN_ERRPT("cc", "JRV_RET_ERROR");
    u16 low = static_cast<u16>(serverRC & 0xFFFF);
    return fn.ret<u16>(low ? low : SERVER_CODE_LOW_HALF_ZERO);
  }
  if (idLen != PC_ID_LENGTH) {
    fn.value(2, "PC id length =", idLen);
    QRVN_ERRPT("cc", "RCVD_INVALID_FORMAT");
    return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
  }
  char id[4] = {};
  u32 size = sizeof id;
  if (commLinks().ebcToAsc(id, record.achPWSId, &size, idLen) != 0) {
    QRVN_ERRPT("cc", "EXT_EBC_CONV_ERROR");
    return fn.ret<u16>(COMM_RC_CONVERSION);
  }
  memcpy(pSys->achPWSId, id, sizeof pSys->achPWSId);
  return fn.ret<u16>(0);
}

u16 ccSendStartJRVRRP(JRVSysStruct* pSys) {
  QRVN_FUNCTION("CC", "ccSendStartJRVRRP");
  std::lock_guard<std::mutex> lock(conversationLock());
  // Once the communication leaves the running state the conversation is
  // being taken down: no start record goes over it any more.
  if (pSys->usCommState != COMM_STATE_RUNNING) {
    fn.value(1, "system not running, state =", pSys->usCommState);
    return fn.ret<u16>(COMM_RC_NOT_RUNNING);
  }
  u16 rc = sendAction(pSys, START_ACTION_START_ONE_MORE, fn);
  if (rc) return fn.ret(rc);
  rc = ccRcvRRPStartedMsg(pSys);
  if (rc) QRVN_ERRPT("cc", "EXT_RRP_STARTED_MSG");
  return fn.ret(rc);
}

void ccSendTermSignal(JRVSysStruct* pSys) {
  QRVN_FUNCTION("CC", "ccSendTermSignal");
  std::lock_guard<std::mutex> lock(conversationLock());
  free(pSys->pReadBuffer);
  pSys->pReadBuffer = nullptr;
  if (!pSys->pSendBuffer) {
    fn.text(1, "no send buffer, no termination signal");
    return;
  }
  if (sendAction(pSys, START_ACTION_TERMINATE, fn) != 0) fn.text(2, "Error sending termination signal to JRV");
}

void ccRcvTermAck(JRVSysStruct* pSys) {
  QRVN_FUNCTION("CC", "ccRcvTermAck");
  std::lock_guard<std::mutex> lock(conversationLock());
  if (!pSys->pSendBuffer) return;  // the conversation never came up
  u8 answer[9];
  u16 len = sizeof answer;
  u16 rc = ccRcvData(pSys, answer, &len);
  fn.value(1, "termination answer rc =", rc);
}

void ccDeallocComm(JRVSysStruct* pSys) {
  QRVN_FUNCTION("CC", "ccDeallocComm");
  {
    std::lock_guard<std::mutex> lock(conversationLock());
    ccFreeCpicBuffer(pSys->pSendBuffer);
    pSys->pSendBuffer = nullptr;
    pSys->usSendBufferSize = 0;
    u32 rc = commLinks().convDeallocate(pSys->hConversation);
    fn.value(1, "VOQAPPC_Deallocate rc =", rc);
    pSys->hConversation = 0;
  }
  const CommLinks& l = commLinks();
  if (pSys->hDataQueue) {
    fn.value(2, "close queue rc =", l.dqClose(pSys->hDataQueue));
    pSys->hDataQueue = 0;
  }
  ErrorHandle error;
  fn.value(3, "delete queue rc =", l.dqDelete(pSys->szDQName, pSys->szDQLib, pSys->szSysName, error.get()));
  pSys->reserved1289 = 0;
  pSys->ulConvCount = 0;
  cbRemoveConvIdsSystem(pSys);
}

extern "C" u16 ccGetNextSysName(u32 hList, char* pszBuffer, u32 ulBufferSize, u32* pulNeeded) {
  QRVN_FUNCTION("CC", "ccGetNextSysName");
  if (!pszBuffer || ulBufferSize < MIN_SYS_NAME_BUFFER) {
    QRVN_ERRPT("cc", "EXT_BUFFER_TOO_SMALL");
    return fn.ret<u16>(111);
  }
  char name[SYS_NAME_WORK_SIZE];
  do {
    memset(name, 0, sizeof name);
    u32 needed = 0;
    u32 rc = commLinks().nextSysName(hList, name, sizeof name, &needed);
    if (rc != 0) {
      QRVN_ERRPT("cc", "ERR_GET_NEXT_SYS_NAME");
      if (rc == 111 && pulNeeded) *pulNeeded = needed;
      return fn.ret<u16>(static_cast<u16>(rc));
    }
    name[sizeof name - 1] = 0;
  } while (name[0] == 0);
  u32 len = static_cast<u32>(strlen(name));
  if (len + 1 > ulBufferSize) {
    if (pulNeeded) *pulNeeded = len + 1;
    QRVN_ERRPT("cc", "ERR_BUFFER_OVERFLOW");
    return fn.ret<u16>(111);
  }
  memcpy(pszBuffer, name, len + 1);
  return fn.ret<u16>(0);
}
