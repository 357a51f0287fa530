// The trace scope of this library: entry and exit of a function under the
// component id "AQ", and its error points.
//   AQ_FUNCTION("aqFileSave");
//   if (!image && AQ_ERRPT("ALLOC_ERROR")) return fn.ret(0);
// A source file defines QRVN_MODULE (its module name) before including this.
#pragma once
#include <qrvn/trace.h>

#define AQ_COMPONENT "AQ"
#define AQ_FUNCTION(name) QRVN_FUNCTION(AQ_COMPONENT, name)
#define AQ_ERRPT(tag) QRVN_ERRPT("aq", tag)
