/*
 * Takes each request to the object server, checks its form and passes it to the handler for its
 * function id. The store's lock is held from start to finish, so handlers may keep plain pointers
 * into the store but must not lock it again. The small helpers here are shared by the handlers.
 */
#include "objects/object_service.h"

#include "objects/handlers.h"

namespace objects {

// A missing item, an id of the wrong length and an unknown id all give kObjectNotFound. On success
// code is left alone, so callers start it at kOk.
ServerObject* objectOf(const Request& r, uint16_t itemId, uint16_t& code) {
  auto id = r.in.text(itemId);
  if (!id) {
    code = kObjectNotFound;
    return nullptr;
  }
  ServerObject* object = id->size() == kObjectIdLength ? r.store.find(*id) : nullptr;
  if (!object) code = kObjectNotFound;
  return object;
}

// 2 of 5 gives kMoreData, 0 of 5 gives kBufferTooSmall, and 0 of 0 counts as complete.
uint16_t partialCode(size_t sent, size_t total) {
  if (sent == total) return kOk;
  return sent == 0 ? kBufferTooSmall : kMoreData;
}

bool takeFault(const Request& r, const std::string& name, uint32_t* value) {
  return r.hooks && r.hooks->takeFault && r.hooks->takeFault(name, value);
}

void logLine(const Request& r, const std::string& line) {
  if (r.hooks && r.hooks->log) r.hooks->log(line);
}

ObjectReply handleObjectRequest(ObjectStore& store, const std::string& user, uint32_t functionId,
                                uint32_t dataVersion, const std::vector<uint8_t>& serverFormData,
                                const ObjectHooks* hooks) {
  std::lock_guard<std::mutex> hold(store.mutex());
  const std::string& who = user.empty() ? store.defaultUser : user;
  // Answered before the version and stream checks, with an empty reader and without hooks.
  if (functionId == kServerDateTime) {
    StreamReader none;
    return serverDateTime(Request{store, who, none});
  }
  // Every other function carries a parameter stream.
  if (dataVersion != 1) return codeOnly(kMalformedRequest);
  auto in = StreamReader::parse(serverFormData);
  if (!in) return codeOnly(kMalformedRequest);
  // The request only refers to the parsed stream and the user name, so both must outlive the
  // handler call.
  Request r{store, who, *in, hooks};
  switch (functionId) {
    case kCreateObject: return createObject(r);
    case kRetrieveAttribute: return retrieveAttribute(r);
    case kSetAttribute: return setAttribute(r);
    case kQueryByAttribute: return queryByAttribute(r);
    case kDeleteObject: return deleteObject(r);
    case kRetrieveOwner: return retrieveOwner(r);
    case kSetOwner: return setOwner(r);
    case kRetrieveUserAuthority: return retrieveUserAuthority(r);
    case kSetThumbnail: return setThumbnail(r);
    case kRetrieveThumbnail: return retrieveThumbnail(r);
    case kCopyObject: return copyObject(r);
    case kMoveObject: return moveObject(r);
    case kKeyObjectMembers: return keyObjectMembers(r);
    case kQueryDevices: return queryDevices(r);
    case kSetAuthority: return setAuthority(r);
    case kRetrieveAuthorities: return retrieveAuthorities(r);
    case kQueryByCriteria: return queryByCriteria(r);
    case kOpticalData: return opticalData(r);
    default: return codeOnly(kNotImplemented);
  }
}

}  // namespace objects
