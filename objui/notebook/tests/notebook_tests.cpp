// Export #9, the property notebook, against the doubles: the kinds and
// their pages, the title, Cancel, Apply and OK, and the general page.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "doubles_fixture.h"
#include "notebook_pages.h"
#include "open_file_dialog.h"
#include "refused_adds.h"
#include "qrvn/objsvc_rc.h"
#include "qrvn/omhost_resources.h"
#include "qrvnaiw.h"
#include "thumbnail.h"

namespace {

using qrvnui::Match;

constexpr const char* kClipId = "QRVNCLIP000000000001";
// The title is made of the object's name, "Clip", and the host name that run() passes last,
// "Host". The fixtures below for a device and a search container get "Deck Settings - Host" and
// "Clips Settings - Host" the same way.
constexpr const char* kTitle = "Clip Settings - Host";

// Reads the captions from the sheet's tab control, one item at a time, so the result is in tab
// order and its size is the number of pages. A caption longer than 63 characters would be cut by
// the buffer.
std::vector<std::string> tabs(HWND sheet) {
  HWND tab = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
  std::vector<std::string> out;
  const int n = static_cast<int>(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[64] = {};
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(tab, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
    out.push_back(text);
  }
  return out;
}

// Gives the page that is current at the moment of the call. The steps therefore call it inside
// their actions, after any setPage, and not while the script is being written.
HWND page(HWND sheet) { return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }

// Each test first queues what the windows will show and which buttons are pressed, then calls
// run(), which works through that script and returns. After that it checks the result, the script
// and the calls logged by the service double. Actions run inside run(), so whatever they capture
// by reference must still be alive then.
struct NotebookTest : mdwtest::DoublesTest {
  ObjectAttributeRecord clip = mdwtest::record(kClipId, "Clip", "UMDV    ");
  // The request holds the address of clip, not a copy. What the notebook hands back is thus
  // visible in clip, and a test that wants another object points pObject elsewhere before run().
  NotebookRequest request = {0, 99, &clip};

  void SetUp() override {
    DoublesTest::SetUp();
    strcpy(clip.szDescription, "A clip");
    objsvc.add(clip, mdwtest::kRootId);
  }
  // Opens the notebook with a type number; the default 5 gives General, Keywords, Thumbnail,
  // Multimedia and Digital as pages 0 to 4. The result is 1 after OK or after a change was
  // applied, and 0 after a Cancel that saved nothing. The 7 comes back as the second number of
  // each logged call.
  u32 run(u32 typeNumber = 5) {
    return mdw.ordinal<MaNotebookFn>(MDW_NOTEBOOK)(&request, host, 7, owner.hwnd(), typeNumber, "Host");
  }
  // A step on the general page of the open notebook.
  static void onGeneral(qrvnui::Step& step, const char* what, std::function<void(HWND)> action) {
    // The action is captured by value because it runs long after this function has returned. No
    // page is selected here, so the general page must be the current one: a test that has moved
    // away needs setPage(0) first.
    step.run(what, [action](HWND sheet) { action(page(sheet)); });
  }
  // Keeps the pointer and not a copy of the text, so the string has to live until run() is over.
  // String literals, as passed in this file, do.
  static void setText(qrvnui::Step& step, int id, const char* text) {
    onGeneral(step, "text", [id, text](HWND p) { SetDlgItemTextA(p, id, text); });
  }
};

TEST_F(NotebookTest, EachTypeNumberGetsItsKindAndPages) {
  struct Case {
    u32 typeNumber, kind;
    std::vector<std::string> pages;
  };
  const std::vector<std::string> common = {"General", "Keywords", "Thumbnail"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> all = common;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  // Several type numbers share a kind: 4, 10, 13 and 15 are all kind 3 with five pages, and 1 and
  // 2 are both kind 1. Type 14 is the exception to the common pages: it has three authority pages
  // and none of General, Keywords or Thumbnail.
  const Case cases[] = {
      {0, 6, common},
      {1, 1, common},
      {2, 1, common},
      {3, 2, with({"Multimedia"})},
      {4, 3, with({"Multimedia", "Digital"})},
      {10, 3, with({"Multimedia", "Digital"})},
      {11, 7, with({"Device"})},
      {12, 4, with({"Search Scope", "Search Criteria"})},
      {13, 3, with({"Multimedia", "Digital"})},
      {14, 5, {"Public Authority", "User Authority", "Owner"}},
      {15, 3, with({"Multimedia", "Digital"})},
  };
  for (const Case& c : cases) {
    std::vector<std::string> shown;
    script.expect(Match::window(c.typeNumber == 14 ? "Authority Clip - Host" : kTitle))
        .run("pages", [&shown](HWND sheet) { shown = tabs(sheet); })
        .pressButton(PSBTN_CANCEL);
    // Set back to 99, which is no expected kind, before each run. Otherwise a run that left the
    // field alone could pass on the kind of the case before it, as 2 would after 1.
    request.ulKind = 99;
    EXPECT_EQ(0u, run(c.typeNumber)) << c.typeNumber;
    EXPECT_EQ(c.kind, request.ulKind) << c.typeNumber;
    EXPECT_EQ(c.pages, shown) << c.typeNumber;
  }
  EXPECT_TRUE(script.finished());
  // The service double is not reset inside the loop, so this one count covers all eleven
  // notebooks.
  EXPECT_EQ(0u, objsvc.count("ooSetObjectAttribute"));
}

TEST_F(NotebookTest, NoPageReachesTheNotebooksBlocksAfterTheyAreReleased) {
  // Released blocks are kept, filled with a pattern, until the watch ends.
  auto watch = MDW_FN(mdw, mtWatchReleasedBlocks);
  auto released = MDW_FN(mdw, mtReleasedBlockCount);
  auto uses = MDW_FN(mdw, mtReleasedBlockUses);
  // The watch has to be on before the first notebook opens, since the counts below rest on the
  // blocks released while it runs.
  watch(1);
  for (u32 typeNumber : {0u, 3u, 5u, 11u, 12u, 14u}) {
    // The count runs on from one notebook to the next, so each is judged by the difference from
    // this value.
    const u32 before = released();
    size_t opened = 0;
    script.expect(Match::window(typeNumber == 14 ? "Authority Clip - Host" : kTitle))
        .run("every page", [&opened](HWND sheet) {
          // A property sheet creates a page when it is first selected. Going through all the tabs
          // makes each page procedure run, and gives it the chance to reach a block once the sheet
          // closes.
          opened = tabs(sheet).size();
          for (size_t i = 0; i < opened; ++i) SendMessageA(sheet, PSM_SETCURSEL, i, 0);
        })
        .pressButton(PSBTN_OK);
    EXPECT_EQ(1u, run(typeNumber)) << typeNumber;
    // The block, the view, the table and one record per page kind.
    EXPECT_GE(released() - before, 3u + (typeNumber == 14 ? 1u : opened - (typeNumber == 12 ? 1u : 0u)))
        << typeNumber;
  }
  EXPECT_TRUE(script.finished());
  // Read before watch(0), which ends the watch. That last call also returns how many released
  // blocks no longer hold their pattern.
  EXPECT_EQ(0u, uses()) << "a page procedure found a released block";
  EXPECT_EQ(0u, watch(0)) << "a released block was written after its release";
}

// Closing by Cancel asks when a change is pending, and Yes saves it just as OK would. After an
// Apply nothing is pending, so there is no question, yet the result is 1 because something was
// written.
TEST_F(NotebookTest, CancelAsksOnlyAfterAChangeAndAppliesOnYes) {
  struct Case {
    const char* what;
    bool change, apply;
    int answer;  // 0: no question
    u32 result;
    u32 writes;
  };
  const Case cases[] = {
      {"no change", false, false, 0, 0, 0},
      {"changed, Yes", true, false, IDYES, 1, 1},
      {"changed, No", true, false, IDNO, 0, 0},
      {"Apply, then Cancel", true, true, 0, 1, 1},
  };
  for (const Case& c : cases) {
    // Clears the logged calls, so that the count of writes belongs to this case alone.
    objsvc.reset();
    qrvnui::Step& step = script.expect(Match::window(kTitle));
    if (c.change) setText(step, CTL_GENERAL_TEXT, "Edited");
    if (c.apply) step.pressButton(PSBTN_APPLYNOW);
    step.pressButton(PSBTN_CANCEL);
    // Queued after the sheet's steps because the question comes up in answer to the Cancel button.
    // For the cases without an answer none is expected.
    if (c.answer) script.expect(Match::messageBox("Clip - Cancel", "Save the changes?")).answer(c.answer);
    EXPECT_EQ(c.result, run()) << c.what;
    EXPECT_EQ(c.writes, objsvc.count("ooSetObjectAttribute")) << c.what;
    EXPECT_STREQ(c.result ? "Edited" : "A clip", clip.szDescription) << c.what;
    // A saved change has been copied into the caller's record. Without putting the old text back,
    // the next case would open with "Edited", and setting "Edited" again would be no change.
    strcpy(clip.szDescription, "A clip");
  }
  EXPECT_TRUE(script.finished());
}

TEST_F(NotebookTest, TheGeneralPageWritesWhatChangedAndTheAuthorityIsReadAgain) {
  // The assignment replaces the whole record, so the description from SetUp is gone and is set
  // again. The request still points to the same clip.
  clip = mdwtest::record(kClipId, "Clip", "UMDI    ");
  strcpy(clip.szDescription, "A clip");
  qrvnui::Step& step = script.expect(Match::window(kTitle));
  onGeneral(step, "the image's types", [](HWND p) {
    HWND combo = GetDlgItem(p, CTL_GENERAL_TYPE);
    EXPECT_EQ(7, SendMessageA(combo, CB_GETCOUNT, 0, 0)) << "every digital-media type";
    char selected[64] = {};
    SendMessageA(combo, WM_GETTEXT, sizeof selected, reinterpret_cast<LPARAM>(selected));
    EXPECT_STREQ("Image", selected);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(p, CTL_GENERAL_CHECK))) << "only a folder has it";
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(p, CTL_GENERAL_NAME)));
  });
  step.screenshot("notebook_general");
  onGeneral(step, "video and no text", [](HWND p) {
    HWND combo = GetDlgItem(p, CTL_GENERAL_TYPE);
    // Selecting by message sends the page no CBN_SELCHANGE, so the next line sends it by hand, as
    // the control would after a user's choice. The -1 starts the search at the first entry.
    SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Video"));
    SendMessageA(p, WM_COMMAND, MAKEWPARAM(CTL_GENERAL_TYPE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    SetDlgItemTextA(p, CTL_GENERAL_TEXT, "");
  });
  step.pressButton(PSBTN_OK);
  EXPECT_EQ(1u, run());
  EXPECT_TRUE(script.finished());
  // The calls are logged with the attribute, the operation and the value after the object's id. An
  // emptied description goes as operation 3 without a value, whereas a new text would be operation
  // 0 with it. The type follows as "UMDV    ", with its blanks kept.
  EXPECT_EQ((std::vector<std::string>{"1 7 \"QRVNCLIP000000000001\" 11 3 - -",
                                      "1 7 \"QRVNCLIP000000000001\" 1 0 \"UMDV    \" -"}),
            objsvc.calls("ooSetObjectAttribute"));
  EXPECT_STREQ("", clip.szDescription);
  // The authority is read one time, though two attributes were written.
  EXPECT_EQ((std::vector<std::string>{"1 7 \"QRVNCLIP000000000001\" \"*CURRENT\" out out"}),
            objsvc.calls("ooRtvUserAuthorityToObject"));
}

// The name is checked before the page writes anything, so the valid change of the text is held
// back too. OK still closes the sheet with 1, which means that a result of 1 is no proof of a
// write.
TEST_F(NotebookTest, AnEmptyNameIsShownAndNothingOfThePageIsWritten) {
  qrvnui::Step& step = script.expect(Match::window(kTitle));
  setText(step, CTL_GENERAL_NAME, "");
  setText(step, CTL_GENERAL_TEXT, "Edited");
  step.pressButton(PSBTN_OK);
  script.expect(Match::messageBox("Object Management - Save Settings", "The object needs a name.")).answer(IDOK);
  EXPECT_EQ(1u, run());
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(0u, objsvc.count("ooSetObjectAttribute"));
  EXPECT_EQ(0u, objsvc.count("ooRtvUserAuthorityToObject")) << "the failed apply stops the order";
  EXPECT_STREQ("A clip", clip.szDescription);
}

TEST_F(NotebookTest, AFailedApplyStopsTheOrderUnlessItsErrorPointLetsItPass) {
  for (bool passes : {false, true}) {
    objsvc.reset();
    // The 1 picks the call that fails, here the first since the reset. The keyword test further
    // down uses 2 to let one call through first.
    objsvc.script("ooSetObjectAttribute", 1, OS_RC_SERVER_FAILED);
    // A null value deletes the variable, so the first round runs without it. The message is shown
    // in both rounds; what the variable changes is whether the authority is still read afterwards.
    SetEnvironmentVariableA("QRVN_ERRPT_PASS", passes ? "APPLY_ERROR" : nullptr);
    qrvnui::Step& step = script.expect(Match::window(kTitle));
    setText(step, CTL_GENERAL_TEXT, "Edited");
    step.pressButton(PSBTN_OK);
    script.expect(Match::messageBox("Clip - Save Settings", "The server system could not do the request. (6)"))
        .answer(IDOK);
    EXPECT_EQ(1u, run()) << "OK closes the sheet whatever the apply said";
    EXPECT_EQ(passes ? 1u : 0u, objsvc.count("ooRtvUserAuthorityToObject")) << passes;
    // The text the apply last sent goes back to the host, as it was sent.
    EXPECT_STREQ("Edited", clip.szDescription);
    strcpy(clip.szDescription, "A clip");
  }
  // The environment belongs to the whole process. Left set, it would change how failed applies
  // behave in the tests that follow.
  SetEnvironmentVariableA("QRVN_ERRPT_PASS", nullptr);
  EXPECT_TRUE(script.finished());
}

TEST_F(NotebookTest, ATypelessNotebookLocksTheNameAndHelpIsThePages) {
  // The catcher is a single shared instance, so calls from earlier tests are dropped before three
  // are counted here.
  qrvnui::HelpCatcher::instance().clear();
  qrvnui::Step& step = script.expect(Match::window(kTitle));
  onGeneral(step, "locked", [](HWND p) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, CTL_GENERAL_NAME))); });
  step.pressButton(PSBTN_HELP);
  onGeneral(step, "help on controls", [](HWND p) {
    // WM_HELP is sent with a block built by hand, as F1 would build it, so that the control can be
    // chosen without moving the focus. For HELPINFO_WINDOW the item handle is the control's own
    // window.
    HELPINFO info = {};
    info.cbSize = sizeof info;
    info.iContextType = HELPINFO_WINDOW;
    for (int id : {CTL_GENERAL_NAME, CTL_GENERAL_CHECK}) {
      info.iCtrlId = id;
      info.hItemHandle = GetDlgItem(p, id);
      SendMessageA(p, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    }
  });
  step.pressButton(PSBTN_CANCEL);
  EXPECT_EQ(0u, run(0));
  EXPECT_TRUE(script.finished());
  const auto& calls = qrvnui::HelpCatcher::instance().calls();
  ASSERT_EQ(3u, calls.size());
  // The calls come in the order of the steps: the sheet's Help button first, then the name field,
  // then the check box, which still reaches the help call but with 0.
  EXPECT_EQ(0x2010Du, calls[0].data);
  EXPECT_EQ(6151u, calls[1].data);
  EXPECT_EQ(0u, calls[2].data) << "the check box is not in the map";
}

