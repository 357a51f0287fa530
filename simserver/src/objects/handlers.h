// The handlers of the object server's functions, one per function id, and
// what they share.
#pragma once
#include <string>

#include "objects/object_service.h"
#include "objects/server_codes.h"
#include "objects/server_stream.h"

namespace objects {

struct Request {
  ObjectStore& store;
  const std::string& user;
  const StreamReader& in;
  const ObjectHooks* hooks = nullptr;
};

// A fault of the test for this request's kind (false without hooks), and a
// line of the server's log.
bool takeFault(const Request& r, const std::string& name, uint32_t* value);
void logLine(const Request& r, const std::string& line);

inline ObjectReply codeOnly(uint16_t code) {
  ObjectReply r;
  r.returnCode = code;
  return r;
}
inline ObjectReply withData(uint16_t code, const StreamWriter& out) {
  ObjectReply r;
  r.returnCode = code;
  r.data = out.bytes();
  return r;
}

// The object that item names, or nothing when the item is missing or names
// no object; code says which.
ServerObject* objectOf(const Request& r, uint16_t itemId, uint16_t& code);

// Code for a reply of `total` elements of which `sent` were sent.
uint16_t partialCode(size_t sent, size_t total);

// Items 1000 to 1130 (and 1140 for the full record) of one object.
void writeRecord(StreamWriter& out, const ObjectStore& store, const ServerObject& object,
                 const std::string& user, bool full);

// A single value as the server answers it; code is set when the value
// cannot be given (the root container lies in no container).
std::string singleValue(const ObjectStore& store, const ServerObject& object, uint16_t attribute,
                        uint16_t& code);

ObjectReply retrieveAttribute(const Request& r);
ObjectReply setAttribute(const Request& r);
ObjectReply serverDateTime(const Request& r);
ObjectReply queryByAttribute(const Request& r);
ObjectReply queryByCriteria(const Request& r);
ObjectReply queryDevices(const Request& r);
ObjectReply createObject(const Request& r);
ObjectReply deleteObject(const Request& r);
ObjectReply copyObject(const Request& r);
ObjectReply moveObject(const Request& r);
ObjectReply retrieveOwner(const Request& r);
ObjectReply setOwner(const Request& r);
ObjectReply retrieveUserAuthority(const Request& r);
ObjectReply setAuthority(const Request& r);
ObjectReply retrieveAuthorities(const Request& r);
ObjectReply setThumbnail(const Request& r);
ObjectReply retrieveThumbnail(const Request& r);
ObjectReply keyObjectMembers(const Request& r);
ObjectReply opticalData(const Request& r);

}  // namespace objects
