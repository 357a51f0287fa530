// The valid options of the object-settings sheets and the walks over their
// lists (kept by the maker's list library).
#define QRVN_MODULE "object_settings_options.cpp"
#include "object_settings_options.h"

#include <string.h>

#include <qrvnamw.h>
#include <qrvnbdw.h>

#include "ap_trace.h"
#include "mri.h"

namespace {

// The value that goes into the attribute record, and the string in qrvnars that stands for it in a
// combo box.
struct BuiltInRow {
  u32 ulValue;
  u32 ulStringId;
};

const BuiltInRow kSampleRates[] = {{8268, 6230},  {11025, 6231}, {11129, 6232},
                                   {22050, 6233}, {33075, 6234}, {44100, 6235}};
const BuiltInRow kBitsPerSample[] = {{4, 6236}, {8, 6237}, {16, 6238}};
const BuiltInRow kVideoCompressions[] = {{0x010000F0, 6239}};

// The kind of options that the media device services are asked for.
const u32 kDeviceOptionKind = 2;
const u16 kDigitalVideo = 520;

// A list of the table's rows, their texts from qrvnars; an append that
// fails ends the table.
template <size_t N>
OptionList makeList(const BuiltInRow (&rows)[N]) {
  BdListHandle list = nullptr;
  // A list that cannot be created leaves the option null.
  if (bdCreateList(&list) != BD_OK) return nullptr;
  for (const BuiltInRow& r : rows) {
    OptionRow row = {};
    row.ulValue = r.ulValue;
    row.ulStringId = r.ulStringId;
    // A string that is missing leaves szText empty, but the row is still appended with its value.
    apLoadMriString(r.ulStringId, row.szText, sizeof row.szText);
    // The rows appended so far are kept, so the list may be shorter than its table.
    if (bdAppendListEntry(list, &row, sizeof row, nullptr) != BD_OK) break;
  }
  return list;
}

// Walks the rows until visit answers true; that row, or 0 at the end of
// the list.
template <class Visit>
const OptionRow* findRow(OptionList list, Visit visit) {
  // bdWalkList takes a plain function and one user pointer, so the visitor and the row it finds
  // travel together in this record.
  struct Walk {
    Visit* visit;
    const OptionRow* found;
  } walk = {&visit, nullptr};
  bdWalkList(list,
             [](void* entry, void* user) -> int {
               Walk* w = static_cast<Walk*>(user);
               const OptionRow* row = static_cast<const OptionRow*>(entry);
               // The callback answers 1 to go on and 0 to stop, the reverse of visit, which
               // answers true when the row is the one wanted.
               if (!(*w->visit)(row)) return 1;
               w->found = row;
               return 0;
             },
             &walk);
  return walk.found;
}

}  // namespace

void apGetGeneralValidOptions(u16 usDeviceId, MmValidPsheetOptions* o) {
  AP_FUNCTION("apGetGeneralValidOptions");
  if (!o->pbdllDeviceOptions) {
    void* list = nullptr;
    // On failure the option stays null. The group is marked ready all the same, so prepareOptions
    // does not ask the device again.
    if (amwDeviceOptions(usDeviceId, 0, kDeviceOptionKind, 0, &list) == 0) o->pbdllDeviceOptions = static_cast<OptionList>(list);
  }
  o->ulGeneralReady = 1;
}

void apGetVideoDataValidOptions(u16, u16 usDeviceType, MmValidPsheetOptions* o) {
  AP_FUNCTION("apGetVideoDataValidOptions");
  if (!o->pbdllVideoCompressionsPrepared) o->pbdllVideoCompressionsPrepared = makeList(kVideoCompressions);
  o->ulVideoDataCleared = 0;
  // For digital video the minimum equals the maximum, which fixes the size at 256 by 240. Other
  // types may have 1 to 256 by 1 to 240: a width of 320 is then shown as 256 and a width of 100 as
  // it is.
  const bool bDigitalVideo = usDeviceType == kDigitalVideo;
  o->ulWidthMin = bDigitalVideo ? 256 : 1;
  o->ulWidthMax = 256;
  o->ulHeightMin = bDigitalVideo ? 240 : 1;
  o->ulHeightMax = 240;
  o->ulVideoDataReady = 1;
}

void apGetAudioDataValidOptions(u16, MmValidPsheetOptions* o) {
  AP_FUNCTION("apGetAudioDataValidOptions");
  if (!o->pbdllAudioSampleRates) o->pbdllAudioSampleRates = makeList(kSampleRates);
  if (!o->pbdllAudioBitsPerSample) o->pbdllAudioBitsPerSample = makeList(kBitsPerSample);
  o->ulAudioDataReady = 1;
}

void apGetAudioValidOptions(u16, MmValidPsheetOptions* o) {
  AP_FUNCTION("apGetAudioValidOptions");
  // The range 0 to 100 becomes the range of the three sliders on the audio page.
  o->usBalanceMin = o->usBassMin = o->usTrebleMin = 0;
  o->usBalanceMax = o->usBassMax = o->usTrebleMax = 100;
  o->ulAudioReady = 1;
}

void apFillComboFromList(HWND hwndCombo, OptionList list) {
  // The visitor answers false for each row, so the walk reaches the end of the list; the null that
  // findRow then returns is of no interest.
  findRow(list, [hwndCombo](const OptionRow* row) {
    SendMessageA(hwndCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row->szText));
    return false;
  });
}

const OptionRow* apSearchListForValue(OptionList list, u32 ulValue) {
  AP_FUNCTION("apSearchListForMatchingId");
  const OptionRow* row = findRow(list, [ulValue](const OptionRow* r) { return r->ulValue == ulValue; });
  // A miss is traced and answered with null. The page code counts on that: it disables the combo
  // box whose value has no row.
  if (!row && AP_ERRPT("EXIT_END_OF_LIST")) fn.text(1, "Reached end of compression link list");
  return row;
}

const OptionRow* apSearchListForMatchingDesc(OptionList list, const char* pszText) {
  AP_FUNCTION("apSearchListForMatchingDesc");
  // The comparison is exact and minds the case; of two rows with the same text the first is found,
  // and so its value is the one stored.
  const OptionRow* row = findRow(list, [pszText](const OptionRow* r) { return strcmp(r->szText, pszText) == 0; });
  if (!row && AP_ERRPT("EXIT_END_OF_LIST")) fn.text(1, "Reached end of compression link list");
  return row;
}
