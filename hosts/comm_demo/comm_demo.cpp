// The sample host of the communications: starts the communication with the
// default server system, shows what the library knows of it, sends a few
// requests, and stops the system through the manager program.
#include <windows.h>
#include <stdio.h>
#include <string.h>

#include "qrvn/cpmgr_msgs.h"
#include "qrvn/qrvncsw.h"
#include "stop_system.h"

namespace {

void say(const char* text) { printf("%s\n", text); }

bool fail(const char* step, u16 rc) {
  printf("  %s failed with code %u\n", step, rc);
  return false;
}

// A request to a server program that simply returns what it was given.
bool echoRequest(u32 convId, const char* label, u32 dataVersion, const void* data, u32 len) {
  ProcessRequestBlock req = {};
  req.usLength = sizeof req;
  req.ulConvId = convId;
  strcpy(req.szPgmName, "DEMO/ECHO");
  req.ulFunctionId = 1;
  req.ulDataVersion = dataVersion;
  req.pData = const_cast<void*>(data);
  req.ulDataLen = len;
  req.ulWaitSecs = 30;
  ProcessReplyBlock reply = {};
  reply.usLength = sizeof reply;
  DWORD t0 = GetTickCount();
  u16 rc = caProcessSync(&req, &reply, 0);
  if (rc != 0) return fail("the request", rc);
  bool same = reply.ulDataLen == len && (len == 0 || memcmp(reply.pData, data, len) == 0);
  printf("  %-28s request id %.11s, server code %lu, %lu bytes back, %s, %lu ms\n", label, reply.achRID,
         (unsigned long)reply.ulRC, (unsigned long)reply.ulDataLen, same ? "the same bytes" : "DIFFERENT BYTES",
         (unsigned long)(GetTickCount() - t0));
  free(reply.pData);
  return same && reply.ulRC == 0;
}

}  // namespace

int main() {
  setvbuf(stdout, nullptr, _IONBF, 0);
  say("1. Starting the communication with the default server system.");
  say("   The library starts the manager program, which holds the conversation with");
  say("   the server's start program and creates this PC's data queue on the server.");
  u32 convId = 0;
  u16 rc = caInitializeKDXComm(nullptr, nullptr, nullptr, nullptr, &convId, 0);
  if (rc != 0) return fail("caInitializeKDXComm", rc), 1;
  printf("   Conversation id %lu.\n", (unsigned long)convId);

  char text[300];
  say("2. What the communication knows of the system:");
  if (caRtvKDXCommInfo(convId, 3, text, 0) == 0) printf("   system name:        %s\n", text);
  char systemName[256];
  strcpy(systemName, text);
  if (caRtvKDXCommInfo(convId, 1, text, 0) == 0) printf("   signed-on user:     %s\n", text);
  rc = caRtvKDXCommInfo(convId, 2, text, 0);
  if (rc == 0)
    printf("   folder share drive: %s: (\\\\%s\\QFVX)\n", text, systemName);
  else
    printf("   folder share drive: not available (code %u)\n", rc);
  if (qrvnRtvPWSId(convId, text) == 0) printf("   PC id on the server: %s\n", text);

  say("3. Requests through the data queue, answered by the simulated server:");
  bool ok = true;
  const char raw[] = "raw bytes for the server";
  ok &= echoRequest(convId, "a short raw request", 0, raw, sizeof raw);
  // A data packet of characters: converted to the server's code page on the
  // way out and back to this PC's on the way in.
  unsigned char packet[8 + 12] = {20, 0, 0, 0, 1, 0, 100, 0};
  memcpy(packet + 8, "Hello server", 12);
  ok &= echoRequest(convId, "a character packet", 1, packet, sizeof packet);
  static unsigned char big[100000];
  for (size_t i = 0; i < sizeof big; ++i) big[i] = static_cast<unsigned char>(i * 7);
  ok &= echoRequest(convId, "100000 bytes in 13 records", 0, big, sizeof big);

  say("4. Stopping the system's communication through the manager program.");
  bool stopped = hosts::stopSystemAndManager(convId, systemName);
  printf("   %s\n", stopped ? "The system's communication has ended; its data queue is deleted."
                              : "The system did not stop in time.");
  say(ok && stopped ? "Done." : "Done, with failures (see above).");
  return ok && stopped ? 0 : 1;
}
