// The sample host of objects' data files: copies a sample object's data from
// the server's repository to a PC path and to the stage directory, moves and
// deletes files, and then lets the simulated server ask this PC to resolve a
// key object and to copy an object's data, showing every answer.
#include <winsock2.h>
#include <windows.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "qrvn/cpmgr_msgs.h"
#include "qrvn/object_data.h"
#include "qrvn/qrvnosw.h"
#include "qrvn/qrvncsw.h"
#include "qrvncmw.h"
#include "qrvngsw.h"
#include "simserver_control.h"

namespace {

// The sample objects of the simulated server.
char g_clip[] = "QRVNCLIP000000000001";   // "Welcome clip", repository file OBJECTS/WELCOME.WAV
char g_image[] = "QRVNIMAG000000000001";  // "Harbour picture", OBJECTS/HARBOUR.BMP
const char kKey[] = "QRVNKEY0000000000001";  // "Welcome", a key object of four members

void say(const char* text) { printf("%s\n", text); }

// What a code of the data routines means, in words.
std::string meaning(unsigned rc) {
  // The wording covers both the return codes of this program's own calls and the rc values the
  // server relays in its answer lines. A code without a case still reaches the reader through the
  // default branch.
  switch (rc) {
    case 0: return "done";
    case 0x604: return "access to the file was denied";
    case 0x607: return "the stage directory is not enabled";
    case 0x608: return "the stage directory has no room for the file";
    case 0x609: return "that target is not possible for this source";
    case 0x60D: return "the source file was not found";
    case 0x60F: return "the target file exists and the request did not allow replacing it";
    case 0x612: return "the object has no data in the repository";
    case 0x613: return "no file of the object was found on this PC";
    case 0x614: return "the request was malformed";
    case 0x8633: return "there was no room for the answer's list";
    case 0x8659: return "the source is not usable";
    default: {
      char buf[40];
      // At most 19 characters of text, 8 hex digits and the terminator go in, 28 bytes in all, so
      // 40 is enough. The return copies buf into a std::string before buf goes away.
      snprintf(buf, sizeof buf, "failed with code 0x%X", rc);
      return buf;
    }
  }
}

// True only for code 0, so main can fold the result into ok. Calls made to show a refusal drop the
// result instead.
bool report(const char* what, u16 rc) {
  printf("   %s: %s (code 0x%X)\n", what, meaning(rc).c_str(), rc);
  return rc == 0;
}

// A file's size in bytes, or "no file".
std::string describeFile(const std::string& path) {
  // Reads the size from the directory information without opening the file, so a file that another
  // program holds open can still be shown.
  WIN32_FILE_ATTRIBUTE_DATA a;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &a)) return path + ": no file";
  return path + ": " + std::to_string(a.nFileSizeLow) + " bytes";
}

void showFile(const std::string& path) { printf("      %s\n", describeFile(path).c_str()); }

// Asks for attribute 7, the object's PC file. The three outcomes stay apart in the text: an error
// code, a recorded path, or "(none)" when the call succeeds but the path is empty.
std::string pcFileOf(u32 convId, const char* id) {
  char path[261] = {};
  u32 bytes = 0, count = 0;
  u16 rc = ooRtvObjectAttribute(0, convId, id, 7, sizeof path, &bytes, &count, path);
  return rc != 0 ? "(not readable, code " + std::to_string(rc) + ")" : *path ? std::string(path) : "(none)";
}

// A folder next to the installation's program folder, ending in '\'.
std::string demoFolder(const char* name) {
  char path[MAX_PATH];
  // Example: C:\X\SHARED\data_demo.exe is cut to C:\X\SHARED and then to C:\X\, and the name
  // data_demo gives C:\X\data_demo\. The installation's folder must therefore be writable.
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string s(path, n);
  s = s.substr(0, s.find_last_of('\\'));           // ...\SHARED
  s = s.substr(0, s.find_last_of('\\') + 1) + name + "\\";  // ...\<name>\  .
  // An existing folder makes this call fail, which is fine: the folder of an earlier run is used
  // again.
  CreateDirectoryA(s.c_str(), nullptr);
  return s;
}

// One value of a "key=value" answer line of the simulated server.
std::string field(const std::string& line, const std::string& key) {
  // The leading space keeps a key from matching the tail of a longer one, so the first word of a
  // line can't be found. In "OK rc=0 count=4" the key "count" is found at 7, and 7 + 5 + 2 = 14 is
  // where the 4 stands. The value ends at the next space.
  size_t p = line.find(" " + key + "=");
  if (p == std::string::npos) return std::string();
  p += key.size() + 2;
  size_t end = line.find(' ', p);
  return line.substr(p, end == std::string::npos ? std::string::npos : end - p);
}

