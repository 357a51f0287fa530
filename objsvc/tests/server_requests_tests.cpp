// The handlers of the server's requests: checks of the request, the sides
// and force taken from its items, and exactly one answer for each request.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "fake_object_store.h"
#include "qrvn/inbound_request.h"
#include "test_process.h"
#include "test_files.h"

// Calls the copy, move, delete and resolve handlers directly and checks the answers they give,
// along with the files they change. This hook replaces the function that returns data to the
// server: recordAnswer() stores what it is handed in g_answers, which run() empties before a
// handler starts and reads when it is back. Request builds the incoming block, and dataRequest()
// and resolveRequest() build the items behind it. Object data and the server come from the fake
// store, so the hook and the store have to be in place before a handler runs.
extern "C" void qtSetReturnData(u16 (*pfn)(ReturnDataBlock*, const char*, u32));

namespace {

const std::string ROOT = "C:\\qrvn_srvreq\\";

// The id is kept as a pointer, since run() compares addresses; the data is copied, so it can still
// be read after the handler has returned.
struct Answer {
  const void* rid;
  u32 rc;
  u32 version;
  std::string data;
};
std::vector<Answer> g_answers;

u16 recordAnswer(ReturnDataBlock* p, const char* pszPrefix, u32 ulUse) {
  // These three hold for all answers alike, whether the handler succeeds or refuses the request.
  EXPECT_EQ(p->usLength, sizeof(ReturnDataBlock));
  EXPECT_EQ(pszPrefix, nullptr);
  EXPECT_EQ(ulUse, 1u);
  g_answers.push_back({p->pRID, p->ulRC, p->ulDataVersion,
                       std::string(static_cast<const char*>(p->pData), p->pData ? p->ulDataLen : 0)});
  return 0;
}

// The four bytes as they lie in memory, for comparing with an item's raw data.
std::string u32v(u32 v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

// A request as the request processor hands it over: head and stream in one block.
class Request {
 public:
  // pData points into the object's own bytes_, so a Request must not be copied: the copy's block
  // would still point to the stream of the first.
  Request(u32 functionId, const objsvctest::Stream& s, u32 version = 1)
      : bytes_(sizeof(InboundRequestBlock) + s.bytes.size()) {
    memcpy(bytes_.data() + sizeof(InboundRequestBlock), s.bytes.data(), s.bytes.size());
    InboundRequestBlock* b = block();
    b->usLength = sizeof *b;
    // Eleven characters without a closing null; bytes of the block that are not set here are zero
    // from the vector.
    memcpy(b->achRID, "R000000SRV1", 11);
    b->ulFunctionId = functionId;
    b->ulDataVersion = version;
    b->pData = bytes_.data() + sizeof *b;
    b->ulDataLen = static_cast<u32>(s.bytes.size());
  }
  InboundRequestBlock* block() { return reinterpret_cast<InboundRequestBlock*>(bytes_.data()); }

 private:
  std::vector<u8> bytes_;
};

objsvctest::Stream dataRequest(u16 srcKind, const std::string& src, u16 tgtKind, const std::string& tgt,
                               const char* force = "0") {
  objsvctest::Stream s;
  s.u16v(100, srcKind).text(110, src).u16v(130, tgtKind).text(120, tgt);
  // A null force leaves item 140 out altogether, which a move accepts and a copy answers with
  // 0x614.
  if (force) s.text(140, force);
  return s;
}

void writeFile(const std::string& path, const std::string& data) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  fwrite(data.data(), 1, data.size(), f);
  fclose(f);
}

using qrvntest::readFile;

class ServerRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    store::install();
    g_answers.clear();
    qtSetReturnData(&recordAnswer);
    CreateDirectoryA(ROOT.c_str(), nullptr);
    CreateDirectoryA((ROOT + "FOLDER").c_str(), nullptr);
  }
  void TearDown() override {
    qtSetReturnData(nullptr);
    store::removeFakes();
  }
  // Runs the handler; exactly one answer, for this request's id.
  static Answer run(void (*handler)(InboundRequestBlock*, u32), Request& r) {
    g_answers.clear();
    handler(r.block(), 7);
    EXPECT_EQ(g_answers.size(), 1u);
    // EXPECT_EQ lets the test go on, so an empty list must not be indexed; 0xFFFF matches no code
    // that the tests expect.
    if (g_answers.empty()) return {nullptr, 0xFFFF, 0, ""};
    // The addresses are compared, not the text: the answer has to carry the id from this very
    // request block.
    EXPECT_EQ(g_answers[0].rid, r.block()->achRID);
    EXPECT_EQ(g_answers[0].version, 1u);
    return g_answers[0];
  }
};

