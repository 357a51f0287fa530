// One client process of the end-to-end tests: starts the communication
// with the simulated server's first system, sends echo requests, checks
// their answers and gives its conversation id back. It prints one line per
// fact the test compares across processes:
//   conv <id> | rid <request id> | manager <pid> | bad <what> <code>
// and ends with 0 when every step succeeded.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "qrvn/qrvncsw.h"

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  int requests = argc > 1 ? atoi(argv[1]) : 3;
  u32 conv = 0;
  u16 rc = caInitializeKDXComm("KDXSYS1", nullptr, nullptr, nullptr, &conv, 0);
  if (rc != 0) {
    printf("bad init %u\n", rc);
    return 1;
  }
  printf("conv %lu\nmanager %lu\n", (unsigned long)conv, (unsigned long)GetKDXAnchorCB()->ulCPMgrPid);
  int failures = 0;
  for (int i = 0; i < requests; ++i) {
    char data[64];
    int n = snprintf(data, sizeof data, "process %lu request %d", (unsigned long)GetCurrentProcessId(), i);
    ProcessRequestBlock req = {};
    req.usLength = sizeof req;
    req.ulConvId = conv;
    strcpy(req.szPgmName, "TEST/ECHO");
    req.ulFunctionId = 1;
    req.pData = data;
    req.ulDataLen = static_cast<u32>(n);
    req.ulWaitSecs = 60;
    ProcessReplyBlock reply = {};
    reply.usLength = sizeof reply;
    rc = caProcessSync(&req, &reply, 0);
    if (rc != 0) {
      printf("bad request %u\n", rc);
      ++failures;
      continue;
    }
    printf("rid %.11s\n", reply.achRID);
    if (reply.ulDataLen != static_cast<u32>(n) || memcmp(reply.pData, data, n) != 0) {
      printf("bad answer 0\n");
      ++failures;
    }
    free(reply.pData);
  }
  rc = caStopKDXComm(conv, nullptr);
  if (rc != 0) {
    printf("bad stop %u\n", rc);
    ++failures;
  }
  return failures ? 1 : 0;
}
