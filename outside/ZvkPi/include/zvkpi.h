// ZvkPi: the client suite's program-to-program conversation with a server
// system (application configuration, send, receive, deallocate). The
// conversation itself is allocated by ZvkPi2 (zvkpi2.h).
//
// Every call returns 0 on success and one of the codes below otherwise.
// Where an error handle (ZvkSv) is given (0: none), the text of a failure
// is put there.
//
// Messages keep their boundaries: one send is one message, one receive
// delivers one message. A receive waits at most the stand-in's own limit
// (30 s; the environment variable ZVKPI_RECEIVE_TIMEOUT_MS sets another),
// so that a silent server cannot hold a caller for ever.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  ZVKPI_OK = 0,
  ZVKPI_COMM_INVALID_HANDLE = 11,      // no such conversation (never made, or deallocated)
  ZVKPI_COMM_SYSTEM_CONFIG_ERROR = 12, // the system is not configured, or its address is unusable
  ZVKPI_COMM_APPLET_CONFIG_ERROR = 13, // no or a bad application configuration
  ZVKPI_COMM_MEMORY_ERROR = 14,
  ZVKPI_COMM_PRE_V3_SYSTEM = 15,       // never given by this stand-in; kept for callers' traces
  ZVKPI_COMM_FAILED = 20,              // the server cannot be reached or ended the conversation
  ZVKPI_COMM_TIMEOUT = 21,             // a receive got no message within its limit
  ZVKPI_COMM_REFUSED = 22,             // the server refused the conversation
  ZVKPI_BAD_ARGUMENT = 23,             // null pointer, zero length, message too long
};

// Size of the application-configuration buffer that callers pass.
enum { ZVKPI_APPL_CONFIG_SIZE = 100 };
// The longest message one send may carry.
enum { ZVKPI_MAX_MESSAGE = 65535 };

// Checks the application configuration: a terminated name (such as "kdx")
// within the first ZVKPI_APPL_CONFIG_SIZE bytes of pConfig.
uint32_t zvkPI_SetApplConfig(const void* pConfig);                                    // @1

// Sends ulLength bytes as one message.
uint32_t zvkPI_Send(uint32_t hConversation, const void* pData, uint32_t ulLength,
                    uint32_t hError);                                                  // @2

// Receives one message. *pulLength: in, the buffer's size; out, the bytes
// received. A message longer than the buffer fills it; the rest of that
// message is dropped and *pulLength is the buffer's size.
uint32_t zvkPI_Receive(uint32_t hConversation, void* pBuffer, uint32_t* pulLength,
                       uint32_t hError);                                               // @3

// Ends the conversation and frees its handle. An unknown handle gives
// ZVKPI_COMM_INVALID_HANDLE.
uint32_t zvkPI_Deallocate(uint32_t hConversation);                                     // @4

#ifdef __cplusplus
}
#endif
