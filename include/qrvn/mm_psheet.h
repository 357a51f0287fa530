// Records of the object-settings property sheets: the host's valid-options
// record, which the sheets complete and keep for later sheets of the same
// object, and the rows of its option lists.
#pragma once
#include <windows.h>

#include "layout.h"

#pragma pack(push, 1)

// One choice of an option list: its value, its text and the string id the
// text was loaded from.
struct OptionRow {
  u32 ulValue;
  char szText[65];
  u32 ulStringId;
};

// A list of the maker's list library (QRVNBDW).
typedef struct BdList* OptionList;

// Reached through MmApiInfo's object-settings field. The ready flags say
// which options were prepared; the lists of connectors, formats and shown
// compressions come from the host, the others are made by the sheets.
struct MmValidPsheetOptions {
  u8 abReserved1[65];
  u32 ulGeneralReady;
  u32 ulVideoDataReady;
  u32 ulAudioDataReady;
  u8 abReserved2[4];
  u32 ulAudioReady;
  u8 abReserved3[4];
  u16 usBalanceMin;
  u16 usBalanceMax;
  u16 usBassMin;
  u16 usBassMax;
  u16 usTrebleMin;
  u16 usTrebleMax;
  u32 ulWidthMin;
  u32 ulWidthMax;
  u32 ulHeightMin;
  u32 ulHeightMax;
  u8 abReserved4[16];
  u32 ulVideoDataCleared;
  OptionList pbdllDeviceOptions;
  OptionList pbdllAudioBitsPerSample;
  OptionList pbdllAudioSampleRates;
  OptionList pbdllAudioFormat;
  u8 abReserved5[4];
  OptionList pbdllAudioConnectors;
  OptionList pbdllVideoCompressionsShown;
  OptionList pbdllVideoCompressionsPrepared;
};

#pragma pack(pop)

QRVN_LAYOUT(OptionRow, 73);
QRVN_AT(OptionRow, szText, 4);
QRVN_AT(OptionRow, ulStringId, 69);

QRVN_LAYOUT_P(MmValidPsheetOptions, 169, 7);
QRVN_AT(MmValidPsheetOptions, ulGeneralReady, 65);
QRVN_AT(MmValidPsheetOptions, ulVideoDataReady, 69);
QRVN_AT(MmValidPsheetOptions, ulAudioDataReady, 73);
QRVN_AT(MmValidPsheetOptions, ulAudioReady, 81);
QRVN_AT(MmValidPsheetOptions, usBalanceMin, 89);
QRVN_AT(MmValidPsheetOptions, usTrebleMax, 99);
QRVN_AT(MmValidPsheetOptions, ulWidthMin, 101);
QRVN_AT(MmValidPsheetOptions, ulHeightMax, 113);
QRVN_AT(MmValidPsheetOptions, ulVideoDataCleared, 133);
QRVN_AT_P(MmValidPsheetOptions, pbdllDeviceOptions, 137, 0);
QRVN_AT_P(MmValidPsheetOptions, pbdllAudioBitsPerSample, 141, 1);
QRVN_AT_P(MmValidPsheetOptions, pbdllAudioSampleRates, 145, 2);
QRVN_AT_P(MmValidPsheetOptions, pbdllAudioFormat, 149, 3);
QRVN_AT_P(MmValidPsheetOptions, pbdllAudioConnectors, 157, 4);
QRVN_AT_P(MmValidPsheetOptions, pbdllVideoCompressionsShown, 161, 5);
QRVN_AT_P(MmValidPsheetOptions, pbdllVideoCompressionsPrepared, 165, 6);

// The sheets' mode in MmApiInfo's property-sheet-mode field.
enum { MM_OBJECT_SETTINGS = 2 };
