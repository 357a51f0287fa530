// The media dialogs: the capture selections, the slider increment, the
// image dimensions, the record mode, the capture instructions (a window of
// a registered class) and the sequence presentation. Their handlers call
// one action of QRVNACW or one entry of the capture and presentation layer
// QRVNAIW with the dialog's block.
#define QRVN_MODULE "media_dialogs.cpp"
#include "media_dialogs.h"

#include <qrvnabw.h>
#include <qrvnaew.h>
#include <qrvnaiw.h>

#include "acw_actions.h"
#include "command_dispatch.h"
#include "help.h"
#include "mri.h"
#include "qrvnapw.h"
#include "runtime.h"
#include "window_hold.h"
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

// A modal dialog at its start: its object, centred, its system menu
// trimmed.
void startModal(GuiParms* g) {
  g->pMmApiInfo = apCreationInfo(g);
  GuiCenterWindow(g->hwnd);
  GuiTrimSystemMenu(g->hwnd);
}

// ---- the capture selections ----

struct CaptureSelection {
  // fill runs once at WM_INITDIALOG and take when OK is chosen; the results of both are ignored.
  u16 (*fill)(GuiParms*);
  u16 (*take)(GuiParms*);
  // OK and Cancel answer to these ids as well as to the standard IDOK and IDCANCEL; Help has only
  // this one.
  u16 usOk, usCancel, usHelp;
  u32 ulHelpContext;
};
// The help contexts 2446 and 2462 are not below kFirstHelpId and have no row in HelpContextMap, so
// OvWinHelp passes them on unchanged.
const CaptureSelection kSourceSelection = {aiFillCaptureSources, aiTakeCaptureSource, 2449, 2450, 2451, 2446};
const CaptureSelection kTargetSelection = {aiFillCaptureTargets, aiTakeCaptureTargets, 2465, 2466, 2467, 2462};

LRESULT processCaptureSelection(GuiParms* g, const CaptureSelection& s) {
  switch (g->usMsg) {
    case WM_INITDIALOG:
      startModal(g);
      s.fill(g);
      return 1;
    case WM_CLOSE:
      // Closing is posted as a Cancel command, so the close box and the Cancel button leave by the
      // same branch with the result 0.
      PostMessageA(g->hwnd, WM_COMMAND, IDCANCEL, 0);
      return 0;
    case WM_PAINT:
      apValidatePaint(g);
      return 0;
    case WM_COMMAND:
      apTakeCommand(g);
      // The handler answers true for an id it has dealt with and false for any other. It can
      // capture s by reference because both selections are constants that outlive the call.
      apDispatchCommand(g, g->usControlId, [&s](GuiParms* b, u16 id) {
        if (id == IDOK || id == s.usOk) {
          // The hold is made before the action, because the action may end the dialog and its
          // block; b is read again only when the hold still lives.
          const ApHold hold = apHold(b);
          s.take(b);
          if (hold.lives()) EndDialog(b->hwnd, 1);
        } else if (id == IDCANCEL || id == s.usCancel) {
          EndDialog(b->hwnd, 0);
        } else if (id == s.usHelp) {
          OvWinHelp(b->hwnd, g_apHelpFile, HELP_CONTEXT, s.ulHelpContext);
        } else {
          return false;
        }
        return true;
      });
      return 0;
  }
  return 0;
}

LRESULT processCaptureSource(GuiParms* g) { return processCaptureSelection(g, kSourceSelection); }
LRESULT processCaptureTarget(GuiParms* g) { return processCaptureSelection(g, kTargetSelection); }

// ---- the slider increment ----

// The dialog's block is given up when OK or Cancel ends it; the messages
// that follow get a block of their own.
void endGranularity(HWND hwnd) {
  EndDialog(hwnd, 1);
  // hwnd was passed by value, so it stays usable when the block it was read from goes. The caller
  // must not touch the block after this: both call sites return 0 straight away.
  apFreeBlock(hwnd, QRVN_GUI_PARMS_DLG_INDEX);
}

