// The "KEY OBJECT" settings: reachable members first, preferred languages
// and the preferred order of member types.
#define QRVN_MODULE "key_preferences"
#include "key_preferences.h"

#include <stdlib.h>
#include <string.h>

#include "file_utilities.h"
#include "peer_services.h"
#include "qrvn/object_files.h"
#include "qrvn/trace.h"

namespace {

// Section that all three reads of readKeyPreferences share.
constexpr char SECTION[] = "KEY OBJECT";
// The order counts: okBuildObjectType appends the types a preference leaves out in this sequence.
// Each name fits four characters and a zero byte.
constexpr char DigitalTypeOrder[objsvc::TYPE_ORDER_ENTRIES][5] = {"UMS", "UMDV", "UMDA", "UMDI",
                                                                  "UMDG", "UMDT", "UMDS", "UMD"};

// The next non-empty ','-separated part of the text (cut in place), or null.
char* nextPart(char*& pCursor) {
  while (pCursor && *pCursor == ',') ++pCursor;
  // Runs of commas count as one separator, so "A,,B" yields "A" and then "B".
  if (!pCursor || !*pCursor) return nullptr;
  char* pPart = pCursor;
  char* pComma = strchr(pCursor, ',');
  if (pComma) {
    *pComma = '\0';
    pCursor = pComma + 1;
  } else {
    // A null cursor marks the last part as handed out, so the next call returns null.
    pCursor = nullptr;
  }
  return pPart;
}

// Reads one key: 0 with the value (null when not set), else 0x60E.
u16 readKey(u32 ulConvId, const char* pszKey, char** ppszValue) {
  u16 rc = objsvc::readSystemSetting(ulConvId, SECTION, pszKey, ppszValue);
  if (rc == 0) return 0;
  // Freed and nulled here, so that the caller can free its three pointers whatever happened.
  free(*ppszValue);
  *ppszValue = nullptr;
  if (rc == objsvc::SETTING_NOT_SET) return 0;
  QRVN_ERRPT("ok", "EXC_READ_PREF_FAILED");
  return 0x60E;
}

}  // namespace

// Named types keep the spelling and order of the text, and the defaults fill the remaining places.
// "UMDT,xyz,umdv" gives UMDT, umdv, UMS, UMDA, UMDI, UMDG, UMDS, UMD.
extern "C" u16 okBuildObjectType(char* pszPreference, char order[8][5]) {
  u32 ulTaken = 0;
  char* pCursor = pszPreference;
  char* pPart;
  // The limit counts parts looked at, not parts accepted: eight unknown or repeated names use it
  // up, and a valid ninth is ignored.
  for (u32 parts = 0; parts < objsvc::TYPE_ORDER_ENTRIES && (pPart = nextPart(pCursor)); ++parts) {
    ogStrStrip(pPart);
    bool known = false, taken = false;
    for (const auto& t : DigitalTypeOrder) known = known || _stricmp(pPart, t) == 0;
    for (u32 i = 0; i < ulTaken; ++i) taken = taken || _stricmp(pPart, order[i]) == 0;
    if (known && !taken) strcpy(order[ulTaken++], pPart);  // as written: at most 4 characters
  }
  for (const auto& t : DigitalTypeOrder) {
    bool taken = false;
    for (u32 i = 0; i < ulTaken; ++i) taken = taken || _stricmp(t, order[i]) == 0;
    if (!taken) strcpy(order[ulTaken++], t);
  }
  return 0;
}

namespace objsvc {

u16 readKeyPreferences(u32 ulConvId, KeyPreferences* pPrefs) {
  char* pszAccessible = nullptr;
  char* pszLanguages = nullptr;
  char* pszTypes = nullptr;
  // The first failure skips the later reads and leaves *pPrefs untouched.
  u16 rc = readKey(ulConvId, "ACCESSIBLE", &pszAccessible);
  if (rc == 0) rc = readKey(ulConvId, "OBJECTLANG", &pszLanguages);
  if (rc == 0) rc = readKey(ulConvId, "OBJECTTYPE", &pszTypes);
  if (rc == 0) {
    pPrefs->accessibleFirst = pszAccessible && ogStrStrip(pszAccessible)[0] == '1';
    char* pCursor = pszLanguages;
    char* pPart;
    // Slots without a part keep what the caller's structure held; a longer part is cut to three
    // characters.
    for (u32 slot = 0; slot < 3 && (pPart = nextPart(pCursor)); ++slot) {
      ogStrStrip(pPart);
      strncpy(pPrefs->languages[slot], pPart, 3);
      pPrefs->languages[slot][3] = '\0';
    }
    strcpy(pPrefs->languages[3], "ANY");
    // The text is cut in place, so a missing setting needs a writable empty string, which yields
    // the default order.
    char empty[1] = "";
    okBuildObjectType(pszTypes ? pszTypes : empty, pPrefs->typeOrder);
  }
  free(pszAccessible);
  free(pszLanguages);
  free(pszTypes);
  return rc;
}

}  // namespace objsvc
