// A test program that fails when a process of an earlier run still lives in
// its wineserver.
#include <windows.h>

#include <gtest/gtest.h>
#include <string.h>
#include <tlhelp32.h>

TEST(ProofAlone, NoProcessOfAnEarlierRunLives) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  ASSERT_NE(INVALID_HANDLE_VALUE, snapshot);
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  int lingering = 0;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
    if (_stricmp(entry.szExeFile, "runner_proof_linger.exe") == 0) ++lingering;
  CloseHandle(snapshot);
  EXPECT_EQ(0, lingering);
}
