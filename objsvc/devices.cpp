// Listing the server's media devices or their connectors.
#define QRVN_MODULE "devices"
#include <string.h>

#include <vector>

#include "qrvn/qrvnosw.h"
#include "request.h"

using namespace objsvc;

namespace {

// Bytes one row takes in the server's count of its data. They differ from the PC structures'
// sizes, so lengths are converted in both directions.
constexpr u32 kDeviceServerSize = 117;
constexpr u32 kConnectorServerSize = 42;
constexpr u32 kTextHead = 16;  // the fixed head of a device text keeps its blanks

// Server device type -> PC device type code (the MCI numbers and on).
u32 pcDeviceType(i32 lServerType) {
  // Indexed by the server type, 0 to 17: type 3 gives 0x204. Types 18 to 41, those above 46 and
  // negative ones have no entry and end as 0x209.
  static constexpr u16 kLow[] = {0,     0x201, 0x202, 0x204, 0x205, 0x20C, 0x209, 0x20A, 0x20B,
                                 0x20D, 0x203, 0x207, 0x208, 0x20E, 0x20F, 0x210, 0x211, 0x212};
  static constexpr u16 kHigh[] = {0x217, 0x213, 0x214, 0x215, 0x216};  // 42 to 46
  if (lServerType >= 0 && lServerType < static_cast<i32>(sizeof kLow / sizeof kLow[0])) return kLow[lServerType];
  if (lServerType >= 42 && lServerType <= 46) return kHigh[lServerType - 42];
  return 0x209;  // other
}

// ulValueLen goes in as the room at the destination and is read after the unpacking as the length
// that came, which is how the row readers check their numbers.
SddsItem copyItem(u16 usId, void* pDest, u32 ulRoom, u32 ulFlag = 0) {
  SddsItem item{};
  item.usItemId = usId;
  item.pValue = pDest;
  item.ulValueLen = ulRoom;
  item.ulFlag = ulFlag;
  return item;
}

// Reads the next row's items into the row; false when one of its numbers
// is not 4 bytes.
u16 readDeviceRow(StreamView s, DeviceRow* pRow) {
  // Zeroed first, so bytes that the copies do not reach are 0 and not leftovers.
  memset(pRow, 0, sizeof *pRow);
  u32 type = 0;
  SddsItem items[] = {copyItem(520, pRow->achDevice, sizeof pRow->achDevice),
                      copyItem(530, &type, 4),
                      copyItem(540, &pRow->chFlag, 1),
                      copyItem(550, pRow->achText1, sizeof pRow->achText1, 1),
                      copyItem(560, pRow->achText2, sizeof pRow->achText2, 1)};
  u16 rc = unpackCopies(s, items, 5);
  if (rc != 0) return rc;
  // A number of another length would leave type partly filled, so the row is refused before it is
  // mapped.
  if (items[1].ulValueLen != 4) return OS_RC_BAD_FORMAT;
  pRow->chNul = 0;
  normalizeText(pRow->achDevice + kTextHead);
  i32 serverType;
  // Taken over as signed, so that a negative server type fails the range tests of pcDeviceType and
  // becomes 0x209.
  memcpy(&serverType, &type, 4);
  pRow->ulDeviceType = pcDeviceType(serverType);
  return 0;
}

// Works as readDeviceRow does, except that the number of item 570 is passed on without a mapping.
u16 readConnectorRow(StreamView s, ConnectorRow* pRow) {
  memset(pRow, 0, sizeof *pRow);
  u32 value = 0;
  SddsItem items[] = {copyItem(520, pRow->achConnector, sizeof pRow->achConnector), copyItem(570, &value, 4),
                      copyItem(580, &pRow->chValue1, 1), copyItem(590, &pRow->chValue2, 1)};
  u16 rc = unpackCopies(s, items, 4);
  if (rc != 0) return rc;
  if (items[1].ulValueLen != 4) return OS_RC_BAD_FORMAT;
  pRow->chNul = 0;
  normalizeText(pRow->achConnector + kTextHead);
  pRow->ulValue = value;
  return 0;
}

// False for a missing item as well as for one that is not 4 bytes long; *pul is then unchanged.
bool readCount(StreamView s, u16 usId, u32* pul) {
  u32 len = 0;
  const void* p = findValue(s, usId, &len, nullptr);
  if (!p || len != 4) return false;
  memcpy(pul, p, 4);
  return true;
}

}  // namespace

