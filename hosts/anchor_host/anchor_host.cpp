// A console host that loads the communications library and shows what
// every process on this PC shares: the anchor control block.
#include <stdio.h>

#include "qrvn/qrvncsw.h"

int main() {
  KDXAnchorCB* a = GetKDXAnchorCB();
  printf("The communications library is loaded; the shared anchor block reads:\n");
  printf("  manager state        %u (21 = manager program stopped)\n", a->usCPMgrState);
  printf("  next conversation id %lu\n", (unsigned long)a->ulNextConvId);
  printf("  next system id       %s\n", a->szNextSysID);
  printf("  shared heap at       0x%08lX\n", (unsigned long)a->pHeapBase);
  printf("  systems              %s\n", a->KDXSysConvs ? "some" : "none yet");
  char name[256];
  char* p = name;
  GetStartSystem(&p);
  printf("  start-system name    \"%s\"\n", name);
  printf("Done.\n");
  return 0;
}
