// The window procedure of the three presentation classes: it keeps the
// window's GuiParms block like every multimedia window and routes each
// message to the action of the presentation kind.
#define QRVN_MODULE "presentation_procedure.cpp"
#include <windows.h>

#include <qrvn/gui_dispatch.h>
#include <qrvnabw.h>
#include <qrvnamw.h>

#include "ac_trace.h"
#include "display_windows.h"
#include "mci_command.h"
#include "panel_core.h"
#include "presentation_input.h"

namespace {

const char kHelpFile[] = "qrvnapw.hlp";
// The kind of icon that the utilities paint for a minimised text window.
const u16 kTextIconKind = 4;

// Gives 0 when the object or its panel is missing. processSystemMessage calls the per-kind steps
// only when both are set, which is why deactivate and palette can use pMmApiInfo without a check.
u16 kindOf(const GuiParms* g) {
  const MmApiInfo* info = g->pMmApiInfo;
  return info && info->pControlPanelInfo ? info->pControlPanelInfo->usPresentationKind : 0;
}

// Sets the flag that processSystemMessage tests after its switch: with it the stored result is the
// answer, without it qrvnGuiDefault gets the message as well.
LRESULT handled(GuiParms* g, LRESULT result) {
  g->usHandled |= QRVN_GUI_HANDLED;
  g->lResult = result;
  return result;
}

void initialiseBlock(GuiParms* g) {
  g->ulColorIndex = COLOR_MENU;
  g->ulColor = GetSysColor(COLOR_MENU);
  g->hInstance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(g->hwnd, GWLP_HINSTANCE));
  g->sHelpLineId = 0;
}

void initDialog(GuiParms* g) {
  // acInitGraphicPresentWindow reads the object from ulCreateParm, so the copy has to come before
  // the switch.
  g->ulCreateParm = static_cast<uptr>(g->lParam);
  switch (kindOf(g)) {
    case QRVN_PRES_MCI: acReplaceMciDefaultWindow(g); break;
    case QRVN_PRES_IMAGE: acInitMMIOPresentWindow(g); break;
    case QRVN_PRES_TEXT: acInitTextPresentWindow(g, QRVN_ID_TEXT_EDIT); break;
    case QRVN_PRES_METAFILE: acInitGraphicPresentWindow(g); break;
  }
  handled(g, TRUE);
}

void paint(GuiParms* g) {
  // The paint DC is lent to the step through the block: renderMetaFile draws on g->hdc when it is
  // set and gets its own DC otherwise. It is cleared after EndPaint because the DC is no longer
  // valid then.
  g->hdc = BeginPaint(g->hwnd, &g->ps);
  switch (kindOf(g)) {
    case QRVN_PRES_IMAGE: acPaintMMIOImage(g); break;
    case QRVN_PRES_TEXT:
      if (IsIconic(g->hwnd)) abPaintIcon(g, kTextIconKind);
      break;
    case QRVN_PRES_METAFILE: acPaintGraphicPresentWindow(g); break;
  }
  EndPaint(g->hwnd, &g->ps);
  g->hdc = nullptr;
}

// A metafile needs no step here: its class has CS_HREDRAW and CS_VREDRAW, so a new size repaints
// the whole window and renderMetaFile stretches to the new client area.
void size(GuiParms* g) {
  switch (kindOf(g)) {
    case QRVN_PRES_MCI: acSizeMciWindowActions(g); break;
    case QRVN_PRES_IMAGE: amwFitImage(g); break;
    case QRVN_PRES_TEXT: acSizeTextPresentWindow(g, QRVN_ID_TEXT_EDIT); break;
  }
}

// An overlay or digital-video device draws into the client area: it is told
// the area's new size.
void move(GuiParms* g) {
  MmApiInfo* info = g->pMmApiInfo;
  MciInfo* mci = info ? info->pMciInfo : nullptr;
  if (!mci || (mci->usDeviceType != QRVN_DEV_DIGITAL_VIDEO && mci->usDeviceType != QRVN_DEV_OVERLAY)) return;
  const bool second = info->pObjectInfo && info->pObjectInfo->usObjectKind == QRVN_KIND_DEVICE;
  RECT client = {};
  GetClientRect(g->hwnd, &client);
  // GetClientRect gives a left and top of 0, so right and bottom are the width and height: a 320
  // by 240 area sends DESTINATION AT 0 0 320 240.
  acSendMciCommand(AcMciRoute::DeviceServices, nullptr, acDeviceAlias(mci, second),
                   "PUT %s DESTINATION AT 0 0 %d %d WAIT", static_cast<int>(client.right),
                   static_cast<int>(client.bottom));
}

