// The anchor, the system list, the conversation-id table and the reset,
// seen from this process and from a second one.
#include <gtest/gtest.h>
#include <string.h>

#include <set>
#include <stdio.h>
#include <string>

#include "test_exports.h"
#include "test_process.h"

namespace {

JRVSysStruct* newSystem(const char* name) {
  JRVSysStruct* sys = nullptr;
  EXPECT_EQ(0, cbInitJRVSysStruct(&sys));
  if (!sys) return nullptr;
  strcpy(sys->szSysName, name);
  EXPECT_EQ(0, cbAddJRVSysStruct(sys));
  return sys;
}

std::string probeSystemId(const std::string& out) {
  size_t p = out.find("sys 0 ");
  return p == std::string::npos ? "?" : out.substr(p + 6, 3);
}

struct Job {
  std::string out;
};

DWORD WINAPI runProbeJob(LPVOID p) {
  static_cast<Job*>(p)->out = qrvntest::runProgram("comm_probe.exe", "load addsys A addsys B").output;
  return 0;
}

// Runs first: the heap and anchor as the first process made them.
TEST(SharedBlocks, FreshAnchorAsCreated) {
  KDXAnchorCB* a = GetKDXAnchorCB();
  EXPECT_EQ(21, a->usCPMgrState);
  EXPECT_EQ(1u, a->ulNextConvId);
  EXPECT_STREQ("000", a->szNextSysID);
  EXPECT_EQ(0x23000000u, a->pHeapBase);
  ASSERT_NE(nullptr, a->pConvIdBlocks);
  EXPECT_EQ(nullptr, a->pConvIdBlocks->pNext);
  for (const ConvIdEntry& e : a->pConvIdBlocks->aEntries) EXPECT_EQ(0u, e.ulInUse);
  EXPECT_EQ(nullptr, a->KDXSysConvs);
  EXPECT_EQ(nullptr, a->pDefaultSys);
  EXPECT_EQ(nullptr, a->pAsyncRets);
  EXPECT_EQ(nullptr, a->p3rdParties);
  EXPECT_EQ(nullptr, a->pNamedAsyncs);
  EXPECT_EQ(nullptr, a->pJRVReqs);
  EXPECT_EQ(nullptr, a->pOutstandingDQReqs);
  EXPECT_EQ(nullptr, cbRetNextJRVSysStruct(nullptr));
  EXPECT_EQ(0u, qtFatalError());

  char buf[256];
  char* p = buf;
  GetStartSystem(&p);
  EXPECT_STREQ("           ", buf);
}

TEST(SharedBlocks, SecondProcessSeesSameAnchorAndIdsStayUnique) {
  JRVSysStruct* first = newSystem("FIRST");
  ASSERT_NE(nullptr, first);
  EXPECT_STREQ("000", first->szSysID);

  auto r = qrvntest::runProgram("comm_probe.exe", "load anchor addsys SECOND");
  ASSERT_FALSE(r.timedOut) << r.output;
  char expect[100];
  snprintf(expect, sizeof expect, "anchor 21 1 001 23000000 %p %p", static_cast<void*>(GetKDXAnchorCB()),
           static_cast<void*>(first));
  EXPECT_NE(std::string::npos, r.output.find(expect)) << r.output;
  EXPECT_EQ("001", probeSystemId(r.output));

  JRVSysStruct* third = newSystem("THIRD");
  ASSERT_NE(nullptr, third);
  EXPECT_STREQ("002", third->szSysID);

  // The block the other process made is in our list, at the same address.
  JRVSysStruct* second = nullptr;
  ASSERT_EQ(0, cbFindJRVSysByName("SECOND", &second));
  EXPECT_STREQ("001", second->szSysID);
  EXPECT_EQ(second, third->pNext);
  EXPECT_EQ(0x23000000u, GetKDXAnchorCB()->pHeapBase);
}

TEST(SharedBlocks, ProcessesStartingTogetherGetDistinctIds) {
  // Several processes make blocks at once: no id is given twice.
  std::set<std::string> ids;
  HANDLE threads[4];
  Job jobs[4];
  for (int i = 0; i < 4; ++i)
    threads[i] = CreateThread(
        nullptr, 0,
        runProbeJob,
        &jobs[i], 0, nullptr);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(4, threads, TRUE, 60000));
  for (HANDLE h : threads) CloseHandle(h);
  size_t count = 0;
  for (JRVSysStruct* p = cbRetNextJRVSysStruct(nullptr); p; p = cbRetNextJRVSysStruct(p)) {
    ids.insert(p->szSysID);
    ++count;
  }
  EXPECT_EQ(count, ids.size());
  EXPECT_GE(count, 11u);
}

