// The attributes of a server object: how each is kept, read and set.
#pragma once
#include <cstddef>
#include <cstdint>

namespace objects {

enum class AttributeForm {
  Single,  // one text, answered whole in item 510
  List,    // fixed-width texts, answered in items 500 with the total in 530
  Block,   // one value of any length in item 520, its length in 530
  Record,  // the attribute record, items 1000 and up
  NotRead  // set only
};

enum AttributeId : uint16_t {
  kAttrType = 1,
  kAttrKeywords = 2,
  kAttrLanguages = 3,
  kAttrShadowFlag = 4,
  kAttrKeyMembers = 5,
  kAttrShadowTarget = 6,
  kAttrPcPath = 7,
  kAttrPathText = 8,
  kAttrText = 9,
  kAttrSelectionTexts = 10,
  kAttrDescription = 11,
  kAttrRootId = 12,
  kAttrCreated = 13,
  kAttrChanged = 14,
  kAttrName = 15,
  kAttrContainer = 16,
  kAttrGeneralRecord = 17,
  kAttrRepositoryPath = 18,
  kAttrDevice = 19,
  kAttrDeviceTimeFormat = 20,
  kAttrRepositoryFile = 1900,
  kAttrSequenceMembers = 1901,
  kAttrLongText = 1902,
  kAttrSearchCriteria = 1903,
  kAttrNewRepositoryPath = 1904,
  kAttrFullRecord = 1905,
  kAttrSequenceSaved = 1906,
};

struct AttributeInfo {
  uint16_t id;
  AttributeForm form;
  size_t width;   // server characters (lists: per value); records: server bytes
  bool settable;  // kept by the store and changed through function 3
};

// Nothing for an id the server does not know.
const AttributeInfo* findAttribute(uint16_t id);

// Server sizes of the two records.
constexpr size_t kGeneralRecordSize = 872;
constexpr size_t kFullRecordSize = 949;

}  // namespace objects
