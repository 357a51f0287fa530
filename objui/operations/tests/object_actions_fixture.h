// The objects of the tests of the object operations, drops and action
// dialogs: two folders that each hold a "Clip", a key, a search container,
// and the calls of the object services in the order they were made.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "doubles_fixture.h"
#include "qrvn/qrvnmdw.h"

namespace mdwtest {

constexpr const char* kFolderA = "QRVNFOLDA00000000001";  // "Clips", holds kClip
constexpr const char* kFolderB = "QRVNFOLDB00000000001";  // "Target", holds kOtherClip
constexpr const char* kFolderC = "QRVNFOLDC00000000001";  // "Empty"
constexpr const char* kKey = "QRVNKEY0000000000001";
constexpr const char* kSearch = "QRVNSRCH000000000001";
constexpr const char* kClip = "QRVNCLIP000000000001";
constexpr const char* kOtherClip = "QRVNCLIP000000000002";

// An object with every text set that a copy across systems carries over.
inline ObjectAttributeRecord richClip(const char* id, const char* name) {
  ObjectAttributeRecord r = record(id, name, "UMDV    ");
  strcpy(r.szDescription, "Opening scene");
  strcpy(r.szPathText, "Shelf 4");
  strcpy(r.szPCFilePath, "C:\\MEDIA\\clip.avi");
  strcpy(r.szText, "PAL");
  strcpy(r.szRepositoryPath, "H:\\REPO\\CLIP1.AVI");
  return r;
}

inline ObjectAttributeRecord shadowOf(const char* id, const char* targetId) {
  ObjectAttributeRecord r = record(id, "", "US      ");
  strcpy(r.szShadowFlag, "1");
  memcpy(r.szShadowTargetId, targetId, 20);
  return r;
}

struct ObjectActionsTest : DoublesTest {
  ObjectAttributeRecord folderA = record(kFolderA, "Clips", "UGC     ");
  ObjectAttributeRecord folderB = record(kFolderB, "Target", "UGC     ");
  ObjectAttributeRecord folderC = record(kFolderC, "Empty", "UGC     ");
  ObjectAttributeRecord key = record(kKey, "Forms", "UK      ");
  ObjectAttributeRecord search = record(kSearch, "Found", "UGR     ");
  ObjectAttributeRecord clip = richClip(kClip, "Clip");

  void SetUp() override {
    DoublesTest::SetUp();
    strcpy(folderA.szDescription, "Clips of the studio");
    strcpy(folderB.szDescription, "Where copies go");
    strcpy(folderC.szDescription, "Nothing in it yet");
    populate();
  }
  // The objects as they were before the test changed them.
  void populate() {
    objsvc.clearObjects();
    objsvc.add(record(kRootId, "Library", "UGC     "), nullptr);
    for (const ObjectAttributeRecord* r : {&folderA, &folderB, &folderC, &key, &search}) objsvc.add(*r, kRootId);
    objsvc.add(clip, kFolderA);
    objsvc.add(record(kOtherClip, "Clip", "UMDV    "), kFolderB);
  }

  // The logged calls of these functions, in the order they were made,
  // each as "name arguments".
  std::vector<std::string> callsOf(std::initializer_list<const char*> names) const {
    std::vector<std::string> out;
    std::istringstream lines(objsvc.log());
    for (std::string line; std::getline(lines, line);)
      for (const char* n : names)
        if (line.compare(0, strlen(n) + 1, std::string(n) + " ") == 0) out.push_back(line);
    return out;
  }
};

// "text" as the call log quotes it.
inline std::string q(const std::string& text) { return "\"" + text + "\""; }

inline bool zeroFilled(const ObjectAttributeRecord& r) {
  const auto* p = reinterpret_cast<const unsigned char*>(&r);
  for (size_t i = 0; i < sizeof r; ++i)
    if (p[i]) return false;
  return true;
}

}  // namespace mdwtest