void deactivate(GuiParms* g) {
  MmApiInfo* info = g->pMmApiInfo;
  switch (kindOf(g)) {
    case QRVN_PRES_MCI:
      if (info->pMciInfo && info->pMciInfo->ulState == QRVN_ST_PLAYING) acResumePlayback(g);
      break;
    case QRVN_PRES_IMAGE: acHandleImageWndMessages(g); break;
  }
}

void close(GuiParms* g) {
  // Marked first: a close that asks its save question may end the window
  // and its block.
  handled(g, 0);
  // A handled WM_CLOSE keeps the default procedure from destroying the window; for a metafile the
  // end comes later, when the WM_GUIDESTROY posted by its step reaches processPresentationMessage.
  switch (kindOf(g)) {
    case QRVN_PRES_MCI: amwCloseDisplay(g); break;
    case QRVN_PRES_IMAGE: acTermMMIOPresentWindow(g); break;
    case QRVN_PRES_TEXT: acTermTextPresentWindow(g, QRVN_ID_TEXT_EDIT); break;
    case QRVN_PRES_METAFILE: acTermGraphicPresentWindow(g); break;
  }
}

// The image's palette realised in the window: whether any colour changed.
bool realiseImagePalette(GuiParms* g, bool* hasPalette) {
  const ImageInfo* image = g->pMmApiInfo->pImageInfo;
  *hasPalette = image && image->hPalette;
  if (!*hasPalette) return false;
  HDC dc = GetDC(g->hwnd);
  if (!dc) return false;
  HPALETTE previous = SelectPalette(dc, image->hPalette, FALSE);
  const UINT changed = RealizePalette(dc);
  SelectPalette(dc, previous, FALSE);
  ReleaseDC(g->hwnd, dc);
  // RealizePalette returns the number of entries remapped, or GDI_ERROR, which is also non-zero
  // and must not count as a change.
  return changed != 0 && changed != GDI_ERROR;
}

void palette(GuiParms* g) {
  const u16 kind = kindOf(g);
  if (kind == QRVN_PRES_MCI) {
    if (g->pMmApiInfo->pMciInfo) amwRealizePalette(g->pMmApiInfo->pMciInfo->usDeviceId);
    handled(g, 1);
    return;
  }
  if (kind != QRVN_PRES_IMAGE) return;
  bool hasPalette = false;
  const bool changed = realiseImagePalette(g, &hasPalette);
  if (!hasPalette) return;
  // WM_PALETTECHANGED is answered even when no colour changed; WM_QUERYNEWPALETTE is answered with
  // 1 only after a change and otherwise goes on to the default handling.
  if (g->usMsg == WM_PALETTECHANGED) {
    if (changed) {
      if (HDC dc = GetDC(g->hwnd)) {
        UpdateColors(dc);
        ReleaseDC(g->hwnd, dc);
      }
      InvalidateRect(g->hwnd, nullptr, TRUE);
    }
    handled(g, 1);
  } else if (changed) {
    InvalidateRect(g->hwnd, nullptr, TRUE);
    handled(g, 1);
  }
}

void otherMessage(GuiParms* g) {
  switch (kindOf(g)) {
    case QRVN_PRES_MCI: acHandleMciDisplayWindowMsg(g); break;
    case QRVN_PRES_IMAGE: acHandleImageWndMessages(g); break;
    case QRVN_PRES_METAFILE: acHandlePrestWndOtherMsgs(g); break;
  }
}

void objectChanged(GuiParms* g) {
  switch (kindOf(g)) {
    case QRVN_PRES_MCI: acChangeMciPresentObject(g); break;
    case QRVN_PRES_IMAGE: acChangeMMIOImage(g); break;
    case QRVN_PRES_TEXT: acChangeTextPresentObject(g, QRVN_ID_TEXT_EDIT); break;
    case QRVN_PRES_METAFILE: acChangeGraphicPresentObject(g); break;
  }
}

