// What the handlers of the server's requests share: the checks of the
// request block, the unpacking of its items, the location texts of the data
// requests, and the one answer each request gets.
#pragma once
#include <initializer_list>

#include "data_paths.h"
#include "qrvn/inbound_request.h"
#include "qrvn/sdds_item.h"
#include "qrvn/trace.h"

namespace objsvc {

// 0 when the block is of the handler's function and data version 1, else
// 0x614 (traced).
u16 checkInbound(const qrvn::TraceScope& fn, const InboundRequestBlock* pRequest, u32 ulFunctionId);

// Pointer-mode unpacking of the items (ids set); every item with an id in
// ausRequired must be there. 0, else 0x614.
u16 unpackInbound(const qrvn::TraceScope& fn, const InboundRequestBlock* pRequest, SddsItem* pItems, u32 ulCount,
                  std::initializer_list<u16> ausRequired);

// One side of a data request, its kind and its text copied out of the
// request. An object id (kinds 1 and 3, and 5 as a source) must have 20
// characters and gets a buffer of 21 bytes; a path in the server's folder
// share (kind 6) becomes a PC path on the share's drive (kind 2).
struct InboundSide {
  u16 usKind = 0;
  MallocText text;
};
u16 takeSide(const qrvn::TraceScope& fn, u32 ulConvId, const SddsItem& kindItem, const SddsItem& textItem,
             bool bSource, InboundSide* pSide);

// The answer: the code and the data (null, 0 without data) for the
// request's id, under 'X'. Its code is traced, never reported.
void answerInbound(const qrvn::TraceScope& fn, InboundRequestBlock* pRequest, u16 usCode, void* pData = nullptr,
                   u32 ulDataLen = 0);

}  // namespace objsvc