// The length is header, plus colour table, plus image. For 4 bits and 16 x 16 that is 40, 16
// colours of 4 bytes and 16 rows of 8 bytes, 232 in all. At 1 bit a row of 2 bytes is rounded up
// to 4, which gives 64 for the image; at 24 bits there is no colour table. A size given in
// biSizeImage, such as 500, is used in place of the computed one. An unusable header gives 0.
TEST_F(NotebookTest, TheLengthOfAThumbnailBlock) {
  auto length = MDW_FN(mdw, maThumbnailLength);
  struct Case {
    u16 bits;
    u32 imageSize, expected;
    // Most rows leave these two out and get a plain 40-byte header and a width of 16; the later
    // ones set them to reach the limits.
    DWORD headerSize = sizeof(BITMAPINFOHEADER);
    LONG width = 16;
  } cases[] = {{4, 0, 40 + 64 + 128},
               {8, 0, 40 + 1024 + 256},
               {1, 0, 40 + 8 + 64},
               {4, 500, 40 + 64 + 500},
               {24, 0, 40 + 768},
               {4, 0, 0, 20},                 // shorter than the fields it is read for
               {4, 0, 0, 39},
               {4, 0, 0, 65},                 // longer than any thumbnail's header
               {32, 0, 0, 40, 0x08000001},    // width and depth overflow 32 bits
               {32, 0, 0, 40, 0x04000000}};   // a row of 2^31 bytes, 16 of them
  // The two wide cases need more than 32-bit arithmetic. 0x08000001 x 32 is 2^32 + 32 bits, which
  // would wrap to 32 and pass for a row of one pixel. 0x04000000 x 32 is 2^31 bits, or 2^28 bytes
  // a row, which still fits, but 16 such rows make 2^32 bytes and would wrap to 0.
  for (const Case& c : cases) {
    BITMAPINFOHEADER h = {};
    h.biSize = c.headerSize;
    h.biWidth = c.width;
    h.biHeight = 16;
    h.biPlanes = 1;
    h.biBitCount = c.bits;
    h.biSizeImage = c.imageSize;
    EXPECT_EQ(c.expected, length(&h)) << c.bits << " bits, header " << c.headerSize << ", width " << c.width;
  }
}

