#include "handlers.h"

const char* const OBJECT_PROGRAM = "KDX/JRV/RRP/PGM";

void HandlerTable::set(const std::string& program, int64_t functionId, HandlerChoice c) {
  std::lock_guard<std::mutex> g(lock_);
  table_[{program, functionId}] = c;
}

HandlerChoice HandlerTable::choose(const std::string& program, uint32_t functionId) const {
  std::lock_guard<std::mutex> g(lock_);
  for (auto key : {std::make_pair(program, int64_t(functionId)), std::make_pair(program, int64_t(-1)),
                   std::make_pair(std::string("*"), int64_t(functionId)), std::make_pair(std::string("*"), int64_t(-1))}) {
    auto it = table_.find(key);
    if (it != table_.end()) return it->second;
  }
  HandlerChoice c;
  if (program == OBJECT_PROGRAM) c.kind = HandlerChoice::ObjectService;
  return c;
}

void HandlerTable::clear() {
  std::lock_guard<std::mutex> g(lock_);
  table_.clear();
}
