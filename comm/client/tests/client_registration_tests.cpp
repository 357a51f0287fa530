// Registrations, named asynchronous ids, aborts and the information of a
// running system, on blocks made in this process.
#include <gtest/gtest.h>
#include <windows.h>
#include <winnetwk.h>
#include <string.h>

#include <string>
#include <vector>

#include "test_exports.h"
#include "test_process.h"

namespace {

// The exported calls run here against system blocks built by hand, and no test starts a manager.
// makeRunningSystem puts a block on the list in the running state and yields the conversation id
// the calls need, while other helpers put named ids and outstanding requests straight onto their
// lists. Expected codes are written as numbers, so a changed constant makes a test fail. The
// blocks stay on the lists after a test, which is why each system gets a name of its own.
struct RunningSystem {
  JRVSysStruct* sys = nullptr;
  u32 convId = 0;
};

RunningSystem makeRunningSystem(const char* name) {
  RunningSystem r;
  // EXPECT is used because gtest's ASSERT macros work only in functions that return void.
  EXPECT_EQ(0, cbInitJRVSysStruct(&r.sys));
  strcpy(r.sys->szSysName, name);
  // 6 is the running state the calls ask for; tests that want a refusal set 5 later.
  r.sys->usCommState = 6;
  EXPECT_EQ(0, cbAddJRVSysStruct(r.sys));
  EXPECT_EQ(0, cbReturnNewConvId(&r.convId, r.sys, 1));
  return r;
}

// A message-only window gives a real handle with nothing on the screen. The caller destroys it.
HWND messageWindow() { return CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr); }

std::vector<std::string> termWndOrder(JRVSysStruct* sys) {
  std::vector<std::string> ids;
  // A null block asks for the first entry, and each block then leads to the next. The ids are
  // copied as strings, so the result outlives the blocks.
  for (TermWndStruct* p = cbRetNextTermWndStruct(sys, nullptr); p; p = cbRetNextTermWndStruct(sys, p))
    ids.push_back(p->szPgmID);
  return ids;
}

TEST(Registration, ArgumentsAreCheckedInOrder) {
  RunningSystem s = makeRunningSystem("REGSYS");
  HWND w = messageWindow();
  // One id exactly at the limit of 21 characters and one just over it. Both strings must outlive
  // the table, which keeps only their pointers.
  const std::string id21(21, 'p'), id22(22, 'p');
  struct Case {
    const char* pgm;
    u16 type;
    HWND hwnd;
    u16 msg;
    u32 conv;
    u16 rc;
  } cases[] = {
      {nullptr, 1, w, 1024, s.convId, 1050},
      {id22.c_str(), 1, w, 1024, s.convId, 1050},
      {"P", 1, nullptr, 1024, s.convId, 1049},
      {"P", 1, w, 1023, s.convId, 1051},
      {"P", 4, w, 1024, s.convId, 1282},
      {"P", 0, w, 1024, s.convId, 1282},
      {"P", 1, w, 1024, 0, 1038},
      {id21.c_str(), 1, w, 1024, s.convId, 0},
      {id21.c_str(), 2, w, 1030, s.convId, 1287},
  };
  // The rows depend on their order: the eighth registers id21, and the ninth gets 1287 because
  // that id is now taken, although its type and message differ.
  for (const Case& c : cases)
    EXPECT_EQ(c.rc, caRegisterTermWnd(c.conv, c.type, c.hwnd, c.msg, c.pgm)) << (c.pgm ? c.pgm : "null");
  EXPECT_EQ(1286, caUnRegisterTermWnd(s.convId, "NOPE"));
  EXPECT_EQ(1050, caUnRegisterTermWnd(s.convId, nullptr));
  EXPECT_EQ(0, caUnRegisterTermWnd(s.convId, id21.c_str()));
  // Empty after one removal, which also shows that the refused rows left no block behind.
  EXPECT_TRUE(termWndOrder(s.sys).empty());
  DestroyWindow(w);
}