// Both rounds make a thumbnail from the object; one removes it again before OK. With nothing
// stored at the service, making and removing cancel out and no call is sent.
TEST_F(NotebookTest, AThumbnailMadeAndRemovedBeforeApplySendsNothing) {
  for (bool remove : {true, false}) {
    objsvc.reset();
    qrvnui::Step& step = script.expect(Match::window(kTitle));
    step.setPage(2).run("buttons", [](HWND sheet) {
      HWND p = page(sheet);
      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(p, CTL_THUMB_FROM_OBJECT))) << "a video";
      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(p, CTL_THUMB_NEW)));
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, CTL_THUMB_REMOVE))) << "nothing stored";
      EXPECT_FALSE(IsWindowVisible(GetDlgItem(p, CTL_THUMB_PICTURE)));
      // BM_CLICK is sent, not posted, so the page has handled the click when it returns and the
      // next lines can look at the outcome.
      SendDlgItemMessageA(p, CTL_THUMB_FROM_OBJECT, BM_CLICK, 0, 0);
      EXPECT_TRUE(IsWindowVisible(GetDlgItem(p, CTL_THUMB_PICTURE)));
      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(p, CTL_THUMB_REMOVE)));
      // A centred bitmap that keeps the template's other styles.
      const LONG_PTR style = GetWindowLongPtrA(GetDlgItem(p, CTL_THUMB_PICTURE), GWL_STYLE);
      // The static control's type is a number in the low bits and not a flag of its own, so it is
      // masked with SS_TYPEMASK and compared as a whole. Testing SS_BITMAP with a plain "and"
      // would also match other types.
      EXPECT_EQ(SS_BITMAP | SS_CENTERIMAGE, style & (SS_TYPEMASK | SS_CENTERIMAGE));
      EXPECT_TRUE(style & SS_SUNKEN);
      EXPECT_TRUE(style & WS_CHILD);
    });
    if (!remove) step.screenshot("notebook_thumbnail");
    if (remove) step.run("remove", [](HWND sheet) { SendDlgItemMessageA(page(sheet), CTL_THUMB_REMOVE, BM_CLICK, 0, 0); });
    step.pressButton(PSBTN_OK);
    EXPECT_EQ(1u, run());
    const std::vector<std::string> sent = objsvc.calls("ooSetObjectThumbnail");
    if (remove) {
      EXPECT_TRUE(sent.empty());
    } else {
      // A row of 4-bit pixels is rounded up to a multiple of 4 bytes: a width of 16 needs 64 bits
      // and 8 bytes, a width of 17 needs 68 bits and 12 bytes. The logged length adds the 40-byte
      // header and the 64-byte colour table.
      const u32 rowBytes = ((4 * AI_THUMB_WIDTH + 31) / 32) * 4;
      EXPECT_EQ((std::vector<std::string>{"1 7 \"QRVNCLIP000000000001\" 0 " +
                                          std::to_string(40 + 64 + rowBytes * AI_THUMB_HEIGHT) + " out"}),
                sent);
    }
  }
  EXPECT_TRUE(script.finished());
}

