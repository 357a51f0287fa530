// Helpers of the object server's tests: a store seeded with the sample
// objects, requests built item by item, and replies read back.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/object_service.h"
#include "objects/server_stream.h"

namespace objects_test {

using objects::ObjectReply;
using objects::ObjectStore;
using objects::StreamReader;
using objects::StreamWriter;

// Gives tests a store filled from the sample file and short ways to send requests and read
// replies. SetUp loads the file and fixes the clock; request starts a stream, call runs it through
// handleObjectRequest and parses the reply into an Answer. readAttribute, setAttribute and
// createObject are built on these two and work on the same store. The sample file is found by
// cutting this header's own path at its last "/tests/", so the compiler has to be given a path
// that contains it; otherwise the load fails and SetUp stops the test.
inline std::string samplePath() {
  std::string here = __FILE__;
  return here.substr(0, here.rfind("/tests/")) + "/src/objects/sample_objects.txt";
}

// The sample ids.
inline const std::string kRoot = "QRVNROOT000000000001";
inline const std::string kFolder = "QRVNFOLD000000000001";
inline const std::string kClip = "QRVNCLIP000000000001";
inline const std::string kImage = "QRVNIMAG000000000001";

// A missing or differently typed item reads as "<missing>" or 0xDEADBEEF, so a comparison fails
// with a visible value and no empty optional is dereferenced.
struct Answer {
  uint32_t code = 0;
  StreamReader items;
  // Returns repeated items in stream order, so index 1 is the second record's value.
  std::vector<objects::Packet> all(uint16_t id) const {
    std::vector<objects::Packet> out;
    for (const auto& p : items.packets())
      if (p.itemId == id) out.push_back(p);
    return out;
  }
  std::string text(uint16_t id) const { return items.text(id).value_or("<missing>"); }
  uint32_t u32(uint16_t id) const { return items.u32(id).value_or(0xDEADBEEF); }
};

class ObjectServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(objects::loadObjectSeed(store, samplePath(), error)) << error;
    // The value is 14:40 UTC on that day, and times the server stamps can be compared as fixed
    // texts.
    store.clock = [] { return std::time_t(1797000000); };  // 2026-12-11 ...
  }

  // Sends data version 1 and expects it back. If the reply cannot be parsed the test fails but
  // goes on, with the code set and no items.
  Answer call(uint32_t function, const StreamWriter& request, const std::string& user = "") {
    ObjectReply reply = objects::handleObjectRequest(store, user, function, 1, request.bytes());
    Answer a;
    a.code = reply.returnCode;
    EXPECT_EQ(reply.dataVersion, 1u);
    auto parsed = StreamReader::parse(reply.data);
    EXPECT_TRUE(parsed.has_value()) << "reply stream is broken";
    if (parsed) a.items = *parsed;
    return a;
  }

  // Requests start with the request variant.
  static StreamWriter request(uint16_t variant = 1) {
    StreamWriter w;
    w.u16(1, variant);
    return w;
  }

  Answer readAttribute(const std::string& id, uint16_t attribute, uint32_t expected, const std::string& user = "") {
    return call(2, request().text(100, id).u16(110, attribute).u32(120, expected), user);
  }

  // Returns only the code. Null for value or second leaves the item out, which differs from
  // sending an empty text.
  uint32_t setAttribute(const std::string& id, uint16_t attribute, char action, const char* value,
                        const char* second = nullptr, const std::string& user = "") {
    StreamWriter w = request();
    w.text(100, id).u16(110, attribute).text(120, std::string(1, action));
    if (value) w.text(130, value);
    if (second) w.text(140, second);
    return call(3, w, user).code;
  }

  // For preparing a test: a refused create is recorded as a failure here. An empty name is not
  // sent, but the parent is sent even when empty.
  std::string createObject(const std::string& type, const std::string& name, const std::string& parent,
                           const std::string& user = "") {
    StreamWriter w = request();
    w.fixedText(100, type, 8);
    if (!name.empty()) w.text(110, name);
    w.text(120, parent);
    Answer a = call(1, w, user);
    EXPECT_EQ(a.code, 0u) << name;
    return a.text(500);
  }

  ObjectStore store;
};

}  // namespace objects_test
