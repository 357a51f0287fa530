// The trace scope of this library: entry and exit under the component id
// "AP", and its error points.
//   AP_FUNCTION("apInitializeHelp");
//   if (rc && AP_ERRPT("EXIT_CREATE_HELP_SEM_ERROR")) return fn.ret(0);
// A source file defines QRVN_MODULE (its module name) before including this.
#pragma once
#include <qrvn/trace.h>

#define AP_COMPONENT "AP"
#define AP_FUNCTION(name) QRVN_FUNCTION(AP_COMPONENT, name)
#define AP_ERRPT(tag) QRVN_ERRPT("ap", tag)
