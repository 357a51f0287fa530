// Server attribute ids and the attribute record in which objects travel
// between the object services, the user interface, the sequence editor and
// the host application (packed, little-endian).
#pragma once
#include "qrvn/layout.h"

enum ServerAttributeId : u16 {
  ATTR_TYPE = 1,
  ATTR_KEYWORDS = 2,
  ATTR_LANGUAGES = 3,
  ATTR_SHADOW_FLAG = 4,
  ATTR_KEY_MEMBERS = 5,
  ATTR_SHADOW_TARGET = 6,
  ATTR_PC_FILE_PATH = 7,
  ATTR_PATH_TEXT = 8,
  ATTR_TEXT = 9,
  ATTR_SELECTION_TEXTS = 10,
  ATTR_DESCRIPTION = 11,
  ATTR_ROOT_CONTAINER = 12,
  ATTR_CREATED = 13,
  ATTR_CHANGED = 14,
  ATTR_NAME = 15,
  ATTR_CONTAINER = 16,
  ATTR_GENERAL_RECORD = 17,
  ATTR_REPOSITORY_PATH = 18,
  ATTR_DEVICE = 19,
  ATTR_DEVICE_TIME_FORMAT = 20,
  ATTR_REPOSITORY_FILE = 1900,
  ATTR_SEQUENCE_MEMBERS = 1901,
  ATTR_LONG_TEXT = 1902,
  ATTR_SEARCH_CRITERIA = 1903,
  ATTR_NEW_REPOSITORY_PATH = 1904,
  ATTR_ATTRIBUTE_RECORD = 1905,
  ATTR_SEQUENCE_SAVED = 1906,
};

#pragma pack(push, 1)

// Each text field holds the server's value and a zero byte. Attribute 17
// fills the first 887 bytes, attribute 1905 all of it.
struct ObjectAttributeRecord {
  char szObjectId[21];
  char szName[51];
  char szDescription[51];
  char szType[9];
  char szShadowFlag[2];
  char szCreated[13];
  char szChanged[17];
  char szPathText[299];
  char szPCFilePath[260];
  char szRepositoryPath[80];
  char szText[55];
  u32 ulMask;
  char szShadowTargetId[21];
  u32 ulShadowTargetMask;
  char szNewRepositoryPath[80];
};
QRVN_LAYOUT(ObjectAttributeRecord, 967);
QRVN_AT(ObjectAttributeRecord, szObjectId, 0);
QRVN_AT(ObjectAttributeRecord, szName, 21);
QRVN_AT(ObjectAttributeRecord, szDescription, 72);
QRVN_AT(ObjectAttributeRecord, szType, 123);
QRVN_AT(ObjectAttributeRecord, szShadowFlag, 132);
QRVN_AT(ObjectAttributeRecord, szCreated, 134);
QRVN_AT(ObjectAttributeRecord, szChanged, 147);
QRVN_AT(ObjectAttributeRecord, szPathText, 164);
QRVN_AT(ObjectAttributeRecord, szPCFilePath, 463);
QRVN_AT(ObjectAttributeRecord, szRepositoryPath, 723);
QRVN_AT(ObjectAttributeRecord, szText, 803);
QRVN_AT(ObjectAttributeRecord, ulMask, 858);
QRVN_AT(ObjectAttributeRecord, szShadowTargetId, 862);
QRVN_AT(ObjectAttributeRecord, ulShadowTargetMask, 883);
QRVN_AT(ObjectAttributeRecord, szNewRepositoryPath, 887);

// The general record of attribute 17 is the first part of the record.
constexpr u32 GENERAL_RECORD_SIZE = 887;
static_assert(offsetof(ObjectAttributeRecord, szNewRepositoryPath) == GENERAL_RECORD_SIZE, "general record");

#pragma pack(pop)
