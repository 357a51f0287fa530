#pragma once
#include <stdint.h>

#include <string>

namespace campaign {

// Runs calls first .. first + count - 1 of the phase (modulo its list) and
// reports them; the process's exit code is the result.
int runChild(const std::string& phase, uint32_t first, uint32_t count, const std::string& reportPath);

}  // namespace campaign
