// The exports of QRVNAPW.DLL, the multimedia windows: creators that make a
// window or run a dialog for a presented object, showers, the window and
// dialog procedures, the help hook and the help initialisation.
#pragma once
#include <windows.h>

#include <qrvn/mm_records.h>

struct PresSpaceObject;

#ifdef __cplusplus
extern "C" {
#endif

// Class windows and modeless dialogs: the new window (0: none), remembered
// as the last of its kind; the info block is the WM_INITDIALOG lParam.
HWND apCreateControlPanel(MmApiInfo* pInfo, HWND hwndParent);          // 65
HWND apCreateToolPalette(MmApiInfo* pInfo, HWND hwndParent);           // 67
HWND apCreateSequencePalette(MmApiInfo* pInfo, HWND hwndParent);       // 69
HWND apCreateCaptureInstructions(MmApiInfo* pInfo, HWND hwndParent);   // 93
HWND apCreateSequenceEditor(MmApiInfo* pInfo, HWND hwndParent);        // 68
HWND apCreatePresentationSpace(MmApiInfo* pInfo, HWND hwndParent);     // 71
HWND apCreatePresSpaceObjects(PresSpaceObject* pObject, HWND hwndSpace);  // 72
HWND apCreateSequencePresentation(MmApiInfo* pInfo, HWND hwndParent);  // 100
// Modal dialogs: they return when the dialog has ended.
void apCreateMemberInfo(MmApiInfo* pInfo, HWND hwndParent);            // 70
void apCreateGranularity(MmApiInfo* pInfo, HWND hwndParent);           // 66
void apCreateScaleImage(MmApiInfo* pInfo, HWND hwndParent);            // 101
// The dialog's window as it was remembered (the window no longer exists).
HWND apCreateCaptureSourceSelection(MmApiInfo* pInfo, HWND hwndParent);  // 74
HWND apCreateCaptureTargetSelection(MmApiInfo* pInfo, HWND hwndParent);  // 75
// 0 once the dialog is gone: its destruction forgets it.
HWND apCreateSelectRecordMode(MmApiInfo* pInfo, HWND hwndParent);        // 95

// Showers: remember the window as the last of its kind and show it, made
// active when bActivate is nonzero; 0.
int apShowToolPalette(HWND hwnd, BOOL bActivate);            // 52
int apShowSequenceEditor(HWND hwnd, BOOL bActivate);         // 53
int apShowSequencePalette(HWND hwnd, BOOL bActivate);        // 54
int apShowPresentationSpace(HWND hwnd, BOOL bActivate);      // 56
int apShowPresSpaceObjects(HWND hwnd, BOOL bActivate);       // 57
int apShowCaptureInstructions(HWND hwnd, BOOL bActivate);    // 92
int apShowSequencePresentation(HWND hwnd, BOOL bActivate);   // 99

// Entries without arguments.
int apShowCaptureSourceSelection(void);  // 59: forgets the dialog; 1
int apShowCaptureTargetSelection(void);  // 60: forgets the dialog; 1
int apShowSelectRecordMode(void);        // 96: 1
int apShowGranularity(void);             // 51: 1
int apShowMemberInfo(void);              // 55: 1
int apShowControlPanel(void);            // 50: 0
int apShowScaleImage(void);              // 102: 0
int apCreateNotebook(void);              // 73: 0
int apShowNotebook(void);                // 58: 0

// 1 when the help is ready (the caption loaded, qrvnars found), else 0.
int apInitializeHelp(void);  // 94
void apCloseMRI(void);       // 98

// The F1 hook (WH_MSGFILTER) that a host may install for its thread.
LRESULT CALLBACK GuiMsgFilter(int nCode, WPARAM wParam, LPARAM lParam);  // 1

LRESULT CALLBACK fnwpSequenceEditor(HWND, UINT, WPARAM, LPARAM);     // 20
LRESULT CALLBACK fnwpSequencePalette(HWND, UINT, WPARAM, LPARAM);    // 21
LRESULT CALLBACK fnwpMemberInfoDialog(HWND, UINT, WPARAM, LPARAM);   // 22
LRESULT CALLBACK fnwpPresentationSpace(HWND, UINT, WPARAM, LPARAM);  // 23
LRESULT CALLBACK fnwpPresSpaceObjects(HWND, UINT, WPARAM, LPARAM);   // 24
LRESULT CALLBACK fnwpCONTROLPANEL(HWND, UINT, WPARAM, LPARAM);       // 25
LRESULT CALLBACK fnwpTOOLPAL_WIN(HWND, UINT, WPARAM, LPARAM);        // 26
LRESULT CALLBACK fnwpMCI_PRESENT1(HWND, UINT, WPARAM, LPARAM);       // 27
LRESULT CALLBACK fnwpDLG_CAPT_SRC_LIST(HWND, UINT, WPARAM, LPARAM);  // 28
LRESULT CALLBACK fnwpDLG_CAPT_DST_LIST(HWND, UINT, WPARAM, LPARAM);  // 29
LRESULT CALLBACK fnwpGRANULARITY(HWND, UINT, WPARAM, LPARAM);        // 30
LRESULT CALLBACK fnwpSCALE_IMAGE_DLG(HWND, UINT, WPARAM, LPARAM);    // 31
LRESULT CALLBACK fnwpSELECT_REC_MODE(HWND, UINT, WPARAM, LPARAM);    // 32
LRESULT CALLBACK fnwpCaptureInstructions(HWND, UINT, WPARAM, LPARAM);  // 33

// Property-sheet procedures of earlier hosts: 0, nothing done (10-17).
LRESULT CALLBACK fnwpMmapiGenericNotebook(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK fnwpGENERAL_PAGE(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK fnwpVIDEO_DATA_PAGE(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK fnwpCOLORS_PAGE(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK fnwpAUDIO_PAGE(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK fnwpAUDIO_DATA_PAGE(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK fnwpIMAGE_DATA_PAGE(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK fnwpUNUSED_PAGE(HWND, UINT, WPARAM, LPARAM);

#ifdef __cplusplus
}
#endif