// The server sends a request to this PC and reads the PC's answer.
std::string serverAsks(qrvntest::SimServerControl& server, const std::string& request) {
  // A request takes two commands: PCREQUEST sends it and yields an id, and PCREPLY fetches the
  // answer for that id. A line that doesn't begin with "OK id=" is returned as it came, so callers
  // must check for "OK" before reading fields.
  std::string sent = server.command("PCREQUEST KDXSYS1 " + request);
  if (sent.rfind("OK id=", 0) != 0) return sent;
  printf("   The server sent request %s; the manager program's communication thread handles it.\n",
         sent.substr(6).c_str());
  return server.command("PCREPLY KDXSYS1 " + sent.substr(6) + " 60000");
}

void showResolveAnswer(const std::string& answer) {
  unsigned rc = static_cast<unsigned>(strtoul(field(answer, "rc").c_str(), nullptr, 10));
  printf("   The PC answered: %s (code 0x%X).\n", meaning(rc).c_str(), rc);
  std::string members = field(answer, "members"), priorities = field(answer, "priorities");
  printf("   It listed %s member(s), best first (priority 1 is the best; equal numbers rank alike):\n",
         field(answer, "count").c_str());
  // Walks the two comma lists in step; the member list decides when to stop. With members "A,B,C"
  // and priorities "1,2", p reaches the end of the second list after B, and C is printed with an
  // empty priority rather than reading past the end.
  for (size_t m = 0, p = 0, n = 1; m < members.size(); ++n) {
    size_t mEnd = members.find(',', m), pEnd = priorities.find(',', p);
    printf("     %zu. %s  priority %s\n", n, members.substr(m, mEnd - m).c_str(), priorities.substr(p, pEnd - p).c_str());
    if (mEnd == std::string::npos) break;
    m = mEnd + 1;
    p = pEnd == std::string::npos ? priorities.size() : pEnd + 1;
  }
  // The problem text may hold spaces, so it is taken up to the end of the line; field() would cut
  // it at the first one. The 9 is the length of " problem=".
  if (answer.find(" problem=") != std::string::npos)
    printf("   The server found a fault in the answer: %s\n", answer.substr(answer.find(" problem=") + 9).c_str());
}

// True means that an answer arrived and the server found no fault in its form. A nonzero rc is
// printed but doesn't make the result false.
bool showPlainAnswer(const std::string& answer) {
  if (answer.rfind("OK", 0) != 0) {
    printf("   No answer: %s\n", answer.c_str());
    return false;
  }
  unsigned rc = static_cast<unsigned>(strtoul(field(answer, "rc").c_str(), nullptr, 10));
  printf("   The PC answered: %s (code 0x%X).\n", meaning(rc).c_str(), rc);
  if (answer.find(" problem=") != std::string::npos)
    printf("   The server found a fault in the answer: %s\n", answer.substr(answer.find(" problem=") + 9).c_str());
  return answer.find(" problem=") == std::string::npos;
}

// Polls 300 times, 100 ms apart, so it gives up after about 30 seconds. The system is looked up
// anew each time, because its block may vanish in between; a failed lookup counts as stopped.
bool waitStopped(const char* name) {
  for (int i = 0; i < 300; ++i) {
    JRVSysStruct* sys = nullptr;
    if (cbFindJRVSysByName(name, &sys) != 0 || sys->usCommState == COMM_STATE_STOPPED) return true;
    Sleep(100);
  }
  return false;
}

}  // namespace

