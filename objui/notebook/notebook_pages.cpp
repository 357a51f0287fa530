// The page kinds of the notebook and the procedure every page runs.
#define QRVN_MODULE "notebook_pages"
#include "notebook_pages.h"

#include <commctrl.h>

#include "authority_pages.h"
#include "criteria_list.h"
#include "help.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/trace.h"

namespace {

// Eleven dialog pages share one message procedure. A thin dialog procedure per page hands
// maRunPage its row of NotebookPages, and the row supplies the help ids, the accepted
// notifications and the routines to call. maRunPage looks up the SettingsViewBlock of the window,
// stores the message in it and passes just that block on, so the block carries the state between
// the frame and the page routines. Commands go through routed before a page routine sees them.
// Apply and Cancel are acted on by the first page alone, and maKindHasPage decides which rows
// belong to a kind of object.
constexpr u16 kNone = 0xFFFF;
// BN_CLICKED is 0 and LBN_SELCHANGE is 1, so an unused code slot cannot be left at zero: it would
// accept clicks. That is why the route tables fill it with kNone. CBN_SELCHANGE is 1 as well, so
// kSelect fits list boxes and combo boxes alike.
constexpr u16 kChange = EN_CHANGE, kKillFocus = EN_KILLFOCUS, kSelect = LBN_SELCHANGE, kClick = BN_CLICKED,
              kDoubleClick = BN_DOUBLECLICKED;

// The help tables pair a control id with its popup topic. A control missing from its page's table
// gets topic 0 from helpIdOf.
const ControlHelp kGeneralHelp[] = {{2432, 6150}, {2433, 6151}, {2434, 6152}, {2435, 6153},
                                    {2436, 6154}, {2437, 6155}, {2439, 6156}};
const ControlHelp kKeywordsHelp[] = {{2387, 6161}, {2388, 6157}, {2389, 6158}, {2390, 6159}, {2391, 6160}};
const ControlHelp kPublicHelp[] = {{2416, 6183}, {2417, 6182}, {2418, 6181}, {2419, 6184}, {2421, 6185}, {2422, 6192}};
const ControlHelp kUserHelp[] = {{2394, 6216}, {2395, 6217}, {2396, 6226}, {2397, 6221}, {2398, 6220}, {2399, 6219},
                                 {2400, 6222}, {2401, 6218}, {2402, 6225}, {2403, 6223}, {2404, 6224}};
const ControlHelp kOwnerHelp[] = {{2407, 6178}, {2408, 6174}, {2409, 6176}, {2410, 6177},
                                  {2411, 6179}, {2412, 6180}, {2413, 6175}};
const ControlHelp kThumbnailHelp[] = {{2425, 6211}, {2426, 6215}, {2427, 6212}, {2428, 6213}, {2429, 6214}};
const ControlHelp kMultimediaHelp[] = {{2109, 6164}, {2498, 6162}, {2499, 6168}, {2500, 6167},
                                       {2501, 6173}, {2502, 6169}, {2503, 6163}, {2505, 6170},
                                       {2506, 6165}, {2507, 6171}, {2508, 6166}, {2509, 6172}};
const ControlHelp kCriteria1Help[] = {{2479, 6193}, {2480, 6194}, {2481, 6197}, {2482, 6195}, {2483, 6196}};
const ControlHelp kCriteria2Help[] = {{2485, 6198}, {2486, 6208}, {2487, 6209}, {2488, 6210}, {2489, 6206},
                                      {2490, 6207}, {2491, 6199}, {2492, 6200}, {2493, 6201}, {2494, 6202},
                                      {2495, 6203}, {2496, 6205}, {3052, 6204}, {3053, 3056}, {3059, 3056},
                                      {3054, 3057}, {3060, 3057}, {3055, 3058}, {3061, 3058}};
const ControlHelp kDigitalHelp[] = {{2511, 6045}, {2512, 6046}, {2513, 6047}, {2514, 6144}, {2515, 6145},
                                    {2516, 6146}, {2517, 6147}, {2520, 6148}, {2521, 6149}};
const ControlHelp kDeviceHelp[] = {{2095, 6038}, {2420, 6039}, {2523, 6037}, {2524, 6040},
                                   {2550, 6041}, {2694, 6042}, {2699, 6044}, {6043, 6043}};

// The route tables are the filter for WM_COMMAND: a control or code that is not listed here does
// not reach the page's pfnControls. A new control on a page needs a row here as well as handling
// in the page's routine. Buttons list the double click too, so that a quick second click is taken
// like the first.
const PageRoute kGeneralRoutes[] = {{2433, {kChange, kNone}}, {2435, {kChange, kNone}}, {2437, {kSelect, kNone}},
                                    {2439, {kClick, kDoubleClick}}, {3105, {kClick, kDoubleClick}}};
const PageRoute kKeywordsRoutes[] = {{2387, {kSelect, kNone}}, {2389, {kChange, kNone}},
                                     {2390, {kClick, kDoubleClick}}, {2391, {kClick, kDoubleClick}}};
const PageRoute kPublicRoutes[] = {{2416, {kClick, kDoubleClick}}, {2417, {kClick, kDoubleClick}},
                                   {2418, {kClick, kDoubleClick}}, {2419, {kClick, kDoubleClick}},
                                   {2421, {kClick, kDoubleClick}}, {2422, {kChange, kNone}}};
const PageRoute kUserRoutes[] = {{2395, {kChange, kNone}},       {2396, {kSelect, kNone}},
                                 {2397, {kClick, kDoubleClick}}, {2398, {kClick, kDoubleClick}},
                                 {2399, {kClick, kDoubleClick}}, {2400, {kClick, kDoubleClick}},
                                 {2403, {kClick, kDoubleClick}}, {2404, {kClick, kDoubleClick}}};
const PageRoute kOwnerRoutes[] = {{2410, {kChange, kNone}}, {2411, {kClick, kDoubleClick}},
                                  {2412, {kClick, kDoubleClick}}};
const PageRoute kThumbnailRoutes[] = {{2427, {kClick, kDoubleClick}}, {2428, {kClick, kDoubleClick}},
                                      {2429, {kClick, kDoubleClick}}};
const PageRoute kMultimediaRoutes[] = {{2109, {kSelect, kNone}},       {2500, {kSelect, kNone}},
                                       {2501, {kSelect, kNone}},       {2505, {kChange, kNone}},
                                       {2506, {kClick, kDoubleClick}}, {2507, {kClick, kDoubleClick}},
                                       {2508, {kClick, kDoubleClick}}, {2509, {kClick, kDoubleClick}}};
const PageRoute kCriteria1Routes[] = {{2480, {kClick, kDoubleClick}}, {2482, {kClick, kDoubleClick}},
                                      {2483, {kClick, kDoubleClick}}};
const PageRoute kCriteria2Routes[] = {
    {2487, {kSelect, kNone}},       {2488, {kClick, kDoubleClick}}, {2489, {kClick, kDoubleClick}},
    {2490, {kClick, kDoubleClick}}, {2492, {kSelect, kNone}},       {2494, {kSelect, kNone}},
    {2496, {kChange, kNone}},       {3052, {kDoubleClick, kNone}},  {3056, {525, kNone}},
    {3057, {525, kNone}},           {3058, {525, kNone}}};
// Control 2516 is handled on loss of focus as well as on change, so its routine has to tell the
// two apart by ulNotifyCode.
const PageRoute kDigitalRoutes[] = {{2512, {kChange, kNone}}, {2514, {kChange, kNone}},
                                    {2516, {kKillFocus, kChange}}, {2517, {kClick, kDoubleClick}},
                                    {2521, {kChange, kNone}}};
const PageRoute kDeviceRoutes[] = {{2095, {kSelect, kNone}}, {2524, {kSelect, kNone}}, {2694, {kChange, kNone}},
                                   {2699, {kChange, kNone}}};

// A DLGPROC has no parameter for the page, so a separate function per page binds the index. The
// flag is true for the general and the public authority page: a kind has one of these two and not
// both, so a notebook has exactly one first page.
#define PAGE_PROC(name, index, first)                                                   \
  INT_PTR CALLBACK name(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {            \
    return maRunPage(NotebookPages[index], first, hwnd, msg, wParam, lParam);           \
  }
PAGE_PROC(maGeneralPageProc, PAGE_INDEX_GENERAL, true)
PAGE_PROC(maKeywordsPageProc, PAGE_INDEX_KEYWORDS, false)
PAGE_PROC(maPublicAuthorityPageProc, PAGE_INDEX_PUBLIC, true)
PAGE_PROC(maUserAuthorityPageProc, PAGE_INDEX_USER, false)
PAGE_PROC(maOwnerAuthorityPageProc, PAGE_INDEX_OWNER, false)
PAGE_PROC(maThumbnailPageProc, PAGE_INDEX_THUMBNAIL, false)
PAGE_PROC(maMultimediaPageProc, PAGE_INDEX_MULTIMEDIA, false)
PAGE_PROC(maCriteria1PageProc, PAGE_INDEX_CRITERIA_1, false)
PAGE_PROC(maCriteria2PageProc, PAGE_INDEX_CRITERIA_2, false)
PAGE_PROC(maDigitalPageProc, PAGE_INDEX_DIGITAL, false)
PAGE_PROC(maDevicePageProc, PAGE_INDEX_DEVICE, false)
#undef PAGE_PROC

#define HELP_AND_ROUTES(help, routes) help, static_cast<u16>(sizeof help / sizeof *help), routes, \
                                      static_cast<u16>(sizeof routes / sizeof *routes)

// The page lists of the kinds, one bit per NotebookPageIndex.
constexpr u32 bit(u16 page) { return 1u << page; }
// Bits 0, 1 and 5, or 0x23. The authority kind is the one that does not build on this set.
constexpr u32 kCommonPages = bit(PAGE_INDEX_GENERAL) | bit(PAGE_INDEX_KEYWORDS) | bit(PAGE_INDEX_THUMBNAIL);

// The first match wins and 0 means no topic. The u16 ids are compared as int, so a control id of
// -1 matches no row.
u16 helpIdOf(const NotebookPage& page, int iControlId) {
  for (u16 i = 0; i < page.usHelpCount; ++i)
    if (page.pHelp[i].usControlId == iControlId) return page.pHelp[i].usHelpId;
  return 0;
}

// Both the control and one of its two codes must match. On the keywords page, control 2389 with
// EN_CHANGE (0x300) is accepted, while the same control with EN_KILLFOCUS (0x200) is not.
bool routed(const NotebookPage& page, u32 ulControlId, u32 ulCode) {
  for (u16 i = 0; i < page.usRouteCount; ++i) {
    const PageRoute& r = page.pRoutes[i];
    if (r.usControlId == ulControlId && (r.ausCodes[0] == ulCode || r.ausCodes[1] == ulCode)) return true;
  }
  return false;
}

}  // namespace

// The rows must stay in the order of NotebookPageIndex, because the page procedures and the
// criteria checks in maRunPage index the table directly. The three authority pages share a slot
// and its changed and apply routines, and so do the two criteria pages: their data is tested and
// applied as one section, whichever page was edited.
const NotebookPage NotebookPages[NOTEBOOK_PAGE_COUNT] = {
    {PAGE_GENERAL, maGeneralPageProc, 0x2010D, HELP_AND_ROUTES(kGeneralHelp, kGeneralRoutes), SLOT_GENERAL,
     msInitGeneralPage, maControlsGeneralPage, maGeneralSectionChanged, maApplyGeneralChanges, nullptr},
    {PAGE_KEYWORDS, maKeywordsPageProc, 0x2010E, HELP_AND_ROUTES(kKeywordsHelp, kKeywordsRoutes), SLOT_KEYWORDS,
     maInitKeywordsPage, maControlsKeywordsPage, maKeywordsSectionChanged, maApplyKeywordsChanges, nullptr},
    {PAGE_PUBLIC_AUTHORITY, maPublicAuthorityPageProc, 0x20111, HELP_AND_ROUTES(kPublicHelp, kPublicRoutes),
     SLOT_AUTHORITY, maInitPublicAuthorityPage, maControlsPublicAuthorityPage, maAuthoritySectionChanged,
     maApplyAuthorityChanges, nullptr},
    {PAGE_USER_AUTHORITY, maUserAuthorityPageProc, 0x20116, HELP_AND_ROUTES(kUserHelp, kUserRoutes), SLOT_AUTHORITY,
     maInitUserAuthorityPage, maControlsUserAuthorityPage, maAuthoritySectionChanged, maApplyAuthorityChanges,
     nullptr},
    {PAGE_OWNER_AUTHORITY, maOwnerAuthorityPageProc, 0x20110, HELP_AND_ROUTES(kOwnerHelp, kOwnerRoutes),
     SLOT_AUTHORITY, maInitOwnerAuthorityPage, maControlsOwnerAuthorityPage, maAuthoritySectionChanged,
     maApplyAuthorityChanges, nullptr},
    {PAGE_THUMBNAIL, maThumbnailPageProc, 0x20115, HELP_AND_ROUTES(kThumbnailHelp, kThumbnailRoutes), SLOT_THUMBNAIL,
     maInitThumbnailPage, maControlsThumbnailPage, maThumbnailSectionChanged, maApplyThumbnailChanges,
     maDestroyThumbnailPage},
    {PAGE_MULTIMEDIA, maMultimediaPageProc, 0x2010F, HELP_AND_ROUTES(kMultimediaHelp, kMultimediaRoutes),
     SLOT_MULTIMEDIA, maInitMultimediaPage, maControlsMultimediaPage, maMultimediaSectionChanged,
     maApplyMultimediaChanges, nullptr},
    {PAGE_SEARCH_CRITERIA_1, maCriteria1PageProc, 0x20112, HELP_AND_ROUTES(kCriteria1Help, kCriteria1Routes),
     SLOT_CRITERIA, maInitCriteria1Page, maControlsCriteria1Page, maCriteriaSectionChanged, maApplyCriteriaChanges,
     nullptr},
    {PAGE_SEARCH_CRITERIA_2, maCriteria2PageProc, 0x20113, HELP_AND_ROUTES(kCriteria2Help, kCriteria2Routes),
     SLOT_CRITERIA, maInitCriteria2Page, maControlsCriteria2Page, maCriteriaSectionChanged, maApplyCriteriaChanges,
     maDestroyCriteria2Page},
    {PAGE_DIGITAL, maDigitalPageProc, 0x2010C, HELP_AND_ROUTES(kDigitalHelp, kDigitalRoutes), SLOT_DIGITAL,
     maInitDigitalPage, maControlsDigitalPage, maDigitalSectionChanged, maApplyDigitalChanges, nullptr},
    {PAGE_DEVICE, maDevicePageProc, 0x2010B, HELP_AND_ROUTES(kDeviceHelp, kDeviceRoutes), SLOT_DEVICE,
     maInitDevicePage, maControlsDevicePage, maDeviceSectionChanged, maApplyDeviceChanges, nullptr},
};

// An unknown kind falls back to the media set, 0x263. For KIND_AUTHORITY the set is bits 2, 3 and
// 4, or 0x1C, so page 3 gives true and page 0 gives false. The range test comes before the shift,
// so a page number of 32 or more never reaches bit().
bool maKindHasPage(u32 ulKind, u16 usPage) {
  u32 pages = kCommonPages | bit(PAGE_INDEX_MULTIMEDIA) | bit(PAGE_INDEX_DIGITAL);  // KIND_MEDIA
  switch (ulKind) {
    case KIND_FOLDER:
    case KIND_TYPELESS: pages = kCommonPages; break;
    case KIND_SEQUENCE: pages = kCommonPages | bit(PAGE_INDEX_MULTIMEDIA); break;
    case KIND_SEARCH: pages = kCommonPages | bit(PAGE_INDEX_CRITERIA_1) | bit(PAGE_INDEX_CRITERIA_2); break;
    case KIND_AUTHORITY: pages = bit(PAGE_INDEX_PUBLIC) | bit(PAGE_INDEX_USER) | bit(PAGE_INDEX_OWNER); break;
    case KIND_DEVICE: pages = kCommonPages | bit(PAGE_INDEX_DEVICE); break;
    default: break;
  }
  return usPage < NOTEBOOK_PAGE_COUNT && (pages & bit(usPage));
}

INT_PTR maRunPage(const NotebookPage& page, bool fFirst, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  SettingsViewBlock* b = maNotebookBlock(hwnd);
  if (!b) {
    // A sheet whose owner closed under its apply: the page's controls still
    // let go of what they hold.
    SettingsViewBlock* closed = msg == WM_DESTROY && page.pfnDestroy ? maClosedNotebookBlock(hwnd) : nullptr;
    if (closed) {
      // The destroy routine takes nothing but the block, so the window it has to clean up must be
      // put there first.
      closed->hwndCurrent = hwnd;
      page.pfnDestroy(closed);
    }
    return FALSE;
  }
  // The page routines read the message from the block. A routine that sets the text of an edit
  // control causes EN_CHANGE, which comes back through here before the routine goes on and
  // overwrites these fields and the control id. A routine that needs them afterwards must copy
  // them first.
  b->hwndCurrent = hwnd;
  b->wParam = wParam;
  b->lParam = lParam;
  switch (msg) {
    case WM_INITDIALOG:
      // The sheet may set its caption after its callback: the first page
      // gives it the notebook's title again.
      if (fFirst) maRestoreNotebookTitle(b);
      if (page.pfnInit) page.pfnInit(b);
      // TRUE lets the dialog manager give the focus to its default control.
      return TRUE;
    case WM_COMMAND:
      b->ulControlId = LOWORD(wParam);
      b->ulNotifyCode = HIWORD(wParam);
      if (page.pfnControls && routed(page, b->ulControlId, b->ulNotifyCode)) {
        // Bit 0 tells whether the latest command was routed. It is set before the call, so the
        // routine already sees it, and the other bits are kept.
        b->usRouting |= 1;
        page.pfnControls(b);
      } else {
        b->usRouting = static_cast<u16>(b->usRouting & ~1u);
      }
      return TRUE;
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (!hdr) return FALSE;
      // The PSN codes are negative numbers held in an unsigned field, hence the casts. Help is
      // answered before the first page test, so it works on whichever page is shown.
      if (hdr->code == static_cast<UINT>(PSN_HELP)) {
        maShowHelp(hwnd, HELP_FILE, HELP_CONTEXT, page.ulHelpContext);
        return FALSE;
      }
      // The sheet notifies its pages one by one. Without this test the whole notebook would be
      // applied or cancelled once per page.
      if (!fFirst) return FALSE;
      if (hdr->code == static_cast<UINT>(PSN_APPLY)) {
        // The notification code takes the place of a control id. PSN_APPLY is 0xFFFFFF36 as a u32,
        // and a real id from LOWORD is at most 0xFFFF, so the two cannot be confused.
        b->ulControlId = static_cast<u32>(PSN_APPLY);
        maButtonsSettingsView(b);
        NotebookResult = 1;
        // A dialog procedure returns a notification's result through DWLP_MSGRESULT, and TRUE
        // makes it count. The outcome of the call is not looked at here: the sheet is told that
        // the apply succeeded even when a section refused its change.
        SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, PSNRET_NOERROR);
        return TRUE;
      }
      if (hdr->code == static_cast<UINT>(PSN_RESET)) {
        b->ulControlId = static_cast<u32>(PSN_RESET);
        maButtonsSettingsView(b);
        // The call may turn the cancel into an apply by rewriting ulControlId. The result is then
        // 1, as after Apply. Reading the field back needs the block to be still there after the
        // call.
        if (b->ulControlId == static_cast<u32>(PSN_APPLY)) NotebookResult = 1;
      }
      return FALSE;
    }
    case WM_VSCROLL:
      // The spin arrows of the date parts, which only the second criteria
      // page has.
      if (&page != &NotebookPages[PAGE_INDEX_CRITERIA_2]) return FALSE;
      // For a scroll message lParam is the control's window and the low word of wParam the scroll
      // code. They are put into the same fields as a command, but without the routed test, so the
      // page's routine gets each scroll code.
      b->ulControlId = static_cast<u32>(GetDlgCtrlID(reinterpret_cast<HWND>(lParam)));
      b->ulNotifyCode = LOWORD(wParam);
      page.pfnControls(b);
      return FALSE;
    case WM_DRAWITEM:
      // Only the second criteria page owns a list drawn from criteria.
      if (&page != &NotebookPages[PAGE_INDEX_CRITERIA_2]) return FALSE;
      // Cleared first, so that an answer left from an earlier message is not returned as the
      // answer to this one. The drawing data reaches the routine through lParam in the block.
      b->ulResult = 0;
      maDrawCriteriaListbox(b);
      return static_cast<INT_PTR>(b->ulResult);
    case WM_DESTROY:
      if (page.pfnDestroy) page.pfnDestroy(b);
      return FALSE;
    case WM_HELP: {
      const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
      maShowHelp(hwnd, HELP_FILE, HELP_CONTEXTPOPUP, info ? helpIdOf(page, info->iCtrlId) : 0);
      // Answered here: the sheet and the host do not show it again.
      return TRUE;
    }
    default:
      return FALSE;
  }
}
