// The request processor's dispatch: the block a handler gets, the
// conversation id it runs with, and the requests it leaves to the receive
// loop.
#include <gtest/gtest.h>
#include <windows.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "qrvn/client_blocks.h"
#include "qrvn/object_data.h"
#include "request_dispatch.h"
#include "server_form.h"

// Checks the dispatch twice: directly, with fake peers that record what they see in the shared g,
// and through crPwsRRP of the loaded QRVNCTW.DLL. A Request builds the record and its data, the
// dispatch passes it to conversion, id and handler, and the test then compares what g holds. Where
// the real delete handler runs, its answer arrives in fakeReturnData, which has to be installed
// with qtSetReturnData before the request is dispatched. As g outlives a single test, it is reset
// before each test that reads it.
extern "C" void qtSetReturnData(u16 (*pfn)(ReturnDataBlock*, const char*, u32));

namespace {

// What the fakes saw during one test. The counts start at 0 so that a step which must not happen
// can be checked as well as one that must.
struct Seen {
  int converts = 0;
  u32 convertUse = 0;
  // Input rather than record: a nonzero value makes fakeConvert fail with that code.
  u16 convertRc = 0;
  int issued = 0;
  std::vector<u32> released;
  JRVSysStruct* system = nullptr;
  int handled = 0;
  u32 handlerConvId = 0;
  InboundRequestBlock head{};
  bool dataFollowsHead = false;
  std::string data;
  int answers = 0;
  std::string answerRid;
  // Starts at a value other than 0, so an expected 0 can come only from an answer that really
  // arrived.
  u32 answerRc = 0xFFFF;
};
Seen g;

// Frees the input on both paths, because the dispatch clears pData before the call and leaves the
// buffer to the conversion whatever the result. The new block comes from GlobalAlloc to match the
// GlobalFree with which the dispatch ends.
u16 fakeConvert(u32 ulUse, u32, u32* pulLength, uptr* pulBuffer) {
  ++g.converts;
  g.convertUse = ulUse;
  void* input = reinterpret_cast<void*>(*pulBuffer);
  if (g.convertRc) {
    free(input);
    *pulBuffer = 0;
    return g.convertRc;
  }
  // As the communications library does for use 4: the data right after the head.
  u8* block = static_cast<u8*>(GlobalAlloc(GPTR, sizeof(InboundRequestBlock) + *pulLength));
  // A request without data arrives with length 0 and a null input, so the copy is skipped and the
  // block is just the head.
  if (*pulLength) memcpy(block + sizeof(InboundRequestBlock), input, *pulLength);
  free(input);
  *pulBuffer = reinterpret_cast<uptr>(block);
  return 0;
}

// Issues the fixed id 77, which the tests look for both in the handler's argument and in the list
// of released ids.
u16 fakeNewConvId(u32* pulConvId, JRVSysStruct* pSys, u32) {
  ++g.issued;
  g.system = pSys;
  *pulConvId = 77;
  return 0;
}

u16 fakeRelease(u32 ulConvId, void*) {
  g.released.push_back(ulConvId);
  return 0;
}

// Copies everything it needs while it runs, since the dispatch frees the block once the handler
// returns. The pData inside the copied head dangles from then on, which is why the position and
// the bytes of the data are recorded here.
void recordingHandler(InboundRequestBlock* p, u32 ulConvId) {
  ++g.handled;
  g.handlerConvId = ulConvId;
  g.head = *p;
  g.dataFollowsHead = p->pData == reinterpret_cast<u8*>(p) + sizeof(InboundRequestBlock);
  g.data.assign(static_cast<const char*>(p->pData), p->ulDataLen);
  EXPECT_TRUE(g.released.empty()) << "the id is released only after the handler";
}

InboundRequestHandlerFn recordingFor(u32 id) { return id == 10 || id == 13 ? &recordingHandler : nullptr; }
// Pairs id 13 with the real delete handler, so that a test can follow a request through to its
// effect on the disk.
InboundRequestHandlerFn realFor(u32 id) { return id == 13 ? &o4DeleteObjectData : nullptr; }

u16 fakeReturnData(ReturnDataBlock* p, const char* pszPrefix, u32 ulUse) {
  ++g.answers;
  // The id is a field of 11 characters, so it is taken by length and not as a terminated string.
  g.answerRid.assign(p->pRID, 11);
  g.answerRc = p->ulRC;
  EXPECT_EQ(pszPrefix, nullptr);
  EXPECT_EQ(ulUse, 1u);
  return 0;
}

// A parameter packet in PC form.
std::string packet(u16 id, u16 format, const std::string& value) {
  // The head is 8 bytes: length in 0 to 3, format in 4 and 5, id in 6 and 7, in the PC's own byte
  // order. The length counts the head too: the 8 characters of C:\A.AVI give 16.
  std::string p(8, '\0');
  u32 ll = static_cast<u32>(value.size() + 8);
  memcpy(&p[0], &ll, 4);
  memcpy(&p[4], &format, 2);
  memcpy(&p[6], &id, 2);
  return p + value;
}

std::string kindValue(u16 kind) { return std::string(reinterpret_cast<const char*>(&kind), 2); }

// Owns the request data until a conversion takes it over. After that pData is null and the
// destructor's free does nothing; if the dispatch refused the request earlier, the destructor
// releases the data.
struct Request {
  JRVReqStruct rec{};
  // Only a marker to compare with g.system. The fakes never read through it, so it need not point
  // to a real system block.
  JRVSysStruct* sys = reinterpret_cast<JRVSysStruct*>(0x1234);
  Request(u32 functionId, const std::string& data) {
    memcpy(rec.achRID, "R0000000ABC", 11);
    strcpy(rec.szPgmName, "KDX/JRV/PWS");
    rec.ulFunctionId = functionId;
    rec.ulDataVersion = 1;
    rec.ulTotalLen = rec.ulRcvdLen = static_cast<u32>(data.size());
    if (!data.empty()) {
      // Must come from malloc, because both fakeConvert and the destructor release it with free.
      rec.pData = static_cast<u8*>(malloc(data.size()));
      memcpy(rec.pData, data.data(), data.size());
    }
  }
  ~Request() { free(rec.pData); }
};

class Dispatch : public ::testing::Test {
 protected:
  // Clears the counts and the chosen convertRc left by the test before, as g is one object for the
  // whole program.
  void SetUp() override { g = Seen{}; }
  void TearDown() override { qtSetReturnData(nullptr); }
  ctw::DispatchPeers peers{&fakeConvert, &fakeNewConvId, &fakeRelease, &recordingFor};
};

TEST_F(Dispatch, TheHandlerGetsTheHeadAndTheDataAndAConversationOfTheSystem) {
  const std::string data = packet(100, 2, kindValue(2)) + packet(110, 1, "C:\\A.AVI");
  Request r(13, data);
  EXPECT_EQ(ctw::dispatchServerRequest(peers, &r.rec, r.sys), 0);
  EXPECT_EQ(r.rec.pData, nullptr) << "the data was taken over by the conversion";
  EXPECT_EQ(g.convertUse, 4u);
  ASSERT_EQ(g.handled, 1);
  EXPECT_EQ(std::string(g.head.achRID, 11), "R0000000ABC");
  EXPECT_EQ(g.head.ulFunctionId, 13u);
  EXPECT_EQ(g.head.ulDataVersion, 1u);
  EXPECT_STREQ(g.head.szPgmName, "KDX/JRV/PWS");
  EXPECT_TRUE(g.dataFollowsHead);
  EXPECT_EQ(g.data, data);
  EXPECT_EQ(g.system, r.sys);
  EXPECT_EQ(g.handlerConvId, 77u);
  EXPECT_EQ(g.released, std::vector<u32>{77});
}

TEST_F(Dispatch, ARequestWithoutDataStillReachesItsHandler) {
  Request r(10, "");
  EXPECT_EQ(ctw::dispatchServerRequest(peers, &r.rec, r.sys), 0);
  EXPECT_EQ(g.handled, 1);
  EXPECT_EQ(g.head.ulDataLen, 0u);
}

TEST_F(Dispatch, RequestsThatNoHandlerTakesAreLeftToTheReceiveLoop) {
  // recordingFor knows only 10 and 13, so the dispatch returns before it touches pData or calls
  // another peer.
  for (u32 id : {11u, 15u, 0u}) {
    Request r(id, packet(100, 2, kindValue(2)));
    EXPECT_NE(ctw::dispatchServerRequest(peers, &r.rec, r.sys), 0) << id;
    EXPECT_NE(r.rec.pData, nullptr) << "the receive loop still owns the data";
  }
  EXPECT_EQ(g.converts, 0);
  EXPECT_EQ(g.handled, 0);
  EXPECT_EQ(g.issued, 0);

  // The second half has a handler but a failing conversion. Its code must come back unchanged, and
  // no conversation id may be issued, since nothing would release it. The counts from the loop
  // above are still 0, so they need no reset.
  g.convertRc = 1063;
  Request r(13, packet(100, 2, kindValue(2)));
  EXPECT_EQ(ctw::dispatchServerRequest(peers, &r.rec, r.sys), 1063);
  EXPECT_EQ(g.handled, 0);
  EXPECT_EQ(g.issued, 0);
}

TEST_F(Dispatch, TheObjectServicesHandlerDoesTheWorkAndAnswersOnce) {
  char path[MAX_PATH];
  GetTempPathA(sizeof path, path);
  std::string file = std::string(path) + "qrvnctw_delete_me.dat";
  HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  qtSetReturnData(&fakeReturnData);
  // Only the handler lookup is exchanged. The conversion is still the fake, which copies bytes
  // unchanged, so the packets have to be in PC form already.
  peers.pfnHandlerFor = &realFor;
  Request r(13, packet(100, 2, kindValue(DATA_LOC_PC_PATH)) + packet(110, 1, file));
  EXPECT_EQ(ctw::dispatchServerRequest(peers, &r.rec, r.sys), 0);
  EXPECT_EQ(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES) << "the file was deleted";
  EXPECT_EQ(g.answers, 1);
  EXPECT_EQ(g.answerRid, "R0000000ABC");
  EXPECT_EQ(g.answerRc, 0u);
}

}  // namespace

