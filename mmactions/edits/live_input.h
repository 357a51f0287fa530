// Live input (Live View and Live Feed: the device's input shown in the
// display window) and Grab Frame; the end of monitoring when Stop ends it
// is acTerminateMonitoringMode (edit_support.h).
#pragma once
#include <qrvn/mm_records.h>

u16 acGetLiveInputActions(GuiParms* g);
u16 acCaptureActions(GuiParms* g);
