// What every test double keeps: a log of every call with its arguments, and
// the answers a test scripted for calls. Linked into each double; each
// double has its own log and script.
#pragma once
#include <stdint.h>

#include <string>

namespace dbl {

// One line of the log: the call's name, then its arguments.
class CallLine {
 public:
  explicit CallLine(const char* call);
  ~CallLine();  // appends the line to the log
  CallLine& num(uint64_t value);
  CallLine& text(const char* value);  // "-" for none, else the text in quotes
  CallLine& out(const void* pointer);  // "out" or "-": whether an output was given
  CallLine& hex(const void* data, uint32_t length);
  CallLine(const CallLine&) = delete;
  CallLine& operator=(const CallLine&) = delete;

 private:
  std::string line_;
};

// The answer scripted for this call of the function, counted from 1 since
// the last reset: true with *pRc set when there is one.
bool scripted(const char* call, uint32_t* pRc);

// The code scripted for this call of the function, else rc (u16 codes).
inline uint16_t answer(const char* call, uint16_t rc) {
  uint32_t value = 0;
  return scripted(call, &value) ? static_cast<uint16_t>(value) : rc;
}

// Logs a call without arguments and answers its scripted code, else 0.
inline uint16_t loggedCall(const char* call) {
  { CallLine line(call); }
  return answer(call, 0);
}

}  // namespace dbl

// Exports of every double (its .def lists them):
//   dbReset()                  clears the log and the script
//   dbScript(call, nth, rc)    the nth call (from 1; 0: every call) of the
//                              function answers rc instead of its own answer
//   dbLog()                    the log, one line per call
//   dbCallCount(call)          how many calls of the function were made
extern "C" {
void dbReset(void);
void dbScript(const char* pszCall, uint32_t ulNth, uint32_t ulRc);
const char* dbLog(void);
uint32_t dbCallCount(const char* pszCall);
}