TEST_F(NotebookTest, WithoutTheEditingAuthorityNoThumbnailButtonIsOn) {
  // With the default mask the first two buttons are on for the same clip, as the test above shows,
  // so they are what this mask turns off. Remove would be off anyway while nothing is stored.
  clip.ulMask = 0x78;
  script.expect(Match::window(kTitle))
      .setPage(2)
      .run("off", [](HWND sheet) {
        for (int id : {CTL_THUMB_FROM_OBJECT, CTL_THUMB_NEW, CTL_THUMB_REMOVE})
          EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page(sheet), id))) << id;
      })
      .pressButton(PSBTN_CANCEL);
  EXPECT_EQ(0u, run());
  EXPECT_TRUE(script.finished());
}

// Keywords: selects the item of that text and removes it, or types a new
// one and adds it.
void removeKeyword(qrvnui::Step& step, const char* keyword) {
  step.run("remove", [keyword](HWND sheet) {
    HWND p = page(sheet);
    HWND list = GetDlgItem(p, CTL_KEYWORDS_LIST);
    // In a list with multiple selection an index of -1 means every item, so this clears what an
    // earlier step left selected.
    SendMessageA(list, LB_SETSEL, FALSE, -1);
    // The keyword must be in the list. A search that finds nothing gives -1, and with that index
    // LB_SETSEL would select every item, so the click below would remove them all.
    SendMessageA(list, LB_SETSEL, TRUE, SendMessageA(list, LB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>(keyword)));
    // LB_SETSEL tells the parent nothing. The page learns of the selection from this notification,
    // which has to come before the click on Remove.
    SendMessageA(p, WM_COMMAND, MAKEWPARAM(CTL_KEYWORDS_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    SendDlgItemMessageA(p, CTL_KEYWORDS_REMOVE, BM_CLICK, 0, 0);
  });
}
void addKeyword(qrvnui::Step& step, const char* keyword) {
  step.run("add", [keyword](HWND sheet) {
    HWND p = page(sheet);
    // The text goes in before the click because Add is off while the field is empty, as the first
    // keyword test checks.
    SetDlgItemTextA(p, CTL_KEYWORDS_NEW, keyword);
    SendDlgItemMessageA(p, CTL_KEYWORDS_ADD, BM_CLICK, 0, 0);
  });
}

// K1 is new and taken back before it was sent, so neither half goes out. AUDIO is stored, so its
// removal and its return are two real changes, sent as operation 3 and then 1. Swapped, they would
// leave the object without the keyword.
TEST_F(NotebookTest, KeywordChangesAreSentInTheOrderMadeAndAnUndoneAddNotAtAll) {
  objsvc.addValue(kClipId, ATTR_KEYWORDS, "AUDIO");
  objsvc.addValue(kClipId, ATTR_KEYWORDS, "WELCOME");
  qrvnui::Step& step = script.expect(Match::window(kTitle));
  step.setPage(1).screenshot("notebook_keywords").run("stored", [](HWND sheet) {
    EXPECT_EQ(2, SendDlgItemMessageA(page(sheet), CTL_KEYWORDS_LIST, LB_GETCOUNT, 0, 0));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page(sheet), CTL_KEYWORDS_ADD)));
  });
  addKeyword(step, "K1");
  removeKeyword(step, "K1");
  removeKeyword(step, "AUDIO");
  addKeyword(step, "AUDIO");
  step.pressButton(PSBTN_OK);
  EXPECT_EQ(1u, run());
  EXPECT_TRUE(script.finished());
  EXPECT_EQ((std::vector<std::string>{"1 7 \"QRVNCLIP000000000001\" 2 3 \"AUDIO\" -",
                                      "1 7 \"QRVNCLIP000000000001\" 2 1 \"AUDIO\" -"}),
            objsvc.calls("ooSetObjectAttribute"));
}

// A scroll or an owner-drawn item on a page other than the second criteria
// page is no command and no criterion: a host's template may hold controls
// that send them.
TEST_F(NotebookTest, ScrollsAndDrawnItemsReachOnlyTheSecondCriteriaPage) {
  qrvnui::Step& step = script.expect(Match::window(kTitle));
  onGeneral(step, "a drawn item", [](HWND p) {
    HWND list = GetDlgItem(p, CTL_GENERAL_TYPE);
    HDC dc = GetDC(list);
    // The item names a list box that the general page does have, with a real device context, so
    // only the page's own choice keeps it from being drawn. FALSE is the answer for a message that
    // was not handled.
    DRAWITEMSTRUCT item = {ODT_LISTBOX, CTL_GENERAL_TYPE, 0, ODA_FOCUS, 0, list, dc, {0, 0, 10, 10}, 0};
    EXPECT_EQ(FALSE, SendMessageA(p, WM_DRAWITEM, CTL_GENERAL_TYPE, reinterpret_cast<LPARAM>(&item)));
    ReleaseDC(list, dc);
  });
  step.setPage(1).run("a scroll from the Add button", [](HWND sheet) {
    HWND p = page(sheet);
    SetDlgItemTextA(p, CTL_KEYWORDS_NEW, "K9");
    // A scroll carries the sending control's handle in lParam, as a command does. With "K9" in the
    // field, a page that took this for a click on Add would put it into the list, which the count
    // below would show.
    SendMessageA(p, WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0), reinterpret_cast<LPARAM>(GetDlgItem(p, CTL_KEYWORDS_ADD)));
    EXPECT_EQ(0, SendDlgItemMessageA(p, CTL_KEYWORDS_LIST, LB_GETCOUNT, 0, 0));
  });
  step.pressButton(PSBTN_OK);
  EXPECT_EQ(1u, run());
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(0u, objsvc.count("ooSetObjectAttribute"));
}

