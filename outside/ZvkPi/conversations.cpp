// Conversations: each one TCP connection to the system's simulated server
// on its conversation channel, one frame per message.
#include "tolvane_link.h"

#include <stdlib.h>
#include <string.h>

#include <map>
#include <memory>
#include <mutex>

#include "conversation_open.h"
#include "zvkpi.h"
#include "zvksv.h"

namespace {

const int DEFAULT_RECEIVE_LIMIT_MS = 30000;

// Owned jointly by the table and by every call in progress, so Deallocate can drop the table entry
// while a receive on another thread still uses the object.
struct Conversation {
  std::mutex lock;   // one send or receive at a time
  tolvane::ServerLink link;
  std::string system;
};

// Guards the map and the handle counter. It is not held during network traffic, so a slow server
// does not block other conversations.
std::mutex g_tableLock;
std::map<uint32_t, std::shared_ptr<Conversation>> g_conversations;
uint32_t g_nextHandle = 1;

// Returns a counted reference taken under the lock, which keeps the conversation alive after the
// lock is released. Unknown handles give null.
std::shared_ptr<Conversation> find(uint32_t h) {
  std::lock_guard<std::mutex> g(g_tableLock);
  auto it = g_conversations.find(h);
  return it == g_conversations.end() ? nullptr : it->second;
}

uint32_t fail(uint32_t hError, uint32_t code, const std::string& text) {
  if (hError) zvkSV_SetErrorText(hError, text.c_str());
  return code;
}

// The application name of a configuration buffer, or empty when the
// buffer holds no terminated name.
std::string applicationOf(const void* pConfig) {
  if (!pConfig) return std::string();
  const char* p = static_cast<const char*>(pConfig);
  // The terminator must lie within the 100 bytes, so the longest name has 99 characters.
  const void* end = memchr(p, 0, ZVKPI_APPL_CONFIG_SIZE);
  return end ? std::string(p, static_cast<const char*>(end) - p) : std::string();
}

int receiveLimitMs() {
  char value[32];
  DWORD n = GetEnvironmentVariableA("ZVKPI_RECEIVE_TIMEOUT_MS", value, sizeof value);
  // n is 0 when the variable is unset or empty, and at least 32 when its value does not fit. "500"
  // gives 500; "abc" becomes 0 in atoi and falls back to the default.
  if (n == 0 || n >= sizeof value) return DEFAULT_RECEIVE_LIMIT_MS;
  int ms = atoi(value);
  return ms > 0 ? ms : DEFAULT_RECEIVE_LIMIT_MS;
}

}  // namespace

extern "C" uint32_t zvkPI_SetApplConfig(const void* pConfig) {
  return applicationOf(pConfig).empty() ? uint32_t(ZVKPI_COMM_APPLET_CONFIG_ERROR) : 0u;
}

extern "C" uint32_t zvkPI_OpenConversation(const char* pszSysName, const void* pConfig, uint32_t* phConversation,
                                           uint32_t hError) {
  if (!phConversation) return fail(hError, ZVKPI_BAD_ARGUMENT, "no place for the conversation handle");
  *phConversation = 0;
  const std::string appl = applicationOf(pConfig);
  if (appl.empty()) return fail(hError, ZVKPI_COMM_APPLET_CONFIG_ERROR, "no application configuration");
  if (!pszSysName || !*pszSysName) return fail(hError, ZVKPI_COMM_SYSTEM_CONFIG_ERROR, "no system name");
  auto c = std::make_shared<Conversation>();
  c->system = pszSysName;
  uint32_t code = 0;
  std::string why;
  bool notConfigured = false;
  // A false return means that no conversation came about; a true return with a nonzero code means
  // that the server refused. Code 13 is passed on, any other becomes ZVKPI_COMM_REFUSED with the
  // server's number kept in the text.
  if (!c->link.open(c->system, tolvane::FrameWriter().str("PI").str(c->system).str(appl).bytes(), &code, why,
                    &notConfigured))
    return fail(hError, notConfigured ? ZVKPI_COMM_SYSTEM_CONFIG_ERROR : ZVKPI_COMM_FAILED, why);
  if (code != 0)
    return fail(hError, code == ZVKPI_COMM_APPLET_CONFIG_ERROR ? code : uint32_t(ZVKPI_COMM_REFUSED),
                "system " + c->system + " refused the conversation (" + std::to_string(code) + ")");
  // Registered only after the server has accepted, so no handle ever stands for a half-opened
  // conversation.
  std::lock_guard<std::mutex> g(g_tableLock);
  uint32_t h = g_nextHandle++;
  // After handle 0xFFFFFFFF the counter wraps to 0, which callers read as "no conversation", so it
  // moves on to 1.
  if (g_nextHandle == 0) g_nextHandle = 1;
  g_conversations[h] = c;
  *phConversation = h;
  return 0;
}

