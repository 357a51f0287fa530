/*
 * Reads a settings section into an array that the object frees, and appends a field by writing the
 * whole section back with one entry more.
 */
#include "cap_section.h"

#include <stdlib.h>
#include <string.h>

#include "qrvn/trace.h"

const char kCpmSystems[] = "CPM SYSTEMS";

// The read fills fields_ and count_ through their addresses, so rc_ must stay declared after them;
// otherwise their initial values would overwrite the result.
CapSection::CapSection(const char* pszSection) : rc_(gsCapReadSection(pszSection, &fields_, &count_)) {
  if (rc_) count_ = 0;
}

CapSection::~CapSection() { free(fields_); }

u16 cmAddCapFieldToSection(const char* pszSection, const char* pszKey, const char* pszValue) {
  QRVN_FUNCTION("CF", "cmAddCapFieldToSection");
  CapSection section(pszSection);
  // A section that is not set yet counts as empty and is created by the write.
  if (section.rc() && section.rc() != GSW_NOT_SET) return fn.ret(section.rc());
  GsCapField* fields = static_cast<GsCapField*>(malloc((section.count() + 1) * sizeof(GsCapField)));
  if (!fields) return fn.ret<u16>(4);
  // Only pointers are copied, so section must live until the write is done.
  if (section.count()) memcpy(fields, section.fields(), section.count() * sizeof(GsCapField));
  fields[section.count()].pszKey = const_cast<char*>(pszKey);
  fields[section.count()].pszValue = const_cast<char*>(pszValue);
  u16 rc = gsCapWriteSection(pszSection, fields, section.count() + 1);
  free(fields);
  return fn.ret(rc);
}
