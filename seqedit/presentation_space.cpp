// The presentation space: a maximised window in which each selected member
// that is shown in a window gets a child window at its stored position and
// size, in percent of the space's client area. When the space is left, the
// member windows' placement can be stored back into the rows.
#include <windows.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <qrvn/gui_dispatch.h>

#include "ap_entries.h"
#include "editor_state.h"
#include "window_exports.h"
#include "library_state.h"
#include "messages.h"
#include "row_texts.h"
#include "rows.h"

namespace {

const char kPreviousProcProp[] = "QrvnPresSpaceObjProc";

long roundHalfUp(double v) { return static_cast<long>(floor(v + 0.5)); }

long clampPercent(long v, long low) { return v < low ? low : v > 100 ? 100 : v; }

// Both percentages of a placement text, with any separator between them.
void readPair(const char* text, long* a, long* b) {
  const char* end = text;
  *a = aqReadSigned(text, &end);
  *b = *end ? aqReadSigned(end + 1) : 0;
}

struct ClientSize {
  double w, h;
};

ClientSize clientSize(HWND hwnd) {
  RECT r = {};
  GetClientRect(hwnd, &r);
  return {static_cast<double>(r.right), static_cast<double>(r.bottom)};
}

// The placement of a member in the space, from its row's texts.
PresSpaceObject placement(SequenceRecord* r, ClientSize c) {
  double width = c.w / 2, height = c.h / 2, x, y;
  long a, b;
  if (r->pszSize[0]) {
    readPair(r->pszSize, &a, &b);
    width = a / 100.0 * c.w;
    height = b / 100.0 * c.h;
  }
  if (r->pszPosition[0]) {
    readPair(r->pszPosition, &a, &b);
    x = a / 100.0 * c.w;
    y = b / 100.0 * c.h;
  } else {
    x = (c.w - width) / 2;
    y = (c.h - height) / 2;
  }
  return {roundHalfUp(x), roundHalfUp(y), roundHalfUp(width), roundHalfUp(height), r};
}

// A window's rectangle in its parent's client coordinates.
RECT rectInParent(HWND hwnd, HWND parent) {
  RECT r = {};
  GetWindowRect(hwnd, &r);
  MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The member windows of the space: its child dialogs with a block that
// holds their object. The space's other children are passed over.
template <class Visit>
void forEachMemberWindow(HWND space, Visit visit) {
  for (HWND child = GetWindow(space, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char cls[16] = {};
    GetClassNameA(child, cls, sizeof cls);
    if (strcmp(cls, "#32770") != 0) continue;
    const GuiParms* g = qrvnGuiParmsOf(child, QRVN_GUI_PARMS_DLG_INDEX);
    auto* object = g ? reinterpret_cast<PresSpaceObject*>(g->ulCreateParm) : nullptr;
    if (object && !visit(child, object)) return;
  }
}

bool isRowRecord(HWND lv, const SequenceRecord* r) {
  if (!r) return false;
  for (int i = 0, n = aqRowCount(lv); i < n; ++i)
    if (aqGetRowRecord(lv, i) == r) return true;
  return false;
}

void closeSpace(MmSequenceEditor* ed, HWND space) {
  PostMessageA(space, WM_GUIDESTROY, 0, 0);
  if (ed && ed->hwndPresSpace == space) ed->hwndPresSpace = nullptr;
}

// The member windows' places and sizes, in percent of the space, into
// their rows.
void saveSpace(MmSequenceEditor* ed, HWND space) {
  const ClientSize c = clientSize(space);
  if (c.w <= 0 || c.h <= 0) return;
  forEachMemberWindow(space, [&](HWND child, const PresSpaceObject* o) {
    // A row cut or deleted while the space was open took its record along
    // (aqForgetPresSpaceRecord).
    if (!isRowRecord(ed->hwndListView, o->pRecord)) return true;
    const RECT r = rectInParent(child, space);
    const long x = clampPercent(roundHalfUp(r.left / c.w * 100), 0);
    const long y = clampPercent(roundHalfUp(r.top / c.h * 100), 0);
    const long w = clampPercent(roundHalfUp((r.right - r.left) / c.w * 100), 1);
    const long h = clampPercent(roundHalfUp((r.bottom - r.top) / c.h * 100), 1);
    snprintf(o->pRecord->pszPosition, sizeof(SeqTextBlock::szPosition), "%ld,%ld", x, y);
    snprintf(o->pRecord->pszSize, sizeof(SeqTextBlock::szSize), "%ld,%ld", w, h);
    return true;
  });
  for (int i = 0, n = aqRowCount(ed->hwndListView); i < n; ++i)
    aqAddPasteRecord(aqGetRowRecord(ed->hwndListView, i), i, ed->hwndListView, 1);
  ed->ulModified = 1;
}

}  // namespace

void aqForgetPresSpaceRecord(MmSequenceEditor* ed, const SequenceRecord* pRecord) {
  if (!ed || !ed->hwndPresSpace || !IsWindow(ed->hwndPresSpace)) return;
  forEachMemberWindow(ed->hwndPresSpace, [pRecord](HWND, PresSpaceObject* o) {
    if (o->pRecord == pRecord) o->pRecord = nullptr;
    return true;
  });
}

extern "C" {

u32 aqCheckForChgPresSpaceObjects(GuiParms* pGuiParms) {
  HWND space = pGuiParms->hwnd;
  u32 changed = 0;
  forEachMemberWindow(space, [&](HWND child, const PresSpaceObject* o) {
    const RECT r = rectInParent(child, space);
    changed = r.left != o->lX || r.top != o->lY || r.right - r.left != o->lWidth || r.bottom - r.top != o->lHeight;
    return !changed;
  });
  return changed;
}

void aqSavePresSpaceObjects(GuiParms* pGuiParms) {
  if (MmSequenceEditor* ed = aqEditorOf(pGuiParms)) saveSpace(ed, pGuiParms->hwnd);
}

void aqEditPosSize(GuiParms* pGuiParms) {
  MmSequenceEditor* ed = aqEditorOf(pGuiParms);
  if (!ed) return;
  // A space that was closed only hides: the command brings it back.
  HWND space = ed->hwndPresSpace && IsWindow(ed->hwndPresSpace) ? ed->hwndPresSpace : nullptr;
  if (!space) {
    const AP_CREATE_WINDOW create = aqApEntries().apCreatePresentationSpace;
    space = create ? create(pGuiParms->pMmApiInfo, ed->hwndEditor) : nullptr;
  }
  if (!space) return;
  ShowWindow(space, SW_MAXIMIZE);
  UpdateWindow(space);
}

void aqInitPresSpace(GuiParms* pGuiParms) {
  MmSequenceEditor* ed = aqEditorOf(pGuiParms);
  if (!ed) return;
  HWND space = pGuiParms->hwnd;
  ed->hwndPresSpace = space;
  if (HWND placeholder = GetDlgItem(space, static_cast<int>(pGuiParms->ulHelpContext))) DestroyWindow(placeholder);
  ShowWindow(space, SW_MAXIMIZE);
  const ClientSize c = clientSize(space);
  const AqApEntries& ap = aqApEntries();
  HWND lv = ed->hwndListView;
  // Each step moves on: a list that is gone answers 0 to every search.
  for (int row = aqNextSelected(lv), last = -1; row > last; last = row, row = aqNextSelected(lv, row)) {
    SequenceRecord* r = aqGetRowRecord(lv, row);
    if (!r || aqIsAudioType(r->pszType)) continue;
    auto* object = static_cast<PresSpaceObject*>(malloc(sizeof(PresSpaceObject)));
    if (!object) {
      aqShowFailure(space, AQ_KIND_FAILURE, AQ_STR_FAILED);
      PostMessageA(space, WM_GUIDESTROY, 0, 0);
      return;
    }
    *object = placement(r, c);
    // The member window owns its object from its creation on.
    HWND member = ap.apCreatePresSpaceObjects ? ap.apCreatePresSpaceObjects(object, space) : nullptr;
    if (!member) {
      free(object);
      continue;
    }
    if (ap.apShowPresSpaceObjects) ap.apShowPresSpaceObjects(member, FALSE);
  }
}

void aqInitPresSpaceObjects(GuiParms* pGuiParms) {
  HWND hwnd = pGuiParms->hwnd;
  const auto* object = reinterpret_cast<const PresSpaceObject*>(pGuiParms->ulCreateParm);
  if (!object) return;
  SetWindowLongPtrA(hwnd, GWL_STYLE, GetWindowLongPtrA(hwnd, GWL_STYLE) | WS_CHILD);
  SetWindowPos(hwnd, nullptr, object->lX, object->lY, object->lWidth, object->lHeight,
               SWP_NOZORDER | SWP_NOACTIVATE);
  char member[64];
  aqString(6184, member, sizeof member);
  char title[64 + 16 + sizeof(SeqTextBlock::szName)];
  snprintf(title, sizeof title, "%s %ld  %s", member, static_cast<long>(object->pRecord->ulNumber),
           object->pRecord->pszName);
  SetWindowTextA(hwnd, title);
  // Kept inside the space by the subclass, which calls on to the window's
  // own procedure.
  if (!GetPropA(hwnd, kPreviousProcProp)) {
    const LONG_PTR previous = SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(aqfnwpPresSpaceObjSubclass));
    SetPropA(hwnd, kPreviousProcProp, reinterpret_cast<HANDLE>(previous));
  }
}

void aqExitPresSpace(GuiParms* pGuiParms) {
  HWND space = pGuiParms->hwnd;
  MmSequenceEditor* ed = aqEditorOf(pGuiParms);
  if (aqCheckForChgPresSpaceObjects(pGuiParms)) {
    // A second exit while this one asks is refused.
    const qrvn::CloseQuestion asking(space);
    if (!asking.first()) return;
    // The editor may end while the question is up (its end closes the
    // space too), and its state with it. After the question nothing of the
    // host's block is touched: the host may have released it meanwhile.
    const AqEditorHold hold(ed, space);
    u16 button = 0;
    if (aqShowMessage(space, AQ_KIND_QUESTION, AQ_STR_SAVE_CAPTION, AQ_STR_SAVE_QUESTION, MB_YESNOCANCEL, &button))
      return;
    if (!qrvn::windowLives(space)) return;
    // Unanswered (taken down) counts as not asked: the space stays open.
    if (button != IDYES && button != IDNO) return;
    ed = hold.editor();
    if (button == IDYES && ed) saveSpace(ed, space);
  }
  closeSpace(ed, space);
}

LRESULT CALLBACK aqfnwpPresSpaceObjSubclass(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const auto previous = reinterpret_cast<WNDPROC>(GetPropA(hwnd, kPreviousProcProp));
  if (msg == WM_MOVE) {
    HWND parent = GetParent(hwnd);
    RECT c = {};
    GetClientRect(parent, &c);
    RECT r = rectInParent(hwnd, parent);
    const LONG width = r.right - r.left < c.right ? r.right - r.left : c.right;
    const LONG height = r.bottom - r.top < c.bottom ? r.bottom - r.top : c.bottom;
    LONG x = r.left, y = r.top;
    if (x < 0) x = 0;
    if (x + width > c.right) x = c.right - width;
    if (y < 0) y = 0;
    if (y + height > c.bottom) y = c.bottom - height;
    if (x != r.left || y != r.top || width != r.right - r.left || height != r.bottom - r.top)
      SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (msg == WM_NCDESTROY) {
    RemovePropA(hwnd, kPreviousProcProp);
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
  }
  return previous ? CallWindowProcA(previous, hwnd, msg, wParam, lParam) : DefWindowProcA(hwnd, msg, wParam, lParam);
}
}