int main() {
  // Unbuffered, so each step's text shows before the step starts to wait.
  setvbuf(stdout, nullptr, _IONBF, 0);
  const std::string pc = demoFolder("data_demo");
  const std::string stage = demoFolder("data_demo_stage");
  const std::string archive = pc + "archive\\";
  CreateDirectoryA(archive.c_str(), nullptr);
  // A fresh start: files of an earlier run go.
  for (const std::string& f : {pc + "WELCOME.WAV", pc + "HARBOUR.BMP", archive + "WELCOME.WAV", stage + "WELCOME.WAV"})
    DeleteFileA(f.c_str());

  say("1. The stage directory holds copies of objects' files on this PC. Its setting,");
  say("   \"Byte Stream Files\" \"KDXSTAGE\", is enabled;directory;minimum free MB;auto-delete:");
  // Enabled, the stage folder, at least 1 MB to stay free, and no auto-delete.
  std::string setting = "1;" + stage + ";1;0";
  if (gsCapWriteKey("Byte Stream Files", "KDXSTAGE", setting.c_str()) != 0) say("   (the setting could not be written)");
  printf("   KDXSTAGE=%s\n", setting.c_str());

  say("2. Starting the communication with the default server system.");
  u32 convId = 0;
  u16 rc = caInitializeKDXComm(nullptr, nullptr, nullptr, nullptr, &convId, 0);
  if (rc != 0) return printf("   caInitializeKDXComm failed with code %u\n", rc), 1;
  char drive[3] = {};
  if (caRtvKDXCommInfo(convId, 2, drive, 0) == 0)
    printf("   The server's folder share (its repository) is drive %s:.\n", drive);
  printf("   The sample object %s (\"Welcome clip\") has its data in the repository:\n", g_clip);
  showFile(std::string(drive) + ":\\OBJECTS\\WELCOME.WAV");

  bool ok = true;
  say("3. Copy the object's data from the repository (kind 3) to a PC path (kind 2).");
  std::string pcCopy = pc + "WELCOME.WAV";
  // The final 0 doesn't allow replacing a file. That is why the files of earlier runs are deleted
  // at the start: a leftover would turn this copy into code 0x60F.
  ok &= report("copy", obCopyObjectData(convId, 3, g_clip, 2, &pcCopy[0], 0));
  showFile(pcCopy);
  printf("   The object now records its PC file (attribute 7): %s\n", pcFileOf(convId, g_clip).c_str());

  say("4. Copy it from the repository to the stage directory (kind 5); the staged file");
  say("   takes the name of the object's PC file.");
  // No target path is given, since the name comes from the PC file recorded for the object. Step 3
  // must therefore come first: it recorded WELCOME.WAV.
  ok &= report("copy", obCopyObjectData(convId, 3, g_clip, 5, nullptr, 0));
  showFile(stage + "WELCOME.WAV");
  say("   The same copy again, without allowing to replace the file:");
  // The staged file exists by now, so a refusal is the expected outcome and the result is kept out
  // of ok.
  report("copy", obCopyObjectData(convId, 3, g_clip, 5, nullptr, 0));

  say("5. Move the PC copy into an archive folder (PC path to PC path).");
  std::string archived = archive + "WELCOME.WAV";
  ok &= report("move", obMoveObjectData(convId, 2, &pcCopy[0], 2, &archived[0]));
  showFile(pcCopy);
  showFile(archived);

  say("6. Delete the staged copy (kind 5, named by the object) and the archived file (kind 2).");
  // The kind decides what the last argument holds: an object id for kind 5, a path for kind 2.
  ok &= report("delete from the stage", obDeleteObjectData(convId, 5, g_clip));
  ok &= report("delete the PC file", obDeleteObjectData(convId, 2, &archived[0]));
  showFile(stage + "WELCOME.WAV");
  showFile(archived);
  printf("   The repository file stays:\n");
  showFile(std::string(drive) + ":\\OBJECTS\\WELCOME.WAV");

  qrvntest::SimServerControl server;
  // Without the control channel steps 7 and 8 are skipped and ok is left alone, so the run can
  // still end as a success.
  if (!server.connected()) {
    say("The simulated server's control channel is not reachable; the server's own requests are left out.");
  } else {
    printf("7. The server asks this PC which members of the key object %s (\"Welcome\")\n", kKey);
    say("   suit it, with room for 4 members (request 14). To answer, the PC asks the");
    say("   server for the members and ranks them by this PC's preferences.");
    std::string answer = serverAsks(server, std::string("resolve ") + kKey + " 96");
    if (answer.rfind("OK", 0) == 0) {
      showResolveAnswer(answer);
      // The text is compared, not the number: strtoul turns a missing rc into 0, which would pass
      // for success, while an empty string differs from "0".
      ok &= field(answer, "rc") == "0" && answer.find(" problem=") == std::string::npos;
    } else {
      printf("   No answer: %s\n", answer.c_str());
      ok = false;
    }

    printf("8. The server asks this PC to copy the data of %s (\"Harbour picture\") from\n", g_image);
    say("   the repository to a PC path (request 10).");
    std::string target = pc + "HARBOUR.BMP";
    // The words follow the argument order of obCopyObjectData: source kind, object id, target
    // kind, target path, and 0 for no replacing.
    ok &= showPlainAnswer(serverAsks(server, std::string("copy 3 ") + g_image + " 2 " + target + " 0"));
    showFile(target);
    say("   It asks for the same copy again, without allowing to replace the file:");
    showPlainAnswer(serverAsks(server, std::string("copy 3 ") + g_image + " 2 " + target + " 0"));
  }

  say("9. Stopping the system's communication through the manager program.");
  char systemName[256] = {};
  // The name is fetched while the conversation still exists; the stop request and the wait below
  // both need it.
  caRtvKDXCommInfo(convId, 3, systemName, 0);
  caStopKDXComm(convId, nullptr);
  SetStartSystem(systemName);
  // The message carries no system name, so SetStartSystem has to come before it.
  cbPostCPMgrMsg(CPMGR_MSG_STOP, 0, 0);
  bool stopped = waitStopped(systemName);
  // The manager is told to end only after the wait, so that it can finish stopping the system
  // first. A null handle means there is no window to post to.
  HWND manager = reinterpret_cast<HWND>(GetKDXAnchorCB()->hwndCPMgr);
  if (manager) PostMessageA(manager, QRVNCMW_MSG_END, 0, 0);
  say(ok && stopped ? "Done." : "Done, with failures (see above).");
  return ok && stopped ? 0 : 1;
}
