// The road of one object-service request: items, packing, the synchronous
// request, the server's code, and the reply data, which is freed with the
// request whatever path the export takes.
#pragma once
#include <initializer_list>
#include <vector>

#include "qrvn/client_blocks.h"
#include "qrvn/objsvc_rc.h"
#include "qrvn/sdds_item.h"
#include "qrvn/trace.h"
#include "reply_stream.h"
#include "service_functions.h"

namespace objsvc {

enum ItemKind : u16 { KIND_RAW = SDDS_KIND_RAW, KIND_TEXT = SDDS_KIND_TEXT, KIND_U16 = SDDS_KIND_U16, KIND_U32 = SDDS_KIND_U32 };

// A 20-character object id as the request carries it: copied, so that a
// shorter text of the caller is never read past its end.
struct ObjectIdText {
  explicit ObjectIdText(const char* psz);
  char ach[20];
};

// A user profile name or an authority word as the 10-byte text field that
// the server reads: the text, then NULs up to 10 bytes.
constexpr u32 NAME_FIELD_LEN = 10;
struct NameField {
  explicit NameField(const char* psz);
  char ach[NAME_FIELD_LEN];
};

// Item 1 (the request variant) comes first; the rest in the order added.
class RequestItems {
 public:
  explicit RequestItems(const u16& usVariant) { add(1, KIND_U16, &usVariant, 2); }
  // A request that carries no request variant.
  struct NoVariant {};
  explicit RequestItems(NoVariant) {}
  void add(u16 usId, u16 usKind, const void* pValue, u32 ulLen, u32 ulFlag = 0);
  void addU16(u16 usId, const u16& v) { add(usId, KIND_U16, &v, 2); }
  void addU32(u16 usId, const u32& v) { add(usId, KIND_U32, &v, 4); }
  void addText(u16 usId, const char* p, u32 ulLen, u32 ulFlag = 0) { add(usId, KIND_TEXT, p, ulLen, ulFlag); }
  // The field travels as it stands, its NULs included: no blank padding.
  void addNameField(u16 usId, const NameField& f);
  SddsItem* data() { return items_.data(); }
  u32 count() const { return static_cast<u32>(items_.size()); }

 private:
  std::vector<SddsItem> items_;
};

// The PC bytes of the whole elements in ulTotal server bytes, each element
// taking ulServer bytes there and ulPC on the PC; a size past what a u32
// holds is given as its largest value.
constexpr u32 pcBytesOfElements(u32 ulTotal, u32 ulServer, u32 ulPC) {
  const uint64_t bytes = static_cast<uint64_t>(ulTotal / ulServer) * ulPC;
  return bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(bytes);
}

class ServiceRequest {
 public:
  ServiceRequest(const qrvn::TraceScope& fn, u32 ulConvId, ServiceFunctionId id);
  ~ServiceRequest();
  ServiceRequest(const ServiceRequest&) = delete;
  ServiceRequest& operator=(const ServiceRequest&) = delete;

  // Packs the items (null: no data part, data version 0) and sends them.
  // Returns 0 when the server answered 0 or one of the codes accepted with
  // data; otherwise the code to return: 4 when packing failed, the code of
  // the communications, the server's code (its 4 as 6).
  u16 send(RequestItems* pItems, std::initializer_list<u16> acceptedWithData = {});
  // True once the communications brought the server's answer: a code of
  // send() other than 0 is then the server's (its 4 as 6).
  bool answered() const { return answered_; }
  // The server's code (low 16 bits of the reply's code).
  u16 serverCode() const { return static_cast<u16>(reply_.ulRC); }
  // 0 when the reply's data is of version 1, else 0x614.
  u16 requireDataVersion() const;
  const u8* data() const { return static_cast<const u8*>(reply_.pData); }
  u32 length() const { return reply_.pData ? reply_.ulDataLen : 0; }

 private:
  const qrvn::TraceScope& fn_;
  ProcessRequestBlock request_{};
  ProcessReplyBlock reply_{};
  ServiceFunctionId id_;
  bool answered_ = false;
};

// The text of the reply's item 500, at most ulMax characters, copied with a
// zero byte into pszOut (ulMax + 1 bytes): 0; 4 when the packer refuses
// the reply; 0x614 when the item is missing or longer (pszOut untouched).
u16 readReplyText(const qrvn::TraceScope& fn, const ServiceRequest& req, char* pszOut, u32 ulMax);

}  // namespace objsvc