LRESULT processGranularity(GuiParms* g) {
  switch (g->usMsg) {
    case WM_INITDIALOG: {
      startModal(g);
      const ApHold hold = apHold(g);
      // The action gets 1 at the start and 2 on OK. The answer is then taken through the hold, not
      // from g, as the block may be gone.
      acSetGranularityActions(g, 1);
      return apResultOf(hold);
    }
    case WM_CLOSE:
      // Closing, OK and Cancel all end the dialog with 1, so its result does not say which was
      // chosen.
      EndDialog(g->hwnd, 1);
      return 0;
    case WM_PAINT:
      apValidatePaint(g);
      return 0;
    case WM_COMMAND: {
      apTakeCommand(g);
      const u16 id = g->usControlId;
      if (id == 2069) {
        const ApHold hold = apHold(g);
        acSetGranularityActions(g, 2);
        if (hold.lives()) endGranularity(g->hwnd);
        return 0;
      }
      if (id == 2070) {
        endGranularity(g->hwnd);
        return 0;
      }
      return g->lResult;
    }
  }
  return 0;
}

// ---- the image dimensions ----

bool scaleImageCommand(GuiParms* g, u16 id) {
  switch (id) {
    case 2635: {
      const ApHold hold = apHold(g);
      // Only a result of 0 ends the dialog; with any other it stays open for another try. The hold
      // is tested before g is read again.
      if (acScaleOriginalImage(g) == 0 && hold.lives()) EndDialog(g->hwnd, 1);
      return true;
    }
    case 2636:
      acShowScaledImage(g);
      return true;
    case IDCANCEL:
    case 2637:
      EndDialog(g->hwnd, 1);
      return true;
  }
  return false;
}

LRESULT processScaleImage(GuiParms* g) {
  switch (g->usMsg) {
    case WM_INITDIALOG: {
      startModal(g);
      const ApHold hold = apHold(g);
      acInitScaleImageDlg(g);
      return apResultOf(hold);
    }
    case WM_PAINT:
      apValidatePaint(g);
      return 0;
    case WM_COMMAND:
      apTakeCommand(g);
      return apDispatchedResult(g, apDispatchCommand(g, g->usControlId, scaleImageCommand));
  }
  return 0;
}

// ---- the record mode ----

// Only OK ends the dialog: WM_CLOSE and Cancel do nothing.
LRESULT processSelectRecordMode(GuiParms* g) {
  switch (g->usMsg) {
    case WM_INITDIALOG: {
      g->pMmApiInfo = apCreationInfo(g);
      const ApHold hold = apHold(g);
      acSetDefaultRecordMode(g);
      // When the action has ended the dialog, centring and trimming would read a block that is
      // gone.
      if (!hold.lives()) return 1;
      GuiCenterWindow(g->hwnd);
      GuiTrimSystemMenu(g->hwnd);
      return 1;
    }
    case WM_PAINT:
      apValidatePaint(g);
      return 0;
    case WM_COMMAND:
      apTakeCommand(g);
      // Any other id, IDCANCEL included, gets the 0 below and leaves the dialog open.
      if (g->usControlId == 2878) {
        const ApHold hold = apHold(g);
        acChangeRecordMode(g);
        if (hold.lives()) EndDialog(g->hwnd, 0);
      }
      return 0;
  }
  return 0;
}

// ---- the capture instructions ----

const u16 kInstructionsEdit = 2213;

