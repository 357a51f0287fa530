// The object server's request entry: one request of the program
// "KDX/JRV/RRP/PGM" (function id, data version, parameter stream in the
// server's form) answered from an ObjectStore.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "objects/object_store.h"

namespace objects {

struct ObjectReply {
  uint32_t returnCode = 0;   // the server's code, 0 success
  uint32_t dataVersion = 1;  // 1: data is a parameter stream
  std::vector<uint8_t> data;  // server form
};

// What the server around the object store lends it: the faults a test
// asked for (taken one event at a time) and the server's log.
struct ObjectHooks {
  std::function<bool(const std::string& name, uint32_t* value)> takeFault;
  std::function<void(const std::string& line)> log;
};

// user: the signed-on user profile of the conversation; empty means the
// store's default user. Safe to call from several threads.
ObjectReply handleObjectRequest(ObjectStore& store, const std::string& user, uint32_t functionId,
                                uint32_t dataVersion, const std::vector<uint8_t>& serverFormData,
                                const ObjectHooks* hooks = nullptr);

// The same for the store's default user.
inline ObjectReply handleObjectRequest(ObjectStore& store, uint32_t functionId, uint32_t dataVersion,
                                       const std::vector<uint8_t>& serverFormData) {
  return handleObjectRequest(store, std::string(), functionId, dataVersion, serverFormData);
}

// The program whose requests this service answers.
inline constexpr const char* kObjectProgram = "KDX/JRV/RRP/PGM";

// Fills an empty store from a description file of sample objects (see
// sample_objects.txt). False with a message naming the line on error.
bool loadObjectSeed(ObjectStore& store, const std::string& path, std::string& error);
bool loadObjectSeedText(ObjectStore& store, const std::string& text, std::string& error);

}  // namespace objects
