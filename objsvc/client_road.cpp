/*
 * Forwards calls to the communications library through three replaceable function pointers, which
 * start out as the library's own functions. The pointers are atomic one by one, but setClientRoad
 * stores its two separately, so a call running at the same time can meet one new and one old
 * function. shareDriveLetter goes through the same road and therefore follows a replacement too.
 */
#include "client_road.h"

#include <atomic>

#include "qrvn/qrvncsw.h"

namespace objsvc {
namespace {

std::atomic<ProcessSyncFn> g_processSync{&caProcessSync};
std::atomic<RtvCommInfoFn> g_rtvCommInfo{&caRtvKDXCommInfo};
std::atomic<ReturnDataFn> g_returnData{&caReturnData};

}  // namespace

u16 processSync(ProcessRequestBlock* pReq, ProcessReplyBlock* pReply) { return g_processSync.load()(pReq, pReply, 0); }

u16 rtvCommInfo(u32 ulConvId, u16 usInfoId, char* pszOut) { return g_rtvCommInfo.load()(ulConvId, usInfoId, pszOut, 0); }

void setClientRoad(ProcessSyncFn pfnProcessSync, RtvCommInfoFn pfnRtvCommInfo) {
  g_processSync = pfnProcessSync ? pfnProcessSync : &caProcessSync;
  g_rtvCommInfo = pfnRtvCommInfo ? pfnRtvCommInfo : &caRtvKDXCommInfo;
}

u16 returnData(ReturnDataBlock* pRet, const char* pszKeyPrefix, u32 ulUsePrefix) {
  return g_returnData.load()(pRet, pszKeyPrefix, ulUsePrefix);
}

void setReturnData(ReturnDataFn pfnReturnData) { g_returnData = pfnReturnData ? pfnReturnData : &caReturnData; }

u16 shareDriveLetter(u32 ulConvId, char* pchLetter) {
  char drive[8] = {};  // the letter and its terminator; room to spare
  u16 rc = rtvCommInfo(ulConvId, 2, drive);
  // On failure the caller's letter keeps its value.
  if (rc == 0) *pchLetter = drive[0];
  return rc;
}

}  // namespace objsvc
