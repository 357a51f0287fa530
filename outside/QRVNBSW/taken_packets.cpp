/*
 * Keeps one process-wide table of reading positions behind a mutex, each entry owned by a thread
 * and keyed by stream address and length. An id without a position resumes at 0, the stream's
 * start. The stream's bytes are never looked at, so another stream with the same address and
 * length inherits the old positions until the thread forgets them.
 */
#include "taken_packets.h"

#include <windows.h>

#include <mutex>
#include <utility>
#include <vector>

namespace {

struct StreamCursors {
  DWORD dwThreadId;
  const void* pStream;
  uint32_t ulLen;
  std::vector<std::pair<uint16_t, uint32_t>> resumeAt;  // item id, offset
};

// A thread that never releases keeps at most this many streams; the oldest
// goes first.
constexpr size_t kStreamsPerThread = 32;

std::mutex g_lock;
std::vector<StreamCursors> g_streams;

// The caller must hold g_lock, and the pointer lasts only until g_streams next grows or shrinks.
StreamCursors* findStream(const void* pStream, uint32_t ulLen) {
  DWORD tid = GetCurrentThreadId();
  for (auto& s : g_streams)
    if (s.dwThreadId == tid && s.pStream == pStream && s.ulLen == ulLen) return &s;
  return nullptr;
}

}  // namespace

uint32_t takenResumeOffset(const void* pStream, uint32_t ulLen, uint16_t usItemId) {
  std::lock_guard<std::mutex> hold(g_lock);
  if (StreamCursors* s = findStream(pStream, ulLen))
    for (auto& c : s->resumeAt)
      if (c.first == usItemId) return c.second;
  return 0;
}

void takenSetResumeOffset(const void* pStream, uint32_t ulLen, uint16_t usItemId, uint32_t ulOffset) {
  std::lock_guard<std::mutex> hold(g_lock);
  StreamCursors* s = findStream(pStream, ulLen);
  if (!s) {
    DWORD tid = GetCurrentThreadId();
    size_t mine = 0, oldest = g_streams.size();
    // New entries go to the back, so the thread's first one is its oldest by creation, not by last
    // use.
    for (size_t i = 0; i < g_streams.size(); ++i)
      if (g_streams[i].dwThreadId == tid && mine++ == 0) oldest = i;
    if (mine >= kStreamsPerThread) g_streams.erase(g_streams.begin() + oldest);
    g_streams.push_back({tid, pStream, ulLen, {}});
    s = &g_streams.back();
  }
  for (auto& c : s->resumeAt)
    if (c.first == usItemId) {
      c.second = ulOffset;
      return;
    }
  s->resumeAt.emplace_back(usItemId, ulOffset);
}

void takenForgetThread() {
  std::lock_guard<std::mutex> hold(g_lock);
  DWORD tid = GetCurrentThreadId();
  // Runs backwards so that an erase shifts only entries already visited.
  for (size_t i = g_streams.size(); i-- > 0;)
    if (g_streams[i].dwThreadId == tid) g_streams.erase(g_streams.begin() + i);
}