TEST(Registration, TypesOrderTheListAndCountType3) {
  RunningSystem s = makeRunningSystem("ORDERSYS");
  HWND w = messageWindow();
  EXPECT_EQ(0, caRegisterTermWnd(s.convId, 1, w, 1100, "P1"));
  EXPECT_EQ(0, caRegisterTermWnd(s.convId, 2, w, 1100, "P2"));
  EXPECT_EQ(0, caRegisterTermWnd(s.convId, 3, w, 1100, "P3"));
  EXPECT_EQ(0, caRegisterTermWnd(s.convId, 1, w, 1100, "P4"));
  // Higher types come first, and equal types keep the order of registration: P4 came last and
  // stands behind P1, both being type 1.
  EXPECT_EQ((std::vector<std::string>{"P3", "P2", "P1", "P4"}), termWndOrder(s.sys));
  EXPECT_EQ(1u, s.sys->ulTermType3Count);

  // The same program may register with another system.
  RunningSystem other = makeRunningSystem("ORDERSYS2");
  EXPECT_EQ(0, caRegisterTermWnd(other.convId, 1, w, 1100, "P1"));

  EXPECT_EQ(0, caUnRegisterTermWnd(s.convId, "P3"));
  EXPECT_EQ(0u, s.sys->ulTermType3Count);
  // The second removal finds no block and returns before the count is touched, so it stays at 0.
  EXPECT_EQ(1286, caUnRegisterTermWnd(s.convId, "P3"));
  EXPECT_EQ(0u, s.sys->ulTermType3Count);
  EXPECT_EQ((std::vector<std::string>{"P2", "P1", "P4"}), termWndOrder(s.sys));
  EXPECT_EQ(nullptr, cbRetNextTermWndStruct(nullptr, nullptr));
  DestroyWindow(w);
}

void registerName(const char* name, const char* rid) {
  NamedAsyncStruct* p = nullptr;
  // A failure here leaves only this helper, not the test that called it.
  ASSERT_EQ(0, cbInitNamedAsyncStruct(&p));
  strcpy(p->szName, name);
  memcpy(p->achRID, rid, 11);
  cbAddNamedAsyncStruct(p);
}

struct Taker {
  u16 rc;
  char rid[12];
};

DWORD WINAPI takeName(LPVOID p) {
  auto* t = static_cast<Taker*>(p);
  // Two sleeps at most, so the thread that goes without gives up after about two seconds, well
  // within the 10 seconds the test waits.
  t->rc = caRtvNamedAsyncID("SHARED", 2, t->rid);
  return 0;
}

TEST(NamedAsyncId, EachRegistrationServesOneCaller) {
  char rid[12] = {};
  DWORD t0 = GetTickCount();
  // With 0 there is one try and no sleep, hence the tight limit on the time.
  EXPECT_EQ(1059, caRtvNamedAsyncID("NONE", 0, rid));
  EXPECT_LT(GetTickCount() - t0, 500u);

  registerName("NAME1", "A0001AAA000");
  EXPECT_EQ(0, caRtvNamedAsyncID("NAME1", 0, rid));
  EXPECT_EQ(0, memcmp(rid, "A0001AAA000", 11));
  // The call before took the registration out of the list, so the same name is unknown now.
  EXPECT_EQ(1059, caRtvNamedAsyncID("NAME1", 0, rid));

  t0 = GetTickCount();
  EXPECT_EQ(1059, caRtvNamedAsyncID("NONE", 3, rid));
  DWORD took = GetTickCount() - t0;
  // Three sleeps of 1000 ms make about 3000; the lower bound leaves some room for the coarse tick
  // count.
  EXPECT_GE(took, 2900u);
  EXPECT_LT(took, 6000u);

  // Two callers wait for one registration: exactly one receives it.
  Taker a = {}, b = {};
  HANDLE h[2] = {CreateThread(nullptr, 0, takeName, &a, 0, nullptr), CreateThread(nullptr, 0, takeName, &b, 0, nullptr)};
  // Gives both threads time to miss on their first try, so that both are polling when the name
  // appears.
  Sleep(200);
  registerName("SHARED", "A0002AAA000");
  // Must be an ASSERT: both blocks start with rc 0, which would count as success if they were read
  // before the threads had finished.
  ASSERT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(2, h, TRUE, 10000));
  CloseHandle(h[0]);
  CloseHandle(h[1]);
  EXPECT_EQ(1, (a.rc == 0) + (b.rc == 0));
  EXPECT_EQ(1, (a.rc == 1059) + (b.rc == 1059));
}

