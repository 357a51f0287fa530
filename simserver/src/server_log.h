// The server's log: one line per queue operation, conversation message and
// request-processor step, kept in memory for the control channel and
// copied to a file or standard error.
#pragma once
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

class ServerLog {
 public:
  explicit ServerLog(FILE* copy = nullptr) : copy_(copy) {}
  void line(const std::string& text);
  std::string all() const;   // every line since the last clear, '\n' after each
  void clear();

 private:
  mutable std::mutex lock_;
  std::vector<std::string> lines_;
  FILE* copy_;
};
