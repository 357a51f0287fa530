#define QRVN_MODULE "attribute_record"
#include "attribute_record.h"

#include <stddef.h>
#include <string.h>

#include "path_forms.h"
#include "qrvn/objsvc_rc.h"
#include "qrvn/trace.h"

namespace objsvc {

namespace {

enum class FieldKind { Text, FreeText, Path, Mask };

struct RecordField {
  u16 usItemId;
  u32 ulOffset;
  u32 ulWidth;
  FieldKind kind;
  u16 usPathForm;  // for paths
};

constexpr RecordField kFields[] = {
    {1000, offsetof(ObjectAttributeRecord, szObjectId), 20, FieldKind::Text, 0},
    {1010, offsetof(ObjectAttributeRecord, szName), 50, FieldKind::FreeText, 0},
    {1020, offsetof(ObjectAttributeRecord, szDescription), 50, FieldKind::FreeText, 0},
    {1030, offsetof(ObjectAttributeRecord, szType), 8, FieldKind::Text, 0},
    {1040, offsetof(ObjectAttributeRecord, szShadowFlag), 1, FieldKind::Text, 0},
    {1050, offsetof(ObjectAttributeRecord, szCreated), 12, FieldKind::Text, 0},
    {1060, offsetof(ObjectAttributeRecord, szChanged), 16, FieldKind::Text, 0},
    {1070, offsetof(ObjectAttributeRecord, szPathText), PATH_TEXT_WIDTH, FieldKind::Path, PATH_FORM_TEXT},
    {1080, offsetof(ObjectAttributeRecord, szPCFilePath), PC_FILE_PATH_WIDTH, FieldKind::Path, PATH_FORM_PC_FILE},
    {1090, offsetof(ObjectAttributeRecord, szRepositoryPath), SHARE_PATH_WIDTH, FieldKind::Path, PATH_FORM_SHARE},
    {1100, offsetof(ObjectAttributeRecord, szText), 54, FieldKind::FreeText, 0},
    {1110, offsetof(ObjectAttributeRecord, ulMask), 4, FieldKind::Mask, 0},
    {1120, offsetof(ObjectAttributeRecord, szShadowTargetId), 20, FieldKind::Text, 0},
    {1130, offsetof(ObjectAttributeRecord, ulShadowTargetMask), 4, FieldKind::Mask, 0},
    {1140, offsetof(ObjectAttributeRecord, szNewRepositoryPath), SHARE_PATH_WIDTH, FieldKind::Path, PATH_FORM_SHARE},
};
constexpr u32 kMaxFields = sizeof kFields / sizeof kFields[0];

// Room for the widest value and one byte more, so that copy mode shows a
// value longer than its width.
constexpr u32 kScratch = PATH_TEXT_WIDTH + 2;

}  // namespace

u16 ooRtvGeneralAttr(u32 ulConvId, StreamView stream, u16 usCopyFlag, u16 usAttrId, char chDrive,
                     ObjectAttributeRecord* pRecord) {
  QRVN_FUNCTION("OO", "ooRtvGeneralAttr");
  const u32 nFields = recordPacketCount(usAttrId);
  static_assert(kMaxFields == 15, "fields of the whole record");

  SddsItem items[kMaxFields] = {};
  char scratch[kMaxFields][kScratch];
  for (u32 i = 0; i < nFields; ++i) {
    items[i].usItemId = kFields[i].usItemId;
    if (usCopyFlag) {
      items[i].pValue = scratch[i];
      items[i].ulValueLen = kFields[i].ulWidth + 1;
    }
  }
  u16 rc = usCopyFlag ? unpackCopies(stream, items, nFields) : unpackPointers(stream, items, nFields);
  if (rc != 0) {
    QRVN_ERRPT("oo", rc == OS_RC_NO_MEMORY ? "EXC_MEMORY_ERR" : "EXC_ATTR_NOT_FOUND");
    return fn.ret(rc);
  }

  // Built aside and copied at the end: a malformed record writes nothing.
  ObjectAttributeRecord record;
  memset(&record, 0, sizeof record);
  char* base = reinterpret_cast<char*>(&record);
  for (u32 i = 0; i < nFields; ++i) {
    const RecordField& f = kFields[i];
    const SddsItem& item = items[i];
    if (!item.pValue) {
      fn.value(20, "record item missing", f.usItemId);
      QRVN_ERRPT("oo", "EXC_ATTR_NOT_FOUND");
      return fn.ret<u16>(OS_RC_BAD_FORMAT);
    }
    char* field = base + f.ulOffset;
    if (f.kind == FieldKind::Mask) {
      if (item.ulValueLen < 4) {
        QRVN_ERRPT("oo", "EXC_ATTRLEN_ERROR");
        return fn.ret<u16>(OS_RC_BAD_FORMAT);
      }
      memcpy(field, item.pValue, 4);
      continue;
    }
    u32 len = item.ulValueLen;
    if (len > f.ulWidth) {
      // A path that does not fit is refused: a shortened path names another file.
      if (f.kind == FieldKind::Path) {
        fn.value(21, "path too long in record item", f.usItemId);
        QRVN_ERRPT("oo", "EXC_ATTRLEN_ERROR");
        return fn.ret<u16>(OS_RC_BAD_FORMAT);
      }
      len = f.ulWidth;
    }
    memcpy(field, item.pValue, len);
    field[len] = 0;
    if (f.kind != FieldKind::Text) normalizeText(field);
    // A share path whose drive cannot be found is left out of the record:
    // without its drive it would name a file on the current drive. The
    // rest of the record still describes the object.
    if (f.kind == FieldKind::Path && ooDLStoPWSPaths(ulConvId, field, chDrive, f.usPathForm) != 0) field[0] = 0;
  }
  memcpy(pRecord, &record, usAttrId == ATTR_ATTRIBUTE_RECORD ? sizeof record : GENERAL_RECORD_SIZE);
  return fn.ret<u16>(0);
}

}  // namespace objsvc
