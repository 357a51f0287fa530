// Rows from the member-info file.
#define QRVN_MODULE "fill_rows"
#include "fill_rows.h"

#include <stdlib.h>
#include <string.h>

#include <new>
#include <vector>

#include "aq_trace.h"
#include "editor_state.h"
#include "member_file.h"
#include "messages.h"
#include "row_texts.h"
#include "rows.h"

namespace {

// A record left out: its number, and the reference that rows starting after
// it take over instead (0: none yet; the first such row is then taken).
struct Dropped {
  u32 ulNumber;
  i32 lReplacement;
};

i32 magnitude(i32 ref) { return ref < 0 ? -ref : ref; }

// The reference resolved through the map of left-out records, from its head
// again after every hit. ulTaker: the number of the row that takes the
// reference (0 for a left-out record), which becomes the replacement of an
// entry without one, with the sign of the reference it replaces. A
// resolution that comes back to a number already passed ends without a
// reference.
i32 resolve(std::vector<Dropped>& map, i32 ref, u32 ulTaker) {
  std::vector<u32> passed;
  while (ref != 0) {
    Dropped* hit = nullptr;
    for (Dropped& d : map)
      if (static_cast<i32>(d.ulNumber) == magnitude(ref)) {
        hit = &d;
        break;
      }
    if (!hit) break;
    for (u32 n : passed)
      if (n == hit->ulNumber) return 0;
    passed.push_back(hit->ulNumber);
    const i32 next = hit->lReplacement;
    if (next == 0 && ulTaker) hit->lReplacement = ref < 0 ? -static_cast<i32>(ulTaker) : static_cast<i32>(ulTaker);
    ref = next;
  }
  return ref;
}

const AqMemberEntry* findMember(const std::vector<AqMemberEntry>& members, const char* id) {
  for (const AqMemberEntry& m : members)
    if (strcmp(m.general.szObjectId, id) == 0) return &m;
  return nullptr;
}

}  // namespace

u16 aqFillContainer(GuiParms* pGuiParms, MmSequenceEditor* ed, const std::vector<AqMemberEntry>& members) {
  AQ_FUNCTION("aqFillContainer");
  const u8* image = ed->pFileImage;
  const u32 count = aqImageCount(image);
  // The notice and a row without memory show a box; the editor may end
  // while one is up, and its image with it.
  const AqEditorHold hold(ed);
  try {
    std::vector<Dropped> dropped;
    for (u32 i = 0; i < count; ++i) {
      const MemberInfoRecord* f = aqImageRecord(image, i);
      const AqMemberEntry* m = findMember(members, f->szMemberId);
      if (!m) {
        if (dropped.empty() && !aqShowEditorFailure(ed, AQ_KIND_NOTICE, AQ_STR_MEMBERS_GONE))
          return fn.ret(AQ_EDITOR_GONE);
        dropped.push_back({f->ulNumber, resolve(dropped, f->lStartRef, 0)});
        ed->ulModified = 1;
        continue;
      }
      const i32 ref = resolve(dropped, f->lStartRef, f->ulNumber);
      char start[sizeof(SeqTextBlock::szStartRef)], duration[sizeof(SeqTextBlock::szDuration)];
      char position[sizeof(SeqTextBlock::szPosition)] = "", size[sizeof(SeqTextBlock::szSize)] = "";
      aqFormatStartRef(ref, start, sizeof start);
      aqFormatDuration(f->ulDurationMs, duration, sizeof duration);
      if (f->ucX != QRVN_MIF_NO_POSITION) aqFormatPair(f->ucX, f->ucY, position, sizeof position);
      if (f->ucWidth != 0) aqFormatPair(f->ucWidth, f->ucHeight, size, sizeof size);
      const ObjectAttributeRecord& g = m->general;
      aqAddRecord(pGuiParms, ed->ulModified, g.szObjectId, g.szName, g.szDescription, g.szType, g.szCreated,
                  g.szChanged, f->ulNumber, start, duration, position, size, m->szContainer);
      if (!hold.editor()) return fn.ret(AQ_EDITOR_GONE);
    }
  } catch (const std::bad_alloc&) {
    return fn.ret(AQ_READ_NO_MEMORY);
  }
  return fn.ret(0);
}