TEST(SharedBlocks, StartSystemNameIsKeptWithinItsField) {
  SetStartSystem("SYS1");
  char buf[256];
  char* p = buf;
  GetStartSystem(&p);
  EXPECT_STREQ("SYS1", buf);

  std::string longName(300, 'N');
  SetStartSystem(longName.c_str());
  memset(buf, 'x', sizeof buf);
  GetStartSystem(&p);
  EXPECT_EQ(std::string(255, 'N'), std::string(buf));
}

TEST(SharedBlocks, LookUpsByNameAndRequestId) {
  JRVSysStruct* sys = newSystem("MixedCase");
  ASSERT_NE(nullptr, sys);
  JRVSysStruct* found = nullptr;
  EXPECT_EQ(0, cbFindJRVSysByName("MixedCase", &found));
  EXPECT_EQ(sys, found);
  EXPECT_EQ(1030, cbFindJRVSysByName("MIXEDCASE", &found));
  EXPECT_EQ(nullptr, found);

  // Only bytes 8-10 of a request id name the system.
  char rid[12] = "S0000ZZZ000";
  memcpy(rid + 8, sys->szSysID, 3);
  EXPECT_EQ(0, cbFindJRVSysByRID(rid, &found));
  EXPECT_EQ(sys, found);
  memcpy(rid, "A9999QQQ", 8);
  EXPECT_EQ(0, cbFindJRVSysByRID(rid, &found));
  EXPECT_EQ(sys, found);
  EXPECT_EQ(1030, cbFindJRVSysByRID("S0000ZZZ998", &found));
  EXPECT_EQ(nullptr, found);
}

TEST(SharedBlocks, SystemIdsWrapAfter999) {
  qtSetNextSysID("999");
  JRVSysStruct* a = newSystem("WRAP1");
  JRVSysStruct* b = newSystem("WRAP2");
  ASSERT_TRUE(a && b);
  EXPECT_STREQ("999", a->szSysID);
  EXPECT_STREQ("000", b->szSysID);
  EXPECT_STREQ("001", GetKDXAnchorCB()->szNextSysID);
}

TEST(SharedBlocks, DeletingOrRemovingTheDefaultClearsIt) {
  JRVSysStruct* a = newSystem("DEFA");
  JRVSysStruct* b = newSystem("DEFB");
  ASSERT_TRUE(a && b);
  cbAddJRVSysDefault(a);
  EXPECT_EQ(a, cbRetDefaultJRVSysStruct());
  cbRemoveJRVSysFromList(a);
  EXPECT_EQ(nullptr, cbRetDefaultJRVSysStruct());
  JRVSysStruct* found = nullptr;
  EXPECT_EQ(1030, cbFindJRVSysByName("DEFA", &found));
  EXPECT_STREQ("DEFA", a->szSysName);  // a removed block keeps its contents

  cbAddJRVSysDefault(b);
  cbDeleteJRVSysStruct(b);
  EXPECT_EQ(nullptr, cbRetDefaultJRVSysStruct());
  EXPECT_EQ(1030, cbFindJRVSysByName("DEFB", &found));
}

TEST(SharedBlocks, ConversationIdsChainASecondBlock) {
  JRVSysStruct* sys = newSystem("CONV");
  ASSERT_NE(nullptr, sys);
  u32 first = 0, id = 0;
  ASSERT_EQ(0, cbReturnNewConvId(&first, sys, 0));
  for (int i = 1; i < 100; ++i) ASSERT_EQ(0, cbReturnNewConvId(&id, sys, 0));
  EXPECT_EQ(nullptr, GetKDXAnchorCB()->pConvIdBlocks->pNext);
  ASSERT_EQ(0, cbReturnNewConvId(&id, sys, 0));  // the 101st
  ConvIdBlock* second = GetKDXAnchorCB()->pConvIdBlocks->pNext;
  ASSERT_NE(nullptr, second);
  EXPECT_EQ(id, second->aEntries[0].ulConvId);
  EXPECT_EQ(1u, second->aEntries[0].ulInUse);
  EXPECT_EQ(101u, sys->ulConvCount);

  JRVSysStruct* found = nullptr;
  EXPECT_EQ(0, qtConvIdLookup(id, &found));
  EXPECT_EQ(sys, found);
  EXPECT_EQ(1038, qtConvIdLookup(0, &found));

  // No manager window: the release is made, the post's failure reported.
  EXPECT_EQ(1026, qtConvIdRelease(first));
  EXPECT_EQ(100u, sys->ulConvCount);
  EXPECT_EQ(1038, qtConvIdLookup(first, &found));
  EXPECT_EQ(1057, qtConvIdRelease(first));
  EXPECT_EQ(100u, sys->ulConvCount);
  EXPECT_EQ(1057, qtConvIdRelease(999999));

  // A freed entry is reused with a new id; ids are never given twice.
  u32 reused = 0;
  ASSERT_EQ(0, cbReturnNewConvId(&reused, sys, 1));
  EXPECT_GT(reused, id);
  EXPECT_EQ(reused, GetKDXAnchorCB()->pConvIdBlocks->aEntries[0].ulConvId);
  EXPECT_EQ(100u, sys->ulConvCount);  // the no-count flag

  qtRemoveConvIdsSystem(sys);
  EXPECT_EQ(1038, qtConvIdLookup(id, &found));
}

