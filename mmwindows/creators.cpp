// The creators: each makes its window or runs its dialog for a presented
// object, and remembers the window as the last of its kind.
#define QRVN_MODULE "creators.cpp"
#include <windows.h>

#include "ap_trace.h"
#include "library_state.h"
#include "media_dialogs.h"
#include "qrvnapw.h"
#include "runtime.h"
#include "window_classes.h"

namespace {

// The class must be registered before the builder creates a window of it. The window comes back
// hidden and already initialised, since the builder sends WM_INITDIALOG itself. Null means that it
// could not be made or was closed during initialisation; the last window of the kind then stays as
// it was.
HWND buildWindow(ApClass cls, const char* pszTemplate, HWND parent, u16 id, const void* creationParm, ApKind kind) {
  apRegisterClass(cls);
  HWND hwnd = GuiCreateWindowFromDialog(g_ap.hModule, pszTemplate, parent, id, reinterpret_cast<uptr>(creationParm));
  if (hwnd) apRemember(kind, hwnd);
  return hwnd;
}

// Here the dialog manager of Windows builds the window, so no class is registered. The parameter
// arrives as lParam of WM_INITDIALOG, which is sent before the handle is returned and remembered.
HWND modeless(const char* pszTemplate, HWND parent, WNDPROC proc, const void* creationParm, ApKind kind) {
  HWND hwnd = CreateDialogParamA(g_ap.hModule, pszTemplate, parent, reinterpret_cast<DLGPROC>(proc),
                                 reinterpret_cast<LPARAM>(creationParm));
  if (hwnd) apRemember(kind, hwnd);
  return hwnd;
}

// Returns only after the dialog has ended. The result of the dialog is dropped and no window is
// remembered here.
void modal(const char* pszTemplate, HWND parent, WNDPROC proc, const void* creationParm) {
  DialogBoxParamA(g_ap.hModule, pszTemplate, parent, reinterpret_cast<DLGPROC>(proc),
                  reinterpret_cast<LPARAM>(creationParm));
}

}  // namespace

extern "C" {

// The panel also remembers itself on WM_CREATE, so code that runs during its initialisation can
// already find it; buildWindow repeats this at the end.
HWND apCreateControlPanel(MmApiInfo* pInfo, HWND hwndParent) {
  AP_FUNCTION("apCreateControlPanel");
  return buildWindow(AP_CLASS_CONTROLPANEL, "CONTROLPANEL", hwndParent, 2004, pInfo, AP_CONTROL_PANEL);
}

// startPanel does not come through here: it calls the builder itself with the same template and
// id.
HWND apCreateToolPalette(MmApiInfo* pInfo, HWND hwndParent) {
  AP_FUNCTION("apCreateToolPalette");
  return buildWindow(AP_CLASS_TOOLPAL_WIN, "TOOLPAL_WIN", hwndParent, 2134, pInfo, AP_TOOL_PALETTE);
}

HWND apCreateSequencePalette(MmApiInfo* pInfo, HWND hwndParent) {
  AP_FUNCTION("apCreateSequencePalette");
  return buildWindow(AP_CLASS_SEQUENCE_PALETTE, "SEQUENCEPALETTE", hwndParent, 2217, pInfo, AP_SEQUENCE_PALETTE);
}

// Remembered as the main window, so the panel's help commands 2011 and 2014 open for this window
// from then on.
HWND apCreateCaptureInstructions(MmApiInfo* pInfo, HWND hwndParent) {
  AP_FUNCTION("apCreateCaptureInstructions");
  return buildWindow(AP_CLASS_CAPTURE_INSTRUCTIONS, "CAPTUREINSTRUCTIONS", hwndParent, 2674, pInfo, AP_MAIN_WINDOW);
}

HWND apCreateSequenceEditor(MmApiInfo* pInfo, HWND hwndParent) {
  AP_FUNCTION("apCreateSequenceEditor");
  return modeless("SEQUENCEEDITOR", hwndParent, fnwpSequenceEditor, pInfo, AP_SEQUENCE_EDITOR);
}

HWND apCreatePresentationSpace(MmApiInfo* pInfo, HWND hwndParent) {
  AP_FUNCTION("apCreatePresentationSpace");
  return modeless("PRESENTATIONSPACE", hwndParent, fnwpPresentationSpace, pInfo, AP_PRESENTATION_SPACE);
}

// The creation parameter is a PresSpaceObject here, not an MmApiInfo, and the dialog procedure
// must read it as such.
HWND apCreatePresSpaceObjects(PresSpaceObject* pObject, HWND hwndSpace) {
  AP_FUNCTION("apCreatePresSpaceObjects");
  return modeless("PRESSPACEOBJECTS", hwndSpace, fnwpPresSpaceObjects, pObject, AP_PRES_SPACE_OBJECT);
}

HWND apCreateSequencePresentation(MmApiInfo* pInfo, HWND hwndParent) {
  AP_FUNCTION("apCreateSequencePresentation");
  return modeless("SEQPRESENTATION", hwndParent, apSequencePresentationProc, pInfo, AP_SEQUENCE_PRESENTATION);
}

void apCreateMemberInfo(MmApiInfo* pInfo, HWND hwndParent) {
  AP_FUNCTION("apCreateMemberInfo");
  modal("MEMBERINFODIALOG", hwndParent, fnwpMemberInfoDialog, pInfo);
}

void apCreateGranularity(MmApiInfo* pInfo, HWND hwndParent) {
  AP_FUNCTION("apCreateGranularity");
  modal("GRANULARITY", hwndParent, fnwpGRANULARITY, pInfo);
}

void apCreateScaleImage(MmApiInfo* pInfo, HWND hwndParent) {
  AP_FUNCTION("apCreateScaleImage");
  modal("SCALE_IMAGE_DLG", hwndParent, fnwpSCALE_IMAGE_DLG, pInfo);
}

// modal() gives no handle, so the answer is what is remembered under the kind once the dialog has
// ended.
HWND apCreateCaptureSourceSelection(MmApiInfo* pInfo, HWND hwndParent) {
  AP_FUNCTION("apCreateCaptureSourceSelection");
  modal("DLG_CAPT_SRC_LIST", hwndParent, fnwpDLG_CAPT_SRC_LIST, pInfo);
  return apLast(AP_CAPTURE_SOURCE);
}

HWND apCreateCaptureTargetSelection(MmApiInfo* pInfo, HWND hwndParent) {
  AP_FUNCTION("apCreateCaptureTargetSelection");
  modal("DLG_CAPT_DST_LIST", hwndParent, fnwpDLG_CAPT_DST_LIST, pInfo);
  return apLast(AP_CAPTURE_TARGET);
}

HWND apCreateSelectRecordMode(MmApiInfo* pInfo, HWND hwndParent) {
  AP_FUNCTION("apCreateSelectRecordMode");
  modal("SELECT_REC_MODE", hwndParent, fnwpSELECT_REC_MODE, pInfo);
  return apLast(AP_SELECT_RECORD_MODE);
}
}