// Taking AUDIO out first would move WELCOME from index 2 to 1, so the indexes of the selection
// hold only until the first deletion. However the page deletes them, the changes go out from top
// to bottom.
TEST_F(NotebookTest, KeywordsRemovedTogetherAreSentInListOrder) {
  for (const char* k : {"AUDIO", "STUDIO", "WELCOME"}) objsvc.addValue(kClipId, ATTR_KEYWORDS, k);
  qrvnui::Step& step = script.expect(Match::window(kTitle));
  step.setPage(1).run("the first and the last removed", [](HWND sheet) {
    HWND p = page(sheet);
    HWND list = GetDlgItem(p, CTL_KEYWORDS_LIST);
    SendMessageA(list, LB_SETSEL, TRUE, 0);
    SendMessageA(list, LB_SETSEL, TRUE, 2);
    SendMessageA(p, WM_COMMAND, MAKEWPARAM(CTL_KEYWORDS_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    SendDlgItemMessageA(p, CTL_KEYWORDS_REMOVE, BM_CLICK, 0, 0);
    // An ASSERT inside an action leaves that action and not the test; the steps after it still
    // run, so the notebook is closed in any case.
    ASSERT_EQ(1, SendMessageA(list, LB_GETCOUNT, 0, 0));
  });
  step.pressButton(PSBTN_OK);
  EXPECT_EQ(1u, run());
  EXPECT_TRUE(script.finished());
  EXPECT_EQ((std::vector<std::string>{"1 7 \"QRVNCLIP000000000001\" 2 3 \"AUDIO\" -",
                                      "1 7 \"QRVNCLIP000000000001\" 2 3 \"WELCOME\" -"}),
            objsvc.calls("ooSetObjectAttribute"));
}

// The list is the first to get a new keyword. If it does not take it, the change is not kept for
// sending either, so the service cannot receive a keyword that the user does not see.
TEST_F(NotebookTest, AKeywordTheListRefusesIsShownAndNotSent) {
  qrvnui::Step& step = script.expect(Match::window(kTitle));
  step.setPage(1).run("a list that refuses", [](HWND sheet) {
    mdwtest::RefusedAdds::refuse(GetDlgItem(page(sheet), CTL_KEYWORDS_LIST));
  });
  addKeyword(step, "K9");
  script.expect(Match::messageBox("Clip - Save Settings", "An entry could not be added to a list.")).answer(IDOK);
  // The message box came between, so the sheet is expected a second time before its OK button can
  // be pressed.
  script.expect(Match::window(kTitle)).pressButton(PSBTN_OK);
  EXPECT_EQ(1u, run());
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(0u, objsvc.count("ooSetObjectAttribute"));
}

TEST_F(NotebookTest, OneHundredFiftyKeywordsGrowTheBufferAndAllShow) {
  for (int i = 0; i < 150; ++i) objsvc.addValue(kClipId, ATTR_KEYWORDS, ("KEYWORD" + std::to_string(i)).c_str());
  script.expect(Match::window(kTitle))
      .setPage(1)
      .run("all", [](HWND sheet) {
        HWND list = GetDlgItem(page(sheet), CTL_KEYWORDS_LIST);
        ASSERT_EQ(150, SendMessageA(list, LB_GETCOUNT, 0, 0));
        char last[64] = {};
        // KEYWORD149 is last because the entries stand in the order in which they were stored. A
        // sorted list would end with KEYWORD99.
        SendMessageA(list, LB_GETTEXT, 149, reinterpret_cast<LPARAM>(last));
        EXPECT_STREQ("KEYWORD149", last);
      })
      .pressButton(PSBTN_CANCEL);
  EXPECT_EQ(0u, run());
  EXPECT_TRUE(script.finished());
  std::vector<std::string> reads;
  // The log also holds reads of other attributes. The filter looks for the closing quote of the id
  // followed by 2, the number under which keywords are logged.
  for (const std::string& c : objsvc.calls("ooRtvObjectAttribute"))
    if (c.find("\" 2 ") != std::string::npos) reads.push_back(c);
  // The first read offers 5100 bytes, which is 100 entries of 51. As 150 do not fit, the second
  // asks for 150 x 51 + 510 = 8160, the room for those found and ten more.
  EXPECT_EQ((std::vector<std::string>{"1 7 \"QRVNCLIP000000000001\" 2 5100 out out out",
                                      "1 7 \"QRVNCLIP000000000001\" 2 " + std::to_string(150 * 51 + 510) +
                                          " out out out"}),
            reads);
}

// Changes are sent one by one and leave the queue as they succeed. K1 goes through, K2 fails and
// stops the rest, so K3 is not tried. The OK starts again at K2: it is sent twice, K1 and K3 once
// each. The message is titled with the keyword that failed.
TEST_F(NotebookTest, AFailedKeywordChangeKeepsItAndTheLaterOnesForTheNextApply) {
  objsvc.script("ooSetObjectAttribute", 2, OS_RC_SERVER_FAILED);
  qrvnui::Step& step = script.expect(Match::window(kTitle));
  step.setPage(1);
  for (const char* k : {"K1", "K2", "K3"}) addKeyword(step, k);
  step.pressButton(PSBTN_APPLYNOW);
  script.expect(Match::messageBox("K2 - Save Settings", "The server system could not do the request. (6)")).answer(IDOK);
  script.expect(Match::window(kTitle)).pressButton(PSBTN_OK);
  EXPECT_EQ(1u, run());
  EXPECT_TRUE(script.finished());
  const std::string k = "1 7 \"QRVNCLIP000000000001\" 2 1 \"";
  EXPECT_EQ((std::vector<std::string>{k + "K1\" -", k + "K2\" -", k + "K2\" -", k + "K3\" -"}),
            objsvc.calls("ooSetObjectAttribute"));
}

TEST_F(NotebookTest, WithoutTheEditingAuthorityNoKeywordButtonIsOn) {
  clip.ulMask = 0x78;
  objsvc.addValue(kClipId, ATTR_KEYWORDS, "AUDIO");
  qrvnui::Step& step = script.expect(Match::window(kTitle));
  step.setPage(1).run("off", [](HWND sheet) {
    HWND p = page(sheet);
    // A text in the field and a selected entry are what the two buttons wait for. Both are
    // supplied here, so that the mask is the one reason left for them to be off.
    SetDlgItemTextA(p, CTL_KEYWORDS_NEW, "K1");
    SendDlgItemMessageA(p, CTL_KEYWORDS_LIST, LB_SETSEL, TRUE, 0);
    SendMessageA(p, WM_COMMAND, MAKEWPARAM(CTL_KEYWORDS_LIST, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(p, CTL_KEYWORDS_LIST)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, CTL_KEYWORDS_ADD)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, CTL_KEYWORDS_REMOVE)));
  });
  step.pressButton(PSBTN_CANCEL);
  EXPECT_EQ(0u, run());
  EXPECT_TRUE(script.finished());
}

// Stands in for the system's file dialog and answers at once. The result doubles as a check: with
// other flags or another default extension it returns FALSE, which reads as a cancelled dialog,
// and the expected path is then not written.
BOOL WINAPI pickClipFile(OPENFILENAMEA* ofn) {
  strcpy(ofn->lpstrFile, "C:\\MEDIA\\CLIP.AVI");
  return ofn->Flags == (OFN_FILEMUSTEXIST | OFN_HIDEREADONLY) && !strcmp(ofn->lpstrDefExt, "*");
}