TEST(SharedBlocks, DeletingAnUnlistedAsyncBlockIsReported) {
  AsyncRetStruct* a = nullptr;
  ASSERT_EQ(0, qtInitAsyncRetStruct(&a));
  EXPECT_EQ(40, a->usPostState);
  cbDeleteAsyncRetStruct(a);  // never added
  EXPECT_NE(std::string::npos, qrvntest::readTraceLog().find("Pointer to AsyncRetStruct not found"));
  qtAddAsyncRetStruct(a);
  EXPECT_EQ(a, GetKDXAnchorCB()->pAsyncRets);
  cbDeleteAsyncRetStruct(a);
  EXPECT_EQ(nullptr, GetKDXAnchorCB()->pAsyncRets);
}

// The test build's heap guard: a write past a block, or a block given back
// with another size, is a heap fault that ends the process giving the
// block back, as the system's heap does; a check of the heap counts each
// damaged block once. A write inside the block is none.
TEST(SharedBlocks, AWritePastABlockIsAHeapFault) {
  const DWORD kHeapCorruption = 0xC0000374;
  struct Case {
    const char* what;
    const char* commands;  // for the probe
    DWORD exitCode;
    const char* output;
  } cases[] = {
      {"a write into the last byte", "load take 24 poke 23 givebacklast 24 check", 0, "check 0"},
      {"a write past the end, given back", "load take 24 poke 24 givebacklast 24 pid", kHeapCorruption,
       "of 24 bytes: written past its end"},
      {"a write past the end, checked", "load take 24 poke 31 check", 0, "check 1"},
      {"given back with another size", "load take 24 givebacklast 16 pid", kHeapCorruption, "given back as 16 bytes"},
  };
  const u32 faultsBefore = qtHeapGuardFaults();
  u32 faults = 0;
  for (const Case& c : cases) {
    auto r = qrvntest::runProgram("comm_probe.exe", c.commands);
    ASSERT_FALSE(r.timedOut) << c.what;
    EXPECT_EQ(c.exitCode, r.exitCode) << c.what << "\n" << r.output;
    EXPECT_NE(std::string::npos, r.output.find(c.output)) << c.what << "\n" << r.output;
    EXPECT_EQ(std::string::npos, r.output.find("pid ")) << c.what << ": went on after the fault";
    if (c.exitCode != 0 || strstr(c.output, "check 1")) ++faults;
  }
  EXPECT_EQ(faultsBefore + faults, qtHeapGuardFaults());
  EXPECT_EQ(0u, qtCheckCtrlBlks()) << "each damaged block is counted once";
}

// A block given back in one process serves the next block of its size in
// any process, and the heap does not grow meanwhile.
TEST(SharedBlocks, BlocksGivenBackServeTheNextOfTheirSizeInAnyProcess) {
  const u32 size = 77;  // no control block has this size
  void* block = qtAllocCtrlBlkMem(size);
  ASSERT_NE(nullptr, block);
  const u32 used = qtHeapUsed();
  char args[80];
  snprintf(args, sizeof args, "load giveback %p %u", block, size);
  auto r = qrvntest::runProgram("comm_probe.exe", args);
  ASSERT_NE(std::string::npos, r.output.find("giveback done")) << r.output;
  EXPECT_EQ(block, qtAllocCtrlBlkMem(size));

  qtFreeCtrlBlkMem(block, size);
  r = qrvntest::runProgram("comm_probe.exe", "load take 77");
  char taken[40];
  snprintf(taken, sizeof taken, "take %p", block);
  EXPECT_NE(std::string::npos, r.output.find(taken)) << r.output;
  EXPECT_EQ(used, qtHeapUsed());

  // Given back twice, it still has one owner only.
  qtFreeCtrlBlkMem(block, size);
  qtFreeCtrlBlkMem(block, size);
  EXPECT_EQ(block, qtAllocCtrlBlkMem(size));
  EXPECT_NE(block, qtAllocCtrlBlkMem(size));
}

