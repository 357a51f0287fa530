// A system's request processors, buffer size and public flag, kept in its
// "HOST" entries of "CPM SYSTEMS". Several entries may name one system:
// the last counts for reading, and a change rewrites them all.
#include <string.h>

#include <string>
#include <vector>

#include "cap_section.h"
#include "host_entry.h"
#include "library_state.h"
#include "qrvn/qrvncaw.h"
#include "qrvn/trace.h"

namespace {

constexpr char kHostKey[] = "HOST";
constexpr u16 kPublic = 2, kNotPublic = 1;

// The field of the system's last entry; false when no entry names the
// system or that entry lacks the field.
bool readHostField(const char* pszSystem, int field, u16* pusValue) {
  if (!isAcceptableSystemName(pszSystem)) return false;
  CapSection section(kCpmSystems);
  bool named = false, found = false;
  for (u32 i = 0; i < section.count(); ++i) {
    const GsCapField& f = section.fields()[i];
    if (strcmp(f.pszKey, kHostKey) || !hostEntryNames(f.pszValue, pszSystem)) continue;
    named = true;
    found = hostEntryNumber(f.pszValue, field, pusValue);
  }
  return named && found;
}

u16 inRangeOr(u16 value, bool found, u16 max, u16 fallback) {
  return found && value != 0 && value <= max ? value : fallback;
}

u16 rrpValue(const char* pszSystem) {
  u16 v = 0;
  bool found = readHostField(pszSystem, HOST_RRP, &v);
  return inRangeOr(v, found, 15, 1);
}

u16 bufferSizeValue(const char* pszSystem) {
  u16 v = 0;
  bool found = readHostField(pszSystem, HOST_BUFFER, &v);
  return inRangeOr(v, found, 30, 8);
}

u16 isPublic(const char* pszSystem) {
  u16 v = 0;
  return readHostField(pszSystem, HOST_PUBLIC, &v) && v == kPublic ? 1 : 0;
}

// Writes the system's entry with one field changed and the others as they
// read (defaults applied).
u16 changeHostField(const char* pszSystem, int field, u16 usValue) {
  if (!isStorableSystemName(pszSystem)) return GSW_BAD_ARGUMENT;
  u16 rrp = field == HOST_RRP ? usValue : rrpValue(pszSystem);
  u16 pub = field == HOST_PUBLIC ? (usValue ? kPublic : kNotPublic) : (isPublic(pszSystem) ? kPublic : kNotPublic);
  u16 buffer = field == HOST_BUFFER ? usValue : bufferSizeValue(pszSystem);
  std::string entry = formatHostEntry(pszSystem, rrp, pub, buffer);

  CapSection section(kCpmSystems);
  std::vector<GsCapField> fields(section.fields(), section.fields() + section.count());
  bool replaced = false;
  for (GsCapField& f : fields)
    if (!strcmp(f.pszKey, kHostKey) && hostEntryNames(f.pszValue, pszSystem)) {
      f.pszValue = const_cast<char*>(entry.c_str());
      replaced = true;
    }
  if (replaced) return gsCapWriteSection(kCpmSystems, fields.data(), static_cast<u32>(fields.size()));
  return cmAddCapFieldToSection(kCpmSystems, kHostKey, entry.c_str());
}

}  // namespace

extern "C" {

u16 QRVNGetRRPValue(const char* pszSystem) {
  QRVN_FUNCTION("CF", "QRVNGetRRPValue");
  return fn.ret(rrpValue(pszSystem));
}

u16 QRVNSetRRPValue(const char* pszSystem, u16 usCount) {
  QRVN_FUNCTION("CF", "QRVNSetRRPValue");
  return fn.ret(changeHostField(pszSystem, HOST_RRP, usCount));
}

u16 QRVNGetBufferSizeValue(const char* pszSystem) {
  QRVN_FUNCTION("CF", "QRVNGetBufferSizeValue");
  return fn.ret(bufferSizeValue(pszSystem));
}

u16 QRVNSetBufferSizeValue(const char* pszSystem, u16 usKBytes) {
  QRVN_FUNCTION("CF", "QRVNSetBufferSizeValue");
  return fn.ret(changeHostField(pszSystem, HOST_BUFFER, usKBytes));
}

u16 QRVNIsSystemPublic(const char* pszSystem) {
  QRVN_FUNCTION("CF", "QRVNIsSystemPublic");
  return fn.ret(isPublic(pszSystem));
}

u16 QRVNSetSystemPublic(const char* pszSystem, u16 usPublic) {
  QRVN_FUNCTION("CF", "QRVNSetSystemPublic");
  return fn.ret(changeHostField(pszSystem, HOST_PUBLIC, usPublic));
}

// Whether the server may reach this PC is the same setting as the public
// flag.
u16 QRVNIsPWSAccesibleFromJRV(const char* pszSystem) { return QRVNIsSystemPublic(pszSystem); }

u16 QRVNSetPWSAccesibleFromJRV(const char* pszSystem, u16 usFlag) { return QRVNSetSystemPublic(pszSystem, usFlag); }

}  // extern "C"
