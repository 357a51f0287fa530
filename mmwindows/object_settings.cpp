// The object-settings sheets: their options prepared once for the object,
// their pages in order, and the sheet run modally.
#define QRVN_MODULE "object_settings.cpp"
#include "object_settings.h"

#include <commctrl.h>

#include <qrvn/mm_psheet.h>

#include "ap_trace.h"
#include "library_state.h"
#include "object_settings_options.h"
#include "object_settings_pages.h"

namespace {

// One page of a sheet: the name of its dialog template in this library and the kind that
// apPageProcedure turns into a procedure.
struct PageEntry {
  const char* pszTemplate;
  ApPage kind;
};

// The order of the rows is the order of the tabs.
const PageEntry kAudioPages[] = {
    {"GENERAL_PAGE_AUDIO", AP_PAGE_GENERAL}, {"AUDIO_DATA_PAGE_AUDIO", AP_PAGE_AUDIO_DATA}, {"AUDIO_PAGE", AP_PAGE_AUDIO}};
const PageEntry kVideoPages[] = {{"GENERAL_PAGE_VIDEO", AP_PAGE_GENERAL},
                                {"VIDEO_DATA_PAGE", AP_PAGE_VIDEO_DATA},
                                {"AUDIO_DATA_PAGE_VIDEO", AP_PAGE_AUDIO_DATA},
                                {"COLORS_PAGE", AP_PAGE_COLOURS},
                                {"AUDIO_PAGE", AP_PAGE_AUDIO}};

void prepareOptions(MmApiInfo* info, bool bVideo) {
  MmValidPsheetOptions* o = info->pPsheetOptions;
  if (!o) return;
  // Without MCI information both values are 0, which counts as a device that is not digital video.
  const u16 device = info->pMciInfo ? info->pMciInfo->usDeviceId : 0;
  const u16 type = info->pMciInfo ? info->pMciInfo->usDeviceType : 0;
  // Each group has its own ready flag, so options that are already prepared are kept when a sheet
  // is opened again.
  if (!o->ulGeneralReady) apGetGeneralValidOptions(device, o);
  if (bVideo && !o->ulVideoDataReady) apGetVideoDataValidOptions(device, type, o);
  if (!o->ulAudioDataReady) apGetAudioDataValidOptions(device, o);
  if (!o->ulAudioReady) apGetAudioValidOptions(device, o);
}

template <size_t N>
int runSheet(MmApiInfo* info, const PageEntry (&pages)[N], const char* pszCaption, bool bVideo) {
  if (!info) return 0;
  if (info->pusPropsheetMode) *info->pusPropsheetMode = MM_OBJECT_SETTINGS;
  prepareOptions(info, bVideo);
  const HWND owner = apLast(AP_CONTROL_PANEL);
  // The object must be set before PropertySheetA runs, because the pages fetch it while they
  // handle WM_INITDIALOG.
  apSetSheetInfo(info, owner);
  PROPSHEETPAGEA psp[N] = {};
  for (size_t i = 0; i < N; ++i) {
    psp[i].dwSize = sizeof psp[i];
    psp[i].dwFlags = PSP_HASHELP;
    psp[i].hInstance = g_ap.hModule;
    psp[i].pszTemplate = pages[i].pszTemplate;
    psp[i].pfnDlgProc = apPageProcedure(pages[i].kind);
  }
  PROPSHEETHEADERA psh = {};
  psh.dwSize = sizeof psh;
  // PSH_PROPSHEETPAGE makes the sheet read ppsp as an array of nPages pages, and PSH_USEICONID
  // makes it take the icon from pszIcon.
  psh.dwFlags = PSH_USEICONID | PSH_PROPSHEETPAGE;
  psh.hwndParent = owner;
  psh.hInstance = g_ap.hModule;
  psh.pszIcon = "SMALL";
  psh.pszCaption = pszCaption;
  psh.nPages = N;
  psh.nStartPage = 0;
  psh.ppsp = psp;
  // Without PSH_MODELESS the call returns only when the sheet is closed, so psp and psh can live
  // on the stack.
  PropertySheetA(&psh);
  // Clearing the object afterwards keeps no pointer to it, nor a hold on the panel, beyond the
  // sheet's life.
  apSetSheetInfo(nullptr, nullptr);
  return 0;
}

}  // namespace

extern "C" int apCreatePropsheetAudio(MmApiInfo* pInfo, u32) {
  AP_FUNCTION("apCreatePropsheetAudio");
  return runSheet(pInfo, kAudioPages, "Object Settings for Audio", false);
}

extern "C" int apCreatePropsheetVideo(MmApiInfo* pInfo, u32) {
  AP_FUNCTION("apCreatePropsheetVideo");
  return runSheet(pInfo, kVideoPages, "Object Settings for Video", true);
}
