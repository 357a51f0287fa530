// A fake of the communications road for the object services' tests: it
// records each request block and its stream (PC form) and answers with a
// prepared code and reply stream. Streams are written packet by packet.
#pragma once
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qrvn/client_blocks.h"
#include "qrvn/qrvnosw.h"

extern "C" {
typedef u16 (*QtProcessSyncFn)(ProcessRequestBlock*, ProcessReplyBlock*, u32);
typedef u16 (*QtRtvCommInfoFn)(u32, u16, char*, u32);
void qtSetClientRoad(QtProcessSyncFn pfnProcessSync, QtRtvCommInfoFn pfnRtvCommInfo);
}

namespace objsvctest {

using Bytes = std::vector<u8>;

// Builds a stream of packets: u32 length with the 8-byte head, u16 format,
// u16 code point, value.
class Stream {
 public:
  Stream& raw(u16 id, const void* p, u32 n, u16 format = 0) {
    u32 ll = n + 8;
    put(&ll, 4);
    put(&format, 2);
    put(&id, 2);
    put(p, n);
    return *this;
  }
  Stream& text(u16 id, const std::string& s) { return raw(id, s.data(), static_cast<u32>(s.size()), 1); }
  Stream& u16v(u16 id, u16 v) { return raw(id, &v, 2, 2); }
  Stream& u32v(u16 id, u32 v) { return raw(id, &v, 4, 3); }
  Stream& u32s(u16 id, std::initializer_list<u32> vs) {
    std::vector<u32> a(vs);
    return raw(id, a.data(), static_cast<u32>(a.size() * 4), 3);
  }
  Stream& u16s(u16 id, std::initializer_list<u16> vs) {
    std::vector<u16> a(vs);
    return raw(id, a.data(), static_cast<u32>(a.size() * 2), 2);
  }
  Stream& append(const Bytes& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
  }
  Bytes bytes;

 private:
  void put(const void* p, u32 n) {
    const u8* b = static_cast<const u8*>(p);
    bytes.insert(bytes.end(), b, b + n);
  }
};

struct FakeServer {
  // What the library sent.
  int calls = 0;
  ProcessRequestBlock request{};
  u16 replyLength = 0;
  Bytes stream;
  // What the fake answers.
  u16 commRc = 0;
  u32 serverRc = 0;
  u32 dataVersion = 1;
  Bytes reply;
  bool replyWithoutData = false;
  char drive = 'H';
  u16 driveRc = 0;
  int driveCalls = 0;
};

inline FakeServer& fake() {
  static FakeServer f;
  return f;
}

inline u16 fakeProcessSync(ProcessRequestBlock* pReq, ProcessReplyBlock* pReply, u32) {
  FakeServer& f = fake();
  ++f.calls;
  f.request = *pReq;
  f.replyLength = pReply->usLength;
  const u8* p = static_cast<const u8*>(pReq->pData);
  f.stream.assign(p, p + (p ? pReq->ulDataLen : 0));
  if (f.commRc) return f.commRc;
  memcpy(pReply->achRID, "RID0000001", 11);
  pReply->ulRC = f.serverRc;
  pReply->ulDataVersion = f.dataVersion;
  pReply->pData = nullptr;
  pReply->ulDataLen = 0;
  if (!f.replyWithoutData) {
    // The library frees the reply data with free(), as it does the
    // communications library's.
    pReply->pData = malloc(f.reply.size() + 1);
    memcpy(pReply->pData, f.reply.data(), f.reply.size());
    pReply->ulDataLen = static_cast<u32>(f.reply.size());
  }
  return 0;
}

inline u16 fakeRtvCommInfo(u32, u16 usInfoId, char* pszOut, u32) {
  FakeServer& f = fake();
  ++f.driveCalls;
  if (usInfoId != 2) return 1053;
  if (f.driveRc) return f.driveRc;
  pszOut[0] = f.drive;
  pszOut[1] = 0;
  return 0;
}

// Each test starts with a fresh fake on the road.
class FakeRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake() = FakeServer{};
    qtSetClientRoad(&fakeProcessSync, &fakeRtvCommInfo);
  }
  void TearDown() override { qtSetClientRoad(nullptr, nullptr); }
  static FakeServer& server() { return fake(); }
  static void answer(u32 serverRc, const Stream& s) {
    fake().serverRc = serverRc;
    fake().reply = s.bytes;
  }
  static Bytes sent() { return fake().stream; }
  static std::string requestProgram() { return fake().request.szPgmName; }
};

// Hex text of bytes, for readable failures.
inline std::string hex(const Bytes& b) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < b.size(); ++i) {
    if (i && i % 4 == 0) s += ' ';
    s += digits[b[i] >> 4];
    s += digits[b[i] & 15];
  }
  return s;
}

// Bytes written as hex digits; blanks between them are ignored.
inline Bytes fromHex(const std::string& digits) {
  Bytes b;
  int half = -1;
  for (char c : digits) {
    if (c == ' ') continue;
    int v = c <= '9' ? c - '0' : (c & ~0x20) - 'A' + 10;
    if (half < 0) {
      half = v;
    } else {
      b.push_back(static_cast<u8>(half * 16 + v));
      half = -1;
    }
  }
  return b;
}

constexpr u32 kConv = 7;
constexpr const char* kId = "OBJ00000000000000001";

}  // namespace objsvctest
