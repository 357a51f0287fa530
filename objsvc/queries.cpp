// Listing objects: by the value of one attribute, and by search criteria.
#define QRVN_MODULE "queries"
#include <string.h>

#include <vector>

#include "attribute_record.h"
#include "client_road.h"
#include "qrvn/qrvnosw.h"
#include "request.h"

using namespace objsvc;

namespace {

// The same element has two widths: one for the caller's buffer and one in the server's byte
// counts. An id, for example, is one byte longer on the PC for its zero byte.
struct FormatSizes {
  u32 ulPC = 1;      // element in the caller's buffer
  u32 ulServer = 1;  // element as the server counts it
};

// An unknown format returns false and leaves *p as it was. Both queries reject such a format
// before sending, so readAnswer can call this without testing the result.
bool formatSizes(u16 usFormat, FormatSizes* p) {
  switch (usFormat) {
    case QUERY_FORMAT_IDS:
      *p = {OBJECT_ID_LEN + 1, OBJECT_ID_LEN};
      return true;
    case QUERY_FORMAT_GENERAL:
      *p = {GENERAL_RECORD_SIZE, 872};
      return true;
    case QUERY_FORMAT_ATTRIBUTE_RECORD:
      *p = {sizeof(ObjectAttributeRecord), 949};
      return true;
  }
  return false;
}

// Outputs of a query, written on every return.
struct QueryResult {
  u32* pulBytesAvail;
  u32* pulCount;
  u32 ulBytesAvail = 0;
  u32 ulCount = 0;
  // The counts stay zero until readAnswer has accepted a whole answer, so a query that fails
  // earlier reports 0 bytes and 0 elements. Either pointer may be null, but checkOutputs refuses
  // both being null.
  u16 finish(qrvn::TraceScope& fn, u16 rc) {
    if (pulBytesAvail) *pulBytesAvail = ulBytesAvail;
    if (pulCount) *pulCount = ulCount;
    return fn.ret(rc);
  }
};

u16 checkOutputs(u32* pulBytesAvail, u32* pulCount, u32 ulBufLen, void* pBuffer) {
  if (!pulBytesAvail && !pulCount) {
    QRVN_ERRPT("oo", "EXC_INV_PARMS");
    return OS_RC_INV_PARMS;
  }
  // A length of zero needs no buffer, which lets a caller ask only for the totals.
  if (ulBufLen && !pBuffer) {
    QRVN_ERRPT("oo", "EXC_INV_RTN_BUF");
    return OS_RC_OUTPUT_BUFFER_MISSING;
  }
  return 0;
}

u16 malformed(const char* tag) {
  QRVN_ERRPT("oo", tag);
  return OS_RC_BAD_FORMAT;
}

// The elements of an answer, checked whole before any reaches the buffer.
u16 readAnswer(const qrvn::TraceScope& fn, u32 ulConvId, const ServiceRequest& req, u16 usFormat, u32 ulBufLen,
               void* pBuffer, QueryResult& out) {
  const StreamView s{req.data(), req.length()};
  FormatSizes size;
  formatSizes(usFormat, &size);
  u32 total = 0, count = 0, len = 0;
  // Both numbers must be present and exactly four bytes long before anything is computed from
  // them.
  if (copyValue(s, 500, &total, 4, &len, nullptr) != Copied::Value || len != 4 ||
      copyValue(s, 520, &count, 4, &len, nullptr) != Copied::Value || len != 4)
    return malformed("EXC_ATTR_NOT_FOUND");
  fn.value(20, "server total", total);
  fn.value(21, "elements", count);
  // The count must fit the caller's buffer and the server's own total: a total of 1744 in the
  // general format allows at most 1744 / 872 = 2 records. The first test also bounds the
  // allocation below by ulBufLen and keeps its product from overflowing.
  if (count > ulBufLen / size.ulPC || count > total / size.ulServer) return malformed("EXC_ATTRLEN_ERROR");
  const u32 available = pcBytesOfElements(total, size.ulServer, size.ulPC);

  std::vector<u8> elements(count * size.ulPC);
  if (usFormat == QUERY_FORMAT_IDS) {
    for (u32 i = 0; i < count; ++i) {
      char id[OBJECT_ID_LEN + 1];  // one byte more shows an id that is too long
      u16 kind = 0;
      Copied c = copyNextValue(s, 510, id, sizeof id, &len, &kind);
      if (c == Copied::BadStream) {
        QRVN_ERRPT("oo", "EXC_MEMORY_ERR");
        return OS_RC_NO_MEMORY;
      }
      if (c == Copied::None) return malformed("EXC_ATTR_NOT_FOUND");
      if (len != OBJECT_ID_LEN || kind != KIND_TEXT) return malformed("EXC_ATTRLEN_ERROR");
      char* element = reinterpret_cast<char*>(&elements[i * size.ulPC]);
      memcpy(element, id, OBJECT_ID_LEN);
      element[OBJECT_ID_LEN] = 0;
    }
  } else {
    char drive = 0;
    // One look-up serves all records. It runs for an empty answer too, so a failure here fails the
    // query even with no records.
    u16 rc = shareDriveLetter(ulConvId, &drive);
    if (rc != 0) {
      QRVN_ERRPT("oo", "EXC_NO_DRIVE_FOUND");
      return rc;
    }
    const u16 attr = usFormat == QUERY_FORMAT_GENERAL ? ATTR_GENERAL_RECORD : ATTR_ATTRIBUTE_RECORD;
    for (u32 i = 0; i < count; ++i) {
      // Each copy-mode reading takes the next record's packets.
      ObjectAttributeRecord record;
      rc = ooRtvGeneralAttr(ulConvId, s, 1, attr, drive, &record);
      if (rc != 0) {
        QRVN_ERRPT("oo", "EXC_RTV_GEN_FAILED");
        return rc;
      }
      // Copies only the width of the chosen format, since both formats are read into the same
      // record type.
      memcpy(&elements[i * size.ulPC], &record, size.ulPC);
    }
  }
  // With no elements pBuffer may be null, so the copy is skipped.
  if (count) memcpy(pBuffer, elements.data(), elements.size());
  out.ulCount = count;
  out.ulBytesAvail = available;
  // Passes on the server's code, so the caller can learn that more data exists although the
  // outputs are filled.
  return req.serverCode();
}

u16 sendQuery(const qrvn::TraceScope& fn, u32 ulConvId, ServiceFunctionId id, RequestItems& items, u16 usFormat,
              u32 ulBufLen, void* pBuffer, QueryResult& out) {
  ServiceRequest req(fn, ulConvId, id);
  // These two codes still come with an answer worth reading, so they are named to the send instead
  // of ending the query.
  u16 rc = req.send(&items, {OS_RC_BUFFER_TOO_SMALL, OS_RC_MORE_DATA});
  if (rc == 0) rc = req.requireDataVersion();
  if (rc != 0) return rc;
  return readAnswer(fn, ulConvId, req, usFormat, ulBufLen, pBuffer, out);
}

constexpr u32 kQueryTermSize = sizeof(ObjectQueryTerm);
// The shortest query accepted is the head and one term.
constexpr u32 kMinQueryLen = OBJECT_QUERY_HEAD_SIZE + kQueryTermSize;

}  // namespace