TEST_F(ServerRequests, MalformedRequestsAreAnsweredWith0x614) {
  std::string file = ROOT + "KEEP.AVI";
  writeFile(file, "keep");
  struct Case {
    const char* what;
    void (*handler)(InboundRequestBlock*, u32);
    u32 fn;
    u32 version;
    objsvctest::Stream s;
  };
  objsvctest::Stream noPath;
  noPath.u16v(100, 2);
  objsvctest::Stream broken;
  broken.raw(100, "\x02\x00", 2, 2);
  // One byte is cut off the end, so item 100 claims more data than the stream still holds.
  broken.bytes.resize(broken.bytes.size() - 1);
  // 258 characters by itself; the drive's "H:" in front makes it 260.
  const std::string longShare = "/" + std::string(257, 'x');  // 260 characters on the drive
  // Each case is refused for its function number, data version, items or lengths. The handlers
  // take 10 for copy, 12 for move and 13 for delete, and an id of kind 1, 3 or 5 with 19 or 21
  // characters is turned down.
  Case cases[] = {
      {"copy handler, function 12", &o4CopyObjectData, 12, 1, dataRequest(2, file, 2, file + ".B")},
      {"move handler, function 10", &o4MoveObjectData, 10, 1, dataRequest(2, file, 2, file + ".B")},
      {"delete, version 0", &o4DeleteObjectData, 13, 0, dataRequest(2, file, 0, "")},
      {"delete without item 110", &o4DeleteObjectData, 13, 1, noPath},
      {"delete, broken stream", &o4DeleteObjectData, 13, 1, broken},
      {"copy without force", &o4CopyObjectData, 10, 1, dataRequest(2, file, 2, file + ".B", nullptr)},
      {"copy, object id of 19", &o4CopyObjectData, 10, 1, dataRequest(1, "OBJ0000000000000001", 2, file + ".B")},
      {"move, object id of 21", &o4MoveObjectData, 12, 1, dataRequest(3, "OBJ000000000000000001", 2, file + ".B")},
      {"delete, stage id of 19", &o4DeleteObjectData, 13, 1, dataRequest(5, "OBJ0000000000000001", 0, "")},
      {"copy, share path over 259", &o4CopyObjectData, 10, 1, dataRequest(6, longShare, 2, file + ".B")},
  };
  for (Case& c : cases) {
    Request r(c.fn, c.s, c.version);
    Answer a = run(c.handler, r);
    EXPECT_EQ(a.rc, 0x614u) << c.what;
    EXPECT_TRUE(a.data.empty()) << c.what;
  }
  // The refusal comes before any work: the server is not asked, the source is still there and no
  // target has appeared.
  EXPECT_EQ(store::serverCalls(), 0);
  EXPECT_EQ(readFile(file), "keep");
  EXPECT_EQ(readFile(file + ".B"), "<none>");
}

