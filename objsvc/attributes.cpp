// Reading and changing one attribute of one object.
#define QRVN_MODULE "attributes"
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "attribute_record.h"
#include "path_forms.h"
#include "qrvn/qrvnosw.h"
#include "request.h"

using namespace objsvc;

namespace {

// Decides how a readable attribute is handled: expectedLength uses it to work out the length the
// request asks for, and ooRtvObjectAttribute uses it to pick the reader. Single values arrive in
// item 510, List values in repeated items 500, a Block in item 520; a Record is spread over one
// item per field.
enum class AttrForm { Single, List, Block, Record };

struct AttrInfo {
  u16 usId;
  AttrForm form;
  // Zero in the Block rows, whose length comes from the reply. readList divides by this width, so
  // a List row must not have zero here.
  u32 ulWidth;  // server characters of one value
};

// An id without a row here is refused before a request is sent. The width of a Single row must
// leave room for the terminator in the local buffer of readSingle, whose size is based on
// PATH_TEXT_WIDTH.
constexpr AttrInfo kReadable[] = {
    {ATTR_TYPE, AttrForm::Single, 8},
    {ATTR_KEYWORDS, AttrForm::List, 50},
    {ATTR_LANGUAGES, AttrForm::List, 3},
    {ATTR_SHADOW_FLAG, AttrForm::Single, 1},
    {ATTR_KEY_MEMBERS, AttrForm::List, 20},
    {ATTR_SHADOW_TARGET, AttrForm::Single, 20},
    {ATTR_PC_FILE_PATH, AttrForm::Single, PC_FILE_PATH_WIDTH},
    {ATTR_PATH_TEXT, AttrForm::Single, PATH_TEXT_WIDTH},
    {ATTR_TEXT, AttrForm::Single, 54},
    {ATTR_SELECTION_TEXTS, AttrForm::List, 50},
    {ATTR_DESCRIPTION, AttrForm::Single, 50},
    {ATTR_ROOT_CONTAINER, AttrForm::Single, 20},
    {ATTR_CREATED, AttrForm::Single, 12},
    {ATTR_CHANGED, AttrForm::Single, 16},
    {ATTR_NAME, AttrForm::Single, 50},
    {ATTR_CONTAINER, AttrForm::Single, 20},
    {ATTR_GENERAL_RECORD, AttrForm::Record, 872},
    {ATTR_REPOSITORY_PATH, AttrForm::Single, SHARE_PATH_WIDTH},
    {ATTR_DEVICE, AttrForm::Single, 36},
    {ATTR_DEVICE_TIME_FORMAT, AttrForm::Single, 25},
    {ATTR_SEQUENCE_MEMBERS, AttrForm::List, 20},
    {ATTR_LONG_TEXT, AttrForm::Block, 0},
    {ATTR_SEARCH_CRITERIA, AttrForm::Block, 0},
    {ATTR_NEW_REPOSITORY_PATH, AttrForm::Single, SHARE_PATH_WIDTH},
    {ATTR_ATTRIBUTE_RECORD, AttrForm::Record, 949},
};

// Linear search; the result points into the static table and stays valid. A null result means the
// attribute cannot be read.
const AttrInfo* findReadable(u16 usId) {
  for (const AttrInfo& a : kReadable)
    if (a.usId == usId) return &a;
  return nullptr;
}

// What the caller's buffer can take, in the server's widths.
u32 expectedLength(const AttrInfo& a, u32 ulBufLen) {
  switch (a.form) {
    case AttrForm::List:
      // Each value takes one byte more here than on the server, for its zero byte. A buffer of 120
      // bytes and width 50 gives 120 / 51 = 2 values, so 100 is asked for.
      return ulBufLen / (a.ulWidth + 1) * a.ulWidth;
    case AttrForm::Single:
      // The buffer length plays no part: the whole value is asked for, so that readSingle can
      // report the exact size needed even when the buffer is too small.
      return a.ulWidth;
    case AttrForm::Block:
      // One byte is kept back for the zero that readBlock appends. The test for 0 keeps the
      // unsigned subtraction from wrapping.
      if (a.usId == ATTR_LONG_TEXT) return ulBufLen ? ulBufLen - 1 : 0;
      return ulBufLen;
    case AttrForm::Record: {
      // The head is taken off the buffer length first and the rest is capped at the width: for the
      // general record 500 bytes give 485, and 887 or more give 872. A buffer shorter than the
      // head gives 0 instead of wrapping.
      u32 head = a.usId == ATTR_GENERAL_RECORD ? 15 : 18;
      return ulBufLen < head ? 0 : std::min(ulBufLen - head, a.ulWidth);
    }
  }
  return 0;
}

// Outputs of one retrieval; written on every path.
struct RtvResult {
  // Also set when the buffer is too small, so that the caller can come back with a larger one.
  u32 ulBytes = 0;
  // Values or records copied to the caller's buffer; stays 0 when nothing was copied.
  u32 ulCount = 0;
};

// Reads the total from item 530, then walks the items 500. Values that fit are collected in a
// local vector and the rest are only checked and counted, so a malformed value late in the stream
// leaves the caller's buffer untouched. The server's code is passed on at the end, so
// OS_RC_MORE_DATA reaches the caller together with the values that fitted.
u16 readList(const qrvn::TraceScope& fn, const ServiceRequest& req, const AttrInfo& a, u32 ulBufLen, char* pBuf,
             RtvResult& out) {
  StreamView s{req.data(), req.length()};
  u32 totalLen = 0;
  u16 kind = 0;
  const void* pTotal = findValue(s, 530, &totalLen, &kind);
  if (!pTotal || totalLen != 4) {
    QRVN_ERRPT("oo", "EXC_ATTR_NOT_FOUND");
    return OS_RC_BAD_FORMAT;
  }
  u32 total;
  memcpy(&total, pTotal, 4);
  const u32 stride = a.ulWidth + 1;
  // The total counts server characters without zero bytes, so it must be a multiple of the width:
  // with width 20, 60 is three values and 50 is malformed.
  if (total % a.ulWidth != 0) {
    fn.value(30, "list total not whole values", total);
    QRVN_ERRPT("oo", "EXC_ATTRLEN_ERROR");
    return OS_RC_BAD_FORMAT;
  }
  const u32 totalValues = total / a.ulWidth;
  const u32 pcSize = pcBytesOfElements(total, a.ulWidth, stride);
  // Here the total alone answers the caller; the values are not looked at.
  if (req.serverCode() == OS_RC_BUFFER_TOO_SMALL) {
    out.ulBytes = pcSize;
    return req.serverCode();
  }
  // Bounded by both the reply's total and the buffer, so a large buffer does not cause a large
  // allocation for a short list. The division drops a last slot that would be incomplete.
  const u32 fit = std::min(pcSize, ulBufLen) / stride;
  // Every value of the stream is checked before anything is written.
  std::vector<char> values(fit * stride);
  u32 inStream = 0;
  std::vector<char> scratch(stride + 1);
  for (;;) {
    u32 len = 0;
    u16 k = 0;
    // The limit is one byte above the width, so a value that is too long shows up as a wrong
    // length below instead of passing as a cut one.
    Copied c = copyNextValue(s, 500, scratch.data(), stride, &len, &k);
    if (c == Copied::BadStream) {
      QRVN_ERRPT("oo", "EXC_MEMORY_ERR");
      return OS_RC_NO_MEMORY;
    }
    if (c == Copied::None) break;
    // The counter moves on only when length and kind are right, and the comparison stops a stream
    // that carries more values than its total announces.
    if (len != a.ulWidth || k != KIND_TEXT || ++inStream > totalValues) {
      fn.value(31, "list value malformed at", inStream);
      QRVN_ERRPT("oo", "EXC_ATTRLEN_ERROR");
      return OS_RC_BAD_FORMAT;
    }
    // inStream is already one-based here, hence the minus one for the slot. With width 20 the
    // third value starts at byte 42.
    if (inStream <= fit) {
      char* slot = values.data() + (inStream - 1) * stride;
      memcpy(slot, scratch.data(), a.ulWidth);
      slot[a.ulWidth] = 0;
      if (a.usId == ATTR_KEYWORDS || a.usId == ATTR_SELECTION_TEXTS) normalizeText(slot);
    }
  }
  // An answer said to be complete must carry every value it counts.
  if (req.serverCode() == 0 && inStream != totalValues) {
    fn.value(32, "list values missing", inStream);
    QRVN_ERRPT("oo", "EXC_ATTRLEN_ERROR");
    return OS_RC_BAD_FORMAT;
  }
  const u32 copied = std::min(inStream, fit);
  // With no slots the vector is empty and the caller's buffer may be null, so the copy is skipped.
  if (copied) memcpy(pBuf, values.data(), copied * stride);
  out.ulCount = copied;
  // The size of the whole list, even when fewer values were copied.
  out.ulBytes = pcSize;
  return req.serverCode();
}

u16 readRecord(u32 ulConvId, const ServiceRequest& req, const AttrInfo& a, u32 ulBufLen, void* pBuf,
               RtvResult& out) {
  // Must agree with what ooRtvGeneralAttr writes: for the general record it fills only the first
  // GENERAL_RECORD_SIZE bytes of the local record, and the rest stays uninitialised and must not
  // be copied out.
  const u32 size = a.usId == ATTR_GENERAL_RECORD ? GENERAL_RECORD_SIZE : sizeof(ObjectAttributeRecord);
  // Either reason ends here before the record is unpacked, and the caller learns the size.
  if (req.serverCode() == OS_RC_BUFFER_TOO_SMALL || ulBufLen < size) {
    out.ulBytes = size + 1;
    return OS_RC_BUFFER_TOO_SMALL;
  }
  ObjectAttributeRecord record;
  // Copy flag 0 selects pointer mode, and the blank drive has the share's letter looked up.
  u16 rc = ooRtvGeneralAttr(ulConvId, StreamView{req.data(), req.length()}, 0, a.usId, ' ', &record);
  if (rc != 0) return rc;
  memcpy(pBuf, &record, size);
  out.ulCount = 1;
  out.ulBytes = size + 1;
  return req.serverCode();
}

// Reads one value of variable length from item 520 and checks it against the length announced in
// item 530. Long text gets a zero byte appended; other blocks are copied as raw bytes.
u16 readBlock(const ServiceRequest& req, const AttrInfo& a, u32 ulBufLen, char* pBuf, RtvResult& out) {
  SddsItem items[2] = {};
  items[0].usItemId = 530;
  items[1].usItemId = 520;
  if (unpackPointers(StreamView{req.data(), req.length()}, items, 2) != 0) {
    QRVN_ERRPT("oo", "EXC_MEMORY_ERR");
    return OS_RC_NO_MEMORY;
  }
  if (!items[0].pValue || !items[1].pValue) {
    QRVN_ERRPT("oo", "EXC_ATTR_NOT_FOUND");
    return OS_RC_BAD_FORMAT;
  }
  u32 total = 0;
  // The total is read only when it is exactly four bytes long; the next test refuses any other
  // length and any disagreement with the real value length.
  if (items[0].ulValueLen == 4) memcpy(&total, items[0].pValue, 4);
  if (items[0].ulValueLen != 4 || total != items[1].ulValueLen) {
    QRVN_ERRPT("oo", "EXC_ATTRLEN_ERROR");
    return OS_RC_BAD_FORMAT;
  }
  const bool text = a.usId == ATTR_LONG_TEXT;
  const u32 bytes = items[1].ulValueLen + (text ? 1 : 0);
  // Set before the size tests, so a caller with too small a buffer still learns what is needed.
  // Ten characters of long text need 11 bytes.
  out.ulBytes = bytes;
  if (req.serverCode() == OS_RC_BUFFER_TOO_SMALL) return OS_RC_BUFFER_TOO_SMALL;
  if (bytes > ulBufLen) return OS_RC_BUFFER_TOO_SMALL;
  memcpy(pBuf, items[1].pValue, items[1].ulValueLen);
  if (text) pBuf[items[1].ulValueLen] = 0;
  out.ulCount = 1;
  return req.serverCode();
}

u16 readSingle(const qrvn::TraceScope& fn, u32 ulConvId, const ServiceRequest& req, const AttrInfo& a,
               u32 ulBufLen, char* pBuf, RtvResult& out) {
  // The request asks for the full width whatever the caller's buffer is, so this code makes no
  // sense for a single value and is treated as a malformed answer.
  if (req.serverCode() == OS_RC_BUFFER_TOO_SMALL) {
    QRVN_ERRPT("oo", "EXC_INTERNAL_ERROR");
    return OS_RC_BAD_FORMAT;
  }
  SddsItem item{};
  item.usItemId = 510;
  if (unpackPointers(StreamView{req.data(), req.length()}, &item, 1) != 0) {
    QRVN_ERRPT("oo", "EXC_MEMORY_ERR");
    return OS_RC_NO_MEMORY;
  }
  if (!item.pValue) {
    QRVN_ERRPT("oo", "EXC_ATTR_NOT_FOUND");
    return OS_RC_BAD_FORMAT;
  }
  // The value with room for the share's drive prefix and a zero byte.
  char value[PATH_TEXT_WIDTH + 4];
  if (!copyBoundedText(item, value, a.ulWidth)) {
    fn.value(40, "value longer than its width", item.ulValueLen);
    QRVN_ERRPT("oo", "EXC_ATTRLEN_ERROR");
    return OS_RC_BAD_FORMAT;
  }
  switch (a.usId) {
    case ATTR_DEVICE: {
      // Padding to the full width makes sure that position 16 lies inside the text. A value of 3
      // characters gets 33 blanks; without them the call below would start beyond the terminator.
      // The first 16 characters are not normalised.
      size_t len = strlen(value);
      memset(value + len, ' ', a.ulWidth - len);
      value[a.ulWidth] = 0;
      normalizeText(value + 16);
      break;
    }
    case ATTR_TEXT:
    case ATTR_DESCRIPTION:
    case ATTR_NAME:
      normalizeText(value);
      break;
    case ATTR_PC_FILE_PATH:
      normalizeText(value);
      ooDLStoPWSPaths(ulConvId, value, ' ', PATH_FORM_PC_FILE);
      break;
    case ATTR_PATH_TEXT:
      ooDLStoPWSPaths(ulConvId, value, ' ', PATH_FORM_TEXT);
      break;
    case ATTR_REPOSITORY_PATH:
    case ATTR_NEW_REPOSITORY_PATH:
      // Without the share's drive the path would name a file on the current
      // drive, which a caller could write: the value is refused instead.
      if (const u16 rc = ooDLStoPWSPaths(ulConvId, value, ' ', PATH_FORM_SHARE)) return rc;
      break;
    default:
      break;
  }
  // Measured after normalising and path conversion, since both can change the length.
  const u32 bytes = static_cast<u32>(strlen(value)) + 1;
  out.ulBytes = bytes;
  if (bytes > ulBufLen) return OS_RC_BUFFER_TOO_SMALL;
  memcpy(pBuf, value, bytes);
  out.ulCount = 1;
  return req.serverCode();
}

}  // namespace

