// The section "CPM SYSTEMS" as the settings service gives it.
#pragma once
#include "qrvn/layout.h"
#include "qrvngsw.h"

extern const char kCpmSystems[];

// Reads a section on construction and frees it on destruction.
class CapSection {
 public:
  explicit CapSection(const char* pszSection);
  ~CapSection();
  CapSection(const CapSection&) = delete;
  CapSection& operator=(const CapSection&) = delete;

  u16 rc() const { return rc_; }
  u32 count() const { return count_; }
  GsCapField* fields() const { return fields_; }

 private:
  GsCapField* fields_ = nullptr;
  u32 count_ = 0;
  u16 rc_;
};

// Appends {key, value} to the section and writes it back.
u16 cmAddCapFieldToSection(const char* pszSection, const char* pszKey, const char* pszValue);
