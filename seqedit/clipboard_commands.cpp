// Copy, cut and paste of rows through the sequence clipboard format, with a
// text copy of the rows beside it.
#define QRVN_MODULE "clipboard_commands"
#include <windows.h>

#include <commctrl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "aq_trace.h"
#include "editor_state.h"
#include "library_state.h"
#include "messages.h"
#include "palette.h"
#include "row_commands.h"
#include "row_texts.h"
#include "rows.h"

namespace {

// The text line of one record: its number and its twelve texts.
std::string textLine(const SeqClipboardRecord& c) {
  const SeqTextBlock& b = c.text;
  char line[400];
  snprintf(line, sizeof line, "%lu %s %s %s %s %s %s %s %s %s %s %s %s\n", static_cast<unsigned long>(c.ulNumber),
           b.szName, b.szType, b.szStartRef, b.szDuration, b.szPosition, b.szSize, b.szContainer, b.szDescription,
           b.szChanged, b.szMemberId, b.szTypeText, b.szCreated);
  return line;
}

// A record read from the clipboard ends every slot with a NUL.
void terminateSlots(SeqTextBlock& b) {
  b.szName[sizeof b.szName - 1] = 0;
  b.szType[sizeof b.szType - 1] = 0;
  b.szStartRef[sizeof b.szStartRef - 1] = 0;
  b.szDuration[sizeof b.szDuration - 1] = 0;
  b.szPosition[sizeof b.szPosition - 1] = 0;
  b.szSize[sizeof b.szSize - 1] = 0;
  b.szContainer[sizeof b.szContainer - 1] = 0;
  b.szDescription[sizeof b.szDescription - 1] = 0;
  b.szChanged[sizeof b.szChanged - 1] = 0;
  b.szMemberId[sizeof b.szMemberId - 1] = 0;
  b.szTypeText[sizeof b.szTypeText - 1] = 0;
  b.szCreated[sizeof b.szCreated - 1] = 0;
}

HGLOBAL globalCopy(const void* data, size_t size) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (!h) return nullptr;
  void* p = GlobalLock(h);
  if (!p) {
    GlobalFree(h);
    return nullptr;
  }
  memcpy(p, data, size);
  GlobalUnlock(h);
  return h;
}

// Hands both blocks to the clipboard; the ones it did not take are freed.
bool putOnClipboard(HWND owner, HGLOBAL rows, HGLOBAL text) {
  bool ok = false;
  if (OpenClipboard(owner)) {
    if (EmptyClipboard() && SetClipboardData(CF_DSPTEXT, text)) {
      text = nullptr;
      if (SetClipboardData(g_aqClipboardFormat, rows)) {
        rows = nullptr;
        ok = true;
      }
    }
    CloseClipboard();
  }
  if (rows) GlobalFree(rows);
  if (text) GlobalFree(text);
  return ok;
}

// The selected rows as the clipboard's block and its text copy, in global
// memory; false when there is no memory for them (nothing is kept then).
bool copySelected(HWND lv, HGLOBAL* pRows, HGLOBAL* pText, u32* pCopied) {
  *pRows = *pText = nullptr;
  try {
    const u32 count = static_cast<u32>(SendMessageA(lv, LVM_GETSELECTEDCOUNT, 0, 0));
    std::string block(4 + sizeof(SeqClipboardRecord) * count, '\0');
    memcpy(&block[0], &count, 4);
    std::string text;
    u32 n = 0;
    for (int row = aqNextSelected(lv); row >= 0 && n < count; row = aqNextSelected(lv, row)) {
      const SequenceRecord* r = aqGetRowRecord(lv, row);
      if (!r) break;
      SeqClipboardRecord c;
      c.ulNumber = r->ulNumber;
      memcpy(&c.text, r->pszName, sizeof c.text);
      memcpy(&block[4 + sizeof c * n++], &c, sizeof c);
      text += textLine(c);
    }
    *pRows = globalCopy(block.data(), block.size());
    *pText = *pRows ? globalCopy(text.c_str(), text.size() + 1) : nullptr;
    *pCopied = n;
  } catch (const std::bad_alloc&) {
  }
  if (*pRows && *pText) return true;
  if (*pRows) GlobalFree(*pRows);
  *pRows = nullptr;
  return false;
}

}  // namespace

