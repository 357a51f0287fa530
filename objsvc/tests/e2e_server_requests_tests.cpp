// The server's requests to the PC through the whole stack: simserver writes
// requests 10, 12, 13 and 14 onto the PC's queue; the receive loop of the
// real manager program hands each to the request processor, which calls
// the object services' handler; the handler moves the files and answers
// under 'X' + the request id, where simserver reads and checks the answer.
// The tests run in order and share the one running system.
#include <gtest/gtest.h>
#include <winsock2.h>
#include <windows.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "e2e_support.h"
#include "qrvn/object_files.h"
#include "qrvn/qrvnosw.h"
#include "zvkdq.h"
#include "zvksv.h"

using namespace qrvntest;

namespace {

const char* kSys = simSystem();
const char kClip[] = "QRVNCLIP000000000001";  // repository file OBJECTS/WELCOME.WAV
const char kImage[] = "QRVNIMAG000000000001";  // OBJECTS/HARBOUR.BMP
const char kKey[] = "QRVNKEY0000000000001";
const DWORD kAnswerMs = 60000;

SimServerControl* g_ctl = nullptr;
RealManager* g_manager = nullptr;
u32 g_conv = 0;
std::string g_work;   // PC folder of the test's files
std::string g_stage;  // the stage directory
std::string g_drive;  // the folder share's drive, "H:"

SimServerControl& ctl() { return *g_ctl; }

std::string readAll(const std::string& path) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return "<none>";
  std::string s;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  fclose(f);
  return s;
}

bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void writeFile(const std::string& path, const std::string& data) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(nullptr, f) << path;
  fwrite(data.data(), 1, data.size(), f);
  fclose(f);
}

std::string seeded(const char* id, const char* path) {
  return std::string("Sample data of object ") + id + " (" + path + ")\n";
}

// The server's request and the PC's answer to it, as simserver checked it.
struct Exchange {
  std::string id;
  std::string answer;
  bool has(const std::string& text) const { return answer.find(text) != std::string::npos; }
};

Exchange ask(const std::string& request) {
  Exchange e;
  std::string sent = ctl().command("PCREQUEST " + std::string(kSys) + " " + request);
  EXPECT_EQ(0u, sent.rfind("OK id=", 0)) << sent;
  if (sent.rfind("OK id=", 0) != 0) return e;
  e.id = sent.substr(6);
  e.answer = ctl().command("PCREPLY " + std::string(kSys) + " " + e.id + " " + std::to_string(kAnswerMs));
  return e;
}

// An answer with the code, no data, sound and alone.
void expectPlainAnswer(const Exchange& e, u32 rc) {
  EXPECT_EQ("OK rc=" + std::to_string(rc) + " version=1 items= left=0", e.answer) << e.id;
}

std::string pcFilePath(const char* id) {
  char path[261] = {};
  u32 bytes = 0, count = 0;
  u16 rc = ooRtvObjectAttribute(0, g_conv, id, 7, sizeof path, &bytes, &count, path);
  return rc == 0 ? std::string(path) : "<rc " + std::to_string(rc) + ">";
}

// Takes every free-processor entry off the system's queue, as processors
// that are all busy would leave it; returns how many there were.
u32 takeFreeProcessorEntries(JRVSysStruct* s) {
  u32 hError = 0, hQueue = 0, taken = 0;
  zvkSV_CreateErrorHandle(&hError);
  if (zvkDQ_Open(s->szDQName, s->szDQLib, s->szSysName, &hQueue, hError) == 0) {
    const std::string key = toServerForm("FFFFFFFFFFFF");
    for (u32 rc = 0; rc == 0 && taken < 100;) {
      char buf[64];
      u32 hData = zvkDQ_CreateData();
      zvkDQ_SetDataAddr(hData, buf, sizeof buf);
      zvkDQ_SetConvert(hData, 0);
      zvkDQ_SetKey(hData, key.data(), 12);
      zvkDQ_SetSearchOrder(hData, ZVKDQ_SEARCH_EQUAL);
      u32 hRead = 0;
      rc = zvkDQ_AsyncRead(hQueue, hData, 0, &hRead, hError);
      for (int i = 0; rc == 0 && (rc = zvkDQ_CheckData(hRead, hError)) == ZVKDQ_PENDING && i < 500; ++i) Sleep(10);
      zvkDQ_DeleteData(hData);
      if (rc == 0) ++taken;
    }
    zvkDQ_Close(hQueue);
  }
  zvkSV_DeleteErrorHandle(hError);
  return taken;
}

class Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    g_ctl = new SimServerControl;
    g_manager = new RealManager("e2edata");
    g_work = programDir() + "e2edata_work\\";
    g_stage = programDir() + "e2edata_stage\\";
    for (const std::string& d : {g_work, g_stage}) CreateDirectoryA(d.c_str(), nullptr);
    // The settings that the handlers read inside the manager program, which
    // inherits this environment when the library starts it.
    std::string settings = g_work + "settings.ini";
    writeFile(settings, "[Byte Stream Files]\r\nKDXSTAGE=1;" + g_stage + ";1;0\r\n");
    SetEnvironmentVariableA("QRVN_SETTINGS_FILE", settings.c_str());
  }
  void TearDown() override {
    endManager();
    delete g_manager;
    delete g_ctl;
  }
};
const auto* g_env = ::testing::AddGlobalTestEnvironment(new Environment);

