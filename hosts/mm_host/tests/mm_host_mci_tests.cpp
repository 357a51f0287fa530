// The sample multimedia host with the system's MCI waveaudio device, ALSA's
// null device being the default (label mci): the host's tone plays to its
// end.
#include "mm_host_run.h"

namespace mmhosttest {
namespace {

TEST_F(MmHost, TheClipPlaysToItsEndOnTheWaveaudioDevice) {
  const qrvntest::ProcessResult r = run("mm_mci_play.script", "mci");
  EXPECT_NE(std::string::npos, r.output.find("system's waveaudio device")) << r.output;
  EXPECT_NE(std::string::npos, r.output.find("the clip's state is 5")) << r.output;
}

}  // namespace
}  // namespace mmhosttest
