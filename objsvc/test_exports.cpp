// Exports of the test build only: the road to the communications library
// (the request, the share drive, the answers to the server) replaced by a
// fake of the test.
#include "client_road.h"

extern "C" void qtSetClientRoad(objsvc::ProcessSyncFn pfnProcessSync, objsvc::RtvCommInfoFn pfnRtvCommInfo) {
  objsvc::setClientRoad(pfnProcessSync, pfnRtvCommInfo);
}

extern "C" void qtSetReturnData(objsvc::ReturnDataFn pfnReturnData) { objsvc::setReturnData(pfnReturnData); }
