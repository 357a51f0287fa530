// QRVNAEW: the maker's end-user-interface services: states of the control
// panel's controls and menus, the next transport state, owner-drawn
// buttons, window geometry, messages by string id, and what the host set
// for a presented object. Every call is logged (call_log.h); calls with a
// code answer the scripted code when a test set one, else 0.
#pragma once
#include <stdint.h>
#include <qrvn/mm_records.h>

#ifdef __cplusplus
extern "C" {
#endif

// ---- transport states ----
// #42: the state that the event of the control id leads to from ulState;
// QRVN_ST_REFUSED when the event is refused there.
uint32_t aeNextState(MmApiInfo* pInfo, uint32_t ulState, uint16_t usControlId);
// #6: with usApply 1 and a control id, moves ulState by the event (a refused
// event leaves it); then enables exactly the transport buttons of the panel
// whose events are not refused. Answers 0.
uint16_t aeSetProcessControlState(GuiParms* pBlock, uint16_t usControlId, uint16_t usApply);

// ---- menus ----
// #11: the submenu of the window's menu that holds the item that marks it
// (2006: 2120, 2057: 2126, 2060: 2063, 2091: 2105, 2117: 2121, 2118: 2124).
uint16_t aeGetSubMenu(HWND hwnd, uint16_t usSubMenu, HMENU* phMenu);
// #12: checks the time-format item and unchecks the other one.
uint16_t aeCheckTimeFormatItem(HMENU hMenu, uint16_t usItem);
// #45: 0 grays, 1 enables the item.
uint16_t aeEnableMenuItem(HMENU hMenu, uint16_t usItem, uint16_t usEnable);
// #36 reads, #38 sets the checked item of the Rotate (2117) or Flip (2118)
// submenu of the panel's menu.
uint16_t aeGetCheckedItem(GuiParms* pBlock, uint16_t usSubMenu, uint16_t* pusItem);
uint16_t aeSetCheckedItem(GuiParms* pBlock, uint16_t usSubMenu, uint16_t usItem);

// ---- messages and the pointer ----
// #4: a message box owned by the block's window with the qrvnars text.
uint16_t aeShowMessage(GuiParms* pBlock, uint16_t usStringId);
// #9: 2 busy pointer on, 1 off; the log says whether every on was matched.
void aeBusyPointer(uint16_t usOnOff);
// Busy pointers switched on and not yet off.
int32_t aeBusyDepth(void);

// ---- geometry ----
// #30: 7 and 8 the screen's width and height, 11 the double-click time.
uint32_t aeSystemValue(uint16_t usIndex);
// Sets the answer of #30 for an index (tests).
void aeSetSystemValue(uint16_t usIndex, uint32_t ulValue);
// #31: the window's frame in its parent's client area (the screen for a
// top-level window), y counted upward from the lower edge.
uint16_t aeGetWindowPos(HWND hwnd, int32_t* plX, int32_t* plY, int32_t* plCx, int32_t* plCy);
// #34: moves (1), sizes (2), shows (4) the window in the coordinates of #31.
uint16_t aeSetWindowPos(HWND hwnd, int32_t lX, int32_t lY, int32_t lCx, int32_t lCy, uint16_t usFlags);
// #41: the client rectangle: 0, 0, width, height.
HWND aeGetClientArea(HWND hwnd, int32_t* pRect);
// #32 the frame window to move, #33 the window holding the controls: the
// window itself.
HWND aeFrameWindow(HWND hwnd);
HWND aeControlWindow(HWND hwnd);
// #51: the parent area's size (the parent's client, or the screen).
uint16_t aeGetParentSize(MmApiInfo* pInfo, int32_t* plWidth, int32_t* plHeight);
// #52: the frame's extra width and height around the client area.
uint16_t aeGetFrameExtra(HWND hwnd, uint16_t* pusWidth, uint16_t* pusHeight);

// ---- what the host set for a presented object ----
struct AeHostAnswers {
  uint32_t ulCapabilities;      // #18 writes them to MciInfo
  uint32_t aulOptions[8];       // #19: item -> bits the host set (mask 0: all of them)
  HWND hwndPresentation;        // #37 (0: the window of the presentation kind)
  HWND hwndParent;              // #48
  int32_t lAdjustWidth;         // #49: 0 keeps the size
  int32_t lAdjustHeight;
  uint32_t ulYesNo;             // #53
  WinPosGiven winPos;           // #56 item 7
  char szTitle[102];            // #56 item 5 (empty: none)
  char szFileType[8];           // #54
  int32_t lParentWidth;         // #51: 0 the parent's (or the screen's) own
  int32_t lParentHeight;
};
// Registers the answers for the block; without them: nothing set, no
// parent, window position -1.
void aeRegisterHostAnswers(MmApiInfo* pInfo, const AeHostAnswers* pAnswers);
uint16_t aeReadCapabilities(GuiParms* pBlock);                                        // #18
uint32_t aeHostOption(MmApiInfo* pInfo, uint32_t ulItem, uint32_t ulMask);            // #19
HWND aePresentationWindow(MmApiInfo* pInfo);                                          // #37
HWND aeParentWindow(MmApiInfo* pInfo);                                                // #48
void aeAdjustSize(MmApiInfo* pInfo, int32_t* plWidth, int32_t* plHeight);             // #49
uint32_t aeYesNo(MmApiInfo* pInfo);                                                   // #53
uint16_t aeFileType(ObjectInfo* pObject, char* pszBuffer, uint32_t ulFlag);           // #54
uint16_t aeHostValue(MmApiInfo* pInfo, uint32_t ulItem, void** ppValue);              // #56

// ---- owner-drawn buttons ----
// #50: draws the button from the RCDATA of its id in the button's module:
// three bitmap names, NUL-separated (up, pressed, disabled).
LRESULT aeDrawButton(HWND hwnd, WPARAM wParam, LPARAM lParam);

#ifdef __cplusplus
}
#endif

// ---- controls set plainly ----
#ifdef __cplusplus
extern "C" {
#endif
uint16_t aePreparePanel(GuiParms* pBlock);                                            // #1
void aeLayoutPanel(GuiParms* pBlock);                                                 // #2
// #3: the trackbar's position, range maximum and range minimum into three
// i32 (flags 1 and 0x11 alike), so that the second minus the third word is
// the number of arm steps.
uint16_t aeGetSliderInfo(HWND hwndSlider, uint16_t usFlag, int32_t* plInfo);
uint16_t aeRefreshLength(GuiParms* pBlock);                                           // #10
uint16_t aeUpdatePanel(GuiParms* pBlock, uint16_t usA, uint16_t usB);                // #13
// #16: mode 0 shows the position in status text 2007.
uint16_t aeShowPosition(GuiParms* pBlock, uint16_t usMode, uint32_t ulPosition);
uint16_t aeObjectChanged(GuiParms* pBlock);                                           // #17
void aePrepareToolPalette(GuiParms* pBlock);                                          // #21
uint16_t aeWindowTitle(ObjectInfo* pObject, char* pszBuffer);                         // #22
void aeToggleToolPalette(GuiParms* pBlock);                                           // #25
uint16_t aeSetEditControls(GuiParms* pBlock, uint16_t usFlag);                        // #26
uint32_t aeEditFunction(uint16_t usCommandId, uint32_t* pulFunction);                 // #27
uint16_t aeSetEditControl(GuiParms* pBlock, uint16_t usControl, uint16_t usOn);      // #35
uint16_t aeRefreshObject(MmApiInfo* pInfo);                                           // #55
#ifdef __cplusplus
}
#endif
