// A second process for the wire-format tests:
//   wire_probe rids <system name> <count>   prints "rid <id>" per request id
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "qrvn/qrvncsw.h"
#include "records.h"

int main(int argc, char** argv) {
  if (argc == 4 && strcmp(argv[1], "rids") == 0) {
    JRVSysStruct* sys = nullptr;
    if (cbFindJRVSysByName(argv[2], &sys) != 0) return 2;
    int count = atoi(argv[3]);
    for (int i = 0; i < count; ++i) {
      char rid[12] = {};
      cbCreateRID(sys, 'S', rid);
      printf("rid %s\n", rid);
    }
    return 0;
  }
  return 1;
}
