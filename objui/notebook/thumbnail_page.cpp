// The notebook's thumbnail page: the object's stored thumbnail, a new one
// made by the application-interface layer, or none.
#define QRVN_MODULE "thumbnail_page"
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "library_state.h"
#include "messages.h"
#include "notebook_pages.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/qrvnosw.h"
#include "qrvn/trace.h"
#include "qrvn/wait_cursor.h"
#include "qrvnaiw.h"
#include "thumbnail.h"
#include "type_tables.h"
#include "window_utils.h"

namespace {

// A stored thumbnail that needs more than this many bytes is not kept, and the page then shows
// none.
constexpr u32 kThumbnailRoom = 10240;
// Bits 0, 3, 4, 5 and 6 of the record's mask must be set together; with one of them missing the
// page's buttons are disabled.
constexpr u32 kEditMask = 0x79;

// The two blocks are owned here and released with free. When ulChanged is set and pNew is null, a
// removal is waiting to be applied; pStored stays until the server has accepted the change.
struct ThumbnailPageData {
  PageDataHead head;
  void* pStored;  // as read or last applied; null: none
  void* pNew;     // made here and not yet applied
  // Has a meaning only while pStored is not null; it is not reset when the block is freed.
  u32 ulStoredLength;
};

ThumbnailPageData* dataOf(SettingsViewBlock* b) {
  return static_cast<ThumbnailPageData*>(maPageData(b, SLOT_THUMBNAIL));
}
ObjectRecord* recordOf(SettingsViewBlock* b) { return maNotebookView(b)->pRecord; }

// Copied rather than cast, since a pointer into a block need not be aligned for the type.
u32 readU32(const unsigned char* p) {
  u32 v;
  memcpy(&v, p, sizeof v);
  return v;
}
u16 readU16(const unsigned char* p) {
  u16 v;
  memcpy(&v, p, sizeof v);
  return v;
}

// Frees the blocks but not the structure, and leaves both pointers dangling: a caller must clear
// them or release the structure next.
void freeData(ThumbnailPageData* d) {
  free(d->pStored);
  free(d->pNew);
}

// Fills the slot on the first call and reuses its structure later, so the page head survives a new
// read. False means missing page data or no memory; a thumbnail the service does not deliver
// leaves pStored null and still returns true.
bool retrieveThumbnailInfo(SettingsViewBlock* b) {
  QRVN_FUNCTION("MA", "maRetrieveThumbnailInfo");
  SettingsViewData* view = maNotebookView(b);
  if (!view || !view->pPages) return false;
  ThumbnailPageData* d = dataOf(b);
  if (!d) {
    d = static_cast<ThumbnailPageData*>(calloc(1, sizeof(ThumbnailPageData)));
    if (!d) {
      if (QRVN_ERRPT("MA", "ALLOC_ERROR"))
        maDisplayMessageID(HostModule, b->hwndCurrent, MSG_STYLE_ERROR, nullptr, STR_CAPTION_THUMBNAIL,
                           STR_MSG_NO_MEMORY, nullptr);
      return false;
    }
    // The slot takes the zeroed structure before the read, so it has an owner even when the buffer
    // below cannot be had.
    view->pPages->apSlot[SLOT_THUMBNAIL] = d;
  } else {
    freeData(d);
    // Cleared before the next allocation, which may fail and return while the slot still refers to
    // this structure.
    d->pStored = d->pNew = nullptr;
  }
  void* buffer = malloc(kThumbnailRoom);
  if (!buffer) {
    if (QRVN_ERRPT("MA", "ALLOC_ERROR"))
      maDisplayMessageID(HostModule, b->hwndCurrent, MSG_STYLE_ERROR, nullptr, STR_CAPTION_THUMBNAIL,
                         STR_MSG_NO_MEMORY, nullptr);
    return false;
  }
  // The service rewrites the path it is given: it gets a copy of the field.
  char path[sizeof view->pRecord->szNewRepositoryPath];
  memcpy(path, view->pRecord->szNewRepositoryPath, sizeof path);
  path[sizeof path - 1] = 0;
  u32 needed = 0;
  const u16 rc = ogRtvThumbnail(CurrentConversation, path, 0, kThumbnailRoom, &needed, buffer);
  // On success the buffer itself becomes pStored, at its full room; ulStoredLength says how much
  // of it is the block.
  if (rc == 0 && needed > 0 && needed <= kThumbnailRoom) {
    d->pStored = buffer;
    d->ulStoredLength = needed;
  } else {
    free(buffer);
  }
  return true;
}

HWND picture(const ThumbnailPageData* d) { return GetDlgItem(d->head.hwndPage, CTL_THUMB_PICTURE); }

void showBitmap(const ThumbnailPageData* d, HBITMAP bitmap) {
  HWND pic = picture(d);
  // The control hands back the bitmap it held, which must be deleted here or it leaks. The new one
  // then stays with the control until the next exchange.
  if (HGDIOBJ old = reinterpret_cast<HGDIOBJ>(SendMessageA(pic, STM_SETIMAGE, IMAGE_BITMAP,
                                                           reinterpret_cast<LPARAM>(bitmap))))
    DeleteObject(old);
  ShowWindow(pic, bitmap ? SW_SHOWNA : SW_HIDE);
}

void enableControls(SettingsViewBlock* b, const ThumbnailPageData* d) {
  const ObjectRecord* r = recordOf(b);
  const bool may = (r->ulMask & kEditMask) == kEditMask;
  HWND page = d->head.hwndPage;
  const bool fromObject = may && (ObjectTypeTable[r->usObjectTypeIndex].usThumbnailFlag & 1);
  // Remove is offered for a new block, or for the stored one while nothing has changed. After a
  // removal pNew is null and ulChanged is set, so the button goes off although pStored is still
  // held.
  EnableWindow(GetDlgItem(page, CTL_THUMB_REMOVE), may && (d->pNew || (!d->head.ulChanged && d->pStored)));
  EnableWindow(GetDlgItem(page, CTL_THUMB_FROM_OBJECT), fromObject);
  EnableWindow(GetDlgItem(page, CTL_THUMB_NEW), may);
  bdSetTabstop(GetDlgItem(page, CTL_THUMB_NEW), !fromObject);
}

void resetThumbnailPage(SettingsViewBlock* b) {
  ThumbnailPageData* d = dataOf(b);
  free(d->pNew);
  d->pNew = nullptr;
  if (d->head.hwndPage) {
    // A stored block that cannot be shown gives a null bitmap and a hidden picture, but pStored is
    // kept, so it can still be removed.
    HBITMAP bitmap = d->pStored ? maCreateThumbnailFromBytes(d->head.hwndPage, d->pStored, d->ulStoredLength) : nullptr;
    showBitmap(d, bitmap);
  }
  // Cleared before enableControls, which reads it to decide about the Remove button.
  d->head.ulChanged = 0;
  enableControls(b, d);
}

// Until the new block has proved to make a bitmap, the earlier pNew and the picture stay as they
// are, so a failure changes nothing on the page.
void makeThumbnail(SettingsViewBlock* b, ThumbnailPageData* d, bool fFromObject) {
  WaitCursor wait;
  const ObjectRecord* r = recordOf(b);
  void* block = nullptr;
  const u16 rc = aiCreateThumbnail(1, 1, CurrentConversation, fFromObject ? r->pszObjectId : nullptr, 0, &block);
  if (rc != 0 || !block) {
    free(block);
    if (QRVN_ERRPT("MA", "CREATE_ERROR"))
      maDisplayKDXMessage(HostModule, d->head.hwndPage, MSG_STYLE_ERROR, r->pszName, STR_CAPTION_MAKE_THUMBNAIL, rc);
    return;
  }
  // The service returns no length, so it is worked out from the block's own header. A length of 0
  // makes the bitmap routine refuse the block.
  HBITMAP bitmap = maCreateThumbnailFromBytes(d->head.hwndPage, block, maThumbnailLength(block));
  if (!bitmap) {
    free(block);
    if (QRVN_ERRPT("MA", "CREATE_FROM_BYTES_ERROR"))
      maDisplayMessageID(HostModule, d->head.hwndPage, MSG_STYLE_ERROR, r->pszName, STR_CAPTION_MAKE_THUMBNAIL,
                         STR_MSG_THUMBNAIL_NOT_SHOWN, nullptr);
    return;
  }
  free(d->pNew);
  d->pNew = block;
  showBitmap(d, bitmap);
  maPageChanged(b, &d->head);
  enableControls(b, d);
}

}  // namespace