// Messages below WM_USER; the per-kind steps need the presented object.
LRESULT processSystemMessage(GuiParms* g) {
  // Copied before the switch, since g may be freed by a step that destroys the window; the check
  // after the switch then needs only the handle and the pointer's value, not the block's contents.
  const HWND hwnd = g->hwnd;
  g->usHandled &= static_cast<u16>(~QRVN_GUI_HANDLED);
  g->lResult = 0;
  const bool object = g->pMmApiInfo && g->pMmApiInfo->pControlPanelInfo;
  switch (g->usMsg) {
    case WM_CREATE:
      initialiseBlock(g);
      break;
    case WM_INITDIALOG:
      if (object) initDialog(g);
      break;
    case WM_PAINT:
      if (object) paint(g);
      break;
    case WM_SIZE:
      if (object) size(g);
      handled(g, 0);
      break;
    case WM_MOVE:
      if (object) move(g);
      break;
    case WM_ACTIVATE:
      if (object && LOWORD(g->wParamFull) == WA_INACTIVE) deactivate(g);
      break;
    case WM_CLOSE:
      if (object) close(g);
      break;
    case WM_NCDESTROY: {
      acForgetInput(g->hwnd);
      // The default handling takes the block, so it runs before the free, and returning here keeps
      // the code after the switch from reading freed memory.
      const LRESULT result = qrvnGuiDefault(g);
      qrvnGuiParmsFree(g->hwnd, QRVN_GUI_PARMS_INDEX);
      return result;
    }
    case WM_KEYUP:
      if (g->usWParam == VK_F1) WinHelpA(g->hwnd, kHelpFile, HELP_CONTEXT, QRVN_HELP_MCI_PRESENTATION);
      break;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of the command itself: a double click on the caption sends
      // 0xF032, which masks to 0xF030, SC_MAXIMIZE.
      if (object && (g->wParamFull & 0xFFF0) == SC_MAXIMIZE) acWinCheckMaximizeMsg(g);
      break;
    case WM_TIMER:
      if (object) acHandleObjSelectionTimerEvent(g->pMmApiInfo, g->hwnd, g->usWParam);
      break;
    case WM_QUERYNEWPALETTE:
      if (object) palette(g);
      break;
    case WM_PALETTECHANGED:
      // The window that realised its palette receives this message too; responding to its own
      // change would realise again and could repeat without end.
      if (object && reinterpret_cast<HWND>(g->wParamFull) != g->hwnd) palette(g);
      break;
    default:
      if (object) otherMessage(g);
      break;
  }
  // The block is gone when a handler destroyed the window.
  GuiParms* after = qrvnGuiParmsOf(hwnd, QRVN_GUI_PARMS_INDEX);
  if (after != g) return 0;
  if (g->usHandled & QRVN_GUI_HANDLED) return g->lResult;
  return qrvnGuiDefault(g);
}

LRESULT processPresentationMessage(GuiParms* g) {
  // Set before routing, because processSystemMessage and kindOf find the kind through it;
  // acCreatePresentationWindow sends the object in lParam.
  if (g->usMsg == WM_INITDIALOG) g->pMmApiInfo = reinterpret_cast<MmApiInfo*>(g->lParam);
  // From WM_USER up, just the two messages tested below have an effect; the rest answer 0 without
  // the default handling.
  if (g->usMsg < WM_USER) return processSystemMessage(g);
  if (g->usMsg == WM_GUIDESTROY) {
    DestroyWindow(g->hwnd);
    return 0;
  }
  if (g->usMsg == QRVN_MM_MSG_OBJECT_CHANGED && g->pMmApiInfo && g->pMmApiInfo->pControlPanelInfo) objectChanged(g);
  return 0;
}

}  // namespace

extern "C" LRESULT CALLBACK acDefPresentationWinProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return qrvnGuiDispatch(hwnd, msg, wParam, lParam, QRVN_GUI_PARMS_INDEX, processPresentationMessage);
}
