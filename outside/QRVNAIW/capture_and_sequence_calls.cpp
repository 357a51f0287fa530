// The capture and sequence-presentation layer as the multimedia windows
// call it: the object lists of a capture, the capture instructions, and the
// running of a sequence presentation. Every call is logged with the block's
// window message or the argument it was given, and answers its scripted
// code, else 0.
#include <windows.h>

#include <call_log.h>
#include <qrvn/mm_records.h>

#include "qrvnaiw.h"

namespace {

// A few objects to choose from, so that the lists look as they do in use.
const char* const kCaptureObjects[] = {"Harbour at dawn (video)", "Interview, part 1 (audio)",
                                       "Interview, part 2 (audio)"};

uint16_t fillList(const char* call, GuiParms* pBlock, int listId) {
  { dbl::CallLine(call).num(static_cast<uint64_t>(listId)); }
  HWND list = pBlock ? GetDlgItem(pBlock->hwnd, listId) : nullptr;
  for (const char* text : kCaptureObjects) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  return dbl::answer(call, 0);
}

uint16_t blockCall(const char* call, GuiParms* pBlock) {
  { dbl::CallLine(call).num(pBlock ? pBlock->usMsg : 0); }
  return dbl::answer(call, 0);
}

}  // namespace

extern "C" {

uint16_t aiFillCaptureSources(GuiParms* pBlock) { return fillList("aiFillCaptureSources", pBlock, 2448); }
uint16_t aiTakeCaptureSource(GuiParms* pBlock) { return blockCall("aiTakeCaptureSource", pBlock); }
uint16_t aiFillCaptureTargets(GuiParms* pBlock) { return fillList("aiFillCaptureTargets", pBlock, 2464); }
uint16_t aiTakeCaptureTargets(GuiParms* pBlock) { return blockCall("aiTakeCaptureTargets", pBlock); }

uint16_t aiSeqPresentationMessage(GuiParms* pBlock) { return blockCall("aiSeqPresentationMessage", pBlock); }
uint16_t aiSeqPresentationClose(GuiParms* pBlock) { return blockCall("aiSeqPresentationClose", pBlock); }
uint16_t aiSeqPresentationTimer(GuiParms* pBlock) { return blockCall("aiSeqPresentationTimer", pBlock); }
uint16_t aiSeqPresentationButton(GuiParms*, uint16_t usButtonId) {
  { dbl::CallLine("aiSeqPresentationButton").num(usButtonId); }
  return dbl::answer("aiSeqPresentationButton", 0);
}
// The presentation's window is named for the sequence it presents.
uint16_t aiSeqPresentationStart(GuiParms* pBlock) {
  const uint16_t rc = blockCall("aiSeqPresentationStart", pBlock);
  const MmApiInfo* info = pBlock ? pBlock->pMmApiInfo : nullptr;
  if (!rc && info && info->pObjectInfo && IsWindow(pBlock->hwnd)) {
    char title[sizeof info->pObjectInfo->szTitle];
    lstrcpynA(title, info->pObjectInfo->szTitle, sizeof title);
    SetWindowTextA(pBlock->hwnd, title);
  }
  return rc;
}
uint16_t aiSeqPresentationSize(GuiParms* pBlock) { return blockCall("aiSeqPresentationSize", pBlock); }

uint16_t aiFillCaptureInstructions(GuiParms* pBlock, uint16_t usEditId) {
  { dbl::CallLine("aiFillCaptureInstructions").num(usEditId); }
  if (pBlock)
    SetDlgItemTextA(pBlock->hwnd, usEditId,
                    "1. Connect the source.\r\n2. Start it.\r\n3. Press Record on the control panel.");
  return dbl::answer("aiFillCaptureInstructions", 0);
}
uint16_t aiShowInstructions(GuiParms* pBlock) { return blockCall("aiShowInstructions", pBlock); }
}