namespace {

// The library's own entry, as the communications library calls it.
TEST(RequestProcessorEntry, LeavesARequestOfAnUnknownFunctionToTheReceiveLoop) {
  HMODULE h = LoadLibraryA("QRVNCTW.DLL");
  ASSERT_NE(h, nullptr);
  auto crPwsRRP = reinterpret_cast<u16 (*)(void*, void*)>(GetProcAddress(h, "crPwsRRP"));
  ASSERT_NE(crPwsRRP, nullptr);
  JRVReqStruct rec{};
  memcpy(rec.achRID, "R0000000XYZ", 11);
  // The library's own table has no handler for 11, so the call ends before the system pointer is
  // used and null can be passed for it.
  rec.ulFunctionId = 11;
  rec.ulDataVersion = 1;
  rec.pData = static_cast<u8*>(malloc(8));
  rec.ulTotalLen = 8;
  EXPECT_NE(crPwsRRP(&rec, nullptr), 0);
  EXPECT_NE(rec.pData, nullptr) << "the data stays with the receive loop";
  free(rec.pData);
  FreeLibrary(h);
}

}  // namespace

namespace {

// A packet in the server's form: big-endian head and numbers.
std::string serverPacket(u16 id, u16 format, const std::string& value) {
  // Length, format and id go out with the high byte first. Id 100, format 2 and a value of two
  // bytes give the head 00 00 00 0A 00 02 00 64.
  u32 ll = static_cast<u32>(value.size() + 8);
  std::string p;
  for (int shift = 24; shift >= 0; shift -= 8) p.push_back(static_cast<char>(ll >> shift));
  p.push_back(static_cast<char>(format >> 8));
  p.push_back(static_cast<char>(format));
  p.push_back(static_cast<char>(id >> 8));
  p.push_back(static_cast<char>(id));
  return p + value;
}

TEST(RequestProcessorEntry, ADeleteRequestInServerFormReachesTheHandlerAndIsAnsweredOnce) {
  char dir[MAX_PATH];
  GetTempPathA(sizeof dir, dir);
  std::string file = std::string(dir) + "qrvnctw_entry.dat";
  HANDLE hf = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(hf, INVALID_HANDLE_VALUE);
  CloseHandle(hf);
  // There is no fixture here, so the test itself resets g and later removes the answer hook.
  g = Seen{};
  qtSetReturnData(&fakeReturnData);
  HMODULE h = LoadLibraryA("QRVNCTW.DLL");
  ASSERT_NE(h, nullptr);
  auto crPwsRRP = reinterpret_cast<u16 (*)(JRVReqStruct*, JRVSysStruct*)>(GetProcAddress(h, "crPwsRRP"));
  ASSERT_NE(crPwsRRP, nullptr);
  // The length 2 is given explicitly because the value starts with a zero byte, at which a plain C
  // string would end.
  const std::string data = serverPacket(100, 2, std::string("\x00\x02", 2)) +
                           serverPacket(110, 1, qrvntest::toServerForm(file));
  Request r(13, data);
  // A real, zeroed system block, unlike the marker in Request: here the id comes from the
  // communications library, and the test reads ulConvCount from the block afterwards.
  JRVSysStruct sys{};
  EXPECT_EQ(crPwsRRP(&r.rec, &sys), 0);
  EXPECT_EQ(r.rec.pData, nullptr);
  EXPECT_EQ(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES) << "the file was deleted";
  EXPECT_EQ(g.answers, 1);
  EXPECT_EQ(g.answerRid, "R0000000ABC");
  EXPECT_EQ(g.answerRc, 0u);
  EXPECT_EQ(sys.ulConvCount, 0u) << "the conversation id was given back";
  qtSetReturnData(nullptr);
  DeleteFileA(file.c_str());
  FreeLibrary(h);
}

}  // namespace
