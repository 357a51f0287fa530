/*
 * Keeps one mouse state per window handle in a map built on first use; acInputOf inserts a fresh
 * entry for an unknown window, while acFindInput does not.
 */
#include "presentation_input.h"

#include <map>

namespace {
// All presentation windows live on the window thread.
std::map<HWND, AcPresentationInput>& inputs() {
  static std::map<HWND, AcPresentationInput> s_inputs;
  return s_inputs;
}
}  // namespace

AcPresentationInput& acInputOf(HWND hwnd) { return inputs()[hwnd]; }

AcPresentationInput* acFindInput(HWND hwnd) {
  auto it = inputs().find(hwnd);
  return it == inputs().end() ? nullptr : &it->second;
}

size_t acInputCount() { return inputs().size(); }

void acForgetInput(HWND hwnd) { inputs().erase(hwnd); }
