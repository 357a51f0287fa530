// The presentation and display windows of a presented object: the three
// presentation window classes and their procedure, placement, title,
// sizing and maximising, object-selection clicks, the rubber band on a
// still image, the image, text and metafile windows, and the fitting of a
// window to a new image size. Exports are extern "C"; the rest is used
// inside this library.
#pragma once
#include <windows.h>

#include <qrvn/mm_records.h>

#include "display_window.h"

extern "C" {
// ---- the presentation window ----
LRESULT CALLBACK acDefPresentationWinProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);  // 60

// ---- display windows ----
u16 acReplaceMciDefaultWindow(GuiParms* g);                                           // 16
u16 acHandleMciDisplayWindowMsg(GuiParms* g);                                         // 17
u16 acHandleImageWndMessages(GuiParms* g);                                            // 19
u16 acInitMMIOPresentWindow(GuiParms* g);                                             // 20
u16 acTermMMIOPresentWindow(GuiParms* g);                                             // 21
u16 acCheckObjectSelectionMsg(MmApiInfo* info, HWND hwnd, u16 usMsg, LPARAM lParam);  // 35
u16 acSetTransparentColorInDspWin(GuiParms* g);                                       // 41
int acSearchForWndProc(void* pEntry, void* pKey);                                     // 42
LRESULT CALLBACK acTextCtlNewWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);  // 44
void acHandleObjSelectionTimerEvent(MmApiInfo* info, HWND hwnd, u16 usTimerId);       // 45
u16 acHandlePrestWndOtherMsgs(GuiParms* g);                                           // 46
u16 acShowGranularityWindow(GuiParms* g);                                             // 52
u16 acShowScaleWindow(GuiParms* g);                                                   // 53

// ---- the scale dialog and image painting ----
u16 acInitScaleImageDlg(GuiParms* g);                                                 // 23
u16 acShowScaledImage(GuiParms* g);                                                   // 24
u16 acScaleOriginalImage(GuiParms* g);                                                // 25
u16 acCheckImageNewDimension(GuiParms* g, u16 usEditId);                              // 26
u16 acPaintMMIOImage(GuiParms* g);                                                    // 47

// ---- text and metafile windows ----
u16 acInitTextPresentWindow(GuiParms* g, u16 usEditId);                               // 27
u16 acTermTextPresentWindow(GuiParms* g, u16 usEditId);                               // 28
u16 acSizeTextPresentWindow(GuiParms* g, u16 usEditId);                               // 29
u16 acChangeTextPresentObject(GuiParms* g, u16 usEditId);                             // 30
u16 acInitGraphicPresentWindow(GuiParms* g);                                          // 31
u16 acTermGraphicPresentWindow(GuiParms* g);                                          // 32
u16 acPaintGraphicPresentWindow(GuiParms* g);                                         // 33
u16 acChangeGraphicPresentObject(GuiParms* g);                                        // 34
int CALLBACK acWinEnumMetaFileProc(HDC hdc, HANDLETABLE* pTable, METARECORD* pRecord, int nObjects,
                                   LPARAM lBounds);                                   // 40
}

// ---- inside the library ----
// Creation of the presentation window for the panel's object (its block).
u16 acCreatePresentationWindow(GuiParms* panel);
u16 acGetPresentationWindowStyle(MmApiInfo* info, u32* pulStyle);

// Placement in percent of the parent, and the title.
u16 acSetMMAPIDisplayWindowPos(GuiParms* g, u32 ulObjectWidth, u32 ulObjectHeight);
u16 acSetDisplayWindowTitle(GuiParms* g);

// Sizing and maximising an MCI presentation window.
u16 acWinCheckWndSizingMsg(GuiParms* g);
u16 acWinCheckMaximizeMsg(GuiParms* g);
// acMaximizeMciDisplayWindow and acCalcNewDspWindowPos: display_window.h.

// The rubber band on a still image.
u16 acCheckRegionSelection(GuiParms* g);
u16 acDetermineSelectedRegion(MmApiInfo* info, i16 sX0, i16 sY0, i16 sX1, i16 sY1);
u16 acDiscardSelectedRegion(GuiParms* g);

// Play again after a deactivation when the device stopped playing.
u16 acResumePlayback(GuiParms* g);

// Subclassed windows: 1 text control, 2 display window, 3 frame window.
u16 acSubclassTextPresentControl(MmApiInfo* info, HWND hwnd);
u16 acDeleteWndProcEntryFromList(HWND hwnd, u16 usList);

// The window of the presentation kind.
void acSetMMAPIDisplayHwnd(MmApiInfo* info, HWND hwnd);

// Fitting a presentation window to a new image size.
struct AcWindowRecord {
  i32 lX, lY, lCx, lCy;
};
u16 acDisplayObjectInNewDimensions(MmApiInfo* info, u16 usWidth, u16 usHeight);
u16 acGetProperWindowPosition(HWND hwndParent, HWND hwnd, u16 usWidth, u16 usHeight, AcWindowRecord* pRecord);

// The change of the presented object, after the host replaced it.
u16 acChangeMMIOImage(GuiParms* g);
u16 acChangeMciPresentObject(GuiParms* g);

// The metafile of the window is released (close and reload).
void acReleaseMetaFile(MetaFileInfo* meta);

// The control panel's close: the presentation window loses its list entry
// and what its kind holds (the image, the metafile), and is destroyed.
void acDestroyPresentationWindow(MmApiInfo* info, HWND hwnd);

// The panel's stored code, which the host and remote callers read.
void acStoreCode(MmApiInfo* info, u16 rc);

// Whether a changed object is shown (the window is visible or the host
// asked for it).
bool acShowOnObjectChange(MmApiInfo* info, HWND hwnd);