extern "C" void aqCopyCutFunc(GuiParms* pGuiParms, u32 ulCut) {
  AQ_FUNCTION("aqCopyCutFunc");
  MmSequenceEditor* ed = aqEditorOf(pGuiParms);
  if (!ed) return;
  HWND lv = ed->hwndListView;
  if (ulCut && aqSelectedRowsAreNamed(pGuiParms)) {
    ed = aqShowEditorFailure(ed, AQ_KIND_REFUSAL, AQ_STR_DEPENDENT);
    aqRefreshPalette(ed);
    return;
  }
  // A cut removes its rows only once they are on the clipboard, so that no
  // row is lost for lack of memory or to a clipboard that another window
  // holds open.
  HGLOBAL rows = nullptr, text = nullptr;
  u32 copied = 0;
  if (!copySelected(lv, &rows, &text, &copied)) {
    ed = aqShowEditorFailure(ed, AQ_KIND_FAILURE, AQ_STR_NO_MEMORY);
  } else if (!putOnClipboard(ed->hwndEditor, rows, text)) {
    ed = aqShowEditorFailure(ed, AQ_KIND_FAILURE, AQ_STR_FAILED);
  } else if (ulCut && aqRemoveSelectedRows(ed, copied)) {
    ed->ulModified = 1;
  }
  aqRefreshPalette(ed);
}

namespace {

enum class Pasted { Yes, Refused, NoMemory };

// Inserts the block's records at the first selected row (or at the end).
Pasted pasteRecords(MmSequenceEditor* ed, const u8* data, SIZE_T size) {
  HWND lv = ed->hwndListView;
  u32 count = 0;
  if (size < 4) return Pasted::Refused;
  memcpy(&count, data, 4);
  if (count > (size - 4) / sizeof(SeqClipboardRecord)) return Pasted::Refused;
  const int before = aqRowCount(lv);
  const int selected = aqNextSelected(lv);
  int at = selected >= 0 ? selected : before;
  const int first = at;
  // Numbers follow the highest one, so that they stay unique.
  u32 number = aqHighestNumber(lv);
  // A pasted start without reference starts with the first row: row 1, or
  // the first row of the list when there is no row 1.
  const SequenceRecord* firstRow = before ? aqGetRowRecord(lv, 0) : nullptr;
  const u32 startRow = aqFindNumber(lv, 1) >= 0 || !firstRow ? 1 : firstRow->ulNumber;
  char startSuffix[16], endSuffix[16];
  aqString(AQ_STR_SUFFIX_START, startSuffix, sizeof startSuffix);
  aqString(AQ_STR_SUFFIX_END, endSuffix, sizeof endSuffix);
  for (u32 i = 0; i < count; ++i) {
    SeqClipboardRecord c;
    memcpy(&c, data + 4 + sizeof c * i, sizeof c);
    terminateSlots(c.text);
    SequenceRecord* r = aqNewRecord();  // says so itself when there is no memory
    if (!r) return Pasted::NoMemory;
    memcpy(r->pszName, &c.text, sizeof c.text);
    r->ulNumber = ++number;
    if (before && !r->pszStartRef[0])
      snprintf(r->pszStartRef, sizeof c.text.szStartRef, "%lu%s", static_cast<unsigned long>(startRow),
               startSuffix);
    else if (!before && r->pszStartRef[0])
      r->pszStartRef[0] = 0;
    aqAddPasteRecord(r, at++, lv, 0);
    ed->ulModified = 1;
  }
  // Each pasted row after the first starts after the one pasted before it.
  for (int row = first + 1; row < at; ++row) {
    SequenceRecord* r = aqGetRowRecord(lv, row);
    const SequenceRecord* previous = aqGetRowRecord(lv, row - 1);
    snprintf(r->pszStartRef, sizeof(SeqTextBlock::szStartRef), "%ld%s", static_cast<long>(previous->ulNumber),
             endSuffix);
    aqAddPasteRecord(r, row, lv, 1);
  }
  return Pasted::Yes;
}

}  // namespace

extern "C" void aqPasteFunc(GuiParms* pGuiParms) {
  AQ_FUNCTION("aqPasteFunc");
  MmSequenceEditor* ed = aqEditorOf(pGuiParms);
  if (!ed) return;
  const AqEditorHold hold(ed);  // a box below may see the editor end
  Pasted pasted = Pasted::Refused;
  if (OpenClipboard(ed->hwndEditor)) {
    if (HANDLE h = GetClipboardData(g_aqClipboardFormat)) {
      if (const auto* data = static_cast<const u8*>(GlobalLock(h))) {
        // The block comes from anyone: it must hold every record it counts.
        pasted = pasteRecords(ed, data, GlobalSize(h));
        GlobalUnlock(h);
      }
    }
    CloseClipboard();
  }
  if (pasted == Pasted::Refused) aqShowFailure(ed->hwndEditor, AQ_KIND_FAILURE, AQ_STR_FAILED);
  aqRefreshPalette(hold.editor());
}
