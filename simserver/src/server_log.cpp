#include "server_log.h"

#include <chrono>

void ServerLog::line(const std::string& text) {
  std::lock_guard<std::mutex> g(lock_);
  lines_.push_back(text);
  if (copy_) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::system_clock::now().time_since_epoch()).count();
    std::fprintf(copy_, "%lld.%03lld %s\n", static_cast<long long>(ms / 1000),
                 static_cast<long long>(ms % 1000), text.c_str());
    std::fflush(copy_);
  }
}

std::string ServerLog::all() const {
  std::lock_guard<std::mutex> g(lock_);
  std::string out;
  for (const auto& l : lines_) out += l + "\n";
  return out;
}

void ServerLog::clear() {
  std::lock_guard<std::mutex> g(lock_);
  lines_.clear();
}
