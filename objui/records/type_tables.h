// The tables of object types, detail columns and language codes, with the
// texts that the host's module gives their rows while an export runs.
#pragma once
#include <windows.h>

#include "qrvn/layout.h"

enum ObjectClass : u16 {
  CLASS_DEVICE = 0,
  CLASS_FOLDER = 1,
  CLASS_SEARCH_CONTAINER = 2,
  CLASS_KEY = 3,
  CLASS_DIGITAL_MEDIA = 4,
  CLASS_SEQUENCE = 11,
};

// Rows of ObjectTypeTable, which the record's ObjectTypeIndex names.
enum ObjectTypeIndex : u16 {
  TYPE_UD = 0,
  TYPE_UGC = 1,
  TYPE_UGR = 2,
  TYPE_UK = 3,
  TYPE_UMD = 4,
  TYPE_UMDA = 5,
  TYPE_UMDG = 6,
  TYPE_UMDI = 7,
  TYPE_UMDS = 8,
  TYPE_UMDT = 9,
  TYPE_UMDV = 10,
  TYPE_UMS = 11,
  TYPE_NOT_IN_TABLE = 12,  // reads the all-zero row after the table
};
constexpr u16 OBJECT_TYPE_ROWS = 12;
constexpr u16 TYPE_NUMBER_SHADOW = 13;  // "US      ", which has no row

struct ObjectTypeRow {
  char achCode[9];  // blank-padded to 8 characters
  u16 usObjectTypeNumber;  // also the string id of the type's name
  u16 usObjectClass;
  u16 usThumbnailFlag;  // bit 1: the thumbnail may be made from the object
  char* pszName;  // loaded while an export runs
};
extern ObjectTypeRow ObjectTypeTable[OBJECT_TYPE_ROWS + 1];

enum DetailColumnField : u16 {
  COLUMN_ICON,
  COLUMN_NAME,
  COLUMN_DESCRIPTION,
  COLUMN_TYPE_NAME,
  COLUMN_CHANGED_DATE,
  COLUMN_CHANGED_TIME,
  COLUMN_CREATED_DATE,
  COLUMN_CREATED_TIME,
  COLUMN_REPOSITORY_PATH,
  COLUMN_PC_FILE_PATH,
  COLUMN_PATH_TEXT,
  COLUMN_TEXT,
  COLUMN_WORKING_ID,
};
constexpr u16 DETAIL_COLUMN_ROWS = 13;
constexpr u32 COLUMNS_NAME_AND_DESCRIPTION = 10;  // the mask every object dialog asks for

struct DetailColumnRow {
  u16 usTitleId;
  u16 usBit;
  u16 usField;  // DetailColumnField
  char* pszTitle;  // loaded while an export runs
};
extern DetailColumnRow DetailColumnTable[DETAIL_COLUMN_ROWS];

#pragma pack(push, 1)
// A row of a value list: a label string id and the code a criterion holds.
// Lists end with a row whose string id is 0.
struct ValueListRow {
  u16 usLabelId;
  char szCode[9];
};
#pragma pack(pop)
QRVN_LAYOUT(ValueListRow, 11);

constexpr u16 LANGUAGE_CODE_ROWS = 31;
extern const ValueListRow LanguageCodeTable[LANGUAGE_CODE_ROWS + 1];

#ifdef __cplusplus
extern "C" {
#endif

u16 maGetObjectTypeIndex(const char* pszTypeCode);
// Loads the row texts from the module. Loads are counted: only the first
// of nested loads reads them, and only the matching last maFreeObjectInfo
// frees them, so that an export called from inside another one leaves the
// outer export's texts in place.
u32 maLoadObjectInfo(HINSTANCE hModule);
void maFreeObjectInfo(void);

#ifdef __cplusplus
}
#endif