extern "C" u16 ooQryObjectsByAttribute(u16 usVariant, u32 ulConvId, u16 usAttrId, const char* pszValue,
                                       u16 usPartial, u16 usFormat, u32 ulBufLen, u32* pulBytesAvail,
                                       u32* pulCount, void* pBuffer) {
  QRVN_FUNCTION("OO", "ooQryObjectsByAttribute");
  fn.value(1, "attribute", usAttrId);
  fn.value(2, "format", usFormat);
  // Built ahead of the checks, because each return goes through finish to write the counts.
  QueryResult out{pulBytesAvail, pulCount};
  FormatSizes size;
  if (!formatSizes(usFormat, &size)) {
    QRVN_ERRPT("oo", "EXC_INV_RTNFORMAT");
    return out.finish(fn, OS_RC_INV_RTN_FORMAT);
  }
  if (usPartial > 1) {
    QRVN_ERRPT("oo", "EXC_INV_PARTIAL_MATCHES");
    return out.finish(fn, OS_RC_INV_PARTIAL_MATCHES);
  }
  u16 rc = checkOutputs(pulBytesAvail, pulCount, ulBufLen, pBuffer);
  if (rc != 0) return out.finish(fn, rc);

  // Dividing first drops a partial element: room for three and a half general records asks for 3 *
  // 872 = 2616 server bytes, and room for less than one asks for 0.
  const u32 expected = ulBufLen / size.ulPC * size.ulServer;
  const char partial = usPartial ? '1' : '0';
  RequestItems items(usVariant);
  items.addU16(100, usAttrId);
  // A null value sends no item 110, whereas an empty string sends one of length zero.
  if (pszValue) items.addText(110, pszValue, static_cast<u32>(strlen(pszValue)));
  items.addText(120, &partial, 1);
  items.addU16(130, usFormat);
  items.addU32(140, expected);
  return out.finish(fn, sendQuery(fn, ulConvId, FN_QRY_BY_ATTRIBUTE, items, usFormat, ulBufLen, pBuffer, out));
}