// Checks the arguments, looks up the attribute's row, sends the request and hands the reply to the
// reader for the row's form. The readers report sizes through out, and finish passes them to the
// caller.
extern "C" u16 ooRtvObjectAttribute(u16 usVariant, u32 ulConvId, const char* pszObjectId, u16 usAttrId,
                                    u32 ulBufLen, u32* pulBytes, u32* pulCount, void* pBuffer) {
  QRVN_FUNCTION("OO", "ooRtvObjectAttribute");
  fn.value(1, "attribute", usAttrId);
  fn.value(2, "buffer length", ulBufLen);
  RtvResult out;
  // Every return goes through here, so the caller's counters are set even on early failures, where
  // they are 0. Either pointer may be null.
  auto finish = [&](u16 rc) {
    if (pulBytes) *pulBytes = out.ulBytes;
    if (pulCount) *pulCount = out.ulCount;
    return fn.ret(rc);
  };
  // The root container is the one attribute that can be asked for without naming an object.
  if (!pszObjectId && usAttrId != ATTR_ROOT_CONTAINER) {
    QRVN_ERRPT("oo", "EXC_OBJECTID_BAD");
    return finish(OS_RC_OBJECT_ID_MISSING);
  }
  // A null buffer is accepted with length 0, which lets a caller ask for the size only.
  if (ulBufLen && !pBuffer) {
    QRVN_ERRPT("oo", "EXC_ATTRBUF_BAD");
    return finish(OS_RC_OUTPUT_BUFFER_MISSING);
  }
  const AttrInfo* a = findReadable(usAttrId);
  if (!a) {
    QRVN_ERRPT("oo", "EXC_INV_ATTRID");
    return finish(OS_RC_INV_ATTR_ID);
  }
  const u32 expected = expectedLength(*a, ulBufLen);
  ObjectIdText id(pszObjectId);
  RequestItems items(usVariant);
  // For the root container the item stays in the request but with length 0.
  items.addText(100, id.ach, usAttrId == ATTR_ROOT_CONTAINER ? 0 : 20, 1);
  items.addU16(110, usAttrId);
  items.addU32(120, expected);

  ServiceRequest req(fn, ulConvId, FN_RTV_ATTRIBUTE);
  // The two listed codes are answers with usable data: send returns 0 for them and the readers
  // find the code in serverCode().
  u16 rc = req.send(&items, {OS_RC_BUFFER_TOO_SMALL, OS_RC_MORE_DATA});
  if (rc == 0) rc = req.requireDataVersion();
  if (rc != 0) return finish(rc);

  char* pBuf = static_cast<char*>(pBuffer);
  switch (a->form) {
    case AttrForm::List:
      rc = readList(fn, req, *a, ulBufLen, pBuf, out);
      break;
    case AttrForm::Record:
      rc = readRecord(ulConvId, req, *a, ulBufLen, pBuf, out);
      break;
    case AttrForm::Block:
      rc = readBlock(req, *a, ulBufLen, pBuf, out);
      break;
    case AttrForm::Single:
      rc = readSingle(fn, ulConvId, req, *a, ulBufLen, pBuf, out);
      break;
  }
  // Sizes and counts mean something only for these three outcomes; any other leaves the caller
  // with zeros.
  if (rc != 0 && rc != OS_RC_BUFFER_TOO_SMALL && rc != OS_RC_MORE_DATA) out = RtvResult{};
  return finish(rc);
}