TEST_F(NotebookTest, PagesAreAppliedInTheirFixedOrderThenTheAuthorityIsRead) {
  strcpy(clip.szText, "Recorded in studio A");
  strcpy(clip.szRepositoryPath, "H:\\OBJECTS\\CLIP.AVI");
  // A stored thumbnail: a 40-byte header, 4 bits, 16 x 16.
  std::vector<unsigned char> thumbnail(40 + 64 + 128);
  BITMAPINFOHEADER h = {};
  h.biSize = sizeof h;
  h.biWidth = h.biHeight = 16;
  h.biPlanes = 1;
  h.biBitCount = 4;
  memcpy(thumbnail.data(), &h, sizeof h);
  objsvc.setThumbnail(thumbnail.data(), static_cast<u32>(thumbnail.size()));
  qrvnui::Step& step = script.expect(Match::window(kTitle));
  step.setPage(4).run("digital", [](HWND sheet) {
    HWND p = page(sheet);
    char repository[80] = {};
    GetDlgItemTextA(p, CTL_DIGITAL_REPOSITORY, repository, sizeof repository);
    EXPECT_STREQ("H:\\OBJECTS\\CLIP.AVI", repository);
    // 0x3021 is the sheet's Apply button, which is off until a page reports a change. Filling the
    // fields must not count as one, or a notebook merely looked at would ask on Cancel.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, 0x3021))) << "showing the texts changes nothing";
    SetDlgItemTextA(p, CTL_DIGITAL_TEXT, "");
  });
  step.screenshot("notebook_digital").setPage(0);
  setText(step, CTL_GENERAL_TEXT, "Edited");
  step.setPage(1);
  addKeyword(step, "K1");
  step.setPage(3).run("language", [](HWND sheet) {
    HWND p = page(sheet);
    SendDlgItemMessageA(p, CTL_MM_LANGUAGE, CB_SETCURSEL, 1, 0);
    SendDlgItemMessageA(p, CTL_MM_ADD_LANGUAGE, BM_CLICK, 0, 0);
    EXPECT_EQ(1, SendDlgItemMessageA(p, CTL_MM_LANGUAGES, LB_GETCOUNT, 0, 0));
  });
  step.screenshot("notebook_multimedia").setPage(2).run("stored thumbnail", [](HWND sheet) {
    HWND p = page(sheet);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(p, CTL_THUMB_PICTURE)));
    SendDlgItemMessageA(p, CTL_THUMB_REMOVE, BM_CLICK, 0, 0);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(p, CTL_THUMB_PICTURE)));
  });
  step.pressButton(PSBTN_OK);
  EXPECT_EQ(1u, run());
  EXPECT_TRUE(script.finished());
  std::vector<std::string> writes;
  // Taken from the full log, because calls() lists one function at a time and cannot show the
  // order between three of them.
  std::istringstream lines(objsvc.log());
  // A line counts if it begins with one of the names. The blank at the end of each keeps a longer
  // function name with the same beginning from matching.
  for (std::string line; std::getline(lines, line);)
    for (const char* call : {"ooSetObjectAttribute ", "ooSetObjectThumbnail ", "ooRtvUserAuthorityToObject "})
      if (line.rfind(call, 0) == 0) writes.push_back(line);
  const std::string id = " 1 7 \"QRVNCLIP000000000001\" ";
  // The order is not that of the tabs: the digital page's cleared text comes first, then General,
  // Keywords and Multimedia, and the thumbnail last, whose removal is logged as "3 0 -". The
  // authority is read after all of them.
  EXPECT_EQ((std::vector<std::string>{"ooSetObjectAttribute" + id + "9 3 - -",
                                      "ooSetObjectAttribute" + id + "11 0 \"Edited\" -",
                                      "ooSetObjectAttribute" + id + "2 1 \"K1\" -",
                                      "ooSetObjectAttribute" + id + "3 1 \"785\" -",
                                      "ooSetObjectThumbnail" + id + "3 0 -",
                                      "ooRtvUserAuthorityToObject" + id + "\"*CURRENT\" out out"}),
            writes);
}

TEST_F(NotebookTest, TheDigitalPagesBrowseNamesThePcFile) {
  MDW_FN(mdw, mtSetOpenFileNameSeam)(pickClipFile);
  script.expect(Match::window(kTitle))
      .setPage(4)
      .run("browse", [](HWND sheet) { SendDlgItemMessageA(page(sheet), CTL_DIGITAL_BROWSE, BM_CLICK, 0, 0); })
      .pressButton(PSBTN_OK);
  EXPECT_EQ(1u, run());
  // The replacement stays in the module until it is taken out, so it is cleared as soon as the
  // notebook has closed.
  MDW_FN(mdw, mtSetOpenFileNameSeam)(nullptr);
  EXPECT_TRUE(script.finished());
  EXPECT_EQ((std::vector<std::string>{"1 7 \"QRVNCLIP000000000001\" 7 0 \"C:\\MEDIA\\CLIP.AVI\" -"}),
            objsvc.calls("ooSetObjectAttribute"));
}

TEST_F(NotebookTest, TimesAreCheckedByTheirFormat) {
  auto valid = MDW_FN(mdw, maValidTimeFormat);
  struct Case {
    u32 row;
    const char* text;
    u32 expected;
  } cases[] = {{2, "1:30:15", 1}, {2, "12:", 1},  {2, "", 1},        {2, "01:30:15:00", 0}, {2, "1:3", 0},
               {2, "123", 0},     {2, ":12", 0},  {2, "1::2", 0},    {3, "10:20:30:40", 1}, {1, "0042", 1},
               {1, "00 42", 0},   {0, "any text", 1}, {4, "12a", 0}, {6, "1", 0}};
  // In row 2 the first part may have one digit, later parts need two, and three parts are the
  // most: "1:30:15" passes, "1:3" and "01:30:15:00" do not. A colon at the end and an empty text
  // are allowed. Row 3 takes four parts, row 1 plain digits, row 0 any text. The function takes
  // the text first and the row second.
  for (const Case& c : cases) EXPECT_EQ(c.expected, valid(c.text, c.row)) << c.row << " \"" << c.text << "\"";
}

// A device object: page 3 is the device page.
struct DevicePageTest : NotebookTest {
  ObjectAttributeRecord device = mdwtest::record("QRVNDEV0000000000001", "Deck", "UD      ");
  void SetUp() override {
    NotebookTest::SetUp();
    objsvc.add(device, mdwtest::kRootId);
    // Set after the base fixture has run; from here on run() opens the notebook on the device,
    // although the clip is still known to the service.
    request.pObject = &device;
  }
  // The format and the two times are switched together. The helper checks that they agree before
  // it reports the state of the format for all three.
  static bool timesOn(HWND sheet) {
    HWND p = page(sheet);
    const bool on = IsWindowEnabled(GetDlgItem(p, CTL_DEVICE_FORMAT)) != FALSE;
    EXPECT_EQ(on, IsWindowEnabled(GetDlgItem(p, CTL_DEVICE_START)) != FALSE);
    EXPECT_EQ(on, IsWindowEnabled(GetDlgItem(p, CTL_DEVICE_END)) != FALSE);
    return on;
  }
  // As with the other lists, selecting by message is silent, so the notification is sent after it.
  static void selectDevice(HWND sheet, int index) {
    HWND p = page(sheet);
    SendDlgItemMessageA(p, CTL_DEVICE_LIST, LB_SETCURSEL, index, 0);
    SendMessageA(p, WM_COMMAND, MAKEWPARAM(CTL_DEVICE_LIST, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(p, CTL_DEVICE_LIST)));
  }
};

