// What the simulated server tells the benchmark over its control channel.
#pragma once
#include <string>

namespace bench {

// Request processors the server started for the system's queues since the
// run began; -1 when the server cannot be asked.
long serverProcessors(const std::string& system);

}  // namespace bench
