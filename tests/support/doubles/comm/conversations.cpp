// The four calls of the communications that the user interface makes:
// conversation ids issued and released, and what a conversation tells.
#include <string.h>

#include <set>
#include <string>

#include "call_log.h"
#include "comm_double.h"
#include "qrvn/comm_rc.h"
#include "qrvn/qrvncsw.h"

namespace {

using dbl::CallLine;

// Shared by all conversations: system holds the name given by the latest start.
struct State {
  u32 nextId = 1;
  std::set<u32> issued;
  std::string system;
  std::string profile = "QRVNUSER";
};

State& state() {
  static State s;
  return s;
}

// With rc 0, a scripted 0 looks the same to the caller as no script: both go on to the double's
// own answer.
u16 scriptedOr(const char* call, u16 rc) {
  u32 scripted = 0;
  return dbl::scripted(call, &scripted) ? static_cast<u16>(scripted) : rc;
}

}  // namespace

extern "C" u16 caInitializeKDXComm(const char* pszSystem, void* pv1, void* pv2, void* pv3, u32* pulConvId,
                                   u32 ulInternalCall) {
  // The temporary dies at the semicolon, so the call is counted and logged before the script is
  // asked; a refused call is logged too.
  CallLine("caInitializeKDXComm").text(pszSystem).num(reinterpret_cast<uintptr_t>(pv1))
      .num(reinterpret_cast<uintptr_t>(pv2)).num(reinterpret_cast<uintptr_t>(pv3)).out(pulConvId).num(ulInternalCall);
  // A scripted code returns before the state changes, so no id is issued and *pulConvId stays as
  // it was.
  if (u16 rc = scriptedOr("caInitializeKDXComm", 0)) return rc;
  if (!pulConvId) return COMM_RC_SYSTEM_SERVICE;
  State& s = state();
  s.system = pszSystem ? pszSystem : CS_DOUBLE_DEFAULT_SYSTEM;
  *pulConvId = s.nextId++;
  // The counter rises until csReset(), so a released id isn't issued again: after 1 is stopped,
  // the next start gives 2.
  s.issued.insert(*pulConvId);
  return 0;
}

extern "C" u16 caRtvKDXCommInfo(u32 ulConvId, u16 usInfoId, char* pszOut, u32 ulUnused) {
  CallLine("caRtvKDXCommInfo").num(ulConvId).num(usInfoId).out(pszOut).num(ulUnused);
  if (u16 rc = scriptedOr("caRtvKDXCommInfo", 0)) return rc;
  const State& s = state();
  if (!s.issued.count(ulConvId)) return COMM_RC_NOT_RUNNING;
  if (!pszOut) return COMM_RC_SYSTEM_SERVICE;
  switch (usInfoId) {
    // At most ten characters are copied, so the output needs room for eleven with the terminator.
    case 1: strcpy(pszOut, s.profile.substr(0, 10).c_str()); return 0;
    case 2: strcpy(pszOut, "H"); return 0;
    case 3: strcpy(pszOut, s.system.c_str()); return 0;
    default: return COMM_RC_BAD_INFO_ID;
  }
}

extern "C" u16 caStopKDXComm(u32 ulConvId, void* pv) {
  CallLine("caStopKDXComm").num(ulConvId).num(reinterpret_cast<uintptr_t>(pv));
  if (u16 rc = scriptedOr("caStopKDXComm", 0)) return rc;
  // erase() gives the number removed, so stopping the same id twice fails the second time.
  return state().issued.erase(ulConvId) ? 0 : COMM_RC_CONV_ID_NOT_IN_USE;
}

extern "C" u16 caUnRegisterTermWnd(u32 ulConvId, const char* pszProgramId) {
  CallLine("caUnRegisterTermWnd").num(ulConvId).text(pszProgramId);
  if (u16 rc = scriptedOr("caUnRegisterTermWnd", 0)) return rc;
  return pszProgramId ? 0 : COMM_RC_BAD_PROGRAM_ID;
}

extern "C" void csReset(void) { state() = State(); }

extern "C" void csSetProfile(const char* pszProfile) { state().profile = pszProfile ? pszProfile : ""; }

extern "C" u32 csIssuedCount(void) { return static_cast<u32>(state().issued.size()); }
