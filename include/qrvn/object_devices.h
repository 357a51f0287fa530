// Rows of the device and connector lists (packed, little-endian).
#pragma once
#include "qrvn/layout.h"

#pragma pack(push, 1)

// Attribute 20 of a device object: a time format code with a start and an
// end time, each blank-padded.
struct DeviceTimeFormat {
  char chFormat;  // '0' to '5'; NUL when no format is set
  char achStart[12];
  char achEnd[12];
  char chNul;
};
QRVN_LAYOUT(DeviceTimeFormat, 26);
QRVN_AT(DeviceTimeFormat, achStart, 1);
QRVN_AT(DeviceTimeFormat, achEnd, 13);
QRVN_AT(DeviceTimeFormat, chNul, 25);

struct DeviceRow {
  char achDevice[36];  // 16-character head, then the rest without its end blanks
  char chNul;
  u32 ulDeviceType;    // PC device type code
  char chFlag;         // 'Y', 'y' or '1': set
  char achText1[27];
  char achText2[51];
};
QRVN_LAYOUT(DeviceRow, 120);
QRVN_AT(DeviceRow, chNul, 36);
QRVN_AT(DeviceRow, ulDeviceType, 37);
QRVN_AT(DeviceRow, chFlag, 41);
QRVN_AT(DeviceRow, achText1, 42);
QRVN_AT(DeviceRow, achText2, 69);

struct ConnectorRow {
  char achConnector[36];
  char chNul;
  u32 ulValue;
  char chValue1;
  char chValue2;
};
QRVN_LAYOUT(ConnectorRow, 43);
QRVN_AT(ConnectorRow, chNul, 36);
QRVN_AT(ConnectorRow, ulValue, 37);
QRVN_AT(ConnectorRow, chValue1, 41);
QRVN_AT(ConnectorRow, chValue2, 42);

#pragma pack(pop)