// Needs a non-null block with at least 4 readable bytes, and 24 when the header is a long one,
// because no length is passed to check against.
extern "C" u32 maThumbnailLength(const void* pBlock) {
  const auto* p = static_cast<const unsigned char*>(pBlock);
  const u32 header = readU32(p);
  // Only the long header carries the fields; a short one is its own length.
  if (header == THUMB_SHORT_HEADER_SIZE) return header;
  // A header that says it is shorter than the fields read below, or longer
  // than a thumbnail's header may be, is no thumbnail.
  if (header < sizeof(BITMAPINFOHEADER) || header > THUMB_MAX_HEADER_SIZE) return 0;
  const uint64_t width = readU32(p + 4), height = readU32(p + 8), image = readU32(p + 20);
  const uint64_t planes = readU16(p + 12), bits = readU16(p + 14);
  // Above 8 bits per pixel a block has no colour table.
  const uint64_t table = bits <= 8 ? 4u << bits : 0;
  const uint64_t rowBits = bits * width;
  // For 32 by 24 at 4 bits, 128 row bits make 4 units of 4 bytes, so 16 bytes a row and 384 for
  // the image; with 40 for the header and 64 for the table the length is 488.
  const uint64_t computed = ((rowBits + 31) / 32) * 4 * planes * height;
  // A nonzero size field wins here even for an uncompressed image. maCreateThumbnailFromBytes
  // counts the rows itself, so it refuses a block whose field is smaller than its rows.
  const uint64_t length = header + table + (image ? image : computed);
  // Width and depth that overflow a 32-bit size describe no block we hold.
  if (rowBits > UINT32_MAX || computed > UINT32_MAX || length > UINT32_MAX) return 0;
  return static_cast<u32>(length);
}

