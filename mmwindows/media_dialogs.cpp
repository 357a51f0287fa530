// The media dialogs: the capture selections, the slider increment, the
// image dimensions, the record mode, the capture instructions (a window of
// a registered class) and the sequence presentation. Their processing
// answers with the default of their kind until their handlers take
// messages over.
#include "media_dialogs.h"

#include "qrvnapw.h"
#include "window_procedure.h"

namespace {

// The capture selections stay remembered after they end, until their
// showers forget them.
const ApKindRules kCaptureSource = {AP_CAPTURE_SOURCE, true, false};
const ApKindRules kCaptureTarget = {AP_CAPTURE_TARGET, true, false};
// The slider-increment and image-dimensions dialogs ignore WM_GUIDESTROY.
const ApKindRules kGranularity = {AP_GRANULARITY, false, false};
const ApKindRules kScaleImage = {AP_SCALE_IMAGE, false, false};
const ApKindRules kSelectRecordMode = {AP_SELECT_RECORD_MODE, true, true};
const ApKindRules kCaptureInstructions = {AP_MAIN_WINDOW, true, true};
const ApKindRules kSequencePresentation = {AP_SEQUENCE_PRESENTATION, true, true};

LRESULT processCaptureSource(GuiParms*) { return 0; }
LRESULT processCaptureTarget(GuiParms*) { return 0; }
LRESULT processGranularity(GuiParms*) { return 0; }
LRESULT processScaleImage(GuiParms*) { return 0; }
LRESULT processSelectRecordMode(GuiParms*) { return 0; }
LRESULT processCaptureInstructions(GuiParms* g) { return apDefault(g); }
LRESULT processSequencePresentation(GuiParms*) { return 0; }

}  // namespace

extern "C" LRESULT CALLBACK fnwpDLG_CAPT_SRC_LIST(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return apDialogProc(hwnd, msg, wParam, lParam, kCaptureSource, processCaptureSource);
}

extern "C" LRESULT CALLBACK fnwpDLG_CAPT_DST_LIST(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return apDialogProc(hwnd, msg, wParam, lParam, kCaptureTarget, processCaptureTarget);
}

extern "C" LRESULT CALLBACK fnwpGRANULARITY(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return apDialogProc(hwnd, msg, wParam, lParam, kGranularity, processGranularity);
}

extern "C" LRESULT CALLBACK fnwpSCALE_IMAGE_DLG(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return apDialogProc(hwnd, msg, wParam, lParam, kScaleImage, processScaleImage);
}

extern "C" LRESULT CALLBACK fnwpSELECT_REC_MODE(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return apDialogProc(hwnd, msg, wParam, lParam, kSelectRecordMode, processSelectRecordMode);
}

extern "C" LRESULT CALLBACK fnwpCaptureInstructions(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return apClassWindowProc(hwnd, msg, wParam, lParam, kCaptureInstructions, processCaptureInstructions);
}

LRESULT CALLBACK apSequencePresentationProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return apDialogProc(hwnd, msg, wParam, lParam, kSequencePresentation, processSequencePresentation);
}
