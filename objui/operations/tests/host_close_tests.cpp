// The host closes its window (or the dialog that asks) while a box, a
// dialog or the notebook's sheet of the library is up: after the modal
// loop nothing that went with the window is used, and nothing more is sent
// to the server as if the user had answered.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "object_actions_fixture.h"
#include "qrvn/objsvc_rc.h"
#include "qrvn/omhost_resources.h"
#include "refused_adds.h"
#include "test_process.h"

namespace {

using mdwtest::kClip;
using mdwtest::kFolderA;
using mdwtest::q;
using mdwtest::record;
using mdwtest::zeroFilled;
using qrvnui::Match;

constexpr const char* kUniqueId = "QRVNCLIP000000000009";

// What the host does from inside the modal loop: it closes its window.
std::function<void(HWND)> hostCloses(HWND host) {
  return [host](HWND) { PostMessageA(host, WM_CLOSE, 0, 0); };
}

struct HostCloseTest : mdwtest::ObjectActionsTest {
  ObjectAttributeRecord unique = record(kUniqueId, "Unique", "UMDA    ");
  std::vector<ObjectAttributeRecord> objects;
  std::vector<ObjectAttributeRecord> containers;
  std::vector<u32> convIds;

  void SetUp() override {
    ObjectActionsTest::SetUp();
    strcpy(clip.szDescription, "A clip");
    objsvc.add(unique, kFolderA);
  }

