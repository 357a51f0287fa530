// Builds a request from items, sends it synchronously and reads the answer. RequestItems holds
// pointers, not copies, so the values added must stay alive until send() has packed them. After
// send() returns 0, data() and length() give the reply, which the ServiceRequest owns and frees in
// its destructor. readReplyText finds its text there in pointer mode and copies it out.
#define QRVN_MODULE "request"
#include "request.h"

#include <stdlib.h>
#include <string.h>

#include "client_road.h"
#include "reply_stream.h"

namespace objsvc {

void RequestItems::add(u16 usId, u16 usKind, const void* pValue, u32 ulLen, u32 ulFlag) {
  SddsItem item{};
  item.pValue = const_cast<void*>(pValue);
  item.ulValueLen = ulLen;
  item.usKind = usKind;
  item.usItemId = usId;
  item.ulFlag = ulFlag;
  items_.push_back(item);
}

void RequestItems::addNameField(u16 usId, const NameField& f) { add(usId, KIND_TEXT, f.ach, NAME_FIELD_LEN, 0); }

namespace {
// The text up to its end or the field's width; NULs after it.
void fillField(char* field, size_t width, const char* psz) {
  // A text that fills the width leaves no zero byte: a 10-character name takes all of a NameField,
  // so the field must be read by length. A null text gives a field of NULs.
  memset(field, 0, width);
  if (psz) memcpy(field, psz, strnlen(psz, width));
}
}  // namespace

ObjectIdText::ObjectIdText(const char* psz) { fillField(ach, sizeof ach, psz); }

NameField::NameField(const char* psz) { fillField(ach, sizeof ach, psz); }

ServiceRequest::ServiceRequest(const qrvn::TraceScope& fn, u32 ulConvId, ServiceFunctionId id) : fn_(fn), id_(id) {
  request_.usLength = sizeof request_;
  request_.ulConvId = ulConvId;
  strcpy(request_.szPgmName, "KDX/JRV/RRP/PGM");
  request_.ulFunctionId = id;
  request_.ulWaitSecs = replyWaitSecs(id);
  reply_.usLength = sizeof reply_;
}

ServiceRequest::~ServiceRequest() {
  // The packer's reading state must end before the memory it refers to is freed.
  endReading();
  free(reply_.pData);
}

u16 ServiceRequest::send(RequestItems* pItems, std::initializer_list<u16> acceptedWithData) {
  void* pStream = nullptr;
  u32 ulStreamLen = 0;
  if (pItems) {
    if (packItems(pItems->data(), pItems->count(), &pStream, &ulStreamLen) != 0) {
      QRVN_ERRPT("oo", "EXC_MEMORY_ERR");
      releaseStream(pStream);
      return OS_RC_NO_MEMORY;
    }
    request_.ulDataVersion = 1;
    request_.pData = pStream;
    request_.ulDataLen = ulStreamLen;
  }
  u16 rc = processSync(&request_, &reply_);
  releaseStream(pStream);
  // The stream has just been released, so the block must not keep its address.
  request_.pData = nullptr;
  fn_.value(10, "caProcessSync rc", rc);
  if (rc != 0) {
    // A failed request brings no reply data; drop whatever came anyway.
    free(reply_.pData);
    // Cleared so that the destructor does not free it again and length() gives 0.
    reply_.pData = nullptr;
    QRVN_ERRPT("oo", "EXC_PROCESS_SYNC_ERROR");
    return rc;
  }
  answered_ = true;
  u16 server = serverCode();
  fn_.value(11, "server rc", server);
  if (server == 0) return 0;
  for (u16 accepted : acceptedWithData)
    if (server == accepted) return 0;
  QRVN_ERRPT("oo", "EXC_API_FAILED");
  // A server code of 4 is changed because 4 already means here that packing failed on this side.
  return server == 4 ? static_cast<u16>(OS_RC_SERVER_FAILED) : server;
}

u16 ServiceRequest::requireDataVersion() const {
  if (reply_.ulDataVersion == 1) return 0;
  fn_.value(12, "reply data version", reply_.ulDataVersion);
  QRVN_ERRPT("oo", "EXC_INV_FORMAT");
  return OS_RC_BAD_FORMAT;
}

u16 readReplyText(const qrvn::TraceScope& fn, const ServiceRequest& req, char* pszOut, u32 ulMax) {
  SddsItem item{};
  item.usItemId = 500;
  if (unpackPointers(StreamView{req.data(), req.length()}, &item, 1) != 0) {
    QRVN_ERRPT("oo", "EXC_MEMORY_ERR");
    return OS_RC_NO_MEMORY;
  }
  if (!item.pValue) {
    QRVN_ERRPT("oo", "EXC_ATTR_NOT_FOUND");
    return OS_RC_BAD_FORMAT;
  }
  // Tested here, ahead of the same test in copyBoundedText, so that the length can be traced; the
  // copy below therefore cannot fail.
  if (item.ulValueLen > ulMax) {
    fn.value(20, "text too long", item.ulValueLen);
    QRVN_ERRPT("oo", "EXC_ATTRLEN_ERROR");
    return OS_RC_BAD_FORMAT;
  }
  copyBoundedText(item, pszOut, ulMax);
  return 0;
}

}  // namespace objsvc
