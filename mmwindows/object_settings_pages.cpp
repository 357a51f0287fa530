// The pages of the object-settings sheets: each shows the object's
// settings from its attribute record with the choices its device allows,
// and its Apply writes the chosen values back into the record.
#define QRVN_MODULE "object_settings_pages.cpp"
#include "object_settings_pages.h"

#include <commctrl.h>
#include <stdio.h>

#include <initializer_list>

#include "object_settings_options.h"
#include "window_hold.h"

namespace {

// Marks an attribute that does not apply to the object. As an unsigned value it is above every
// limit, so it must be tested before any comparison with a maximum.
const u32 kNotApplicable = 0xFFFFFFFFu;
const u16 kWaveAudio = 522;
const u32 kMono = 1, kStereo = 2;

// The object of the open sheet, and its owner as the sheet found it.
MmApiInfo* s_pSheetInfo = nullptr;
ApHold s_sheetOwner(nullptr, nullptr, apBlocks());
// True only when the owner's block held this very object as the sheet opened; only then is the
// object checked against the owner later.
bool s_bOwnerHoldsObject = false;

// The object, while the pages may use it: a sheet opened from a control
// panel loses it when the panel ends or hands its object back, which the
// host may make happen while the sheet runs.
MmApiInfo* sheetInfo() {
  if (!s_bOwnerHoldsObject) return s_pSheetInfo;
  const GuiParms* owner = s_sheetOwner.get();
  // The owner's block is fetched anew at each call. Once it is gone, or holds another object, the
  // answer is null and the pages neither show nor store anything.
  return owner && owner->pMmApiInfo == s_pSheetInfo ? s_pSheetInfo : nullptr;
}

// What a page needs while it handles one message. It is built anew for each message and not kept,
// because the object may go between two of them.
struct PageContext {
  HWND page;
  MmApiInfo* info;
  AttributeInfo* attributes;
  MmValidPsheetOptions* options;
  bool bEditMode;
  u16 usDeviceType;
  bool bFocusGiven;
};

PageContext contextOf(HWND page) {
  PageContext c = {page, sheetInfo(), nullptr, nullptr, false, 0, false};
  // Without an object, attributes and options stay null, and pageProc then skips the page's work.
  if (!c.info) return c;
  c.attributes = c.info->pAttributeInfo;
  c.options = c.info->pPsheetOptions;
  c.bEditMode = apIsEditMode(c.info);
  if (c.info->pMciInfo) c.usDeviceType = c.info->pMciInfo->usDeviceType;
  return c;
}

void enable(HWND page, int id, bool bOn) { EnableWindow(GetDlgItem(page, id), bOn); }

// Shows the field's current value in the combo: found among the items in
// edit mode, added as the only item outside it. A value of -1, or one that
// cannot be shown, disables the combo and its label.
void apSearchListForMatchingId(PageContext& c, int comboId, int labelId, OptionList list, u32 ulValue) {
  HWND combo = GetDlgItem(c.page, comboId);
  bool bShown = false;
  // In edit mode the combo box has been filled before this call, so an empty one offers no choice
  // and is disabled. The comparison also covers the negative CB_ERR.
  const bool bEmpty = SendMessageA(combo, CB_GETCOUNT, 0, 0) <= 0;
  if (ulValue != kNotApplicable && !(c.bEditMode && bEmpty)) {
    if (const OptionRow* row = apSearchListForValue(list, ulValue)) {
      // Both messages answer with an item index: CB_FINDSTRING that of the match, CB_ADDSTRING
      // that of the new item. The -1 makes the search start at the first item.
      const LRESULT item = SendMessageA(combo, c.bEditMode ? CB_FINDSTRING : CB_ADDSTRING,
                                        c.bEditMode ? static_cast<WPARAM>(-1) : 0,
                                        reinterpret_cast<LPARAM>(row->szText));
      // CB_ERR and CB_ERRSPACE are negative, so a text that was not found or not added counts as
      // not shown.
      if (item >= 0) {
        SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
        bShown = true;
      }
    }
  }
  if (!bShown) {
    EnableWindow(combo, FALSE);
    enable(c.page, labelId, false);
  } else if (!c.bFocusGiven) {
    // Only the first usable combo box of the page asks for the focus; the flag stops the later
    // ones.
    SetFocus(combo);
    c.bFocusGiven = true;
  }
}

// The value of the combo's selected text in the list, into the field:
// nothing when the field is -1, nothing is selected or the text is not a
// row of the list.
void readCombo(const PageContext& c, int comboId, OptionList list, u32* pulField) {
  if (*pulField == kNotApplicable) return;
  HWND combo = GetDlgItem(c.page, comboId);
  const LRESULT item = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (item < 0) return;
  char text[sizeof(OptionRow{}.szText)] = "";
  // CB_GETLBTEXT does not know the size of the buffer, so the length is checked first. It leaves
  // out the closing NUL, hence a length equal to the buffer is already too long.
  if (SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(item), 0) >= static_cast<LRESULT>(sizeof text)) return;
  SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text));
  // Outside edit mode the only item is the current value, so the field gets back what it had.
  if (const OptionRow* row = apSearchListForMatchingDesc(list, text)) *pulField = row->ulValue;
}