class E2EServerRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ctl().connected());
    JRVSysStruct* s = systemNamed(kSys);
    if (!g_conv || !s || s->usCommState != COMM_STATE_RUNNING) {
      g_conv = 0;
      ASSERT_EQ(0, caInitializeKDXComm(kSys, nullptr, nullptr, nullptr, &g_conv, 0));
      char drive[3] = {};
      ASSERT_EQ(0, caRtvKDXCommInfo(g_conv, 2, drive, 0));
      g_drive = std::string(1, drive[0]) + ":";
    }
  }
};

}  // namespace

// Request 10 from the repository to a PC path: the file arrives, the
// object's PC path is recorded; a second copy needs the force, and with it
// replaces the file.
TEST_F(E2EServerRequests, CopyFromTheRepositoryToAPcPath) {
  const std::string target = g_work + "WELCOME.WAV";
  DeleteFileA(target.c_str());
  ASSERT_EQ(seeded(kClip, "OBJECTS/WELCOME.WAV"), readAll(g_drive + "\\OBJECTS\\WELCOME.WAV"));
  expectPlainAnswer(ask(std::string("copy 3 ") + kClip + " 2 " + target + " 0"), 0);
  EXPECT_EQ(seeded(kClip, "OBJECTS/WELCOME.WAV"), readAll(target));
  EXPECT_EQ(target, pcFilePath(kClip));  // it had none

  writeFile(target, "changed on the PC");
  expectPlainAnswer(ask(std::string("copy 3 ") + kClip + " 2 " + target + " 0"), 0x60F);
  EXPECT_EQ("changed on the PC", readAll(target));
  expectPlainAnswer(ask(std::string("copy 3 ") + kClip + " 2 " + target + " 1"), 0);
  EXPECT_EQ(seeded(kClip, "OBJECTS/WELCOME.WAV"), readAll(target));
}

// A folder-share path of the server (kind 6) is read through the share's
// drive; a repository copy to the stage takes the object's PC file name.
TEST_F(E2EServerRequests, CopyFromTheSharePathAndToTheStage) {
  const std::string target = g_work + "HARBOUR.BMP";
  DeleteFileA(target.c_str());
  expectPlainAnswer(ask("copy 6 /OBJECTS/HARBOUR.BMP 2 " + target + " 0"), 0);
  EXPECT_EQ(seeded(kImage, "OBJECTS/HARBOUR.BMP"), readAll(target));

  DeleteFileA((g_stage + "WELCOME.WAV").c_str());
  expectPlainAnswer(ask(std::string("copy 3 ") + kClip + " 5 - 0"), 0);
  EXPECT_EQ(seeded(kClip, "OBJECTS/WELCOME.WAV"), readAll(g_stage + "WELCOME.WAV"));
}

// Requests 12 and 13: a PC file moved and deleted; the repository file
// moved to the PC leaves the repository, and the server forgets it.
TEST_F(E2EServerRequests, MoveAndDeleteOnThePcAndInTheRepository) {
  const std::string from = g_work + "TO_MOVE.TXT", to = g_work + "MOVED.TXT";
  DeleteFileA(to.c_str());
  writeFile(from, "moved data");
  expectPlainAnswer(ask("move 2 " + from + " 2 " + to), 0);
  EXPECT_FALSE(exists(from));
  EXPECT_EQ("moved data", readAll(to));

  expectPlainAnswer(ask("delete 2 " + to), 0);
  EXPECT_FALSE(exists(to));
  expectPlainAnswer(ask("delete 2 " + to), 0x60D);  // nothing left to delete

  const std::string image = g_work + "HARBOUR_MOVED.BMP";
  DeleteFileA(image.c_str());
  expectPlainAnswer(ask(std::string("move 3 ") + kImage + " 2 " + image), 0);
  EXPECT_EQ(seeded(kImage, "OBJECTS/HARBOUR.BMP"), readAll(image));
  EXPECT_FALSE(exists(g_drive + "\\OBJECTS\\HARBOUR.BMP"));
  char path[81] = {};
  u32 bytes = 0, count = 0;
  EXPECT_EQ(0, ooRtvObjectAttribute(0, g_conv, kImage, 18, sizeof path, &bytes, &count, path));
  EXPECT_STREQ("", path);  // no repository file any more

  // The repository file of a member deleted by the server.
  ASSERT_TRUE(exists(g_drive + "\\OBJECTS\\WELCOME-DE.WAV"));
  expectPlainAnswer(ask("delete 3 QRVNKEYM000000000002"), 0);
  EXPECT_FALSE(exists(g_drive + "\\OBJECTS\\WELCOME-DE.WAV"));
}

