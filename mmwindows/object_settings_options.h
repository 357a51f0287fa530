// The choices that the object-settings pages offer: the valid-options
// record completed from the media device services and the built-in option
// tables, and the walks over its option lists.
#pragma once
#include <windows.h>

#include <qrvn/mm_psheet.h>
#include <qrvn/mm_records.h>

// Each preparation marks its options ready, whatever happens.
void apGetGeneralValidOptions(u16 usDeviceId, MmValidPsheetOptions* pOptions);
void apGetVideoDataValidOptions(u16 usDeviceId, u16 usDeviceType, MmValidPsheetOptions* pOptions);
void apGetAudioDataValidOptions(u16 usDeviceId, MmValidPsheetOptions* pOptions);
void apGetAudioValidOptions(u16 usDeviceId, MmValidPsheetOptions* pOptions);

// Adds the text of every row of the list to the combo box.
void apFillComboFromList(HWND hwndCombo, OptionList list);
// The row whose value is ulValue, or 0.
const OptionRow* apSearchListForValue(OptionList list, u32 ulValue);
// The row whose text is exactly pszText, or 0.
const OptionRow* apSearchListForMatchingDesc(OptionList list, const char* pszText);