TEST_F(DevicePageTest, EveryDeviceIsListedAndOnlyTimedOnesTakeAFormat) {
  // Entries 0 to 119 are the decks, of which number 1 alone has the flag N, and the camera follows
  // at 120. The three selections below thus reach one timed device, one excluded by its flag and
  // one by its type.
  for (int i = 0; i < 120; ++i) objsvc.addDevice(("DECK" + std::to_string(i)).c_str(), 0x201, i == 1 ? 'N' : 'Y');
  objsvc.addDevice("CAMERA", 0x203, 'Y');
  qrvnui::Step& step = script.expect(Match::window("Deck Settings - Host"));
  step.setPage(3).screenshot("notebook_device").run("devices", [](HWND sheet) {
    EXPECT_EQ(121, SendDlgItemMessageA(page(sheet), CTL_DEVICE_LIST, LB_GETCOUNT, 0, 0));
    EXPECT_FALSE(timesOn(sheet)) << "no device chosen";
    selectDevice(sheet, 0);
    EXPECT_TRUE(timesOn(sheet));
    selectDevice(sheet, 1);
    EXPECT_FALSE(timesOn(sheet)) << "flag N";
    selectDevice(sheet, 120);
    EXPECT_FALSE(timesOn(sheet)) << "type 0x203";
  });
  step.pressButton(PSBTN_CANCEL);
  script.expect(Match::messageBox("Deck - Cancel", "Save the changes?")).answer(IDNO);
  EXPECT_EQ(0u, run(11));
  EXPECT_TRUE(script.finished());
  const std::vector<std::string> all = objsvc.calls("ooQryDevices");
  ASSERT_LE(2u, all.size());
  // Room for 100 devices of 120 bytes is offered first. With 121 of them the next call asks for
  // 121 x 120 + 1200 = 15720 bytes, ten more than needed. Further calls may follow, so just the
  // first two are compared.
  EXPECT_EQ("1 7 - 1 12000 out out out", all[0]);
  EXPECT_EQ("1 7 - 1 " + std::to_string(121 * 120 + 1200) + " out out out", all[1]);
}

TEST_F(DevicePageTest, TheStoredDeviceIsChosenByItsExactTextAndARefusedFormatIsShown) {
  // The two names differ in case alone. A list box search ignores case and would stop at TAPE1,
  // index 0; the stored "tape1" has to be found at index 1.
  objsvc.addDevice("TAPE1", 0x201, 'Y');
  objsvc.addDevice("tape1", 0x201, 'Y');
  auto setAttribute = reinterpret_cast<u16 (*)(u16, u32, const char*, u16, u16, const char*, const char*)>(
      GetProcAddress(GetModuleHandleA("QRVNOSW.DLL"), "ooSetObjectAttribute"));
  ASSERT_NE(nullptr, setAttribute);
  ASSERT_EQ(0, setAttribute(1, 7, device.szObjectId, ATTR_DEVICE, 0, "tape1", nullptr));
  // Drops the logged write made just above, so the final count of 0 speaks of the notebook alone.
  // The stored device survives it, as the selection below shows.
  objsvc.reset();
  // Works by control id, since the page does not exist yet. It must stay in scope until run() has
  // returned.
  mdwtest::RefusedAdds refusing(CTL_DEVICE_FORMAT);
  script.expect(Match::window("Deck Settings - Host")).setPage(3);
  script.expect(Match::messageBox("Deck - Read Settings", "An entry could not be added to a selection list."))
      .answer(IDOK);
  script.expect(Match::window("Deck Settings - Host"))
      .run("the device as stored", [](HWND sheet) {
        EXPECT_EQ(1, SendDlgItemMessageA(page(sheet), CTL_DEVICE_LIST, LB_GETCURSEL, 0, 0));
      })
      .pressButton(PSBTN_OK);
  EXPECT_EQ(1u, run(11));
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(0u, objsvc.count("ooSetObjectAttribute"));
}

TEST_F(DevicePageTest, AnInvalidStartTimeIsShownAndTheFormatIsNotWritten) {
  objsvc.addDevice("DECK", 0x201, 'Y');
  qrvnui::Step& step = script.expect(Match::window("Deck Settings - Host"));
  step.setPage(3).run("a time", [](HWND sheet) {
    HWND p = page(sheet);
    selectDevice(sheet, 0);
    SendDlgItemMessageA(p, CTL_DEVICE_FORMAT, CB_SETCURSEL, 2, 0);
    // The same text fails for row 2 in the time format test: the part after a colon needs two
    // digits.
    SetDlgItemTextA(p, CTL_DEVICE_START, "1:3");
  });
  step.pressButton(PSBTN_APPLYNOW);
  script.expect(Match::messageBox("Deck - Save Settings", "The time does not suit the time format.")).answer(IDOK);
  qrvnui::Step& again = script.expect(Match::window("Deck Settings - Host"));
  again.run("fixed", [](HWND sheet) { SetDlgItemTextA(page(sheet), CTL_DEVICE_START, " 1:30 "); });
  again.pressButton(PSBTN_OK);
  EXPECT_EQ(1u, run(11));
  EXPECT_TRUE(script.finished());
  // The device goes out once and ahead of the format. The format's value starts with the chosen
  // row, 2, followed by the start time without the blanks typed around it, and is filled up with
  // blanks; the end time was left empty.
  EXPECT_EQ((std::vector<std::string>{"1 7 \"QRVNDEV0000000000001\" 19 0 \"DECK\" -",
                                      "1 7 \"QRVNDEV0000000000001\" 20 0 \"21:30                    \" -"}),
            objsvc.calls("ooSetObjectAttribute"));
}

// The search container's notebook: pages 3 and 4 are the criteria pages.
struct CriteriaPagesTest : NotebookTest {
  static constexpr const char* kSearchId = "QRVNSRCH000000000001";
  static constexpr int kApplyButton = 0x3021;
  ObjectAttributeRecord search = mdwtest::record(kSearchId, "Clips", "UGR     ");

  void SetUp() override {
    NotebookTest::SetUp();
    objsvc.add(search, mdwtest::kRootId);
    request.pObject = &search;
  }
  // Builds a stored record of just the length that its criteria need, so the unused entries of the
  // array are not handed over. The caller must not pass more criteria than the array holds.
  void store(const std::vector<SearchCriterion>& criteria) {
    SearchCriteriaRecord r = {};
    r.ulVersion = SEARCH_CRITERIA_VERSION;
    r.usScope = 1;
    r.usCount = static_cast<u16>(criteria.size());
    r.ulLength = searchCriteriaSize(r.usCount);
    for (size_t i = 0; i < criteria.size(); ++i) r.aCriteria[i] = criteria[i];
    objsvc.setCriteria(kSearchId, &r, r.ulLength);
  }
  static int count(HWND sheet, int id) {
    return static_cast<int>(SendDlgItemMessageA(page(sheet), id, LB_GETCOUNT, 0, 0));
  }
};

TEST_F(CriteriaPagesTest, AfterAFailedReadTheScopeButtonsChangeNothing) {
  // The code comes back in decimal in the message: 0x8616 is 34326.
  objsvc.refuseAttribute(kSearchId, ATTR_SEARCH_CRITERIA, 0x8616);
  script.expect(Match::window("Clips Settings - Host")).setPage(3);
  script.expect(Match::messageBox("Clips - Read Settings", "The object was not found. (34326)")).answer(IDOK);
  // With the read failed, the page does not know what is stored. If a click counted as a change,
  // saving it could replace criteria that were never shown.
  script.expect(Match::window("Clips Settings - Host"))
      .run("a scope clicked",
           [](HWND sheet) { SendDlgItemMessageA(page(sheet), CTL_CRIT1_SCOPE_BELOW, BM_CLICK, 0, 0); })
      .pressButton(PSBTN_CANCEL);  // nothing changed: no question
  EXPECT_EQ(0u, run(12));
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(0u, objsvc.count("ooSetObjectAttribute"));
}

