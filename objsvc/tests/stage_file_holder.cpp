// stage_file_holder <name> <file>...: holds the files open until the event
// "<name>_DONE" is set (at most 30 s), after setting "<name>_READY".
#include <windows.h>

#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::vector<HANDLE> files;
  for (int i = 2; i < argc; ++i) {
    HANDLE h = CreateFileA(argv[i], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return 3;
    files.push_back(h);
  }
  std::string name = argv[1];
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, (name + "_READY").c_str());
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, (name + "_DONE").c_str());
  SetEvent(ready);
  WaitForSingleObject(done, 30000);
  for (HANDLE h : files) CloseHandle(h);
  CloseHandle(ready);
  CloseHandle(done);
  return 0;
}
