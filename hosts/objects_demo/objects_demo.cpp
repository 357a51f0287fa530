// The sample host of the object services: against the server system it
// shows the library's root container and a sample object's attributes,
// changes a few of them, makes a folder with a copy of the sample clip,
// sets its authorities, stores a thumbnail, lists the folder and cleans up.
#include <windows.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "qrvn/cpmgr_msgs.h"
#include "qrvn/qrvncsw.h"
#include "qrvn/qrvnosw.h"
#include "stop_system.h"

namespace {

// Objects the simulated server starts with.
const char kSampleClip[] = "QRVNCLIP000000000001";
const char kSampleImage[] = "QRVNIMAG000000000001";
const char kFolderName[] = "Objects demo";

// The conversation id that caInitializeKDXComm fills in main. The helpers below pass it to the
// server, so none of them may run before that call has returned 0.
u32 g_conv = 0;
// Once a step has failed this stays false, so the later steps still run but the exit code is 1.
bool g_ok = true;

void say(const char* text) { printf("%s\n", text); }

// Reports a call's code; false (and the demo's failure) unless it is one of
// the codes that the step expects.
bool check(const char* what, u16 rc, u16 expected = 0) {
  if (rc == expected) return true;
  printf("   %s failed with code 0x%X\n", what, rc);
  g_ok = false;
  return false;
}

// Strips blanks at the end only; a string of nothing but blanks becomes empty.
std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Reads one text attribute. On failure check has already recorded the code and the caller gets
// "?", so the result can be printed without a test.
std::string text(const char* id, u16 attr) {
  char buf[400] = {};
  u32 bytes = 0, count = 0;
  u16 rc = ooRtvObjectAttribute(1, g_conv, id, attr, sizeof buf, &bytes, &count, buf);
  return check("reading an attribute", rc) ? trimmed(buf) : std::string("?");
}

// Reads an attribute with several values, which arrive in slots of width + 1 characters, the extra
// one for the closing null. With width 50 a slot is 51 bytes, the buffer 510, and the value at
// index 2 starts at byte 102.
std::string list(const char* id, u16 attr, u32 width) {
  std::vector<char> buf(10 * (width + 1), 0);
  u32 bytes = 0, count = 0;
  u16 rc = ooRtvObjectAttribute(1, g_conv, id, attr, static_cast<u32>(buf.size()), &bytes, &count, buf.data());
  if (!check("reading a list", rc)) return "?";
  std::string all;
  for (u32 i = 0; i < count; ++i) all += (i ? ", " : "") + trimmed(buf.data() + i * (width + 1));
  // An empty answer means no values, or a single value made of blanks only.
  return all.empty() ? "(none)" : all;
}

// The actions used in this demo are 0 to put in a new value, 1 to add a value to a list and 3 to
// take one out. A refused change is recorded but does not stop the caller.
bool set(const char* id, u16 attr, u16 action, const char* value, const char* second = nullptr) {
  return check("setting an attribute", ooSetObjectAttribute(1, g_conv, id, attr, action, value, second));
}

// The two reads are chained: the id from the first is the key of the second, so a failure of the
// first ends the step.
void showRootContainer() {
  say("2. The library's root container, the object that holds every other one.");
  char rootId[21] = {};
  u32 bytes = 0, count = 0;
  // No object is named here (the id is null), since the root's id is the very thing being asked
  // for.
  if (!check("asking for the root container",
             ooRtvObjectAttribute(1, g_conv, nullptr, ATTR_ROOT_CONTAINER, sizeof rootId, &bytes, &count, rootId)))
    return;
  printf("   Its id (attribute 12): %s\n", rootId);
  ObjectAttributeRecord r = {};
  if (!check("reading its record",
             ooRtvObjectAttribute(1, g_conv, rootId, ATTR_ATTRIBUTE_RECORD, sizeof r, &bytes, &count, &r)))
    return;
  say("   Its attribute record (attribute 1905), the main fields in one answer:");
  printf("     name:        %s\n", r.szName);
  printf("     description: %s\n", r.szDescription);
  printf("     type:        %s (a container)\n", trimmed(r.szType).c_str());
  printf("     created:     %s   last changed: %s\n", r.szCreated, r.szChanged);
  printf("     new files of it would go to: %s\n", r.szNewRepositoryPath);
}

void showAndChangeSampleObject() {
  say("3. A sample object, the audio clip, and a few of its attributes:");
  printf("   name:        %s\n", text(kSampleClip, ATTR_NAME).c_str());
  printf("   type:        %s\n", text(kSampleClip, ATTR_TYPE).c_str());
  // Read before the change, because the last step writes this string back.
  std::string description = text(kSampleClip, ATTR_DESCRIPTION);
  printf("   description: %s\n", description.c_str());
  printf("   keywords:    %s\n", list(kSampleClip, ATTR_KEYWORDS, 50).c_str());
  printf("   languages:   %s\n", list(kSampleClip, ATTR_LANGUAGES, 3).c_str());
  printf("   its file in the repository (on the share drive): %s\n", text(kSampleClip, ATTR_REPOSITORY_PATH).c_str());
  say("   Changing the description and adding a keyword, then reading them again:");
  set(kSampleClip, ATTR_DESCRIPTION, 0, "A short audio clip, checked by the demo");
  set(kSampleClip, ATTR_KEYWORDS, 1, "DEMO");
  printf("   description: %s\n", text(kSampleClip, ATTR_DESCRIPTION).c_str());
  printf("   keywords:    %s\n", list(kSampleClip, ATTR_KEYWORDS, 50).c_str());
  say("   Putting them back as they were.");
  set(kSampleClip, ATTR_DESCRIPTION, 0, description.c_str());
  set(kSampleClip, ATTR_KEYWORDS, 3, "DEMO");
}

// A new folder in the root container; one left by an earlier run is
// deleted first.
std::string makeFolder() {
  // The id returned is what folderWork hangs its later steps on; an empty string tells it that no
  // folder was made and the failure is already reported.
  char rootId[21] = {};
  u32 bytes = 0, count = 0;
  ooRtvObjectAttribute(1, g_conv, nullptr, ATTR_ROOT_CONTAINER, sizeof rootId, &bytes, &count, rootId);
  char id[21] = {}, existing[21] = {};
  u16 rc = ooCreateObject(1, g_conv, "UGC", kFolderName, rootId, id, existing);
  // When the name is taken, the call has put the id of the object in the way into existing, so
  // that object can be deleted and the same create repeated. rc then holds the result of the
  // second try, and the check below judges whichever try came last.
  if (rc == OS_RC_NAME_EXISTS) {
    printf("   A folder of that name is left from an earlier run (%s); deleting it first.\n", existing);
    u32 held = 0;
    // The 1 confirms the delete even if the folder still holds objects; folderWork shows the
    // answer to a 0.
    ooDeleteObject(1, g_conv, existing, 1, &held);
    rc = ooCreateObject(1, g_conv, "UGC", kFolderName, rootId, id, existing);
  }
  if (!check("creating the folder", rc)) return std::string();
  printf("   The server made folder \"%s\" with id %s.\n", kFolderName, id);
  return id;
}

// The code is the position in the table. It is unsigned, so one upper bound is enough to keep a
// code of 7 or more from reading past the end.
const char* authorityWord(u16 code) {
  static const char* const words[] = {"none", "*ALL", "*CHANGE", "*USE", "*EXCLUDE", "user defined",
                                      "from the authorization list"};
  return code < 7 ? words[code] : "?";
}

void showAuthorities(const char* id) {
  std::vector<char> buf(1330, 0);
  auto* l = reinterpret_cast<ObjectAuthorityList*>(buf.data());
  if (!check("reading the authorities", ooRtvObjectAuthority(1, g_conv, id, 1, static_cast<u32>(buf.size()), l)))
    return;
  printf("   owner %s; who may do what:\n", trimmed(l->szOwner).c_str());
  for (u32 i = 0; i < l->ulEntries; ++i) {
    ObjectAuthorityEntry e;
    // Entries follow the head 13 bytes apart, so the one at index 2 starts 26 bytes after it. With
    // an odd stride the entries cannot all be aligned, hence the copy into a local instead of a
    // cast.
    memcpy(&e, buf.data() + AUTHORITY_LIST_HEAD_SIZE + 13 * i, sizeof e);
    printf("     %-10s %s\n", e.szUser, authorityWord(e.usAuthority));
  }
}

// A 16 x 16 picture of 24-bit colour: a 40-byte info header and the pixels.
std::vector<unsigned char> makeThumbnail() {
  // A row is 16 * 3 = 48 bytes, already a multiple of four, so the rows need no padding; a side
  // such as 15 would. The whole picture takes 40 + 768 = 808 bytes.
  const u32 side = 16, rowBytes = side * 3;
  std::vector<unsigned char> bmp(40 + rowBytes * side, 0);
  ThumbnailLongHeader h = {};
  h.ulHeaderSize = 40;
  h.ulWidth = side;
  h.ulHeight = side;
  h.usPlanes = 1;
  h.usBitCount = 24;
  h.ulImageSize = rowBytes * side;
  memcpy(bmp.data(), &h, 40);
  for (u32 y = 0; y < side; ++y)
    for (u32 x = 0; x < side; ++x) {
      // Rows run from the bottom up, as in a bitmap of positive height, and a pixel is stored as
      // blue, green, red. The pixel x = 2, y = 1 starts at 40 + 48 + 6 = 94.
      unsigned char* p = &bmp[40 + y * rowBytes + x * 3];
      p[0] = static_cast<unsigned char>(x * 16);  // blue grows to the right
      p[1] = static_cast<unsigned char>(y * 16);  // green grows upwards
      p[2] = 0x80;
    }
  return bmp;
}

void thumbnails() {
  say("6. The sample image's thumbnail, the small picture a list shows for it.");
  std::vector<unsigned char> buf(4096, 0);
  u32 needed = 0;
  if (check("fetching the thumbnail", ooRtvObjectThumbnail(0, g_conv, kSampleImage, static_cast<u32>(buf.size()),
                                                           &needed, buf.data()))) {
    ThumbnailLongHeader h;
    memcpy(&h, buf.data(), sizeof h);
    printf("   The stored one: %lu bytes, a %lu x %lu picture with %u bits per pixel.\n", (unsigned long)needed,
           (unsigned long)h.ulWidth, (unsigned long)h.ulHeight, h.usBitCount);
  }
  std::vector<unsigned char> mine = makeThumbnail();
  printf("   Storing a new %u-byte 16 x 16 colour picture in its place...\n", static_cast<unsigned>(mine.size()));
  if (!check("storing the thumbnail", ooSetObjectThumbnail(1, g_conv, kSampleImage, 0,
                                                           static_cast<u32>(mine.size()), mine.data())))
    return;
  // Cleared so that the comparison sees only what the second fetch delivers, not bytes left by the
  // first.
  std::fill(buf.begin(), buf.end(), 0);
  if (!check("fetching it back", ooRtvObjectThumbnail(0, g_conv, kSampleImage, static_cast<u32>(buf.size()), &needed,
                                                      buf.data())))
    return;
  // The length is compared first, so a picture of another size counts as different before memcmp
  // looks at the bytes.
  bool same = needed == mine.size() && memcmp(buf.data(), mine.data(), mine.size()) == 0;
  printf("   ...and fetched back: %lu bytes, %s.\n", (unsigned long)needed,
         same ? "the very same picture" : "A DIFFERENT PICTURE");
  // A mismatch fails the demo even though both calls returned 0.
  g_ok &= same;
}

void listFolder(const std::string& folder) {
  say("7. What the folder holds, asked of the server as a query (attribute 0 = contents):");
  std::vector<char> buf(10 * GENERAL_RECORD_SIZE, 0);
  u32 avail = 0, count = 0;
  if (!check("querying the folder", ooQryObjectsByAttribute(1, g_conv, 0, folder.c_str(), 0, QUERY_FORMAT_GENERAL,
                                                            static_cast<u32>(buf.size()), &avail, &count, buf.data())))
    return;
  printf("   %lu object(s):\n", (unsigned long)count);
  for (u32 i = 0; i < count; ++i) {
    // Records lie GENERAL_RECORD_SIZE bytes apart. The struct is zeroed first, so any part of it
    // beyond that size reads as zero and not as the previous record.
    ObjectAttributeRecord r = {};
    memcpy(&r, buf.data() + i * GENERAL_RECORD_SIZE, GENERAL_RECORD_SIZE);
    printf("     %s  %-5s %s\n", r.szObjectId, trimmed(r.szType).c_str(), r.szName);
  }
}

// The order matters: the copy must exist before its authorities can be shown and before the folder
// can be listed, and the folder must still hold it when the unconfirmed delete is tried.
void folderWork() {
  say("4. Making a folder in the root container and copying the sample clip into it.");
  std::string folder = makeFolder();
  if (folder.empty()) return;
  char copy[21] = {}, existing[21] = {};
  if (check("copying the clip", ooCopyObject(1, g_conv, kSampleClip, folder.c_str(), "Copy of the welcome clip", 1,
                                             copy, existing)))
    printf("   The copy is object %s, named \"%s\".\n", copy, text(copy, ATTR_NAME).c_str());
  say("   Copying it once more under the same name is refused; the server names the object in the way:");
  char again[21] = {};
  // Here the refusal is the expected result: the name and the folder are those of the first copy,
  // so a return of 0 would fail the demo.
  u16 rc = ooCopyObject(1, g_conv, kSampleClip, folder.c_str(), "Copy of the welcome clip", 1, again, existing);
  if (check("the second copy", rc, OS_RC_NAME_EXISTS)) printf("   code 0x%X, in the way: %s\n", rc, existing);

  say("5. Authorities of the copy: who may use or change it.");
  showAuthorities(copy);
  say("   Letting user GUEST change it and everyone else only use it:");
  check("giving GUEST *CHANGE", ooSetObjectAuthority(1, g_conv, copy, "GUEST", 1, AUT_CHANGE, nullptr, 0));
  check("setting *PUBLIC to *USE", ooSetObjectAuthority(1, g_conv, copy, "*PUBLIC", 2, AUT_USE, nullptr, 0));
  // Asked of the server again, so the output shows what the two changes did and not what was sent.
  showAuthorities(copy);
  u16 mine = 0;
  u32 bits = 0;
  if (check("asking for our own authority", ooRtvUserAuthorityToObject(1, g_conv, copy, "*CURRENT", &mine, &bits)))
    printf("   This PC's user has %s to it.\n", authorityWord(mine));

  thumbnails();
  listFolder(folder);

  say("8. Cleaning up: deleting the folder.");
  u32 held = 0;
  // The 0 leaves the delete unconfirmed. The step passes only if the server refuses it because of
  // the folder's contents, whose number comes back in held; the second call with 1 then removes
  // the folder.
  rc = ooDeleteObject(1, g_conv, folder.c_str(), 0, &held);
  if (check("the first delete", rc, OS_RC_HAS_DEPENDANTS_2))
    printf("   The server asks to confirm (code 0x%X): the folder still holds %lu object(s).\n", rc,
           (unsigned long)held);
  if (check("the confirmed delete", ooDeleteObject(1, g_conv, folder.c_str(), 1, &held)))
    say("   Deleted with everything in it.");
}

}  // namespace

