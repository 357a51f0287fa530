// The object type, detail column and language code tables, and the row
// texts loaded from the host's module while an export runs.
#define QRVN_MODULE "type_tables"
#include "type_tables.h"

#include <stdlib.h>
#include <string.h>

#include "qrvn/omhost_resources.h"
#include "qrvn/trace.h"
#include "strings.h"

// Sorted by code; the thirteenth row, all zero, is what index 12 reads.
ObjectTypeRow ObjectTypeTable[OBJECT_TYPE_ROWS + 1] = {
    {"UD      ", 11, CLASS_DEVICE, 0, nullptr},
    {"UGC     ", 1, CLASS_FOLDER, 0, nullptr},
    {"UGR     ", 12, CLASS_SEARCH_CONTAINER, 0, nullptr},
    {"UK      ", 2, CLASS_KEY, 0, nullptr},
    {"UMD     ", 4, CLASS_DIGITAL_MEDIA, 1, nullptr},
    {"UMDA    ", 6, CLASS_DIGITAL_MEDIA, 0, nullptr},
    {"UMDG    ", 9, CLASS_DIGITAL_MEDIA, 0, nullptr},
    {"UMDI    ", 7, CLASS_DIGITAL_MEDIA, 1, nullptr},
    {"UMDS    ", 10, CLASS_DIGITAL_MEDIA, 0, nullptr},
    {"UMDT    ", 8, CLASS_DIGITAL_MEDIA, 0, nullptr},
    {"UMDV    ", 5, CLASS_DIGITAL_MEDIA, 1, nullptr},
    {"UMS     ", 3, CLASS_SEQUENCE, 0, nullptr},
    {"", 0, 0, 0, nullptr},
};

// Rows that share a bit are chosen together, as the changed date and time are by 16. The mask
// COLUMNS_NAME_AND_DESCRIPTION, 10 = 2 + 8, takes in the name and description rows and leaves out
// the icon, whose bit is 1.
DetailColumnRow DetailColumnTable[DETAIL_COLUMN_ROWS] = {
    {STR_COLUMN_NAME, 1, COLUMN_ICON, nullptr},
    {STR_COLUMN_NAME, 2, COLUMN_NAME, nullptr},
    {STR_COLUMN_DESCRIPTION, 8, COLUMN_DESCRIPTION, nullptr},
    {STR_COLUMN_TYPE, 4, COLUMN_TYPE_NAME, nullptr},
    {STR_COLUMN_CHANGED_DATE, 16, COLUMN_CHANGED_DATE, nullptr},
    {STR_COLUMN_CHANGED_TIME, 16, COLUMN_CHANGED_TIME, nullptr},
    {STR_COLUMN_CREATED_DATE, 32, COLUMN_CREATED_DATE, nullptr},
    {STR_COLUMN_CREATED_TIME, 32, COLUMN_CREATED_TIME, nullptr},
    {STR_COLUMN_REPOSITORY_PATH, 64, COLUMN_REPOSITORY_PATH, nullptr},
    {STR_COLUMN_PC_FILE, 128, COLUMN_PC_FILE_PATH, nullptr},
    {STR_COLUMN_PATH_TEXT, 256, COLUMN_PATH_TEXT, nullptr},
    {STR_COLUMN_TEXT, 512, COLUMN_TEXT, nullptr},
    {STR_COLUMN_WORKING_ID, 1024, COLUMN_WORKING_ID, nullptr},
};

// The rows follow their label ids, not their codes, so a code has to be looked up by walking the
// rows. Codes are texts whose leading zeros count.
const ValueListRow LanguageCodeTable[LANGUAGE_CODE_ROWS + 1] = {
    {STR_LANGUAGE_ANY, "ANY"}, {2278, "785"}, {2279, "099"}, {2280, "061"}, {2281, "032"}, {2282, "055"},
    {2283, "002"},             {2284, "088"}, {2285, "042"}, {2286, "045"}, {2287, "358"}, {2288, "033"},
    {2289, "049"},             {2290, "972"}, {2291, "036"}, {2292, "354"}, {2293, "039"}, {2294, "081"},
    {2295, "082"},             {2296, "003"}, {2297, "031"}, {2298, "047"}, {2299, "048"}, {2300, "351"},
    {2301, "034"},             {2302, "046"}, {2303, "041"}, {2304, "090"}, {2305, "044"}, {2306, "001"},
    {2307, "038"},             {0, ""},
};

namespace {
// How many loads are outstanding: the texts live while it is above 0.
u32 g_loads = 0;
}  // namespace

// A binary search, which relies on ObjectTypeTable staying sorted by code; a new row in the wrong
// place could hide others. A null or unknown code gives TYPE_NOT_IN_TABLE, which is still a valid
// index.
extern "C" u16 maGetObjectTypeIndex(const char* pszTypeCode) {
  QRVN_FUNCTION("MA", "maGetObjectTypeIndex");
  if (pszTypeCode) {
    u16 low = 0, high = OBJECT_TYPE_ROWS;
    while (low < high) {
      // The range is low up to but not including high. "UMDA    " tries row 6 (UMDG, too high),
      // row 3 (UK, too low), then finds row 5.
      const u16 mid = static_cast<u16>((low + high) / 2);
      // strncmp compares the 8 bytes of a padded code exactly and stops at
      // the end of a shorter text instead of reading past it.
      const int order = strncmp(pszTypeCode, ObjectTypeTable[mid].achCode, 8);
      if (order == 0) return fn.ret(mid);
      if (order < 0)
        high = mid;
      else
        low = static_cast<u16>(mid + 1);
    }
  }
  // The code may come without a terminator, so its length is counted over 8 bytes at most.
  fn.hex(1, "Unknown object type", pszTypeCode ? pszTypeCode : "", pszTypeCode ? static_cast<u32>(strnlen(pszTypeCode, 8)) : 0);
  return fn.ret<u16>(TYPE_NOT_IN_TABLE);
}

extern "C" u32 maLoadObjectInfo(HINSTANCE hModule) {
  QRVN_FUNCTION("MA", "maLoadObjectInfo");
  // The count goes up on nested calls too, so each load needs its own maFreeObjectInfo.
  if (g_loads++ > 0) return fn.ret<u32>(1);
  // Stops before the extra row, whose name therefore stays null.
  for (u16 i = 0; i < OBJECT_TYPE_ROWS; ++i)
    ObjectTypeTable[i].pszName = maLoadString(hModule, ObjectTypeTable[i].usObjectTypeNumber);
  for (DetailColumnRow& row : DetailColumnTable) row.pszTitle = maLoadString(hModule, row.usTitleId);
  return fn.ret<u32>(1);
}

extern "C" void maFreeObjectInfo(void) {
  QRVN_FUNCTION("MA", "maFreeObjectInfo");
  // Without the test for 0, a free with no load would wrap the unsigned count. After two loads the
  // first free takes it from 2 to 1 and returns; the second reaches 0 and frees the texts.
  if (g_loads == 0 || --g_loads > 0) return;
  for (u16 i = 0; i < OBJECT_TYPE_ROWS; ++i) {
    free(ObjectTypeTable[i].pszName);
    // Cleared so that a later read finds null, as before the first load, and not a freed text.
    ObjectTypeTable[i].pszName = nullptr;
  }
  for (DetailColumnRow& row : DetailColumnTable) {
    free(row.pszTitle);
    row.pszTitle = nullptr;
  }
}
