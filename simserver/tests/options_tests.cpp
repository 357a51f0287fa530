/*
 * Checks that parseOptions takes a port and a log path and clears ok for missing, oversized,
 * non-numeric or unknown arguments.
 */
#include <gtest/gtest.h>

#include "options.h"

TEST(Options, PortAndLogAreReadAndBadValuesRefused) {
  ServerOptions o = parseOptions({"--port", "4711", "--log", "/tmp/x.log"});
  EXPECT_TRUE(o.ok);
  EXPECT_EQ(4711, o.port);
  EXPECT_EQ("/tmp/x.log", o.logPath);
  for (auto bad : std::vector<std::vector<std::string>>{{"--port"}, {"--port", "70000"}, {"--port", "1x"}, {"--what"}})
    EXPECT_FALSE(parseOptions(bad).ok);
}
