#include "dq_objects.h"

#include <vector>

namespace {

const size_t MAX_IDLE_PER_SYSTEM = 16;

std::mutex g_poolLock;
std::map<std::string, std::vector<LinkPtr>> g_idle;

}  // namespace

LinkPtr takeLink(const std::string& system, bool* reused, uint32_t hError) {
  *reused = false;
  {
    std::lock_guard<std::mutex> g(g_poolLock);
    auto& idle = g_idle[system];
    while (!idle.empty()) {
      LinkPtr link = std::move(idle.back());
      idle.pop_back();
      // An idle link never has anything to read: when it has, the server
      // ended it meanwhile (a restart), and it is dropped.
      if (link->readable(0)) continue;
      *reused = true;
      return link;
    }
  }
  LinkPtr link(new tolvane::ServerLink);
  uint32_t code = 0;
  std::string why;
  if (!link->open(system, tolvane::FrameWriter().str("DQ").bytes(), &code, why)) {
    reportError(hError, why);
    return nullptr;
  }
  if (code != 0) {
    reportError(hError, "system " + system + " refused the queue channel");
    return nullptr;
  }
  return link;
}

void giveBackLink(const std::string& system, LinkPtr link) {
  if (!link || !link->isOpen()) return;
  std::lock_guard<std::mutex> g(g_poolLock);
  auto& idle = g_idle[system];
  if (idle.size() < MAX_IDLE_PER_SYSTEM) idle.push_back(std::move(link));
}
