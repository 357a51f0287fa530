// Loads the configuration library from this program's folder (with this
// folder as the current one, so that the communications library it binds
// by plain name is the one here, or none) and runs the commands given:
//   start NAME | stop NAME | stop-unload NAME | started NAME
// Message boxes are answered with OK and written out as
//   box [caption] [text]
#include <windows.h>
#include <stdio.h>
#include <string.h>

#include <string>

namespace {

HHOOK g_hook;

LRESULT CALLBACK answerMessageBoxes(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    HWND box = reinterpret_cast<HWND>(wParam);
    char cls[32] = "", caption[128] = "", text[256] = "";
    GetClassNameA(box, cls, sizeof cls);
    if (!strcmp(cls, "#32770")) {
      GetWindowTextA(box, caption, sizeof caption);
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      printf("box [%s] [%s]\n", caption, text);
      fflush(stdout);
      PostMessageA(box, WM_COMMAND, IDOK, 0);
    }
  }
  return CallNextHookEx(g_hook, code, wParam, lParam);
}

typedef unsigned short (*NameFn)(const char*);
typedef long (*CountFn)();

// Waits at most 5 s for the stop thread's post to reach the fake library.
void waitForStopPost() {
  HMODULE comm = GetModuleHandleA("QRVNCSW.DLL");
  CountFn posts = comm ? reinterpret_cast<CountFn>(GetProcAddress(comm, "fakeStopPosts")) : nullptr;
  for (int i = 0; i < 100; ++i) {
    if (posts && posts() > 0) return;
    Sleep(50);
  }
}

}  // namespace

int main(int argc, char** argv) {
  char dir[MAX_PATH];
  GetModuleFileNameA(nullptr, dir, sizeof dir);
  *strrchr(dir, '\\') = '\0';
  SetCurrentDirectoryA(dir);
  g_hook = SetWindowsHookExA(WH_CBT, answerMessageBoxes, nullptr, GetCurrentThreadId());
  printf("main[%lu]\n", GetCurrentThreadId());

  HMODULE caw = LoadLibraryA("QRVNCAW.DLL");
  if (!caw) {
    printf("QRVNCAW not loaded\n");
    return 2;
  }
  printf("comm loaded %d messages loaded %d\n", GetModuleHandleA("QRVNCSW.DLL") ? 1 : 0,
         GetModuleHandleA("QRVNCMRI.DLL") ? 1 : 0);
  fflush(stdout);
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string cmd = argv[i];
    std::string name = argv[i + 1];
    if (name == "LONG256") name.assign(256, 'L');
    const char* exportName = cmd == "start"     ? "QRVNStartKDXSystemCommunications"
                             : cmd == "started" ? "QRVNIsKDXStarted"
                                                : "QRVNStopKDXSystemCommunications";
    NameFn fn = reinterpret_cast<NameFn>(GetProcAddress(caw, exportName));
    unsigned rc = fn(name.c_str());
    printf("%s rc %u\n", cmd.c_str(), rc);
    fflush(stdout);
    if (cmd == "stop-unload") {
      FreeLibrary(caw);
      caw = nullptr;
    }
    if (cmd.compare(0, 4, "stop") == 0) waitForStopPost();
    if (!caw) break;
  }
  Sleep(100);
  printf("end\n");
  return 0;
}
