// The slider increment list of the Slider Increment dialog: the increments
// that suit the object's length and time format, and the chosen one turned
// back into the object's granularity.
#pragma once
#include <qrvn/mm_records.h>

// Internal functions have C names, so that the test build can export them.
extern "C" {

// Granularity levels of MciInfo.
enum : u16 { AC_GRAN_TENTHS = 0, AC_GRAN_SECONDS = 1, AC_GRAN_MINUTES = 2, AC_GRAN_FRAMES = 3, AC_GRAN_NONE = 4 };

// One end of the list: the level and the value of an increment.
struct GranularityBound {
  u16 usLevel;
  u16 usUnused;
  u16 usValue;
};

u16 acInitGranularityList(GuiParms* g);
u16 acSelectGranularity(GuiParms* g);

u16 acGetGranularityUpperBound(u32 ulTimeFormat, u32 ulStep, GranularityBound* pBound);
u16 acGetGranularityLowerBound(MmApiInfo* pInfo, GranularityBound* pBound);
u16 acGetGranularityLevel(u32 ulTimeFormat, u32 ulStep, GranularityBound* pBound);
u16 acSearchTimeValue(u16 usLevel, u16* pusValue);
u16 acConvertMciTimeFormatToGranularity(const MciInfo* pMci, u32 ulGranularity, u16* pusLevel, u16* pusValue);
u16 acConvertGranularityToMciTimeFormat(u32 ulTimeFormat, u16 usLevel, u16 usValue, u32* pulMs);

}  // extern "C"