bool checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

// ---- the general page ----

const int kConnectorCombo = 2319, kConnectorLabel = 2318;
// The three radio buttons need consecutive ids with Insert first and Select last, because
// CheckRadioButton is given the range 2326 to 2328.
const int kRecordGroup = 2325, kInsert = 2326, kOverwrite = 2327, kSelect = 2328;

void apSetGeneralPageCurrentValues(PageContext& c) {
  AttributeInfo* a = c.attributes;
  if (c.usDeviceType == kWaveAudio) {
    // Outside edit mode the combo box is left unfilled, since apSearchListForMatchingId then adds
    // the current value as its only item.
    if (c.bEditMode) apFillComboFromList(GetDlgItem(c.page, kConnectorCombo), c.options->pbdllAudioConnectors);
    apSearchListForMatchingId(c, kConnectorCombo, kConnectorLabel, c.options->pbdllAudioConnectors,
                              a->ulAudioConnector);
  } else {
    enable(c.page, kConnectorCombo, false);
    enable(c.page, kConnectorLabel, false);
  }
  if (a->ulRecordMode == kNotApplicable) {
    for (int id : {kRecordGroup, kInsert, kOverwrite, kSelect}) enable(c.page, id, false);
    return;
  }
  // Without data, or outside edit mode, a recording can only overwrite.
  if (!c.bEditMode || !a->ulExistingObject) {
    enable(c.page, kInsert, false);
    enable(c.page, kSelect, false);
    // The record is changed as soon as the page is shown, not only at Apply.
    a->ulRecordMode = QRVN_REC_OVERWRITE;
    CheckRadioButton(c.page, kInsert, kSelect, kOverwrite);
  }
  // In edit mode this checks the button of the stored mode. Outside it the mode has just been set
  // to overwrite, so the same button is checked again. A mode with no button leaves radio at 0 and
  // checks nothing.
  if (a->ulExistingObject) {
    const int radio = a->ulRecordMode == QRVN_REC_INSERT ? kInsert
                      : a->ulRecordMode == QRVN_REC_OVERWRITE ? kOverwrite
                      : a->ulRecordMode == QRVN_REC_ASK ? kSelect : 0;
    if (radio) CheckRadioButton(c.page, kInsert, kSelect, radio);
  }
}

void apGetGeneralPageCurrentValues(const PageContext& c) {
  AttributeInfo* a = c.attributes;
  // A mode that does not apply stays -1. Otherwise the mode is to ask when neither Insert nor
  // Overwrite is checked.
  if (a->ulRecordMode != kNotApplicable)
    a->ulRecordMode = checked(c.page, kInsert) ? QRVN_REC_INSERT
                      : checked(c.page, kOverwrite) ? QRVN_REC_OVERWRITE : QRVN_REC_ASK;
  if (c.usDeviceType == kWaveAudio) readCombo(c, kConnectorCombo, c.options->pbdllAudioConnectors, &a->ulAudioConnector);
}

// ---- the audio data page ----

const int kFormatCombo = 2367, kFormatLabel = 2366, kBitsCombo = 2369, kBitsLabel = 2368;
const int kRateCombo = 2371, kRateLabel = 2370;
// Stereo has the lower id of the two radio buttons and therefore opens the range given to
// CheckRadioButton.
const int kChannelGroup = 2130, kStereoRadio = 2132, kMonoRadio = 2190;

void apFillAudioDataPageWithValidOptions(const PageContext& c) {
  apFillComboFromList(GetDlgItem(c.page, kFormatCombo), c.options->pbdllAudioFormat);
  apFillComboFromList(GetDlgItem(c.page, kBitsCombo), c.options->pbdllAudioBitsPerSample);
  apFillComboFromList(GetDlgItem(c.page, kRateCombo), c.options->pbdllAudioSampleRates);
}