TEST_F(CriteriaPagesTest, AFieldListThatRefusesARowIsShownWithTheContainersName) {
  mdwtest::RefusedAdds refusing(CTL_CRIT2_FIELD);
  script.expect(Match::window("Clips Settings - Host")).setPage(4);
  script.expect(Match::messageBox("Clips - Show Settings", "An entry could not be added to a list.")).answer(IDOK);
  script.expect(Match::window("Clips Settings - Host")).pressButton(PSBTN_CANCEL);
  EXPECT_EQ(0u, run(12));
  EXPECT_TRUE(script.finished());
}

TEST_F(CriteriaPagesTest, NothingStoredShowsScopeTwoNoCriteriaAndTheHoldersName) {
  qrvnui::Step& step = script.expect(Match::window("Clips Settings - Host"));
  step.setPage(3).screenshot("notebook_criteria_scope").run("scope", [](HWND sheet) {
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(page(sheet), CTL_CRIT1_SCOPE_ALL));
    char name[64] = {};
    GetDlgItemTextA(page(sheet), CTL_CRIT1_CONTAINER, name, sizeof name);
    EXPECT_STREQ("Library", name);
  });
  step.setPage(4).screenshot("notebook_criteria").run("criteria", [](HWND sheet) {
    EXPECT_EQ(0, count(sheet, CTL_CRIT2_CRITERIA));
    EXPECT_EQ(14, count(sheet, CTL_CRIT2_FIELD));
    char label[32] = {};
    GetDlgItemTextA(page(sheet), CTL_CRIT2_AND, label, sizeof label);
    // The button reads "&Add" while there is no criterion to join a new one to. The ampersand
    // marks the access key and is part of the text read back.
    EXPECT_STREQ("&Add", label);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(page(sheet), CTL_CRIT2_VALUE)));
  });
  step.pressButton(PSBTN_CANCEL);
  EXPECT_EQ(0u, run(12));
  EXPECT_TRUE(script.finished());
}

// Choosing a field prepares a criterion but does not add one. The page reports a change, so Apply
// comes on, yet the list of criteria is as it was and OK sends nothing.
TEST_F(CriteriaPagesTest, TheFieldAloneEnablesApplyButWritesNothing) {
  store({{0, 9, "CLIP", SEARCH_VALUE_INDEX_NONE, 0}});
  qrvnui::Step& step = script.expect(Match::window("Clips Settings - Host"));
  step.setPage(4).run("field", [](HWND sheet) {
    HWND p = page(sheet);
    EXPECT_EQ(1, count(sheet, CTL_CRIT2_CRITERIA));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, kApplyButton)));
    SendDlgItemMessageA(p, CTL_CRIT2_FIELD, LB_SETCURSEL, 3, 0);
    SendMessageA(p, WM_COMMAND, MAKEWPARAM(CTL_CRIT2_FIELD, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(p, CTL_CRIT2_FIELD)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet, kApplyButton)));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(p, CTL_DATE_SPIN_1))) << "a date field";
  });
  step.pressButton(PSBTN_OK);
  EXPECT_EQ(1u, run(12));
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(0u, objsvc.count("ooSetObjectAttribute"));
}

TEST_F(CriteriaPagesTest, RemovingEveryCriterionStoresAnEmptyRecordAndAddingOneStoresIt) {
  store({{0, 9, "CLIP", SEARCH_VALUE_INDEX_NONE, 0}, {2, 0, "UMDV    ", 7, 1}});
  qrvnui::Step& step = script.expect(Match::window("Clips Settings - Host"));
  step.setPage(4).run("stored", [](HWND sheet) {
    HWND list = GetDlgItem(page(sheet), CTL_CRIT2_CRITERIA);
    ASSERT_EQ(2, SendMessageA(list, LB_GETCOUNT, 0, 0));
    // The second criterion was stored with 7 as its value index but is held with 1: the index is
    // looked up again from the value "UMDV    ", so a stale number does no harm.
    const auto* second = reinterpret_cast<const SearchCriterion*>(SendMessageA(list, LB_GETITEMDATA, 1, 0));
    EXPECT_EQ(1, second->usValueIndex) << "the row whose code it holds";
  });
  // Index 0 both times, because the second criterion moves up when the first is removed.
  for (int i = 0; i < 2; ++i) {
    step.run("select", [](HWND sheet) {
      HWND p = page(sheet);
      SendDlgItemMessageA(p, CTL_CRIT2_CRITERIA, LB_SETCURSEL, 0, 0);
      SendMessageA(p, WM_COMMAND, MAKEWPARAM(CTL_CRIT2_CRITERIA, LBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(GetDlgItem(p, CTL_CRIT2_CRITERIA)));
      SendDlgItemMessageA(p, CTL_CRIT2_REMOVE, BM_CLICK, 0, 0);
    });
  }
  // Applied here so that the empty record is sent by itself. Without it the removals and the
  // addition would reach the service as one write at OK.
  step.pressButton(PSBTN_APPLYNOW);
  step.run("add", [](HWND sheet) {
    HWND p = page(sheet);
    SetDlgItemTextA(p, CTL_CRIT2_VALUE, "CLIP");
    SendDlgItemMessageA(p, CTL_CRIT2_AND, BM_CLICK, 0, 0);
    EXPECT_EQ(1, count(sheet, CTL_CRIT2_CRITERIA));
  });
  step.pressButton(PSBTN_OK);
  EXPECT_EQ(1u, run(12));
  EXPECT_TRUE(script.finished());
  const std::vector<std::string> sets = objsvc.calls("ooSetObjectAttribute");
  ASSERT_EQ(2u, sets.size());
  // The whole record as the service sends it: its first word says how long.
  const std::string empty = sets[0].substr(sets[0].rfind(' ') + 1);
  EXPECT_EQ(2u * 33, empty.size());
  // Two digits stand for a byte. The empty record is 33 bytes, and 33 is 0x21, stored with its low
  // byte first; one criterion adds 69.
  EXPECT_EQ("21000000", empty.substr(0, 8));
  EXPECT_EQ(2u * (33 + 69), sets[1].substr(sets[1].rfind(' ') + 1).size());
}

TEST_F(CriteriaPagesTest, WithoutTheEditingAuthorityTheCriteriaAreOnlyShown) {
  // The stored criterion is still read and listed under this mask. What goes is the means to
  // change it: the three buttons are off and the list of values is hidden.
  search.ulMask = 0x01;
  store({{0, 9, "CLIP", SEARCH_VALUE_INDEX_NONE, 0}});
  script.expect(Match::window("Clips Settings - Host"))
      .setPage(4)
      .run("locked", [](HWND sheet) {
        HWND p = page(sheet);
        EXPECT_EQ(1, count(sheet, CTL_CRIT2_CRITERIA));
        for (int id : {CTL_CRIT2_AND, CTL_CRIT2_OR, CTL_CRIT2_REMOVE}) EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, id)));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(p, CTL_CRIT2_VALUE_LIST)));
      })
      .pressButton(PSBTN_CANCEL);
  EXPECT_EQ(0u, run(12));
  EXPECT_TRUE(script.finished());
}

}  // namespace
