// ZvkCo: the client suite's configured server systems: the default system
// and the list of all configured systems.
//
// The configuration lives in the registry under
//   HKLM\SOFTWARE\Kestrom\Tolvane\Systems\<system name>   (one key per system)
//   HKLM\SOFTWARE\Kestrom\Tolvane\Systems, value DefaultSystem (REG_SZ)
// A system's key may hold the value SystemName (REG_SZ) for a name longer
// than a key name can be (255 characters); the list then gives that name.
// Every call returns 0 on success and one of the codes below otherwise;
// where an error handle (ZvkSv) is given (0: none), the text of a failure
// is put there.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  ZVKCO_OK = 0,
  ZVKCO_BUFFER_TOO_SMALL = 111,  // the name and its terminator do not fit; *pulNeeded says how much would
  ZVKCO_END_OF_LIST = 6101,      // the list has no further name
  ZVKCO_BAD_HANDLE = 6102,       // no such list (never opened, or closed)
  ZVKCO_BAD_ARGUMENT = 6103,     // null pointer or zero size
  ZVKCO_CONFIG_ERROR = 6104,     // the configuration cannot be read
};

// The default system's name, terminated. No default configured: 0 and an
// empty name. pulNeeded may be 0.
uint32_t zvkCO_GetDefaultSystemName(char* pszName, uint32_t ulSize, uint32_t* pulNeeded,
                                    uint32_t hError);                                  // @1

// Opens a walk over the configured systems (in the order of their names).
uint32_t zvkCO_OpenSystemList(uint32_t* phList, uint32_t hError);                     // @2

// The next name of the walk, terminated; ZVKCO_END_OF_LIST after the last
// (and on every later call). A name that does not fit is not consumed: the
// call answers ZVKCO_BUFFER_TOO_SMALL with *pulNeeded, and the next call
// with a larger buffer gets it. Never answers 0 with an empty name.
uint32_t zvkCO_GetNextSystemName(uint32_t hList, char* pszName, uint32_t ulSize,
                                 uint32_t* pulNeeded);                                 // @3

uint32_t zvkCO_CloseSystemList(uint32_t hList);                                       // @4

#ifdef __cplusplus
}
#endif
