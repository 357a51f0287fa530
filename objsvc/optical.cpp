// Packs one optical-storage operation into numbered request items, sends them in a single exchange
// and returns the code of that send.
#define QRVN_MODULE "optical"
#include "optical.h"

#include <string.h>

#include "request.h"

namespace objsvc {

u16 obCopyMoveDelOptical(u32 ulConvId, u16 usOperation, u16 usSourceKind, const char* pszSource,
                         u16 usTargetKind, const char* pszTarget, u16 usOverwrite) {
  QRVN_FUNCTION("OB", "obCopyMoveDelOptical");
  // The request names no object and carries no request variant.
  RequestItems items{RequestItems::NoVariant{}};
  items.addU16(100, usOperation);
  items.addU16(110, usSourceKind);
  items.addText(120, pszSource, static_cast<u32>(strlen(pszSource)));
  items.addU16(130, usTargetKind);
  // Without a target path item 140 is left out, while the target kind in item 130 still goes.
  if (pszTarget) items.addText(140, pszTarget, static_cast<u32>(strlen(pszTarget)));
  items.addU16(150, usOverwrite);
  ServiceRequest req(fn, ulConvId, FN_OPTICAL_DATA);
  return fn.ret(req.send(&items));
}

}  // namespace objsvc
