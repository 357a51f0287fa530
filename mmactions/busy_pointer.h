// The busy pointer of the end-user-interface services for one scope: on
// (QRVNAEW #9 with 2) when the scope begins, off (#9 with 1) on every way
// out of it.
#pragma once
#include <qrvnaew.h>

class AcBusyPointer {
 public:
  AcBusyPointer() { aeBusyPointer(2); }
  ~AcBusyPointer() { aeBusyPointer(1); }
  AcBusyPointer(const AcBusyPointer&) = delete;
  AcBusyPointer& operator=(const AcBusyPointer&) = delete;
};