TEST_F(ServerRequests, ASharePathIsCopiedFromTheSharesDrive) {
  Request r(10, dataRequest(6, "/FOLDER/A.AVI", 2, ROOT + "OUT.AVI"));
  Answer a = run(&o4CopyObjectData, r);
  EXPECT_EQ(a.rc, 0x60Du) << "there is no drive H here";
  // The trace shows how the share path was turned into a PC path: the drive goes in front and the
  // slashes become backslashes.
  EXPECT_NE(qrvntest::readTraceLog().find("H:\\FOLDER\\A.AVI"), std::string::npos);

  // With the share on C: the file is really copied.
  qtSetClientRoad(&store::processSync, [](u32, u16, char* out, u32) -> u16 {
    strcpy(out, "C");
    return 0;
  });
  writeFile(ROOT + "FOLDER\\A.AVI", "share data");
  // The request carries force "0", so a target left by an earlier run would stop the copy with
  // 0x60F.
  DeleteFileA((ROOT + "OUT.AVI").c_str());
  // Both sides are share paths this time. On drive C they lead to the same directory as ROOT, so
  // the files can be checked by their PC names.
  Request r2(10, dataRequest(6, "/qrvn_srvreq/FOLDER/A.AVI", 6, "/qrvn_srvreq/OUT.AVI"));
  EXPECT_EQ(run(&o4CopyObjectData, r2).rc, 0u);
  EXPECT_EQ(readFile(ROOT + "OUT.AVI"), "share data");
}

TEST_F(ServerRequests, TheForceDigitIsPassedOn) {
  writeFile(ROOT + "A.AVI", "new");
  writeFile(ROOT + "B.AVI", "old");
  Request keep(10, dataRequest(2, ROOT + "A.AVI", 2, ROOT + "B.AVI", "0"));
  EXPECT_EQ(run(&o4CopyObjectData, keep).rc, 0x60Fu);
  EXPECT_EQ(readFile(ROOT + "B.AVI"), "old");
  Request force(10, dataRequest(2, ROOT + "A.AVI", 2, ROOT + "B.AVI", "1"));
  EXPECT_EQ(run(&o4CopyObjectData, force).rc, 0u);
  EXPECT_EQ(readFile(ROOT + "B.AVI"), "new");
  // A digit other than 0 and 1 gives 0x61B, not the 0x614 of a malformed request.
  Request bad(10, dataRequest(2, ROOT + "A.AVI", 2, ROOT + "B.AVI", "2"));
  EXPECT_EQ(run(&o4CopyObjectData, bad).rc, 0x61Bu);
}

TEST_F(ServerRequests, MoveAndDeleteRunAsThePcsOwn) {
  writeFile(ROOT + "A.AVI", "data");
  Request move(12, dataRequest(2, ROOT + "A.AVI", 2, ROOT + "M.AVI", nullptr));
  EXPECT_EQ(run(&o4MoveObjectData, move).rc, 0u);
  EXPECT_EQ(readFile(ROOT + "A.AVI"), "<none>");
  EXPECT_EQ(readFile(ROOT + "M.AVI"), "data");
  objsvctest::Stream del;
  // A delete names one side only, so items 120, 130 and 140 are absent.
  del.u16v(100, 2).text(110, ROOT + "M.AVI");
  Request remove(13, del);
  EXPECT_EQ(run(&o4DeleteObjectData, remove).rc, 0u);
  EXPECT_EQ(readFile(ROOT + "M.AVI"), "<none>");
  Request again(13, del);
  EXPECT_EQ(run(&o4DeleteObjectData, again).rc, 0x60Du) << "the operation's code is the answer";
}

// Items of a resolve request.
objsvctest::Stream resolveRequest(const std::string& key, u32 room, const char* selection = nullptr) {
  objsvctest::Stream s;
  s.text(100, key);
  if (selection) s.text(110, selection);
  s.text(120, "X").text(130, "Y").u32v(140, room);
  return s;
}

std::string item(const std::string& data, u16 id) {
  u32 len = 0;
  u16 kind = 0;
  const void* p = bsFindSDDSValue(data.data(), static_cast<u32>(data.size()), id, &len, &kind);
  return p ? std::string(static_cast<const char*>(p), len) : "<none>";
}

