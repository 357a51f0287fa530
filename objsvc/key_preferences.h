// The user's preferences for the members of key objects: the "KEY OBJECT"
// settings of the caller's system.
#pragma once
#include "qrvn/layout.h"

namespace objsvc {

constexpr u32 LANGUAGE_SLOTS = 4;
constexpr u32 TYPE_ORDER_ENTRIES = 8;

struct KeyPreferences {
  bool accessibleFirst = false;
  char languages[LANGUAGE_SLOTS][4] = {};  // slots 1 to 3 from "OBJECTLANG"; slot 4 "ANY"
  char typeOrder[TYPE_ORDER_ENTRIES][5] = {};
};

// Reads "ACCESSIBLE", "OBJECTLANG" and "OBJECTTYPE" for the conversation's
// system. 0, or 0x60E when a read fails.
u16 readKeyPreferences(u32 ulConvId, KeyPreferences* pPrefs);

}  // namespace objsvc

extern "C" {
// Builds the order of member types from a preference text (split in place):
// the valid types it names first, then the rest of the default order.
u16 okBuildObjectType(char* pszPreference, char order[8][5]);
}