void apSetAudioDataPageCurrentValues(PageContext& c) {
  AttributeInfo* a = c.attributes;
  // The order of the three combo boxes decides which one asks for the focus: the format first,
  // then the bits per sample, then the rate.
  apSearchListForMatchingId(c, kFormatCombo, kFormatLabel, c.options->pbdllAudioFormat, a->ulAudioFormat);
  if (!c.bEditMode || a->ulChannels == kNotApplicable) {
    for (int id : {kChannelGroup, kStereoRadio, kMonoRadio}) enable(c.page, id, false);
  } else {
    // Any channel count but 1 is shown as stereo, and Apply then stores 2.
    CheckRadioButton(c.page, kStereoRadio, kMonoRadio, a->ulChannels == kMono ? kMonoRadio : kStereoRadio);
  }
  apSearchListForMatchingId(c, kBitsCombo, kBitsLabel, c.options->pbdllAudioBitsPerSample, a->ulBitsPerSample);
  apSearchListForMatchingId(c, kRateCombo, kRateLabel, c.options->pbdllAudioSampleRates, a->ulSampleRate);
}

void apGetAudioDataPageCurrentValues(const PageContext& c) {
  AttributeInfo* a = c.attributes;
  readCombo(c, kBitsCombo, c.options->pbdllAudioBitsPerSample, &a->ulBitsPerSample);
  readCombo(c, kFormatCombo, c.options->pbdllAudioFormat, &a->ulAudioFormat);
  readCombo(c, kRateCombo, c.options->pbdllAudioSampleRates, &a->ulSampleRate);
  // Only channel radios that the user could set change the channels: the
  // video sheet's page has none, and outside edit mode they are disabled.
  HWND stereo = GetDlgItem(c.page, kStereoRadio);
  // GetDlgItem gives null on a page without the radio button; without that test, its unchecked
  // state would be read as mono.
  if (a->ulChannels != kNotApplicable && stereo && IsWindowEnabled(stereo))
    a->ulChannels = checked(c.page, kStereoRadio) ? kStereo : kMono;
}

// ---- the audio page ----

struct AudioSlider {
  int slider, label;
  // Pointers to members let one loop fill, show and read all three sliders, each with its own
  // attribute and limits.
  u32 AttributeInfo::*field;
  u16 MmValidPsheetOptions::*min;
  u16 MmValidPsheetOptions::*max;
};
const AudioSlider kAudioSliders[] = {
    {1103, 2358, &AttributeInfo::ulBalance, &MmValidPsheetOptions::usBalanceMin, &MmValidPsheetOptions::usBalanceMax},
    {1101, 2360, &AttributeInfo::ulBass, &MmValidPsheetOptions::usBassMin, &MmValidPsheetOptions::usBassMax},
    {1102, 2362, &AttributeInfo::ulTreble, &MmValidPsheetOptions::usTrebleMin, &MmValidPsheetOptions::usTrebleMax},
};
const int kSliderOfNotApplicable = 100;

void apFillAudioPageWithValidOptions(const PageContext& c) {
  for (const AudioSlider& s : kAudioSliders) {
    HWND slider = GetDlgItem(c.page, s.slider);
    // TBM_SETRANGE takes the minimum in the low word and the maximum in the high word: 0 to 100 is
    // sent as 0x00640000.
    SendMessageA(slider, TBM_SETRANGE, TRUE, MAKELPARAM(c.options->*s.min, c.options->*s.max));
    SendMessageA(slider, TBM_SETTICFREQ, 10, 0);
  }
}

void apSetAudioPageCurrentValues(const PageContext& c) {
  for (const AudioSlider& s : kAudioSliders) {
    const u32 value = c.attributes->*s.field;
    HWND slider = GetDlgItem(c.page, s.slider);
    const bool bApplies = value != kNotApplicable;
    // A value that does not apply puts the slider at 100, the upper end of the range, and disables
    // it; the attribute itself stays -1.
    SendMessageA(slider, TBM_SETPOS, TRUE, bApplies ? static_cast<LPARAM>(value) : kSliderOfNotApplicable);
    if (!bApplies) {
      EnableWindow(slider, FALSE);
      enable(c.page, s.label, false);
    }
  }
}