TEST_F(ServerRequests, AResolveRequestIsAnsweredWithTheMembersInServerSizes) {
  const char* key = "KEY00000000000000001";
  store::state().objects[key].keyMembers = {"MEM00000000000000001", "MEM00000000000000002", "MEM00000000000000003"};
  Request r(14, resolveRequest(key, 3 * 24));
  Answer a = run(&o4ResolveKeyObject, r);
  EXPECT_EQ(a.rc, 0u);
  // Item 500 is the size of all members, 3 * 24 = 72, and item 510 the number returned. The 24
  // bytes are split over two items: 20 for the id in 520 and 4 in 530, hence 60 and 12 bytes.
  EXPECT_EQ(item(a.data, 500), u32v(72));
  EXPECT_EQ(item(a.data, 510), u32v(3));
  std::string ids = item(a.data, 520);
  EXPECT_EQ(ids.size(), 60u);
  EXPECT_NE(ids.find("MEM00000000000000002"), std::string::npos);
  EXPECT_EQ(item(a.data, 530).size(), 12u);

  // Without room the answer still tells the size needed, so 72 comes back with a count of 0, and
  // the two lists are left out instead of being sent empty.
  Request none(14, resolveRequest(key, 0));
  a = run(&o4ResolveKeyObject, none);
  EXPECT_EQ(a.rc, 0x8633u);
  EXPECT_EQ(item(a.data, 500), u32v(72));
  EXPECT_EQ(item(a.data, 510), u32v(0));
  EXPECT_EQ(item(a.data, 520), "<none>");
  EXPECT_EQ(item(a.data, 530), "<none>");

  // 58 bytes hold two whole members; the 10 left over are not filled with part of a third. The
  // code changes to 0x8634 because some members did fit.
  Request some(14, resolveRequest(key, 2 * 24 + 10));
  a = run(&o4ResolveKeyObject, some);
  EXPECT_EQ(a.rc, 0x8634u);
  EXPECT_EQ(item(a.data, 510), u32v(2));
  EXPECT_EQ(item(a.data, 520).size(), 40u);

  // The server's room sizes nothing by itself: the greatest room is room
  // for the members there are.
  Request all(14, resolveRequest(key, 0xFFFFFFFF));
  a = run(&o4ResolveKeyObject, all);
  EXPECT_EQ(a.rc, 0u);
  EXPECT_EQ(item(a.data, 500), u32v(72));
  EXPECT_EQ(item(a.data, 510), u32v(3));
  EXPECT_EQ(item(a.data, 520).size(), 60u);
}

TEST_F(ServerRequests, MalformedResolveRequestsAreAnsweredWith0x614) {
  objsvctest::Stream noRoom;
  noRoom.text(100, "KEY00000000000000001").text(120, "X").text(130, "Y");
  objsvctest::Stream no120;
  no120.text(100, "KEY00000000000000001").text(130, "Y").u32v(140, 48);
  // In turn: a key of 19 characters, one of 21, an empty selection, no room item and no item 120.
  // A good key has 20 characters.
  const objsvctest::Stream cases[] = {
      resolveRequest("KEY0000000000000001", 48),
      resolveRequest("KEY000000000000000001", 48),
      resolveRequest("KEY00000000000000001", 48, ""),
      noRoom,
      no120,
  };
  for (const auto& s : cases) {
    Request r(14, s);
    Answer a = run(&o4ResolveKeyObject, r);
    EXPECT_EQ(a.rc, 0x614u);
    EXPECT_TRUE(a.data.empty());
  }
  // The items are in order here, so the refusal can only come from the function number, 13 instead
  // of 14.
  Request wrongFn(13, resolveRequest("KEY00000000000000001", 48));
  EXPECT_EQ(run(&o4ResolveKeyObject, wrongFn).rc, 0x614u);
  EXPECT_EQ(store::serverCalls(), 0);
}

}  // namespace