extern "C" u16 ooQryDevices(u16 usVariant, u32 ulConvId, const char* pszDevice, u16 usFormat, u32 ulBufLen,
                            u32* pulBytesAvail, u32* pulCount, void* pBuffer) {
  QRVN_FUNCTION("OO", "ooQryDevices");
  fn.value(1, "kind", usVariant);
  fn.value(2, "buffer length", ulBufLen);
  u32 bytesAvail = 0, rows = 0;
  // Every exit goes through here, so both counts are written on failures too. They stay 0 until
  // the rows have been copied.
  auto finish = [&](u16 rc) {
    if (pulBytesAvail) *pulBytesAvail = bytesAvail;
    if (pulCount) *pulCount = rows;
    return fn.ret(rc);
  };
  if (usFormat != 1) {
    QRVN_ERRPT("oo", "EXC_INV_RTNFORMAT");
    return finish(OS_RC_INV_RTN_FORMAT);
  }
  if (!pulBytesAvail && !pulCount) {
    QRVN_ERRPT("oo", "EXC_INV_PARMS");
    return finish(OS_RC_INV_PARMS);
  }
  // Length 0 with a null buffer is allowed: it asks only for the counts.
  if (ulBufLen && !pBuffer) {
    QRVN_ERRPT("oo", "EXC_INV_RTN_BUF");
    return finish(OS_RC_OUTPUT_BUFFER_MISSING);
  }
  // Variants 0 and 1 list devices, higher ones connectors; this choice sets both row sizes and the
  // row reader.
  const bool devices = usVariant <= 1;
  const u32 pcSize = devices ? sizeof(DeviceRow) : sizeof(ConnectorRow);
  const u32 serverSize = devices ? kDeviceServerSize : kConnectorServerSize;
  // The server is told the room in its own row size, for whole rows only: a buffer for 3 devices
  // and a few bytes more gives 3 * 117 = 351.
  const u32 expected = ulBufLen / pcSize * serverSize;
  RequestItems items(usVariant);
  if (pszDevice) items.addText(100, pszDevice, static_cast<u32>(strlen(pszDevice)));
  items.addU16(110, usFormat);
  items.addU32(120, expected);

  ServiceRequest req(fn, ulConvId, FN_QRY_DEVICES);
  // Both codes still come with totals that the caller needs, so they do not end the call here; the
  // last line returns them.
  u16 rc = req.send(&items, {OS_RC_BUFFER_TOO_SMALL, OS_RC_MORE_DATA});
  if (rc == 0) rc = req.requireDataVersion();
  if (rc != 0) return finish(rc);

  const StreamView s{req.data(), req.length()};
  u32 total = 0, count = 0;
  if (!readCount(s, 500, &total) || !readCount(s, 510, &count)) {
    QRVN_ERRPT("oo", "EXC_ATTR_NOT_FOUND");
    return finish(OS_RC_BAD_FORMAT);
  }
  fn.value(20, "rows", count);
  // Checked before anything is sized by count. The first test keeps the final copy inside the
  // caller's buffer, the second refuses more rows than the server's own total holds: 351 bytes are
  // 3 devices at most.
  if (count > ulBufLen / pcSize || count > total / serverSize) {
    QRVN_ERRPT("oo", "EXC_ATTRLEN_ERROR");
    return finish(OS_RC_BAD_FORMAT);
  }
  // Rows are built aside: a malformed answer leaves the buffer as it was.
  std::vector<u8> list(count * pcSize);
  // Each read takes the packets it copies, so the next pass finds the next row under the same item
  // ids. The rows must therefore be read in order, once each.
  for (u32 i = 0; i < count; ++i) {
    u8* row = &list[i * pcSize];
    rc = devices ? readDeviceRow(s, reinterpret_cast<DeviceRow*>(row))
                 : readConnectorRow(s, reinterpret_cast<ConnectorRow*>(row));
    if (rc != 0) {
      QRVN_ERRPT("oo", rc == OS_RC_NO_MEMORY ? "EXC_MEMORY_ERR" : "EXC_ATTR_NOT_FOUND");
      return finish(rc);
    }
  }
  // With no rows pBuffer may be null, so the copy is skipped.
  if (count) memcpy(pBuffer, list.data(), list.size());
  // Computed from the server's total and not from the rows copied, so a caller with too small a
  // buffer learns how much to provide.
  bytesAvail = pcBytesOfElements(total, serverSize, pcSize);
  rows = count;
  return finish(req.serverCode());
}
