// The showers, the entries without arguments, and the property-sheet
// procedures kept for hosts that name them.
#define QRVN_MODULE "showers.cpp"
#include <windows.h>

#include "ap_trace.h"
#include "library_state.h"
#include "qrvnapw.h"

namespace {

// Gives the seven showers that take a window one common path: the window is remembered under its
// kind, then shown, then painted. The showers differ only in the kind they pass. The result is 0
// whatever ShowWindow answers.
int show(ApKind kind, HWND hwnd, BOOL bActivate) {
  apRemember(kind, hwnd);
  ShowWindow(hwnd, bActivate ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE);
  // ShowWindow leaves the painting to a later WM_PAINT from the queue; UpdateWindow sends it at
  // once, so the window is drawn before the caller gets control back.
  UpdateWindow(hwnd);
  return 0;
}

}  // namespace

extern "C" {

int apShowToolPalette(HWND hwnd, BOOL bActivate) {
  AP_FUNCTION("apShowToolPalette");
  return show(AP_TOOL_PALETTE, hwnd, bActivate);
}
int apShowSequenceEditor(HWND hwnd, BOOL bActivate) {
  AP_FUNCTION("apShowSequenceEditor");
  return show(AP_SEQUENCE_EDITOR, hwnd, bActivate);
}
int apShowSequencePalette(HWND hwnd, BOOL bActivate) {
  AP_FUNCTION("apShowSequencePalette");
  return show(AP_SEQUENCE_PALETTE, hwnd, bActivate);
}
int apShowPresentationSpace(HWND hwnd, BOOL bActivate) {
  AP_FUNCTION("apShowPresentationSpace");
  return show(AP_PRESENTATION_SPACE, hwnd, bActivate);
}
int apShowPresSpaceObjects(HWND hwnd, BOOL bActivate) {
  AP_FUNCTION("apShowPresSpaceObjects");
  return show(AP_PRES_SPACE_OBJECT, hwnd, bActivate);
}
// Remembered as AP_MAIN_WINDOW, so a lookup of the last window has to use that kind for the
// instructions.
int apShowCaptureInstructions(HWND hwnd, BOOL bActivate) {
  AP_FUNCTION("apShowCaptureInstructions");
  return show(AP_MAIN_WINDOW, hwnd, bActivate);
}
int apShowSequencePresentation(HWND hwnd, BOOL bActivate) {
  AP_FUNCTION("apShowSequencePresentation");
  return show(AP_SEQUENCE_PRESENTATION, hwnd, bActivate);
}

// There is no window to record, so null is stored for the kind, and the result is 1 where the
// showers with a window give 0.
int apShowCaptureSourceSelection(void) {
  AP_FUNCTION("apShowCaptureSourceSelection");
  apRemember(AP_CAPTURE_SOURCE, nullptr);
  return fn.ret(1);
}
int apShowCaptureTargetSelection(void) {
  AP_FUNCTION("apShowCaptureTargetSelection");
  apRemember(AP_CAPTURE_TARGET, nullptr);
  return fn.ret(1);
}
int apShowSelectRecordMode(void) {
  AP_FUNCTION("apShowSelectRecordMode");
  return fn.ret(1);
}
int apShowGranularity(void) {
  AP_FUNCTION("apShowGranularity");
  return fn.ret(1);
}
int apShowMemberInfo(void) {
  AP_FUNCTION("apShowMemberInfo");
  return fn.ret(1);
}
int apShowControlPanel(void) {
  AP_FUNCTION("apShowControlPanel");
  return 0;
}
int apShowScaleImage(void) {
  AP_FUNCTION("apShowScaleImage");
  return 0;
}
int apCreateNotebook(void) {
  AP_FUNCTION("apCreateNotebook");
  return 0;
}
int apShowNotebook(void) {
  AP_FUNCTION("apShowNotebook");
  return 0;
}

// Answers 0 to every message and calls no default processing. From a dialog procedure 0 means "not
// handled" and the dialog manager carries on; as the procedure of a window class it would stop
// creation, since WM_NCCREATE must not be answered with 0.
#define AP_EMPTY_PAGE_PROC(name) \
  LRESULT CALLBACK name(HWND, UINT, WPARAM, LPARAM) { return 0; }
AP_EMPTY_PAGE_PROC(fnwpMmapiGenericNotebook)
AP_EMPTY_PAGE_PROC(fnwpGENERAL_PAGE)
AP_EMPTY_PAGE_PROC(fnwpVIDEO_DATA_PAGE)
AP_EMPTY_PAGE_PROC(fnwpCOLORS_PAGE)
AP_EMPTY_PAGE_PROC(fnwpAUDIO_PAGE)
AP_EMPTY_PAGE_PROC(fnwpAUDIO_DATA_PAGE)
AP_EMPTY_PAGE_PROC(fnwpIMAGE_DATA_PAGE)
AP_EMPTY_PAGE_PROC(fnwpUNUSED_PAGE)
}