AsyncRetStruct* outstanding(const char* rid, HWND w) {
  AsyncRetStruct* a = nullptr;
  EXPECT_EQ(0, qtInitAsyncRetStruct(&a));
  memcpy(a->achRID, rid, 11);
  a->hwnd = reinterpret_cast<uptr>(w);
  qtAddAsyncRetStruct(a);
  return a;
}

TEST(AsyncAbort, ByIdOrByWindow) {
  RunningSystem s = makeRunningSystem("ABORTSYS");
  // A request id ends with the system's id, by which the system is found: the 8 characters written
  // below and the 3 of szSysID make 11.
  std::string id = s.sys->szSysID;
  HWND w1 = messageWindow(), w2 = messageWindow();
  AsyncRetStruct* a = outstanding(("A0001AAA" + id).c_str(), w1);
  AsyncRetStruct* b = outstanding(("A0002AAA" + id).c_str(), w1);
  AsyncRetStruct* c = outstanding(("A0003AAA" + id).c_str(), w1);
  AsyncRetStruct* d = outstanding(("A0004AAA" + id).c_str(), w2);

  EXPECT_EQ(0, caAbortProcessAsync(("A0004AAA" + id).c_str(), w1));  // the id wins over the window
  EXPECT_EQ(1u, d->ulAbort);
  EXPECT_EQ(0u, a->ulAbort + b->ulAbort + c->ulAbort);

  EXPECT_EQ(0, caAbortProcessAsync(nullptr, w1));
  // One mark on each of the three requests of w1. The request of w2 was marked by its id above and
  // is not in the sum.
  EXPECT_EQ(3u, a->ulAbort + b->ulAbort + c->ulAbort);

  EXPECT_EQ(1036, caAbortProcessAsync(nullptr, nullptr));
  HWND w3 = messageWindow();
  EXPECT_EQ(1049, caAbortProcessAsync(nullptr, w3));
  // An unknown request of a known system gives 1042, while an id whose ending fits no system gives
  // 1032. A system that is not running also gives 1032, even for a request that is on the list.
  EXPECT_EQ(1042, caAbortProcessAsync(("A0009AAA" + id).c_str(), nullptr));
  EXPECT_EQ(1032, caAbortProcessAsync("A0001AAAXYZ", nullptr));
  s.sys->usCommState = 5;
  EXPECT_EQ(1032, caAbortProcessAsync(("A0001AAA" + id).c_str(), nullptr));
  for (HWND w : {w1, w2, w3}) DestroyWindow(w);
}

TEST(CommInfo, AnswersOfARunningSystem) {
  RunningSystem s = makeRunningSystem("INFOSYS");
  // The profile is cut at its first blank, so the five padding blanks must not come back.
  strcpy(s.sys->szUserProfile, "ABCDE     ");
  // The first two characters of the queue and library names are skipped and the rest is padded to
  // 8: "QQ12345678" gives "12345678", and "LB123" gives "123" and five blanks.
  strcpy(s.sys->szDQName, "QQ12345678");
  strcpy(s.sys->szDQLib, "LB123");
  memcpy(s.sys->achPWSId, "XYZ", 3);
  char out[300];
  EXPECT_EQ(0, caRtvKDXCommInfo(s.convId, 1, out, 0));
  EXPECT_STREQ("ABCDE", out);
  EXPECT_EQ(0, caRtvKDXCommInfo(s.convId, 3, out, 0));
  EXPECT_STREQ("INFOSYS", out);
  EXPECT_EQ(0, caRtvKDXCommInfo(s.convId, 4, out, 0));
  EXPECT_STREQ("12345678", out);
  EXPECT_EQ(0, caRtvKDXCommInfo(s.convId, 5, out, 0));
  EXPECT_STREQ("123     ", out);
  EXPECT_EQ(1053, caRtvKDXCommInfo(s.convId, 6, out, 0));
  EXPECT_EQ(1038, caRtvKDXCommInfo(0, 1, out, 0));
  EXPECT_EQ(0, qrvnRtvPWSId(s.convId, out));
  EXPECT_STREQ("XYZ", out);
  EXPECT_EQ(1281, qrvnRtvPWSId(s.convId, nullptr));
  // A '9' id counts the system's requests on like any other.
  memcpy(s.sys->achReqCounter, "0000", 4);
  char rid[12] = {};
  EXPECT_EQ(0, qrvnRtvPwsRID(s.convId, rid));
  // The id is '9', the counter before it moves on ("0000"), the PC id "XYZ" and the system's id: 1
  // + 4 + 3 + 3 = 11 characters.
  EXPECT_EQ(std::string("90000XYZ") + s.sys->szSysID, std::string(rid, 11));
  EXPECT_EQ(0, memcmp(s.sys->achReqCounter, "0001", 4));
  EXPECT_EQ(1042, qrvnRtvPwsRID(s.convId, nullptr));
  s.sys->usCommState = 5;
  EXPECT_EQ(1032, qrvnRtvPwsRID(s.convId, rid));
  EXPECT_EQ(1032, caRtvKDXCommInfo(s.convId, 1, out, 0));
  EXPECT_EQ(0, qrvnRtvPWSId(s.convId, out));  // the state is not tested here
}

