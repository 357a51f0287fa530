// A record read again from the server.
#define QRVN_MODULE "update_record"
#include "host_exports.h"
#include "library_state.h"
#include "messages.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/qrvnosw.h"
#include "qrvn/trace.h"

// Reads the attribute record into a local copy first, so that a failed read leaves pRecord as it
// was, shows a box under its name and gives 0. pszObjectId may be pRecord's own string: its last
// use is that read, before maSetObjectAttributes runs.
extern "C" u32 maUpdateRecord(HWND hwnd, const char* pszObjectId, ObjectRecord* pRecord) {
  QRVN_FUNCTION("MA", "maUpdateRecord");
  ObjectAttributeRecord fresh;
  const u16 rc = ooRtvObjectAttribute(1, CurrentConversation, pszObjectId, ATTR_ATTRIBUTE_RECORD, sizeof fresh, nullptr,
                                      nullptr, &fresh);
  if (rc != 0) {
    maDisplayKDXMessage(HostModule, hwnd, MSG_STYLE_ERROR, pRecord->pszName, STR_CAPTION_SAVE_SETTINGS, rc);
    return fn.ret<u32>(0);
  }
  maSetObjectAttributes(&fresh, pRecord);
  return fn.ret<u32>(1);
}
