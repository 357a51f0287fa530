// The trace scope of this library: entry and exit of a function under the
// component id "AC", and its error points.
//   AC_FUNCTION("acPlayActions");
//   if (rc && AC_ERRPT("ALLOC_ERROR")) return fn.ret(QRVN_MM_RC_NO_MEMORY);
// A source file defines QRVN_MODULE (its module name) before including this.
#pragma once
#include <qrvn/trace.h>

#define AC_COMPONENT "AC"
#define AC_FUNCTION(name) QRVN_FUNCTION(AC_COMPONENT, name)
#define AC_ERRPT(tag) QRVN_ERRPT("ac", tag)