void maInitThumbnailPage(SettingsViewBlock* b) {
  QRVN_FUNCTION("MA", "maInitThumbnailPage");
  HWND pic = GetDlgItem(b->hwndCurrent, CTL_THUMB_PICTURE);
  // The picture keeps its other styles: it becomes a centred bitmap.
  const LONG_PTR style = GetWindowLongPtrA(pic, GWL_STYLE);
  SetWindowLongPtrA(pic, GWL_STYLE, (style & ~static_cast<LONG_PTR>(SS_TYPEMASK)) | SS_BITMAP | SS_CENTERIMAGE);
  WaitCursor wait;
  auto* d = static_cast<ThumbnailPageData*>(maPageDataToShow(b, SLOT_THUMBNAIL, retrieveThumbnailInfo));
  if (!d) return;
  // Set before the reset, which draws the picture only when the page has a window.
  d->head.hwndPage = b->hwndCurrent;
  resetThumbnailPage(b);
}

void maControlsThumbnailPage(SettingsViewBlock* b) {
  ThumbnailPageData* d = dataOf(b);
  if (!d) return;
  switch (b->ulControlId) {
    case CTL_THUMB_FROM_OBJECT:
    case CTL_THUMB_NEW: makeThumbnail(b, d, b->ulControlId == CTL_THUMB_FROM_OBJECT); break;
    // Only the page changes here; the server's thumbnail goes when maApplyThumbnailChanges finds
    // no pNew.
    case CTL_THUMB_REMOVE:
      free(d->pNew);
      d->pNew = nullptr;
      showBitmap(d, nullptr);
      maPageChanged(b, &d->head);
      enableControls(b, d);
      break;
    default: break;
  }
}

void maDestroyThumbnailPage(SettingsViewBlock* b) {
  // The picture does not delete its bitmap itself.
  HWND pic = GetDlgItem(b->hwndCurrent, CTL_THUMB_PICTURE);
  if (HGDIOBJ old = reinterpret_cast<HGDIOBJ>(SendMessageA(pic, STM_SETIMAGE, IMAGE_BITMAP, 0))) DeleteObject(old);
}

u32 maThumbnailSectionChanged(SettingsViewBlock* b) {
  const ThumbnailPageData* d = dataOf(b);
  return d ? d->head.ulChanged : 0;
}

u32 maApplyThumbnailChanges(SettingsViewBlock* b) {
  QRVN_FUNCTION("MA", "maApplyThumbnailChanges");
  ThumbnailPageData* d = dataOf(b);
  if (!d || maNothingToApply(&d->head)) return fn.ret<u32>(1);
  // With neither block there is nothing on the server to replace or remove, as when a new
  // thumbnail was made and removed again, so the call is skipped.
  if (d->pNew || d->pStored) {
    const ObjectRecord* r = recordOf(b);
    const u32 length = d->pNew ? maThumbnailLength(d->pNew) : 0;
    // Operation 0 sends the new block; operation 3 goes with a null block and length 0 and removes
    // the stored one.
    const u16 rc = ooSetObjectThumbnail(1, CurrentConversation, r->pszObjectId, d->pNew ? 0 : 3, length, d->pNew);
    if (rc != 0 && QRVN_ERRPT("MA", "SET_ERROR")) {
      maDisplayKDXMessage(HostModule, d->head.hwndPage, MSG_STYLE_ERROR, r->pszName, STR_CAPTION_SAVE_SETTINGS, rc);
      // pNew and ulChanged are left alone, so the same change can be applied again.
      return fn.ret<u32>(0);
    }
    free(d->pStored);
    // Ownership moves from pNew to pStored, and pNew is cleared so that the block is not freed
    // twice. After a removal both are null.
    d->pStored = d->pNew;
    d->ulStoredLength = length;
    d->pNew = nullptr;
  }
  d->head.ulChanged = 0;
  enableControls(b, d);
  return fn.ret<u32>(1);
}

void maFreeThumbnailData(void* pData) {
  // The blocks go first, since their pointers lie in the memory released next.
  if (auto* d = static_cast<ThumbnailPageData*>(pData)) freeData(d);
  maReleaseNotebookMemory(pData);
}