void apGetAudioPageCurrentValues(const PageContext& c) {
  for (const AudioSlider& s : kAudioSliders)
    if (c.attributes->*s.field != kNotApplicable)
      c.attributes->*s.field = static_cast<u32>(SendDlgItemMessageA(c.page, s.slider, TBM_GETPOS, 0, 0));
}

// ---- the video data page ----

const int kCompressionCombo = 2331, kCompressionLabel = 2330;
// The loop that disables the quality buttons runs over the ids from first to last, so they must
// stay consecutive.
const int kQualityGroup = 2332, kQualityFirst = 2333, kQualityLast = 2335;
const int kWidthEdit = 1113, kHeightEdit = 1114;

// The compressions of the page: the host's, else the ones made here.
OptionList compressionsOf(const PageContext& c) {
  // Filling the combo box and looking up its value both go through this choice, so that the text
  // searched for comes from the same list as the items.
  return c.options->pbdllVideoCompressionsShown ? c.options->pbdllVideoCompressionsShown
                                                : c.options->pbdllVideoCompressionsPrepared;
}

// The object's size within the device's limits; not applicable: the
// minimum.
u32 withinLimits(u32 value, u32 min, u32 max) {
  // With limits of 1 and 256, a width of 320 gives 256, 0 gives 1 and 100 stays 100. The value -1
  // is sorted out first, since as an unsigned number it would give the maximum.
  if (value == kNotApplicable || value < min) return min;
  return value > max ? max : value;
}

void showNumber(HWND page, int id, u32 value) {
  // The largest 32-bit value has ten digits, so 16 characters are enough.
  char text[16];
  snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(value));
  SetDlgItemTextA(page, id, text);
}

void apFillVideoDataPageWithValidOptions(const PageContext& c) {
  apFillComboFromList(GetDlgItem(c.page, kCompressionCombo), compressionsOf(c));
}

void apSetVideoDataPageCurrentValues(PageContext& c) {
  AttributeInfo* a = c.attributes;
  apSearchListForMatchingId(c, kCompressionCombo, kCompressionLabel, compressionsOf(c), a->ulVideoCompression);
  if (a->ulVideoQuality == kNotApplicable) {
    enable(c.page, kQualityGroup, false);
    for (int id = kQualityFirst; id <= kQualityLast; ++id) enable(c.page, id, false);
  }
  // Only the number on the page is limited. The video data page has no apply function, so the
  // object's own size is left alone.
  showNumber(c.page, kWidthEdit, withinLimits(a->ulVideoWidth, c.options->ulWidthMin, c.options->ulWidthMax));
  showNumber(c.page, kHeightEdit, withinLimits(a->ulVideoHeight, c.options->ulHeightMin, c.options->ulHeightMax));
}

// ---- the colours page ----

struct ColourControl {
  int label, slider, edit;
  u32 AttributeInfo::*field;
};
const ColourControl kColours[] = {
    {2341, 2343, 2342, &AttributeInfo::ulBrightness}, {2344, 2346, 2345, &AttributeInfo::ulContrast},
    {2347, 2349, 2348, &AttributeInfo::ulTint},       {2350, 2352, 2351, &AttributeInfo::ulSaturation},
    {2353, 2355, 2354, &AttributeInfo::ulSharpness},
};

void apSetColorsPageCurrentValues(const PageContext& c) {
  for (const ColourControl& k : kColours) {
    const u32 value = c.attributes->*k.field;
    if (value == kNotApplicable) {
      for (int id : {k.label, k.slider, k.edit}) enable(c.page, id, false);
      continue;
    }
    SendDlgItemMessageA(c.page, k.slider, TBM_SETPOS, TRUE, static_cast<LPARAM>(value));
    char text[16];
    // Colour values are shown as signed numbers: 0xFFFFFFFE appears as -2. Only -1 cannot be
    // shown, as it means not applicable.
    snprintf(text, sizeof text, "%ld", static_cast<long>(static_cast<i32>(value)));
    SetDlgItemTextA(c.page, k.edit, text);
  }
}

// ---- the page procedures ----

struct PageKind {
  // Both functions are called only with a context whose attributes and options are not null, and
  // so do not test them.
  void (*show)(PageContext&);
  void (*apply)(const PageContext&);  // 0: Apply stores nothing
  bool bAnswersScroll;
};