// Blocks made for one request or one attempt and ended again take no
// more of the heap the thousandth time than the hundredth.
TEST(SharedBlocks, BlocksOfEveryKindAreReused) {
  JRVSysStruct* sys = newSystem("REUSE");
  ASSERT_NE(nullptr, sys);
  u32 conv = 0;
  ASSERT_EQ(0, cbReturnNewConvId(&conv, sys, 1));
  struct Kind {
    const char* name;
    void (*makeAndEnd)(JRVSysStruct* sys, u32 conv);
  } kinds[] = {
      {"system block",
       [](JRVSysStruct*, u32) {
         JRVSysStruct* s = newSystem("ONCE");
         if (s) cbDeleteJRVSysStruct(s);
       }},
      {"asynchronous request",
       [](JRVSysStruct*, u32) {
         AsyncRetStruct* a = nullptr;
         ASSERT_EQ(0, qtInitAsyncRetStruct(&a));
         qtAddAsyncRetStruct(a);
         cbDeleteAsyncRetStruct(a);
       }},
      {"named asynchronous id",
       [](JRVSysStruct*, u32) {
         NamedAsyncStruct* n = nullptr;
         ASSERT_EQ(0, cbInitNamedAsyncStruct(&n));
         strcpy(n->szName, "ONCE");
         cbAddNamedAsyncStruct(n);
         char rid[11];
         EXPECT_EQ(0, caRtvNamedAsyncID("ONCE", 0, rid));
       }},
      {"outside program",
       [](JRVSysStruct*, u32) {
         ThirdPartyStruct* t = nullptr;
         ASSERT_EQ(0, cbInit3rdPartyStruct(&t));
         cbAdd3rdPartyStruct(t);
         cbDelete3rdPartyStruct(t);
       }},
      {"termination window",
       [](JRVSysStruct*, u32 conv) {
         EXPECT_EQ(0, caRegisterTermWnd(conv, 3, reinterpret_cast<void*>(1), 1024, "ONCE"));
         EXPECT_EQ(0, caUnRegisterTermWnd(conv, "ONCE"));
       }},
      {"conversation id",
       [](JRVSysStruct* sys, u32) {
         u32 id = 0;
         ASSERT_EQ(0, cbReturnNewConvId(&id, sys, 1));
         qtConvIdRelease(id);
       }},
  };
  for (const Kind& k : kinds) {
    for (int i = 0; i < 100; ++i) k.makeAndEnd(sys, conv);
    const u32 used = qtHeapUsed();
    for (int i = 100; i < 1000; ++i) k.makeAndEnd(sys, conv);
    EXPECT_EQ(used, qtHeapUsed()) << k.name;
  }
}

// Runs last: the reset empties systems, ids and asynchronous returns, and
// keeps the named-async and outside-program lists.
TEST(SharedBlocks, ResetKeepsNamedAsyncAndOutsidePrograms) {
  NamedAsyncStruct* named = qtInitNamedAsync("NAMED");
  ThirdPartyStruct* party = qtInit3rdParty("PGM");
  ASSERT_TRUE(named && party);
  AsyncRetStruct* a = nullptr;
  ASSERT_EQ(0, qtInitAsyncRetStruct(&a));
  qtAddAsyncRetStruct(a);
  JRVSysStruct* sys = newSystem("RESET");
  u32 id = 0;
  ASSERT_EQ(0, cbReturnNewConvId(&id, sys, 1));
  cbAddJRVSysDefault(sys);

  EXPECT_EQ(0, qtResetCtrlBlks());
  KDXAnchorCB* an = GetKDXAnchorCB();
  EXPECT_EQ(nullptr, an->KDXSysConvs);
  EXPECT_EQ(nullptr, an->pDefaultSys);
  EXPECT_EQ(nullptr, an->pAsyncRets);
  EXPECT_EQ(named, an->pNamedAsyncs);
  EXPECT_EQ(party, an->p3rdParties);
  JRVSysStruct* found = nullptr;
  EXPECT_EQ(1038, qtConvIdLookup(id, &found));
  EXPECT_NE(nullptr, an->pConvIdBlocks->pNext);  // blocks stay chained
}

}  // namespace
