// The objects whose control panel was started (#2), by object id.
#pragma once
#include <qrvn/mm_records.h>

#include <string>

ObjectInfo* aiRecordedObject(const char* pszObjectId);