// Builds and sends one change request. Nothing is read from the reply, so the result of send is
// the result of the call.
extern "C" u16 ooSetObjectAttribute(u16 usVariant, u32 ulConvId, const char* pszObjectId, u16 usAttrId,
                                    u16 usAction, const char* pszValue, const char* pszValue2) {
  QRVN_FUNCTION("OO", "ooSetObjectAttribute");
  fn.value(1, "attribute", usAttrId);
  fn.value(2, "action", usAction);
  // The upper bound also keeps the action a single digit when it is turned into a character below.
  if (usAction > 3) {
    QRVN_ERRPT("oo", "EXC_INV_ACTION");
    return fn.ret<u16>(OS_RC_INV_ACTION);
  }
  const bool criteria = usAttrId == ATTR_SEARCH_CRITERIA;
  u32 criteriaLen = 0;
  if (criteria && pszValue) {
    // The record arrives as a char pointer, which need not be aligned for a 32-bit read, hence the
    // copy.
    memcpy(&criteriaLen, pszValue, sizeof criteriaLen);
    // The record's own length decides how much is sent; a length it cannot
    // have would read past the caller's record. Only the first word is
    // relied on here.
    if (criteriaLen < sizeof criteriaLen || criteriaLen > SEARCH_CRITERIA_MAX_SIZE) {
      fn.value(3, "criteria record length", criteriaLen);
      QRVN_ERRPT("oo", "EXC_BAD_FORMAT");
      return fn.ret<u16>(OS_RC_BAD_FORMAT);
    }
  }
  const bool sendSecond = !criteria && usAction == 2 && pszValue2;
  // A private copy, because the path conversion writes in place and the caller's text is const. A
  // null becomes an empty string.
  std::string value = !criteria && pszValue ? pszValue : "";
  std::string value2 = sendSecond ? pszValue2 : "";
  if ((usAttrId == ATTR_PC_FILE_PATH || usAttrId == ATTR_PATH_TEXT) && usAction != 3) {
    const u16 form = usAttrId == ATTR_PC_FILE_PATH ? PATH_FORM_PC_FILE : PATH_FORM_TEXT;
    // Writes into the string's own buffer without changing value.size(), so the item below is sent
    // with the length of the caller's text.
    ooPWStoDLSPaths(&value[0], form);
    if (usAction == 2) ooPWStoDLSPaths(&value2[0], form);
  }
  const char action = static_cast<char>('0' + usAction);

  ObjectIdText id(pszObjectId);
  RequestItems items(usVariant);
  if (pszObjectId) items.addText(100, id.ach, 20, 1);
  items.addU16(110, usAttrId);
  items.addText(120, &action, 1);
  if (criteria && pszValue) items.add(130, KIND_RAW, pszValue, criteriaLen);
  // The pointer decides, not the length: a null value leaves the item out, while an empty text
  // sends it with length 0.
  if (!criteria && pszValue) items.addText(130, value.data(), static_cast<u32>(value.size()));
  if (sendSecond) items.addText(140, value2.data(), static_cast<u32>(value2.size()));

  ServiceRequest req(fn, ulConvId, FN_SET_ATTRIBUTE);
  return fn.ret(req.send(&items));
}