LRESULT processCaptureInstructions(GuiParms* g) {
  switch (g->usMsg) {
    case WM_CREATE:
      apInitialiseBlock(g, 2674, g_ap.hModule);
      g->usWindowFlags |= 1;
      return apDefault(g);
    case WM_INITDIALOG: {
      g->pMmApiInfo = apCreationInfo(g);
      const ApHold hold = apHold(g);
      aiFillCaptureInstructions(g, kInstructionsEdit);
      return apResultOf(hold);
    }
    case WM_SIZE:
      // The edit control fills the client area. WM_SIZE packs the new width in the low word and
      // the height in the high word: 0x00C80140 gives 320 by 200.
      SetWindowPos(GetDlgItem(g->hwnd, kInstructionsEdit), nullptr, 0, 0, LOWORD(g->lParam), HIWORD(g->lParam),
                   SWP_NOACTIVATE | SWP_NOZORDER);
      return g->lResult;
    case WM_ACTIVATE:
      // The low word tells activation from deactivation, the high word only whether the window is
      // minimised. The instructions window activated last is thus the remembered one.
      if (LOWORD(g->wParamFull) != WA_INACTIVE) apRemember(AP_MAIN_WINDOW, g->hwnd);
      return apDefault(g);
    case WM_PAINT:
      apValidatePaint(g);
      return 0;
    case WM_CLOSE: {
      // Closing the instructions ends the thread's message loop.
      const ApDispatch d = apDispatchCommand(g, IDCANCEL, [](GuiParms*, u16) { return false; });
      // PostQuitMessage only marks the queue and returns, so the dispatch result can still be
      // turned into the answer.
      PostQuitMessage(0);
      return apDispatchedResult(g, d);
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      return g->lResult;
  }
  // Other messages go on to apDefault, whereas the dialog handlers above answer 0 for them.
  return apDefault(g);
}

// ---- the sequence presentation ----

LRESULT processSequencePresentation(GuiParms* g) {
  switch (g->usMsg) {
    case WM_INITDIALOG: {
      g->pMmApiInfo = apCreationInfo(g);
      g->hInstance = g_ap.hModule;
      HMODULE mri = apMri();
      // Without qrvnars or its menu the dialog runs with no menu bar and keeps its size.
      if (HMENU menu = mri ? LoadMenuA(mri, "SeqPresentation") : nullptr) {
        // The menu bar takes its room from outside the template's client
        // area, which keeps the buttons at its lower edge in sight.
        RECT before, after;
        GetClientRect(g->hwnd, &before);
        SetMenu(g->hwnd, menu);
        GetClientRect(g->hwnd, &after);
        RECT frame;
        GetWindowRect(g->hwnd, &frame);
        // The height lost to the menu bar is added to the frame. With a client height of 300
        // before and 280 after, a frame 340 high becomes 340 + 300 - 280 = 360, and the client
        // area is 300 high again.
        SetWindowPos(g->hwnd, nullptr, 0, 0, frame.right - frame.left,
                     frame.bottom - frame.top + before.bottom - after.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      const ApHold hold = apHold(g);
      aiSeqPresentationStart(g);
      if (hold.lives()) aeObjectChanged(g);
      return 0;
    }
    case WM_SIZE:
      aiSeqPresentationSize(g);
      return 0;
    case WM_PAINT:
      apPaintIconic(g, QRVN_KIND_SEQUENCE);
      return 0;
    case WM_TIMER:
      aiSeqPresentationTimer(g);
      return 0;
    case WM_CLOSE:
      aiSeqPresentationClose(g);
      return 0;
    case WM_DRAWITEM:
      aeDrawButton(g->hwnd, g->wParamFull, g->lParam);
      return 1;
    case WM_COMMAND:
      apTakeCommand(g);
      // Only the ids 2539 to 2542, which also have help contexts in HelpContextMap, are passed on;
      // a command from any other control is dropped.
      if (g->usControlId >= 2539 && g->usControlId <= 2542) aiSeqPresentationButton(g, g->usControlId);
      return 0;
  }
  // Private messages from WM_USER up belong to the presentation layer. WM_GUIHELP, which
  // GuiMsgFilter posts for F1, is kept from it and gets the 0 below.
  if (g->usMsg >= WM_USER && g->usMsg != WM_GUIHELP) {
    const ApHold hold = apHold(g);
    aiSeqPresentationMessage(g);
    return apResultOf(hold);
  }
  return 0;
}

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

// This procedure runs through apClassWindowProc, since its window is of a registered class and its
// handler passes unhandled messages to apDefault itself.
extern "C" LRESULT CALLBACK fnwpCaptureInstructions(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return apClassWindowProc(hwnd, msg, wParam, lParam, kCaptureInstructions, processCaptureInstructions);
}

LRESULT CALLBACK apSequencePresentationProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return apDialogProc(hwnd, msg, wParam, lParam, kSequencePresentation, processSequencePresentation);
}
