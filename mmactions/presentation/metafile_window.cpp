// The metafile window: a Windows metafile, with or without the placeable
// header, read from the object's file and stretched over the client area.
// Its bounds come from the header, or from the drawing records when there
// is none. The metafile's handle is released when the window closes and
// before another metafile is loaded.
#define QRVN_MODULE "metafile_window.cpp"
#include <windows.h>

#include <stdint.h>

#include <string.h>

#include <qrvnaew.h>

#include "ac_trace.h"
#include "display_windows.h"

namespace {

const u32 kMetaHeaderSize = 18;     // the metafile's own header
const u32 kMetaHeadOffset = 2;      // the header's own size in 16-bit words, a u16
const u32 kMetaSizeOffset = 6;      // the metafile's size in 16-bit words, a u32
const u32 kRecordHeadSize = 6;      // a record's size in 16-bit words (u32), its function (u16)

struct FileCloser {
  HANDLE h;
  ~FileCloser() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};

bool readAt(HANDLE file, u32 offset, void* buffer, u32 length) {
  DWORD read = 0;
  return SetFilePointer(file, static_cast<LONG>(offset), nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
         ReadFile(file, buffer, length, &read, nullptr) && read == length;
}

// The bytes of the metafile's header and of the records after it that lie
// wholly inside its size. Each record's place follows from the sizes of the
// records before it, so a record that claims more than is left, or less
// than its own head, ends what can be read: nothing at or after it is
// taken. The end record, or the end of the bytes, keeps them all.
u32 wholeRecordsLength(const BYTE* data, u32 bytes) {
  u16 headWords = 0;
  memcpy(&headWords, data + kMetaHeadOffset, sizeof headWords);
  u32 at = static_cast<u32>(headWords) * 2;
  if (at < kMetaHeaderSize || at > bytes) return 0;
  while (at < bytes) {
    if (bytes - at < kRecordHeadSize) return at;
    u32 words = 0;
    u16 function = 0;
    memcpy(&words, data + at, sizeof words);
    memcpy(&function, data + at + sizeof words, sizeof function);
    if (words < kRecordHeadSize / 2 || words > (bytes - at) / 2) return at;
    if (function == 0) return bytes;  // the end record
    at += words * 2;
  }
  return bytes;
}

u16 boundsFromRecords(HWND hwnd, MetaFileInfo* meta) {
  AC_FUNCTION("acWinGetMetaFileBoundary");
  HDC dc = GetDC(hwnd);
  i32 bounds[4] = {meta->lLeft, meta->lTop, meta->lRight, meta->lBottom};
  const BOOL ok = EnumMetaFile(dc, meta->hMetaFile, acWinEnumMetaFileProc, reinterpret_cast<LPARAM>(bounds));
  if (dc) ReleaseDC(hwnd, dc);
  if (!ok) {
    fn.text(-1, "EnumMetaFile function failure.");
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  }
  meta->lLeft = bounds[0];
  meta->lTop = bounds[1];
  meta->lRight = bounds[2];
  meta->lBottom = bounds[3];
  return fn.ret<u16>(0);
}

u16 getMetaFileInfo(GuiParms* g) {
  AC_FUNCTION("acWinGetMetaFileInfo");
  MmApiInfo* info = g->pMmApiInfo;
  MetaFileInfo* meta = info->pMetaFileInfo;
  acReleaseMetaFile(meta);
  // The bounds start from nothing on every load.
  meta->lLeft = meta->lTop = meta->lRight = meta->lBottom = 0;
  meta->lWidth = meta->lHeight = 0;
  FileCloser file = {CreateFileA(info->pObjectInfo->szLocalFile, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (file.h == INVALID_HANDLE_VALUE) {
    fn.text(-1, "Open metafile failure.");
    return fn.ret<u16>(QRVN_MM_RC_ACTION_FAILURE);
  }
  const DWORD fileSize = GetFileSize(file.h, nullptr);
  PlaceableMetaHeader placeable = {};
  u32 start = 0;
  bool hasPlaceable = false;
  if (fileSize >= sizeof placeable && readAt(file.h, 0, &placeable, sizeof placeable) &&
      placeable.ulKey == QRVN_PLACEABLE_KEY) {
    hasPlaceable = true;
    start = sizeof placeable;
    meta->lLeft = placeable.sLeft;
    meta->lTop = placeable.sTop;
    meta->lRight = placeable.sRight;
    meta->lBottom = placeable.sBottom;
  }
  BYTE header[kMetaHeaderSize];
  if (!readAt(file.h, start, header, sizeof header)) {
    fn.text(-2, "Read file failure.");
    return fn.ret<u16>(QRVN_MM_RC_ACTION_FAILURE);
  }
  u32 words = 0;
  memcpy(&words, header + kMetaSizeOffset, sizeof words);
  // The size must hold the header and lie within the file.
  const uint64_t bytes = static_cast<uint64_t>(words) * 2;
  if (bytes < kMetaHeaderSize || bytes > fileSize - start) {
    fn.text(-3, "Read file failure.");
    return fn.ret<u16>(QRVN_MM_RC_ACTION_FAILURE);
  }
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(bytes));
  if (!block) {
    fn.text(-4, "Allocate memory failure.");
    return fn.ret<u16>(QRVN_MM_RC_NO_MEMORY);
  }
  BYTE* data = static_cast<BYTE*>(GlobalLock(block));
  u16 rc = 0;
  if (!data) {
    fn.text(-5, "GlobalLock function failure.");
    rc = QRVN_MM_RC_NO_MEMORY;
  } else if (!readAt(file.h, start, data, static_cast<u32>(bytes))) {
    fn.text(-6, "Read file failure.");
    rc = QRVN_MM_RC_ACTION_FAILURE;
  } else if (const u32 whole = wholeRecordsLength(data, static_cast<u32>(bytes)); whole < kMetaHeaderSize) {
    fn.text(-10, "Read file failure.");
    rc = QRVN_MM_RC_ACTION_FAILURE;
  } else {
    // A record that runs past the end is left out, with all after it; the
    // header then gives the size of what is kept.
    if (whole < bytes) {
      fn.value(-11, "Metafile records end at byte", whole);
      const u32 words = whole / 2;
      memcpy(data + kMetaSizeOffset, &words, sizeof words);
    }
    meta->hMetaFile = SetMetaFileBitsEx(whole, data);
    if (!meta->hMetaFile) {
      fn.text(-7, "SetMetaFileBits function failure.");
      rc = QRVN_MM_RC_ACTION_FAILURE;
    }
  }
  if (data) GlobalUnlock(block);
  GlobalFree(block);
  if (rc) return fn.ret(rc);
  if (!hasPlaceable && boundsFromRecords(g->hwnd, meta)) {
    fn.text(-8, "Get metafile boundery failure.");
    acReleaseMetaFile(meta);
    return fn.ret<u16>(QRVN_MM_RC_ACTION_FAILURE);
  }
  meta->lWidth = meta->lRight > meta->lLeft ? meta->lRight - meta->lLeft : meta->lLeft - meta->lRight;
  meta->lHeight = meta->lBottom > meta->lTop ? meta->lBottom - meta->lTop : meta->lTop - meta->lBottom;
  return fn.ret<u16>(0);
}

u16 loadGraphicObject(GuiParms* g) { return getMetaFileInfo(g) ? QRVN_MM_RC_SETTING_FAILED : 0; }

u16 renderMetaFile(GuiParms* g) {
  AC_FUNCTION("acWinRenderMetaFile");
  const MetaFileInfo* meta = g->pMmApiInfo->pMetaFileInfo;
  HDC dc = g->hdc ? g->hdc : GetDC(g->hwnd);
  if (!dc) {
    fn.text(-1, "GetDC function failure");
    return fn.ret<u16>(QRVN_MM_RC_ACTION_FAILURE);
  }
  RECT client = {};
  GetClientRect(g->hwnd, &client);
  const int saved = SaveDC(dc);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowOrgEx(dc, meta->lLeft, meta->lTop, nullptr);
  SetWindowExtEx(dc, meta->lRight - meta->lLeft, meta->lBottom - meta->lTop, nullptr);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SetViewportExtEx(dc, client.right, client.bottom, nullptr);
  const BOOL played = PlayMetaFile(dc, meta->hMetaFile);
  RestoreDC(dc, saved);
  if (dc != g->hdc) ReleaseDC(g->hwnd, dc);
  if (!played) {
    fn.text(-2, "PlayMetaFile function failure");
    return fn.ret<u16>(QRVN_MM_RC_ACTION_FAILURE);
  }
  return fn.ret<u16>(0);
}

void closePanel(MmApiInfo* info) {
  if (info->pControlPanelInfo) PostMessageA(info->pControlPanelInfo->hwndPanel, WM_CLOSE, 0, 0);
}

}  // namespace

void acReleaseMetaFile(MetaFileInfo* meta) {
  if (meta && meta->hMetaFile) {
    DeleteMetaFile(meta->hMetaFile);
    meta->hMetaFile = nullptr;
  }
}

extern "C" u16 acInitGraphicPresentWindow(GuiParms* g) {
  AC_FUNCTION("acInitGraphicPresentWindow");
  MmApiInfo* info = reinterpret_cast<MmApiInfo*>(g->ulCreateParm);
  g->pMmApiInfo = info;
  if (!info || !info->pMetaFileInfo || !info->pObjectInfo || !info->pControlPanelInfo)
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  MetaFileInfo* meta = info->pMetaFileInfo;
  meta->hwndPresentation = g->hwnd;
  acStoreCode(info, 0);
  if (loadGraphicObject(g)) {
    fn.text(-1, "Error loading graphic object");
    acStoreCode(info, QRVN_MM_RC_SETTING_FAILED);
  }
  if (u16 rc = acSetDisplayWindowTitle(g)) return fn.ret(rc);
  return fn.ret(acSetMMAPIDisplayWindowPos(g, static_cast<u32>(meta->lWidth), static_cast<u32>(meta->lHeight)));
}

extern "C" u16 acPaintGraphicPresentWindow(GuiParms* g) {
  AC_FUNCTION("acPaintGraphicPresentWindow");
  MmApiInfo* info = g->pMmApiInfo;
  if (!info || !info->pMetaFileInfo) return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  const MetaFileInfo* meta = info->pMetaFileInfo;
  bool ok = false;
  if (meta->lWidth == 0 || !meta->hMetaFile) {
    fn.text(-1, "Metafile not initialized");
  } else {
    ok = renderMetaFile(g) == 0;
  }
  if (!ok) {
    fn.text(-2, "Error playing metafile");
    acStoreCode(info, QRVN_MM_RC_SETTING_FAILED);
    PostMessageA(g->hwnd, WM_CLOSE, 0, 0);
    return fn.ret<u16>(QRVN_MM_RC_SETTING_FAILED);
  }
  return fn.ret<u16>(0);
}

extern "C" u16 acTermGraphicPresentWindow(GuiParms* g) {
  AC_FUNCTION("acTermGraphicPresentWindow");
  MmApiInfo* info = g->pMmApiInfo;
  PostMessageA(g->hwnd, WM_GUIDESTROY, 0, 0);
  if (info && info->pMetaFileInfo) {
    acReleaseMetaFile(info->pMetaFileInfo);
    info->pMetaFileInfo->hwndPresentation = nullptr;
  }
  if (info) closePanel(info);
  return fn.ret<u16>(0);
}

extern "C" u16 acChangeGraphicPresentObject(GuiParms* g) {
  AC_FUNCTION("acChangeGraphicPresentObject");
  MmApiInfo* info = g->pMmApiInfo;
  if (!info || !info->pMetaFileInfo || !info->pObjectInfo || !info->pControlPanelInfo)
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  if (u16 rc = loadGraphicObject(g)) {
    fn.text(-1, "Load new graphic object failure.");
    return fn.ret(rc);
  }
  if (u16 rc = acSetDisplayWindowTitle(g)) {
    fn.text(-2, "Set window title failure.");
    return fn.ret(rc);
  }
  if (acShowOnObjectChange(info, g->hwnd)) {
    SendMessageA(info->pControlPanelInfo->hwndPanel, QRVN_MM_REMOTE_SHOW_DISPLAY, 0, 0);
    InvalidateRect(g->hwnd, nullptr, TRUE);
  }
  return fn.ret<u16>(0);
}