  // #2 over the host's window: the candidates B and C, then the container
  // A that the selection comes from.
  u32 copyDialog(HWND host) {
    containers = {folderB, folderC, folderA};
    convIds = {7, 7, 7};
    ActionDialogRequest r = {containers.data(), 2, objects.data(), static_cast<u32>(objects.size())};
    return mdw.ordinal<MaActionDialogListFn>(MDW_COPY)(&r, this->host, convIds.data(), host, "Host");
  }
  // #19: the objects of A dropped on C.
  u32 copyDrop(HWND host) {
    containers = {folderA, folderC};
    convIds = {7, 7};
    DropDescriptor d = {containers.data(), 0, objects.data(), static_cast<u32>(objects.size())};
    return mdw.ordinal<MaDroppedObjectsFn>(MDW_COPY_DROPPED)(&d, this->host, convIds.data(), host, "Host");
  }
  // #7 of the objects over the host's window, the candidates B and C.
  u32 createShadow(HWND host) {
    containers = {folderB, folderC, folderA};
    ActionDialogRequest r = {containers.data(), 2, objects.data(), static_cast<u32>(objects.size())};
    return mdw.ordinal<MaActionDialogFn>(MDW_CREATE_SHADOW)(&r, this->host, 7, host, "Host");
  }
  // #10 in the folder A.
  u32 searchDialog(HWND host) {
    ActionDialogRequest r = {&folderA, 0, nullptr, 0};
    return mdw.ordinal<MaActionDialogFn>(MDW_SEARCH)(&r, this->host, 7, host, "Host");
  }
  // #9 of the clip.
  u32 notebook(HWND host) {
    NotebookRequest request = {0, 99, &clip};
    return mdw.ordinal<MaNotebookFn>(MDW_NOTEBOOK)(&request, this->host, 7, host, 5, "Host");
  }
};

// Whether the library entered the function after the trace had that size.
bool enteredSince(size_t traceSize, const char* function) {
  const std::string trace = qrvntest::readTraceLog();
  return trace.size() > traceSize && trace.find(std::string("ENTRY ") + function, traceSize) != std::string::npos;
}

// The general page of the notebook that the step finds, its text edited.
void editText(HWND sheet) {
  HWND page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  SetDlgItemTextA(page, CTL_GENERAL_TEXT, "Edited");
}

TEST_F(HostCloseTest, AfterACloseDuringAModalLoopNothingIsUsedOrSentAsAnswered) {
  struct Case {
    const char* what;
    // The steps of the script; the window the host may close is given.
    std::function<void(qrvnui::UiScript&, HWND host)> steps;
    std::function<u32(HWND host)> run;
    u32 result;
    // How often the run called these object services.
    std::vector<std::pair<const char*, u32>> calls;
    // What else the run must have left as it is; the trace's size before it.
    std::function<void(size_t traceSize)> after = nullptr;
  };
  // The shadow that the first create of a run makes.
  const std::string shadowId = mdwtest::numberedId("DBLNEW", 1);
  const Case cases[] = {
      {"a message box of an object dialog",
       [](qrvnui::UiScript& s, HWND host) {
         s.expect(Match::window("Copy - Host")).selectItem(CTL_COPY_TARGETS, 1).click(CTL_COPY_OK);
         s.expect(Match::messageBox("Clip - Copy", "The object was not found. (34326)"))
             .run("host closes", hostCloses(host));
       },
       [this](HWND host) {
         objects = {clip, unique};
         objsvc.script("ooCopyObject", 1, 0x8616);
         return copyDialog(host);
       },
       0, {{"ooCopyObject", 1}}},
      {"a dialog box over the host's window, its asking dialog destroyed",
       [](qrvnui::UiScript& s, HWND) {
         auto asking = std::make_shared<HWND>(nullptr);
         s.expect(Match::window("Copy Clip - Host"))
             .run("kept", [asking](HWND w) { *asking = w; })
             .selectItem(CTL_COPY_TARGETS, 0)
             .click(CTL_COPY_OK);
         s.expect(Match::window("Duplicate Name Clip - Host"))
             .run("the asking dialog goes", [asking](HWND) { DestroyWindow(*asking); })
             .setText(CTL_DUPLICATE_NAME, "Clip 2")
             .click(CTL_DUPLICATE_OK);
       },
       [this](HWND host) {
         objects = {clip};
         return copyDialog(host);
       },
       0, {{"ooCopyObject", 1}}},
      {"a message box of a drop over the host's window",
       [](qrvnui::UiScript& s, HWND host) {
         s.expect(Match::messageBox("Clip - Copy", "The object was not found. (34326)"))
             .run("host closes", hostCloses(host));
       },
       [this](HWND host) {
         objects = {clip, unique};
         objsvc.script("ooCopyObject", 1, 0x8616);
         const u32 done = copyDrop(host);
         EXPECT_FALSE(zeroFilled(objects[0]) || zeroFilled(objects[1])) << "a stopped drop tells nothing";
         return done;
       },
       0, {{"ooCopyObject", 1}}},
      {"a failed page's box in the notebook's apply",
       [](qrvnui::UiScript& s, HWND host) {
         s.expect(Match::window("Clip Settings - Host")).run("edit", editText).pressButton(PSBTN_OK);
         s.expect(Match::messageBox("Clip - Save Settings", "The server system could not do the request. (6)"))
             .run("host closes", hostCloses(host));
       },
       [this](HWND host) {
         objsvc.script("ooSetObjectAttribute", 1, OS_RC_SERVER_FAILED);
         SetEnvironmentVariableA("QRVN_ERRPT_PASS", "APPLY_ERROR");
         const u32 result = notebook(host);
         SetEnvironmentVariableA("QRVN_ERRPT_PASS", nullptr);
         return result;
       },
       1, {{"ooSetObjectAttribute", 1}, {"ooRtvUserAuthorityToObject", 0}}},
      {"the notebook's question on Cancel, taken down with the host",
       [](qrvnui::UiScript& s, HWND host) {
         s.expect(Match::window("Clip Settings - Host")).run("edit", editText).pressButton(PSBTN_CANCEL);
         s.expect(Match::messageBox("Clip - Cancel", "Save the changes?")).run("host closes", hostCloses(host));
       },
       [this](HWND host) { return notebook(host); }, 0, {{"ooSetObjectAttribute", 0}}},
      {"a second Cancel while the notebook asks",
       [](qrvnui::UiScript& s, HWND) {
         s.expect(Match::window("Clip Settings - Host")).run("edit", editText).pressButton(PSBTN_CANCEL);
         s.expect(Match::messageBox("Clip - Cancel", "Save the changes?"))
             .run("cancel again",
                  [](HWND box) { SendMessageA(GetWindow(box, GW_OWNER), PSM_PRESSBUTTON, PSBTN_CANCEL, 0); })
             .answer(IDYES);
       },
       [this](HWND host) { return notebook(host); }, 1, {{"ooSetObjectAttribute", 1}}},
      {"the box of a field list that refuses a row while the search dialog starts",
       [](qrvnui::UiScript& s, HWND host) {
         s.expect(Match::messageBox("Object Management - Search", "An entry could not be added to a list."))
             .run("host closes", hostCloses(host));
       },
       [this](HWND host) {
         mdwtest::RefusedAdds refusing(CTL_SEARCH_FIELD);
         return searchDialog(host);
       },
       0, {{"ooQryObjects", 0}},
       [](size_t traceSize) {
         EXPECT_FALSE(enteredSince(traceSize, "maSetEditorState")) << "the controls of a dialog that is gone";
         EXPECT_FALSE(enteredSince(traceSize, "maSetDialogTitle"));
       }},
      {"the box of a shadow whose target cannot be set",
       [](qrvnui::UiScript& s, HWND host) {
         s.expect(Match::window("Create Shadow Clip - Host")).selectItem(CTL_SHADOW_TARGETS, 0).click(CTL_SHADOW_OK);
         s.expect(Match::messageBox("Clip - Create Shadow", "The object was not found. (34326)"))
             .run("host closes", hostCloses(host));
       },
       [this](HWND host) {
         objects = {clip};
         objsvc.script("ooSetObjectAttribute", 1, 0x8616);
         return createShadow(host);
       },
       0, {{"ooCreateObject", 1}, {"ooSetObjectAttribute", 1}},
       [this, &shadowId](size_t) {
         // The shadow that stands for nothing is deleted again all the same.
         EXPECT_EQ(std::vector<std::string>{"1 7 " + q(shadowId) + " 0 out"}, objsvc.calls("ooDeleteObject"));
         EXPECT_FALSE(objsvc.locate(shadowId.c_str()).held);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    populate();
    objsvc.add(unique, kFolderA);
    objsvc.reset();
    strcpy(clip.szDescription, "A clip");
    qrvnui::OwnerWindow host("Closing host");
    const size_t traceSize = qrvntest::readTraceLog().size();
    {
      qrvnui::UiScript s(10000);
      c.steps(s, host.hwnd());
      EXPECT_EQ(c.result, c.run(host.hwnd()));
      EXPECT_TRUE(s.finished());
    }
    for (const auto& call : c.calls) EXPECT_EQ(call.second, objsvc.count(call.first)) << call.first;
    if (c.after) c.after(traceSize);
  }
}

}  // namespace