int main() {
  // Without buffering each line appears as its step runs, and none is lost if the process ends
  // abruptly.
  setvbuf(stdout, nullptr, _IONBF, 0);
  say("1. Starting the communication with the default server system.");
  u16 rc = caInitializeKDXComm(nullptr, nullptr, nullptr, nullptr, &g_conv, 0);
  if (rc != 0) return check("caInitializeKDXComm", rc), 1;
  char systemName[300] = {}, now[20] = {};
  // The name is needed twice: for the greeting below and for stopSystemAndManager at the end.
  caRtvKDXCommInfo(g_conv, 3, systemName, 0);
  // The time comes as one run of digits. The precisions cut it up: four for the year from now,
  // then two each, with the hour at now + 8.
  if (check("asking for the server's time", ooRtvSysDateTime(g_conv, now)))
    printf("   Connected to %s; the server's date and time: %.4s-%.2s-%.2s %.2s:%.2s:%.2s\n", systemName, now, now + 4,
           now + 6, now + 8, now + 10, now + 12);

  showRootContainer();
  showAndChangeSampleObject();
  folderWork();

  say("9. Stopping the system's communication.");
  // Reached even when steps failed, since they only clear g_ok; the communication is stopped in
  // either case.
  bool stopped = hosts::stopSystemAndManager(g_conv, systemName);
  if (!stopped) say("   The system did not stop in time.");
  bool ok = g_ok && stopped;
  say(ok ? "Done." : "Done, with failures (see above).");
  return ok ? 0 : 1;
}
