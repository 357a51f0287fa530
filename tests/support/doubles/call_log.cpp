// The log and the scripted answers of a test double.
#include "call_log.h"

#include <stdio.h>

#include <map>
#include <mutex>
#include <vector>

namespace {

struct Answer {
  uint32_t nth;
  uint32_t rc;
};

std::mutex g_lock;
std::string g_log;
std::string g_logCopy;  // what dbLog handed out last
std::map<std::string, uint32_t> g_calls;
std::map<std::string, std::vector<Answer>> g_script;

}  // namespace

namespace dbl {

// Counts the call at once, while its line is logged later by the destructor; scripted() relies on
// this count being up to date.
CallLine::CallLine(const char* call) : line_(call) {
  std::lock_guard<std::mutex> lock(g_lock);
  ++g_calls[call];
}

// For a temporary this runs at the end of the statement, so the chained arguments are all in the
// line by then.
CallLine::~CallLine() {
  std::lock_guard<std::mutex> lock(g_lock);
  g_log += line_ + "\n";
}

CallLine& CallLine::num(uint64_t value) {
  line_ += " " + std::to_string(value);
  return *this;
}

CallLine& CallLine::text(const char* value) {
  line_ += value ? " \"" + std::string(value) + "\"" : std::string(" -");
  return *this;
}

CallLine& CallLine::out(const void* pointer) {
  line_ += pointer ? " out" : " -";
  return *this;
}

CallLine& CallLine::hex(const void* data, uint32_t length) {
  line_ += " ";
  const auto* p = static_cast<const unsigned char*>(data);
  char two[3];
  // A null pointer logs no digits, whatever the length.
  for (uint32_t i = 0; p && i < length; ++i) {
    snprintf(two, sizeof two, "%02X", p[i]);
    line_ += two;
  }
  return *this;
}

// The first entry that fits wins, in the order scripted, and stays in place. With (0, 5) scripted
// before (2, 9), the second call gets 5; in the reverse order it gets 9.
bool scripted(const char* call, uint32_t* pRc) {
  std::lock_guard<std::mutex> lock(g_lock);
  auto it = g_script.find(call);
  if (it == g_script.end()) return false;
  const uint32_t count = g_calls[call];
  for (const Answer& a : it->second)
    if (a.nth == 0 || a.nth == count) {
      *pRc = a.rc;
      return true;
    }
  return false;
}

}  // namespace dbl

// g_logCopy is left alone, so text from an earlier dbLog() stays readable.
extern "C" void dbReset(void) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_log.clear();
  g_calls.clear();
  g_script.clear();
}

extern "C" void dbScript(const char* pszCall, uint32_t ulNth, uint32_t ulRc) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_script[pszCall].push_back(Answer{ulNth, ulRc});
}

extern "C" const char* dbLog(void) {
  std::lock_guard<std::mutex> lock(g_lock);
  // The copy keeps the returned pointer valid while further calls are logged; it lasts until the
  // next dbLog().
  g_logCopy = g_log;
  return g_logCopy.c_str();
}

extern "C" uint32_t dbCallCount(const char* pszCall) {
  std::lock_guard<std::mutex> lock(g_lock);
  auto it = g_calls.find(pszCall);
  return it == g_calls.end() ? 0 : it->second;
}
