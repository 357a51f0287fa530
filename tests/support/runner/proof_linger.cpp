// Stands for what a run that was stopped from outside leaves in its
// wineserver (a crash debugger, a manager program): it says that it runs,
// then waits for the number of seconds its argument gives.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  printf("lingering\n");
  fflush(stdout);
  Sleep(1000 * static_cast<DWORD>(argc > 1 ? atoi(argv[1]) : 60));
  return 0;
}
