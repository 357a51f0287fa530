// A fake object store for the data copy, move and delete tests: objects
// with their PC file path and repository path, key objects with one digital
// member, the attribute sets and optical requests that reach the server (a
// set of attribute 7 or 1900 changes the object as the server's does), and
// the settings of fake_peers.h.
#pragma once
#include <stdlib.h>
#include <string.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_peers.h"
#include "fake_road.h"
#include "key_to_digital.h"
#include "qrvn/client_blocks.h"
#include "qrvn/object_attributes.h"
#include "qrvnbsw.h"

namespace store {

struct Object {
  std::string pcPath;        // attribute 7
  std::string repoPath;      // attribute 18, PC form
  std::string newRepoPath;   // attribute 1904
  u16 newRepoRc = 0;
  std::vector<std::string> keyMembers;  // not empty: a key object with these digital members
};

struct SetCall {
  u16 variant;
  std::string id;
  u16 attr;
  char action;
  bool hasValue;
  std::string value;
};

struct State {
  std::map<std::string, Object> objects;
  std::vector<SetCall> sets;
  std::map<u16, u16> setRc;  // attribute -> the server's code for its sets
  std::map<u16, int> setRcTimes;  // attribute -> how many of its sets get that code (not given: all)
  std::function<void(const SetCall&)> onSet;  // runs as a set arrives, before it is answered
  int opticalCalls = 0;
  std::vector<u8> opticalStream;
  u32 opticalRc = 0;
  int otherCalls = 0;
};

inline State& state() {
  static State s;
  return s;
}

inline std::string idOf(const char* psz) {
  std::string s(psz, strnlen(psz, 20));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

inline void putText(void* pBuffer, u32 room, const std::string& s, u32* pulBytes) {
  std::string v = s.substr(0, room ? room - 1 : 0);
  memcpy(pBuffer, v.c_str(), v.size() + 1);
  *pulBytes = static_cast<u32>(v.size() + 1);
}

inline u16 rtvAttribute(u16, u32, const char* pszId, u16 usAttr, u32 ulBufLen, u32* pulBytes, u32* pulCount,
                        void* pBuffer) {
  auto it = state().objects.find(idOf(pszId));
  if (it == state().objects.end()) return 0x8601;
  const Object& o = it->second;
  if (pulCount) *pulCount = 1;
  const bool key = !o.keyMembers.empty();
  switch (usAttr) {
    case ATTR_TYPE:
      putText(pBuffer, ulBufLen, key ? "UK      " : "UMDV    ", pulBytes);
      return 0;
    case ATTR_GENERAL_RECORD: {
      ObjectAttributeRecord rec{};
      memcpy(rec.szType, key ? "UK      " : "UMDV    ", 8);
      strncpy(rec.szPCFilePath, o.pcPath.c_str(), sizeof rec.szPCFilePath - 1);
      strncpy(rec.szRepositoryPath, o.repoPath.c_str(), sizeof rec.szRepositoryPath - 1);
      memcpy(pBuffer, &rec, ulBufLen < GENERAL_RECORD_SIZE ? ulBufLen : GENERAL_RECORD_SIZE);
      return 0;
    }
    case ATTR_PC_FILE_PATH:
      if (key) return 0x8619;
      putText(pBuffer, ulBufLen, o.pcPath, pulBytes);
      return 0;
    case ATTR_REPOSITORY_PATH:
      if (key) return 0x8619;
      putText(pBuffer, ulBufLen, o.repoPath, pulBytes);
      return 0;
    case ATTR_NEW_REPOSITORY_PATH:
      if (key) return 0x8619;
      if (o.newRepoRc) return o.newRepoRc;
      putText(pBuffer, ulBufLen, o.newRepoPath, pulBytes);
      return 0;
  }
  return 0x8618;
}

inline std::string textItem(const ProcessRequestBlock* pReq, u16 id, bool* pFound = nullptr) {
  u32 len = 0;
  u16 kind = 0;
  const void* p = bsFindSDDSValue(pReq->pData, pReq->ulDataLen, id, &len, &kind);
  if (pFound) *pFound = p != nullptr;
  return p ? std::string(static_cast<const char*>(p), len) : std::string();
}

inline u16 u16Item(const ProcessRequestBlock* pReq, u16 id) {
  std::string v = textItem(pReq, id);
  u16 n = 0xFFFF;
  if (v.size() == 2) memcpy(&n, v.data(), 2);
  return n;
}

// The key object's members (function 15), all digital, in one language.
inline void answerMembers(const ProcessRequestBlock* pReq, ProcessReplyBlock* pReply) {
  std::string key = idOf(textItem(pReq, 100).c_str());
  auto it = state().objects.find(key);
  std::vector<std::string> members;
  if (it != state().objects.end()) members = it->second.keyMembers;
  static u32 count;
  static std::vector<std::string> ids;
  count = static_cast<u32>(members.size());
  ids.clear();
  for (std::string m : members) {
    m.resize(20, ' ');
    ids.push_back(m);
  }
  std::vector<SddsItem> items{{&count, 4, SDDS_KIND_U32, 500, 0}};
  for (std::string& id : ids) {
    items.push_back({&id[0], 20, SDDS_KIND_TEXT, 510, 0});
    items.push_back({const_cast<char*>("UMDV    "), 8, SDDS_KIND_TEXT, 520, 0});
    items.push_back({const_cast<char*>("ENU"), 3, SDDS_KIND_TEXT, 530, 0});
  }
  void* stream = nullptr;
  u32 len = 0;
  EXPECT_EQ(bsPackageSDDS(items.data(), static_cast<u32>(items.size()), &stream, &len), 0);
  // The library frees reply data with free(): hand over a malloc'd copy.
  pReply->pData = malloc(len);
  memcpy(pReply->pData, stream, len);
  pReply->ulDataLen = len;
  bsReleaseSDDS(stream);
}

// What a set does to the object, as the server does it: attribute 7 holds
// the PC file path (sent in the server's form); attribute 1900 names the
// repository file in the folder of its repository path, or of the new one.
inline void applySet(const SetCall& c, Object& o) {
  auto folderOf = [](const std::string& path) { return path.substr(0, path.find_last_of('\\') + 1); };
  if (c.attr == ATTR_PC_FILE_PATH) {
    std::string path = c.action == '0' ? c.value : "";
    for (char& ch : path)
      if (ch == '/') ch = '\\';
    o.pcPath = path;
  } else if (c.attr == ATTR_REPOSITORY_FILE) {
    o.repoPath = c.action == '0' ? folderOf(o.repoPath.empty() ? o.newRepoPath : o.repoPath) + c.value : "";
  }
}

// The scripted code for a set of the attribute, or 0 when it passes.
inline u16 scriptedSetRc(State& s, u16 attr) {
  if (!s.setRc.count(attr)) return 0;
  auto times = s.setRcTimes.find(attr);
  if (times != s.setRcTimes.end()) {
    if (times->second <= 0) return 0;
    --times->second;
  }
  return s.setRc[attr];
}

inline u16 processSync(ProcessRequestBlock* pReq, ProcessReplyBlock* pReply, u32) {
  State& s = state();
  memcpy(pReply->achRID, "RID0000001", 11);
  pReply->ulRC = 0;
  pReply->ulDataVersion = 1;
  pReply->pData = nullptr;
  pReply->ulDataLen = 0;
  switch (pReq->ulFunctionId) {
    case 3: {
      SetCall c{u16Item(pReq, 1), idOf(textItem(pReq, 100).c_str()), u16Item(pReq, 110), 0, false, ""};
      std::string action = textItem(pReq, 120);
      c.action = action.empty() ? '?' : action[0];
      c.value = textItem(pReq, 130, &c.hasValue);
      s.sets.push_back(c);
      if (s.onSet) s.onSet(c);
      auto it = s.objects.find(c.id);
      if (c.attr == ATTR_REPOSITORY_FILE && it != s.objects.end() && !it->second.keyMembers.empty()) {
        pReply->ulRC = 0x8619;
      } else if (u16 rc = scriptedSetRc(s, c.attr)) {
        pReply->ulRC = rc;
      } else if (it != s.objects.end()) {
        applySet(c, it->second);
      }
      return 0;
    }
    case 15:
      answerMembers(pReq, pReply);
      return 0;
    case 20: {
      ++s.opticalCalls;
      const u8* p = static_cast<const u8*>(pReq->pData);
      s.opticalStream.assign(p, p + pReq->ulDataLen);
      pReply->ulRC = s.opticalRc;
      return 0;
    }
  }
  ++s.otherCalls;
  pReply->ulRC = 0x8618;
  return 0;
}

inline u16 commInfo(u32, u16 usInfoId, char* pszOut, u32) {
  if (usInfoId != 2) return 1053;
  strcpy(pszOut, "H");
  return 0;
}

// The fakes on the road and among the peers; removeFakes() puts the real
// services back.
inline void install() {
  state() = State{};
  fakes::install(&rtvAttribute);
  qtSetClientRoad(&processSync, &commInfo);
}

inline void removeFakes() {
  qtSetClientRoad(nullptr, nullptr);
  qoSetPeerServices(nullptr);
}

inline int serverCalls() {
  const State& s = state();
  return static_cast<int>(s.sets.size()) + s.opticalCalls + s.otherCalls;
}

}  // namespace store