void showGeneral(PageContext& c) { apSetGeneralPageCurrentValues(c); }
void showAudioData(PageContext& c) {
  // The list has to be filled before the current values are set, because in edit mode they are
  // searched among the items.
  if (c.bEditMode) apFillAudioDataPageWithValidOptions(c);
  apSetAudioDataPageCurrentValues(c);
}
void showAudio(PageContext& c) {
  // The range comes before the positions, since a trackbar limits a new position to the range it
  // has at that moment.
  apFillAudioPageWithValidOptions(c);
  apSetAudioPageCurrentValues(c);
}
void showVideoData(PageContext& c) {
  if (c.bEditMode) apFillVideoDataPageWithValidOptions(c);
  apSetVideoDataPageCurrentValues(c);
}
void showColours(PageContext& c) { apSetColorsPageCurrentValues(c); }

const PageKind kGeneralPage = {showGeneral, apGetGeneralPageCurrentValues, false};
const PageKind kAudioDataPage = {showAudioData, apGetAudioDataPageCurrentValues, false};
const PageKind kAudioPage = {showAudio, apGetAudioPageCurrentValues, true};
const PageKind kVideoDataPage = {showVideoData, nullptr, false};
const PageKind kColoursPage = {showColours, nullptr, false};

// The common procedure of all five pages; what differs between them is in kind.
INT_PTR pageProc(const PageKind& kind, HWND page, UINT msg, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      PageContext c = contextOf(page);
      if (c.attributes && c.options) kind.show(c);
      return 1;
    }
    case WM_NOTIFY: {
      const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
      // PSN_APPLY is a negative constant while code is unsigned, hence the cast. The sheet sends
      // it only to pages that have been created, so the attributes of a page never opened stay as
      // they were.
      if (hdr && hdr->code == static_cast<UINT>(PSN_APPLY) && kind.apply) {
        PageContext c = contextOf(page);
        if (c.attributes && c.options) kind.apply(c);
      }
      SetWindowLongPtrA(page, DWLP_MSGRESULT, PSNRET_NOERROR);
      return 0;
    }
    case WM_HSCROLL:
      return kind.bAnswersScroll ? 1 : 0;
  }
  return 0;
}

// A dialog procedure gets no argument for its page kind, so each kind has a small procedure of its
// own that passes it on.
INT_PTR CALLBACK generalPageProc(HWND h, UINT m, WPARAM, LPARAM l) { return pageProc(kGeneralPage, h, m, l); }
INT_PTR CALLBACK audioDataPageProc(HWND h, UINT m, WPARAM, LPARAM l) { return pageProc(kAudioDataPage, h, m, l); }
INT_PTR CALLBACK audioPageProc(HWND h, UINT m, WPARAM, LPARAM l) { return pageProc(kAudioPage, h, m, l); }
INT_PTR CALLBACK videoDataPageProc(HWND h, UINT m, WPARAM, LPARAM l) { return pageProc(kVideoDataPage, h, m, l); }
INT_PTR CALLBACK coloursPageProc(HWND h, UINT m, WPARAM, LPARAM l) { return pageProc(kColoursPage, h, m, l); }

}  // namespace

bool apIsEditMode(const MmApiInfo* pInfo) {
  // The mode is one part of usMode, so the other bits are masked off before the comparison.
  // Without a control panel the answer is false, and the sheet offers no choices in its combo
  // boxes.
  return pInfo && pInfo->pControlPanelInfo &&
         (pInfo->pControlPanelInfo->usMode & QRVN_PANEL_MODE_MASK) == QRVN_PANEL_EDIT;
}

void apSetSheetInfo(MmApiInfo* pInfo, HWND hwndOwner) {
  s_pSheetInfo = pInfo;
  // The hold remembers the owner together with the block it has now, so that sheetInfo can later
  // find out whether that block is still there.
  s_sheetOwner = ApHold(hwndOwner, apOwnBlockOf(hwndOwner), apBlocks());
  const GuiParms* owner = s_sheetOwner.get();
  // With a null pInfo, as at the end of runSheet, this is false and sheetInfo answers the null
  // pointer stored above.
  s_bOwnerHoldsObject = pInfo && owner && owner->pMmApiInfo == pInfo;
}

DLGPROC apPageProcedure(ApPage page) {
  switch (page) {
    case AP_PAGE_GENERAL: return generalPageProc;
    case AP_PAGE_AUDIO_DATA: return audioDataPageProc;
    case AP_PAGE_AUDIO: return audioPageProc;
    case AP_PAGE_VIDEO_DATA: return videoDataPageProc;
    case AP_PAGE_COLOURS: return coloursPageProc;
  }
  return nullptr;
}