extern "C" uint32_t zvkPI_Send(uint32_t hConversation, const void* pData, uint32_t ulLength, uint32_t hError) {
  auto c = find(hConversation);
  if (!c) return fail(hError, ZVKPI_COMM_INVALID_HANDLE, "no such conversation");
  if (!pData || ulLength == 0 || ulLength > ZVKPI_MAX_MESSAGE)
    return fail(hError, ZVKPI_BAD_ARGUMENT, "a message is 1 to 65535 bytes");
  std::lock_guard<std::mutex> g(c->lock);
  if (!c->link.send(std::string(static_cast<const char*>(pData), ulLength))) {
    // Only the link is closed. The handle stays in the table until the caller deallocates it.
    c->link.close();
    return fail(hError, ZVKPI_COMM_FAILED, "the conversation with " + c->system + " ended");
  }
  return 0;
}

extern "C" uint32_t zvkPI_Receive(uint32_t hConversation, void* pBuffer, uint32_t* pulLength, uint32_t hError) {
  auto c = find(hConversation);
  if (!c) return fail(hError, ZVKPI_COMM_INVALID_HANDLE, "no such conversation");
  if (!pBuffer || !pulLength || *pulLength == 0) return fail(hError, ZVKPI_BAD_ARGUMENT, "no receive buffer");
  // Held for the whole wait, so a send on the same conversation waits until this receive returns.
  std::lock_guard<std::mutex> g(c->lock);
  std::string message;
  const int limit = receiveLimitMs();
  switch (c->link.receive(message, limit)) {
    // A timeout leaves the link open and the caller may receive again; a closed link is final.
    case tolvane::Received::TimedOut:
      return fail(hError, ZVKPI_COMM_TIMEOUT,
                  "no message from " + c->system + " within " + std::to_string(limit) + " ms");
    case tolvane::Received::Closed:
      c->link.close();
      return fail(hError, ZVKPI_COMM_FAILED, "the conversation with " + c->system + " ended");
    case tolvane::Received::Frame:
      break;
  }
  // A 34-byte message with room for 10 copies 10 bytes; the other 24 go with the local message.
  uint32_t n = message.size() < *pulLength ? static_cast<uint32_t>(message.size()) : *pulLength;
  memcpy(pBuffer, message.data(), n);
  *pulLength = n;
  return 0;
}

// The order matters. Erasing first keeps new calls from finding the handle, interrupt() then ends
// a waiting receive, and only after that can the conversation's lock be had for the close.
extern "C" uint32_t zvkPI_Deallocate(uint32_t hConversation) {
  std::shared_ptr<Conversation> c;
  {
    std::lock_guard<std::mutex> g(g_tableLock);
    auto it = g_conversations.find(hConversation);
    if (it == g_conversations.end()) return ZVKPI_COMM_INVALID_HANDLE;
    c = it->second;
    g_conversations.erase(it);
  }
  // Called without c->lock, because the receive it is meant to wake holds that lock.
  c->link.interrupt();   // a receive waiting on another thread ends now
  std::lock_guard<std::mutex> g(c->lock);
  c->link.close();
  return 0;
}