std::string unixPathOf(const std::string& windowsPath) {
  typedef char*(CDECL * UnixName)(LPCWSTR);
  // This export exists only under Wine. Elsewhere the lookup gives null and the function returns
  // an empty string.
  auto toUnix = reinterpret_cast<UnixName>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name"));
  // Widens character by character, which is right only for plain ASCII paths.
  std::wstring w(windowsPath.begin(), windowsPath.end());
  char* p = toUnix ? toUnix(w.c_str()) : nullptr;
  std::string s = p ? p : "";
  if (p) HeapFree(GetProcessHeap(), 0, p);
  return s;
}

TEST(CommInfo, ShareDriveIsConnectedOnceAndMatchesTheSystemExactly) {
  std::string share = qrvntest::programDir() + "..\\share_INFO";
  CreateDirectoryA(share.c_str(), nullptr);
  SetEnvironmentVariableA("QRVN_SHARE_DIR", unixPathOf(share).c_str());
  // The longer name has to be connected first. Its share then begins with "\\SYS1" too, and only
  // the character after the name tells the two apart: for "SYS1" it is '0' where a backslash is
  // required.
  RunningSystem s1 = makeRunningSystem("SYS10");
  RunningSystem s2 = makeRunningSystem("SYS1");
  char d1[3] = {}, d2[3] = {}, again[3] = {};
  ASSERT_EQ(0, caRtvKDXCommInfo(s1.convId, 2, d1, 0));
  EXPECT_EQ(0, caRtvKDXCommInfo(s1.convId, 2, again, 0));
  EXPECT_STREQ(d1, again);  // the existing connection is found
  ASSERT_EQ(0, caRtvKDXCommInfo(s2.convId, 2, d2, 0));
  EXPECT_STRNE(d1, d2);  // "SYS1" does not take the share of "SYS10"
  // The answer is the bare letter and a terminator, without a colon.
  EXPECT_EQ(0, d2[1]);

  // A file written through the letter lands in the share folder.
  std::string path = std::string(d2) + ":\\through_drive.txt";
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, f);
  CloseHandle(f);
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((share + "\\through_drive.txt").c_str()));

  // No share folder for the system: the connection fails and so does the call.
  SetEnvironmentVariableA("QRVN_SHARE_DIR", nullptr);
  RunningSystem s3 = makeRunningSystem("NOSHARE");
  char d3[3] = {};
  // With no letter to report, the call returns its general error instead of an empty answer.
  EXPECT_EQ(1026, caRtvKDXCommInfo(s3.convId, 2, d3, 0));

  // The connections would otherwise outlast the test and keep their letters in use. TRUE ends them
  // even if files are still open.
  for (const char* d : {d1, d2}) {
    char drive[3] = {d[0], ':', 0};
    WNetCancelConnection2A(drive, 0, TRUE);
  }
}

}  // namespace
