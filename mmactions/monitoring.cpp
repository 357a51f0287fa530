// The end of monitoring (live input) belongs to the edit actions, which do
// not start monitoring yet; until they do, state 8 cannot arise and the
// stop of a monitoring object is a failed step.
#define QRVN_MODULE "monitoring"
#include "ac_trace.h"
#include "edit_support.h"

u16 acTerminateMonitoringMode(GuiParms*) {
  AC_FUNCTION("acTerminateMonitoringMode");
  return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
}