extern "C" u16 ooQryObjects(u16 usVariant, u32 ulConvId, u16 usInFormat, u32 ulQueryLen, const ObjectQuery* pQuery,
                            u16 usFormat, u32 ulBufLen, u32* pulBytesAvail, u32* pulCount, void* pBuffer) {
  QRVN_FUNCTION("OO", "ooQryObjects");
  fn.value(1, "query length", ulQueryLen);
  fn.value(2, "format", usFormat);
  QueryResult out{pulBytesAvail, pulCount};
  if (usInFormat != 1) {
    QRVN_ERRPT("oo", "EXC_INV_INFORMAT");
    return out.finish(fn, OS_RC_INV_IN_FORMAT);
  }
  // Tested before the pointer, so a null query with a short length is reported as too small. It
  // also keeps the subtraction for maxTerms from wrapping.
  if (ulQueryLen < kMinQueryLen) {
    QRVN_ERRPT("oo", "EXC_INV_IN_PROVIDED");
    return out.finish(fn, OS_RC_PROVIDED_TOO_SMALL);
  }
  if (!pQuery) {
    QRVN_ERRPT("oo", "EXC_INV_QRYDEF");
    return out.finish(fn, OS_RC_INV_QUERY_DEF);
  }
  const u8* query = reinterpret_cast<const u8*>(pQuery);
  u16 childFlag;
  // Fields are copied out by offset, so the caller's structure needs no particular alignment.
  memcpy(&childFlag, query + offsetof(ObjectQuery, usChildFlag), 2);
  if (childFlag > 1) {
    QRVN_ERRPT("oo", "EXC_INV_QRY_CHILD");
    return out.finish(fn, OS_RC_INV_QUERY_CHILD);
  }
  FormatSizes size;
  if (!formatSizes(usFormat, &size)) {
    QRVN_ERRPT("oo", "EXC_INV_RTNFORMAT");
    return out.finish(fn, OS_RC_INV_RTN_FORMAT);
  }
  u16 rc = checkOutputs(pulBytesAvail, pulCount, ulBufLen, pBuffer);
  if (rc != 0) return out.finish(fn, rc);

  // The terms up to the one that ends the query. A term with a connector
  // that is none of and, or, last, or a value without its end in its
  // field, is a query that cannot be sent as it stands.
  const u32 maxTerms = (ulQueryLen - OBJECT_QUERY_HEAD_SIZE) / kQueryTermSize;
  std::vector<u32> valueLens;
  for (u32 i = 0; i < maxTerms; ++i) {
    const u8* term = query + OBJECT_QUERY_HEAD_SIZE + i * kQueryTermSize;
    u16 connector;
    memcpy(&connector, term + offsetof(ObjectQueryTerm, usConnector), 2);
    const char* value = reinterpret_cast<const char*>(term + offsetof(ObjectQueryTerm, szValue));
    // A result equal to the field size means that no zero byte was found.
    const size_t valueLen = strnlen(value, sizeof(ObjectQueryTerm::szValue));
    if (connector > QUERY_CONNECTOR_LAST || valueLen == sizeof(ObjectQueryTerm::szValue)) {
      fn.value(3, "bad term", i);
      QRVN_ERRPT("oo", "EXC_INV_SELCRIT");
      return out.finish(fn, OS_RC_INV_SEL_CRIT);
    }
    valueLens.push_back(static_cast<u32>(valueLen));
    // Terms behind the last one are neither checked nor sent.
    if (connector == QUERY_CONNECTOR_LAST) break;
  }
  const u32 n = static_cast<u32>(valueLens.size());
  fn.value(4, "terms", n);

  // Size by the server's widths, not the PC's: two terms give 36 + 76 * 2 = 188.
  const u32 serverQuerySize = 36 + 76 * n;
  const char child = childFlag ? '1' : '0';
  const u32 expected = ulBufLen / size.ulPC * size.ulServer;
  RequestItems items(usVariant);
  items.addU16(100, usInFormat);
  items.addU32(110, serverQuerySize);
  // The container id travels with its zero byte.
  items.add(120, KIND_TEXT, query + offsetof(ObjectQuery, szContainerId), sizeof(ObjectQuery::szContainerId));
  items.addText(130, &child, 1);
  items.addU16(140, usFormat);
  items.addU32(150, expected);
  items.addU32(160, n);
  // Item ids 170 to 200 repeat for each term, so the order of adding is what keeps a term's four
  // items together.
  for (u32 i = 0; i < n; ++i) {
    const u8* term = query + OBJECT_QUERY_HEAD_SIZE + i * kQueryTermSize;
    items.add(170, KIND_U16, term + offsetof(ObjectQueryTerm, usAttributeId), 2);
    items.add(180, KIND_U16, term + offsetof(ObjectQueryTerm, usOperator), 2);
    // Uses the length measured during the check, so the unused rest of the field stays behind.
    items.addText(190, reinterpret_cast<const char*>(term + offsetof(ObjectQueryTerm, szValue)), valueLens[i]);
    items.add(200, KIND_U16, term + offsetof(ObjectQueryTerm, usConnector), 2);
  }
  return out.finish(fn, sendQuery(fn, ulConvId, FN_QRY_OBJECTS, items, usFormat, ulBufLen, pBuffer, out));
}