// Request 14: the handler asks the server for the members on the
// communication thread and answers with the same ranking that a program of
// the PC gets; with no room only the sizes travel.
TEST_F(E2EServerRequests, ResolveAKeyObject) {
  KeySelectionCriteria none{6, nullptr};
  KeyMemberEntry rows[8] = {};
  u32 bytes = 0, count = 0;
  ASSERT_EQ(0, okResolveKeyObject(0, g_conv, kKey, &none, 1, sizeof rows, &bytes, &count, rows));
  ASSERT_GT(count, 0u);
  std::string members, priorities;
  for (u32 i = 0; i < count; ++i) {
    members += (i ? "," : "") + std::string(rows[i].szMemberId);
    priorities += (i ? "," : "") + std::to_string(rows[i].ulPriority);
  }
  const std::string listBytes = std::to_string(count * 24);
  Exchange e = ask(std::string("resolve ") + kKey + " " + std::to_string(8 * 24));
  EXPECT_EQ("OK rc=0 version=1 items=500:4,510:4,520:" + std::to_string(count * 20) + ",530:" +
                std::to_string(count * 4) + " listbytes=" + listBytes + " count=" + std::to_string(count) +
                " members=" + members + " priorities=" + priorities + " left=0",
            e.answer);

  e = ask(std::string("resolve ") + kKey + " 0");
  EXPECT_EQ("OK rc=34355 version=1 items=500:4,510:4 listbytes=" + listBytes + " count=0 left=0", e.answer);

  // The handler's own request of the members (function 15) reached the
  // server's object program while the server's request was outstanding.
  std::string log = ctl().log();
  size_t asked = log.find("PCREQUEST " + logQueueOf(systemNamed(kSys)) + " id=" + e.id);
  size_t answered = log.find("PCREPLY " + logQueueOf(systemNamed(kSys)) + " id=" + e.id);
  ASSERT_NE(std::string::npos, asked);
  ASSERT_NE(std::string::npos, answered);
  size_t membersAsked = log.find("pgm=KDX/JRV/RRP/PGM function=15", asked);
  EXPECT_LT(membersAsked, answered) << log.substr(asked, answered - asked);
}

// With every request processor busy, the server keeps one free for the
// members' request that the PC sends while it works on the resolve
// request: the PC needs no further processor for it.
TEST_F(E2EServerRequests, AProcessorIsKeptFreeForTheResolveRequestsOwnRequest) {
  JRVSysStruct* s = systemNamed(kSys);
  ASSERT_NE(nullptr, s);
  const u32 taken = takeFreeProcessorEntries(s);
  ASSERT_GT(taken, 0u);
  const size_t startsBefore = messagesOfType(ctl().log(), kSys, 2);
  Exchange e = ask(std::string("resolve ") + kKey + " 96");
  EXPECT_EQ(0u, e.answer.find("OK rc=0 version=1 items=500:4,510:4,520:")) << e.answer;
  EXPECT_EQ(std::string::npos, e.answer.find("problem=")) << e.answer;
  std::string log = ctl().log();
  EXPECT_NE(std::string::npos, log.find("id=" + e.id + " a request processor kept free"));
  EXPECT_EQ(startsBefore, messagesOfType(log, kSys, 2));
  // The kept one is free again; the others come back.
  for (u32 i = 1; i < taken; ++i) EXPECT_TRUE(ctl().ok("TOKEN " + queueOf(s)));
}

// Malformed requests are answered by the handler with 0x614; a function
// that no handler takes is answered by the receive loop with an error
// record; each request gets exactly one answer.
TEST_F(E2EServerRequests, MalformedAndUnplacedRequestsAreAnsweredOnce) {
  expectPlainAnswer(ask("copy 3 QRVNCLIP00000000000 2 C:\\X.WAV 0"), 0x614);  // 19 characters
  expectPlainAnswer(ask("delete 2 -"), 0x8659);                             // no text
  Exchange e = ask(std::string("resolve QRVNKEY000000000001 96"));
  expectPlainAnswer(e, 0x614);

  JRVSysStruct* s = systemNamed(kSys);
  ASSERT_NE(nullptr, s);
  std::string rid = std::string("R9999SRV") + s->szSysID;
  ASSERT_EQ("OK", ctl().command("REQUEST " + queueOf(s) + " " + rid + " KDX/JRV/PWS/PGM 11 1 -"));
  std::string answer = ctl().command("REPLY " + queueOf(s) + " " + rid + " " + std::to_string(kAnswerMs));
  EXPECT_EQ(0u, answer.find("OK type=KDX/JRV002")) << answer;

  // No second answer of any request is left on the queue.
  Sleep(500);
  std::string entries = ctl().body("ENTRIES " + queueOf(s));
  EXPECT_EQ(std::string::npos, entries.find("key=" + hexOf(toServerForm("X")))) << entries;
}
