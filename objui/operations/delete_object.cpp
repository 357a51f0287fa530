// Deleting an object, with the question when other objects depend on it,
// and taking an object out of a key.
#define QRVN_MODULE "delete_object"
#include <string.h>

#include "library_state.h"
#include "messages.h"
#include "object_operations.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/qrvnosw.h"
#include "qrvn/trace.h"
#include "strings.h"

namespace {

// Dependency bits of a refused deletion and the strings that name them.
const struct {
  u32 bit;
  u32 stringId;
} kDependants[] = {{1, STR_TYPE_SHADOW}, {2, STR_TYPE_KEY_LABEL}, {4, 3 /* the sequence type's name */}};

// Appends a string of the host's module; false when it cannot be loaded.
bool appendString(char* text, size_t size, u32 id) {
  char part[256];
  if (!maLoadStringInto(HostModule, id, part, sizeof part)) return false;
  strncat(text, part, size - strlen(text) - 1);
  return true;
}

// The question on a deletion that others depend on: its head, a line per
// kind of dependant, and the question itself.
bool dependantsQuestion(u32 bits, char* text, size_t size) {
  text[0] = 0;
  if (!appendString(text, size, STR_DEPENDANTS_HEAD)) return false;
  strncat(text, "\n\n", size - strlen(text) - 1);
  for (const auto& d : kDependants) {
    if (!(bits & d.bit)) continue;
    if (!appendString(text, size, d.stringId)) return false;
    strncat(text, "\n", size - strlen(text) - 1);
  }
  strncat(text, "\n", size - strlen(text) - 1);
  return appendString(text, size, STR_DEPENDANTS_QUESTION);
}

// Restores the cursor that was in use when a deletion started.
class CursorKeeper {
 public:
  CursorKeeper() : cursor_(GetCursor()) {}
  ~CursorKeeper() { restore(); }
  CursorKeeper(const CursorKeeper&) = delete;
  CursorKeeper& operator=(const CursorKeeper&) = delete;
  void restore() const { SetCursor(cursor_); }

 private:
  HCURSOR cursor_;
};

}  // namespace

extern "C" u32 maDeleteObject(u32, HWND hwndOwner, const char* pszName, const char* pszObjectId) {
  QRVN_FUNCTION("MA", "maDeleteObject");
  CursorKeeper cursor;
  u32 dependants = 0;
  u16 rc = ooDeleteObject(1, CurrentConversation, pszObjectId, 0, &dependants);
  if (rc == OS_RC_HAS_DEPENDANTS) {
    fn.value(1, "dependants", dependants);
    char question[6 * 256 + 8];
    if (!dependantsQuestion(dependants, question, sizeof question)) {
      fn.text(2, "L0AD_STRING_ERROR");
      return fn.ret<u32>(0);
    }
    cursor.restore();
    if (maDisplayMessageText(HostModule, hwndOwner, MSG_STYLE_YESNO, pszName, STR_CAPTION_DELETE, question) !=
        MSG_ANSWER_YES)
      return fn.ret<u32>(0);
    rc = ooDeleteObject(1, CurrentConversation, pszObjectId, 1, &dependants);
  }
  if (rc) {
    maDisplayKDXMessage(HostModule, hwndOwner, MSG_STYLE_ERROR, pszName, STR_CAPTION_DELETE, rc);
    return fn.ret<u32>(0);
  }
  return fn.ret<u32>(1);
}

extern "C" u32 maDeleteKeyMember(HWND hwndOwner, const char* pszMemberId, const char* pszKeyId) {
  QRVN_FUNCTION("MA", "maDeleteKeyMember");
  const u16 rc = ooSetObjectAttribute(1, CurrentConversation, pszKeyId, ATTR_KEY_MEMBERS, 3, pszMemberId, nullptr);
  if (rc) {
    maDisplayKDXMessage(HostModule, hwndOwner, MSG_STYLE_ERROR, nullptr, STR_CAPTION_REMOVE_MEMBER, rc);
    return fn.ret<u32>(0);
  }
  return fn.ret<u32>(1);
}
