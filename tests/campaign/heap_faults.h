// Wine's heap checks: with WINEDEBUG=warn+heap this Wine fills the tail of
// every block and every freed block with a pattern, and a validation of a
// heap finds a tail or a freed block that was written (it does not validate
// at every free). The complaints go to the standard error of the process;
// the campaign's runner gathers that of every process into one file, and
// every complaint of the heap there is a fault.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

namespace campaign {

// Lines of the heap's channel ("err:heap:", "warn:heap:") in the file;
// lines: filled with them when given.
uint64_t countHeapFaults(const std::string& path, std::vector<std::string>* lines);

// Validates every heap of the process; the heaps found broken (each also
// complains on standard error).
uint32_t validateProcessHeaps();

}  // namespace campaign
