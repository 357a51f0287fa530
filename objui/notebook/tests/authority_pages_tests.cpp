// The authority notebook (type number 14) against the doubles: what its
// three pages show of the server's authorities, the users' changes merged
// until Apply, the public authority and the authorization list, the owner,
// and what a user without full authority may do.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "authority_pages.h"
#include "doubles_fixture.h"
#include "qrvn/object_authority.h"
#include "qrvn/omhost_resources.h"

namespace {

using qrvnui::Match;

// The tests queue the windows they expect, with the actions to take in them, before run() opens
// the notebook. The queued steps are played while run() is busy, and the calls recorded by the
// object service double are compared after it returns. Expectations must therefore be queued in
// the order in which the sheet and its message boxes appear. The fixture stores one object with a
// public entry and two users, which single tests replace or extend. The last test opens no
// notebook and calls the merge routine on a list directly.
constexpr const char* kClipId = "QRVNCLIP000000000001";
constexpr const char* kTitle = "Authority Clip - Host";
constexpr int kPublicPage = 0, kUserPage = 1, kOwnerPage = 2;

// The sheet answers with the page shown at the moment, so the wanted page must be turned to first,
// as onPage does.
HWND page(HWND sheet) { return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }

// Returns the rows in list order as name, tab and authority, such as "U1\tUse", so a comparison
// checks the order too. LB_GETTEXT takes no buffer size: a row must fit in 63 characters.
std::vector<std::string> listed(HWND p) {
  HWND list = GetDlgItem(p, CTL_USER_LIST);
  std::vector<std::string> out;
  const int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[64] = {};
    SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    out.push_back(text);
  }
  return out;
}

// Sends the notification straight to the page, without the control. This also reaches the page's
// routine when the control is disabled, which BM_CLICK does not.
void command(HWND p, int id, int code = BN_CLICKED) {
  SendMessageA(p, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(p, id)));
}

// The user page's Add with a name and one of its buttons.
void addUser(HWND p, const char* name, int button) {
  // The name and the authority button come before Add, because Add stays disabled while either is
  // missing. Setting the text raises EN_CHANGE, so the page reacts as it does to typing.
  SetDlgItemTextA(p, CTL_USER_NAME, name);
  SendDlgItemMessageA(p, button, BM_CLICK, 0, 0);
  SendDlgItemMessageA(p, CTL_USER_ADD, BM_CLICK, 0, 0);
}

void selectUser(HWND p, const char* user) {
  HWND list = GetDlgItem(p, CTL_USER_LIST);
  // LB_FINDSTRING matches the start of a row without regard to case. The tab ends the name, so
  // "U1" does not find a row of "U10".
  const std::string key = std::string(user) + "\t";
  SendMessageA(list, LB_SETCURSEL, SendMessageA(list, LB_FINDSTRING, -1, reinterpret_cast<LPARAM>(key.c_str())), 0);
  // LB_SETCURSEL does not notify the parent, so the selection change has to be sent by hand.
  command(p, CTL_USER_LIST, LBN_SELCHANGE);
}

void removeUser(HWND p, const char* user) {
  selectUser(p, user);
  SendDlgItemMessageA(p, CTL_USER_REMOVE, BM_CLICK, 0, 0);
}

// The request points at clip, so a test can still alter clip before run() and the notebook sees
// the change.
struct AuthorityTest : mdwtest::DoublesTest {
  ObjectAttributeRecord clip = mdwtest::record(kClipId, "Clip", "UMDV    ");
  NotebookRequest request = {0, 99, &clip};

  // The public entry and U1 hold Use, and U2 holds a user-defined authority, which none of the
  // four authority buttons stands for.
  void SetUp() override {
    DoublesTest::SetUp();
    objsvc.add(clip, mdwtest::kRootId);
    objsvc.setAuthorities(kClipId, "QRVNUSER", "");
    objsvc.addAuthority(kClipId, "*PUBLIC", AUT_USE);
    objsvc.addAuthority(kClipId, "U1", AUT_USE);
    objsvc.addAuthority(kClipId, "U2", AUT_USER_DEFINED);
  }
  // The tests expect 1 once Apply or OK was pressed, even if a change was refused, and 0 after
  // Cancel when nothing was saved.
  u32 run() { return mdw.ordinal<MaNotebookFn>(MDW_NOTEBOOK)(&request, host, 7, owner.hwnd(), 14, "Host"); }
  // A step on one of the pages, opened first.
  static void onPage(qrvnui::Step& step, int index, const char* what, std::function<void(HWND)> action) {
    // The action is captured by value because it runs later, inside run(), when the parameter of
    // this function is long gone. The page window is fetched at that moment too, since it does not
    // exist while the step is being queued.
    step.setPage(index).run(what, [action](HWND sheet) { action(page(sheet)); });
  }
  // After the object id a record holds the user, the action (1 add, 2 change, 3 remove), the
  // authority (1 all, 2 change, 3 use, 4 exclude, 6 authorization list) and the list's name. A
  // dash stands where no user or list is given.
  std::vector<std::string> sets() const { return objsvc.calls("ooSetObjectAuthority"); }
};

// Checks the first state of the three pages, then that looking at them costs one read and no set.
TEST_F(AuthorityTest, ThePagesShowTheOwnerThePublicAndTheUsers) {
  qrvnui::Step& step = script.expect(Match::window(kTitle));
  onPage(step, kPublicPage, "public", [](HWND p) {
    EXPECT_TRUE(IsDlgButtonChecked(p, CTL_PUBLIC_USE));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, CTL_PUBLIC_LIST_NAME)));
  });
  step.screenshot("authority_public");
  onPage(step, kUserPage, "users", [](HWND p) {
    EXPECT_EQ((std::vector<std::string>{"U1\tUse", "U2\tUser-defined"}), listed(p));
    EXPECT_TRUE(IsDlgButtonChecked(p, CTL_USER_USE));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, CTL_USER_ADD))) << "no name typed";
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, CTL_USER_REMOVE))) << "no user selected";
  });
  step.screenshot("authority_user");
  onPage(step, kOwnerPage, "owner", [](HWND p) {
    char owner[16] = {};
    GetDlgItemTextA(p, CTL_OWNER_CURRENT, owner, sizeof owner);
    EXPECT_STREQ("QRVNUSER", owner);
    EXPECT_TRUE(IsDlgButtonChecked(p, CTL_OWNER_KEEP));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, CTL_OWNER_KEEP))) << "no new owner typed";
  });
  step.screenshot("authority_owner").run("a new owner typed", [](HWND sheet) {
    HWND p = page(sheet);
    SetDlgItemTextA(p, CTL_OWNER_NEW, "bob");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(p, CTL_OWNER_KEEP)));
    // Emptying the field takes the new owner back, so that no owner may be sent later.
    SetDlgItemTextA(p, CTL_OWNER_NEW, "");
  });
  step.pressButton(PSBTN_CANCEL);
  // A name typed and emptied again still counts as a change, so Cancel asks. The test with the
  // long user list edits nothing and gets no question.
  script.expect(Match::messageBox("Clip - Cancel", "Save the changes?")).answer(IDNO);
  EXPECT_EQ(0u, run());
  EXPECT_TRUE(script.finished());
  // The notebook writes the kind it found into the request. The request starts with 0 and 99, so a
  // 5 cannot be left over from the start.
  EXPECT_EQ(5u, request.ulKind);
  EXPECT_EQ((std::vector<std::string>{"1 7 \"QRVNCLIP000000000001\" 1 1330 out"}),
            objsvc.calls("ooRtvObjectAuthority"))
      << "read once for the three pages";
  EXPECT_EQ(0u, objsvc.count("ooSetObjectAuthority"));
  EXPECT_EQ(0u, objsvc.count("ooSetObjectOwner"));
}

// Follows the pending changes from the edits to the calls. What is sent depends on what the server
// already has, not on the number of clicks.
TEST_F(AuthorityTest, UserChangesAreMergedAndSentOnlyOnApply) {
  qrvnui::Step& step = script.expect(Match::window(kTitle));
  onPage(step, kUserPage, "edits", [this](HWND p) {
    // The blanks are stripped and the name is put in upper case, so this becomes USER1 in the list
    // and in the call.
    addUser(p, " user1 ", CTL_USER_USE);
    EXPECT_EQ(0u, objsvc.count("ooSetObjectAuthority")) << "nothing before Apply";
    // Adding and removing a user unknown to the server cancel out: GONE appears in no call.
    addUser(p, "gone", CTL_USER_ALL);
    removeUser(p, "GONE");
    // U1 exists on the server, so removing it and adding it again becomes one change to All, "2
    // 1", and not a remove and an add. In the list it moves behind USER1, since its old row was
    // taken out.
    removeUser(p, "U1");
    addUser(p, "u1", CTL_USER_ALL);
    // The second entry for U3 replaces the code of the pending add, which leaves one call with
    // action 1 and authority 4.
    addUser(p, "u3", CTL_USER_CHANGE);
    addUser(p, "u3", CTL_USER_EXCLUDE);
    EXPECT_EQ((std::vector<std::string>{"U2\tUser-defined", "USER1\tUse", "U1\tAll", "U3\tExclude"}), listed(p));
  });
  step.pressButton(PSBTN_APPLYNOW);
  onPage(step, kUserPage, "applied", [this](HWND p) {
    EXPECT_EQ((std::vector<std::string>{"1 7 \"QRVNCLIP000000000001\" \"USER1\" 1 3 - 0",
                                        "1 7 \"QRVNCLIP000000000001\" \"U1\" 2 1 - 0",
                                        "1 7 \"QRVNCLIP000000000001\" \"U3\" 1 4 - 0"}),
              sets());
    // Once applied, the list is the users' state: changing U3 now is a change.
    addUser(p, "U3", CTL_USER_USE);
  });
  step.pressButton(PSBTN_OK);
  EXPECT_EQ(1u, run());
  EXPECT_TRUE(script.finished());
  // U3 was new before the Apply and is known after it, so the same kind of edit now gives action 2
  // in place of 1.
  EXPECT_EQ("1 7 \"QRVNCLIP000000000001\" \"U3\" 2 3 - 0", sets().back());
  // Three calls from Apply and one from OK: the changes sent by Apply are not sent again.
  EXPECT_EQ(4u, sets().size());
}

TEST_F(AuthorityTest, PublicIsNoUserAndAUserDefinedEntryGivesNoCodeToAdd) {
  qrvnui::Step& step = script.expect(Match::window(kTitle));
  // Lower case shows that the name is compared after it was put in upper case. The box opens while
  // Add is being handled, so it is queued between two expectations of the same sheet.
  onPage(step, kUserPage, "*PUBLIC", [](HWND p) { addUser(p, "*public", CTL_USER_ALL); });
  script.expect(Match::messageBox("Clip - Authority", "*PUBLIC is no user: its authority is set on the public page."))
      .answer(IDOK);
  qrvnui::Step& after = script.expect(Match::window(kTitle));
  onPage(after, kUserPage, "user-defined", [](HWND p) {
    EXPECT_EQ(2u, listed(p).size());
    selectUser(p, "U2");
    // No button fits a user-defined authority. Leaving one checked would let Add overwrite U2 with
    // a code nobody chose.
    for (int id : {CTL_USER_ALL, CTL_USER_CHANGE, CTL_USER_USE, CTL_USER_EXCLUDE})
      EXPECT_FALSE(IsDlgButtonChecked(p, id)) << id;
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, CTL_USER_ADD))) << "no button checked";
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(p, CTL_USER_REMOVE)));
    // Gets past the disabled state, so the page's routine itself must refuse an Add without a
    // code.
    command(p, CTL_USER_ADD);  // a disabled button's command, sent anyway
    EXPECT_EQ((std::vector<std::string>{"U1\tUse", "U2\tUser-defined"}), listed(p));
  });
  after.pressButton(PSBTN_OK);
  EXPECT_EQ(1u, run());
  EXPECT_TRUE(script.finished());
  // OK with nothing pending returns 1 and sends nothing.
  EXPECT_EQ(0u, objsvc.count("ooSetObjectAuthority"));
}

// In each case the stored list and code are what the server holds, and the calls must contain just
// the difference from them.
TEST_F(AuthorityTest, TheAuthorizationListIsNamedAddedAndRemoved) {
  struct Case {
    const char* what;
    const char* storedList;
    u16 storedCode;
    std::function<void(HWND)> edit;
    u16 rc;  // of the set
    const char* box;
    std::vector<std::string> sent;
  };
  const Case cases[] = {
      {"list without a name", "", AUT_USE, [](HWND p) { SendDlgItemMessageA(p, CTL_PUBLIC_LIST, BM_CLICK, 0, 0); }, 0,
       "Name the authorization list.", {}},
      {"a release without lists", "", AUT_USE,
       [](HWND p) {
         // The list button comes first because the name field is disabled until it is chosen. The
         // name goes out as AUTL1, stripped and in upper case, in a change of *PUBLIC to authority
         // 6.
         SendDlgItemMessageA(p, CTL_PUBLIC_LIST, BM_CLICK, 0, 0);
         SetDlgItemTextA(p, CTL_PUBLIC_LIST_NAME, " autl1");
       },
       0x8624, "The server system has no authorization lists.",
       {"1 7 \"QRVNCLIP000000000001\" \"*PUBLIC\" 2 6 \"AUTL1\" 0"}},
      {"the list emptied, Change chosen", "AUTL1", AUT_USE,
       [](HWND p) {
         // Two things differ from the server here: *PUBLIC goes from Use to Change, and the stored
         // AUTL1 is no longer named. The public entry is sent first and the removal of the list,
         // action 3, after it.
         SendDlgItemMessageA(p, CTL_PUBLIC_LIST, BM_CLICK, 0, 0);
         SetDlgItemTextA(p, CTL_PUBLIC_LIST_NAME, "");
         SendDlgItemMessageA(p, CTL_PUBLIC_CHANGE, BM_CLICK, 0, 0);
         EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, CTL_PUBLIC_LIST_NAME)));
       },
       0, nullptr,
       {"1 7 \"QRVNCLIP000000000001\" \"*PUBLIC\" 2 2 - 0", "1 7 \"QRVNCLIP000000000001\" - 3 6 \"AUTL1\" 0"}},
      {"a list for an object without one", "", AUT_EXCLUDE,
       [](HWND p) {
         // Exclude is what the server already has, so there is no call for *PUBLIC. The typed name
         // still attaches AUTL2 to the object, as an add without a user.
         SendDlgItemMessageA(p, CTL_PUBLIC_LIST, BM_CLICK, 0, 0);
         SetDlgItemTextA(p, CTL_PUBLIC_LIST_NAME, "AUTL2");
         SendDlgItemMessageA(p, CTL_PUBLIC_EXCLUDE, BM_CLICK, 0, 0);
       },
       0, nullptr, {"1 7 \"QRVNCLIP000000000001\" - 1 6 \"AUTL2\" 0"}},
  };
  for (const Case& c : cases) {
    // Drops the calls recorded for the case before, so that sets() holds those of this case alone.
    // The authorities are then stored anew.
    objsvc.reset();
    objsvc.setAuthorities(kClipId, "QRVNUSER", c.storedList);
    objsvc.addAuthority(kClipId, "*PUBLIC", c.storedCode);
    // Makes the first set fail. The case without a name has a box but no code: it is refused
    // before anything is sent.
    if (c.rc) objsvc.script("ooSetObjectAuthority", 1, c.rc);
    qrvnui::Step& step = script.expect(Match::window(kTitle));
    onPage(step, kPublicPage, c.what, c.edit);
    step.pressButton(PSBTN_APPLYNOW);
    if (c.box) {
      // The refused section keeps its change: Cancel asks.
      script.expect(Match::messageBox("Clip - Authority", c.box)).answer(IDOK);
      script.expect(Match::window(kTitle)).pressButton(PSBTN_CANCEL);
      script.expect(Match::messageBox("Clip - Cancel", "Save the changes?")).answer(IDNO);
    } else {
      // A second Apply sends nothing more for what the first one did.
      step.pressButton(PSBTN_APPLYNOW).pressButton(PSBTN_CANCEL);
    }
    EXPECT_EQ(1u, run()) << c.what;
    EXPECT_EQ(c.sent, sets()) << c.what;
  }
  EXPECT_TRUE(script.finished());
}

// Covers both ways of changing the owner in one notebook, with an Apply between them.
TEST_F(AuthorityTest, TheNewOwnerIsSentStrippedInUpperCase) {
  qrvnui::Step& step = script.expect(Match::window(kTitle));
  onPage(step, kOwnerPage, "owner", [](HWND p) { SetDlgItemTextA(p, CTL_OWNER_NEW, " bob "); });
  step.pressButton(PSBTN_APPLYNOW);
  // After the Apply the page shows the new owner as the current one and empties the entry field.
  // Otherwise OK would send BOB a second time.
  onPage(step, kOwnerPage, "shown", [](HWND p) {
    char text[16] = {};
    GetDlgItemTextA(p, CTL_OWNER_CURRENT, text, sizeof text);
    EXPECT_STREQ("BOB", text);
    GetDlgItemTextA(p, CTL_OWNER_NEW, text, sizeof text);
    EXPECT_STREQ("", text);
    SendDlgItemMessageA(p, CTL_OWNER_NEW, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("ann"));
    SendDlgItemMessageA(p, CTL_OWNER_REVOKE, BM_CLICK, 0, 0);
  });
  step.pressButton(PSBTN_OK);
  EXPECT_EQ(1u, run());
  EXPECT_TRUE(script.finished());
  // The last number tells whether the former owner keeps the authority: 1 for the default Keep, 0
  // after Revoke was clicked.
  EXPECT_EQ((std::vector<std::string>{"1 7 \"QRVNCLIP000000000001\" \"BOB\" 1",
                                      "1 7 \"QRVNCLIP000000000001\" \"ANN\" 0"}),
            objsvc.calls("ooSetObjectOwner"));
}

TEST_F(AuthorityTest, AFailedUserChangeNamesTheUserAndStopsTheApply) {
  // The second set fails and later ones succeed. U4 thus goes through, U5 is refused, and the
  // retry at OK works.
  objsvc.script("ooSetObjectAuthority", 2, 0x860A);
  qrvnui::Step& step = script.expect(Match::window(kTitle));
  onPage(step, kUserPage, "two users", [](HWND p) {
    addUser(p, "u4", CTL_USER_USE);
    addUser(p, "u5", CTL_USER_USE);
  });
  onPage(step, kOwnerPage, "owner", [](HWND p) { SetDlgItemTextA(p, CTL_OWNER_NEW, "bob"); });
  step.pressButton(PSBTN_APPLYNOW);
  // The title carries the user whose change failed in place of the object's name. The number is
  // the return code in decimal: 0x860A is 34314.
  script.expect(Match::messageBox("U5 - Authority", "You are not authorised to do this to the object. (34314)"))
      .answer(IDOK);
  // The sheet is still open after the box. OK takes up the pending work where it stopped, with U5
  // and then the owner.
  script.expect(Match::window(kTitle)).pressButton(PSBTN_OK);
  EXPECT_EQ(1u, run());
  EXPECT_TRUE(script.finished());
  EXPECT_EQ((std::vector<std::string>{"1 7 \"QRVNCLIP000000000001\" \"U4\" 1 3 - 0",
                                      "1 7 \"QRVNCLIP000000000001\" \"U5\" 1 3 - 0",
                                      "1 7 \"QRVNCLIP000000000001\" \"U5\" 1 3 - 0"}),
            sets())
      << "the change sent is gone, the failed one is sent again";
  EXPECT_EQ(1u, objsvc.count("ooSetObjectOwner")) << "the owner comes after the users";
}

TEST_F(AuthorityTest, AnObjectWithATargetShowsAndSetsTheTargetsAuthorities) {
  constexpr const char* kTargetId = "QRVNTARG000000000001";
  objsvc.add(mdwtest::record(kTargetId, "Target", "UMDV    "), mdwtest::kRootId);
  objsvc.setAuthorities(kTargetId, "EDITOR", "");
  objsvc.addAuthority(kTargetId, "*PUBLIC", AUT_EXCLUDE);
  // The id has exactly 20 characters. SetUp gave the object itself the owner QRVNUSER, so finding
  // EDITOR on the page proves that the target was read.
  memcpy(clip.szShadowTargetId, kTargetId, 20);
  qrvnui::Step& step = script.expect(Match::window(kTitle));
  onPage(step, kOwnerPage, "the target's owner", [](HWND p) {
    char owner[16] = {};
    GetDlgItemTextA(p, CTL_OWNER_CURRENT, owner, sizeof owner);
    EXPECT_STREQ("EDITOR", owner);
  });
  onPage(step, kPublicPage, "use", [](HWND p) {
    EXPECT_TRUE(IsDlgButtonChecked(p, CTL_PUBLIC_EXCLUDE));
    SendDlgItemMessageA(p, CTL_PUBLIC_USE, BM_CLICK, 0, 0);
  });
  step.pressButton(PSBTN_OK);
  EXPECT_EQ(1u, run());
  EXPECT_TRUE(script.finished());
  EXPECT_EQ((std::vector<std::string>{"1 7 \"QRVNTARG000000000001\" 1 1330 out"}), objsvc.calls("ooRtvObjectAuthority"));
  // The target's public entry goes from Exclude to Use, so this is action 2 with authority 3, sent
  // under the target's id.
  EXPECT_EQ((std::vector<std::string>{"1 7 \"QRVNTARG000000000001\" \"*PUBLIC\" 2 3 - 0"}), sets());
}

TEST_F(AuthorityTest, WithoutFullAuthorityTheEditingButtonsStayOff) {
  // The mask is changed before the object is stored again, so the request and the object service
  // start from the same record.
  clip.ulMask = 0x3F;
  objsvc.clearObjects();
  objsvc.add(clip, nullptr);
  objsvc.setAuthorities(kClipId, "QSECOFR", "");
  objsvc.addAuthority(kClipId, "U1", AUT_USE);
  qrvnui::Step& step = script.expect(Match::window(kTitle));
  onPage(step, kUserPage, "users", [](HWND p) {
    // A typed name and a selected user are what turn Add and Remove on elsewhere. With both given,
    // the mask is the reason left for the buttons to be off.
    SetDlgItemTextA(p, CTL_USER_NAME, "u9");
    selectUser(p, "U1");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, CTL_USER_ADD)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, CTL_USER_REMOVE)));
  });
  onPage(step, kOwnerPage, "owner", [](HWND p) {
    SetDlgItemTextA(p, CTL_OWNER_NEW, "bob");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, CTL_OWNER_REVOKE)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, CTL_OWNER_KEEP)));
  });
  step.pressButton(PSBTN_CANCEL);
  // The edit fields still accept text, so the typed owner counts as a change and Cancel asks.
  script.expect(Match::messageBox("Clip - Cancel", "Save the changes?")).answer(IDNO);
  EXPECT_EQ(0u, run());
  EXPECT_TRUE(script.finished());
}

// Pages that could not read the authorities show nothing to change and
// send nothing, whichever of them is shown after the failure.
TEST_F(AuthorityTest, AfterAFailedReadNoPageEnablesOrSendsAChange) {
  objsvc.script("ooRtvObjectAuthority", 0, 0x8616);
  // The box is queued ahead of the sheet. Its number is again the return code: 0x8616 is 34326.
  script.expect(Match::messageBox("Clip - Read Settings", "The object was not found. (34326)")).answer(IDOK);
  qrvnui::Step& step = script.expect(Match::window(kTitle));
  onPage(step, kPublicPage, "public", [](HWND p) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, CTL_PUBLIC_EXCLUDE)));
    // The clicks and texts from here on go to disabled controls on purpose. A page that took one
    // of them as a change would send it at OK.
    SendDlgItemMessageA(p, CTL_PUBLIC_EXCLUDE, BM_CLICK, 0, 0);
  });
  onPage(step, kUserPage, "users", [](HWND p) {
    EXPECT_TRUE(listed(p).empty());
    SetDlgItemTextA(p, CTL_USER_NAME, "u9");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, CTL_USER_ADD)));
    // Sent past the disabled button: the list must stay empty even when the routine is called.
    command(p, CTL_USER_ADD);
    EXPECT_TRUE(listed(p).empty());
  });
  onPage(step, kOwnerPage, "owner", [](HWND p) {
    SetDlgItemTextA(p, CTL_OWNER_NEW, "bob");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, CTL_OWNER_NEW)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, CTL_OWNER_KEEP)));
  });
  step.screenshot("authority_owner_unread").pressButton(PSBTN_OK);
  EXPECT_EQ(1u, run());
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(1u, objsvc.count("ooRtvObjectAuthority")) << "not asked again by the other pages";
  // The counts are unsigned, so a sum of zero means that neither call was made.
  EXPECT_EQ(0u, objsvc.count("ooSetObjectAuthority") + objsvc.count("ooSetObjectOwner"));
}

TEST_F(AuthorityTest, AListOfMoreUsersThanTheFirstBufferHoldsIsReadWhole) {
  // With *PUBLIC, U1 and U2 this makes 123 entries. The first buffer of 1330 bytes has room for
  // (1330 - 30) / 13 = 100, so a second read is needed.
  for (int i = 1; i <= 120; ++i) objsvc.addAuthority(kClipId, ("M" + std::to_string(i)).c_str(), AUT_CHANGE);
  qrvnui::Step& step = script.expect(Match::window(kTitle));
  onPage(step, kUserPage, "users", [](HWND p) {
    const auto users = listed(p);
    // One less than the entries stored, because *PUBLIC is not shown among the users.
    ASSERT_EQ(122u, users.size());
    EXPECT_EQ("M120\tChange", users.back());
  });
  step.pressButton(PSBTN_CANCEL);
  EXPECT_EQ(0u, run());
  EXPECT_TRUE(script.finished());
  // 123 entries of 13 bytes and the head of 30, and 130 bytes more.
  EXPECT_EQ((std::vector<std::string>{"1 7 \"QRVNCLIP000000000001\" 1 1330 out",
                                      "1 7 \"QRVNCLIP000000000001\" 1 1759 out"}),
            objsvc.calls("ooRtvObjectAuthority"));
}

// The merge rules, on a list of the list library's own.
TEST_F(AuthorityTest, APendingChangeMergesWithTheNextOneOfTheSameUser) {
  // The module must be loaded already; this call does not load it. Its functions are looked up by
  // name and cast to the types of their declarations.
  HMODULE bd = GetModuleHandleA("QRVNBDW.DLL");
  ASSERT_NE(nullptr, bd);
  auto create = reinterpret_cast<decltype(&bdCreateList)>(GetProcAddress(bd, "bdCreateList"));
  auto destroy = reinterpret_cast<decltype(&bdDestroyList)>(GetProcAddress(bd, "bdDestroyList"));
  auto first = reinterpret_cast<decltype(&bdFirstListEntry)>(GetProcAddress(bd, "bdFirstListEntry"));
  auto next = reinterpret_cast<decltype(&bdNextListEntry)>(GetProcAddress(bd, "bdNextListEntry"));
  auto merge = MDW_FN(mdw, maAddChangeToList);
  struct Case {
    u16 pending, action;
    std::vector<std::pair<u16, u16>> after;  // action and code of what is pending
  };
  // The pending change carries code 3 and the next one code 4, or 0 for a remove, so the code left
  // over shows which of them won. An add on a pending add or change leaves it as it was, and so
  // does a change on a pending remove. A remove after an add leaves nothing, and an add after a
  // remove becomes a change, since the server still has the user.
  const Case cases[] = {
      {AUTHORITY_ADD, AUTHORITY_ADD, {{1, 3}}},       {AUTHORITY_ADD, AUTHORITY_CHANGE, {{1, 4}}},
      {AUTHORITY_ADD, AUTHORITY_REMOVE, {}},          {AUTHORITY_CHANGE, AUTHORITY_ADD, {{2, 3}}},
      {AUTHORITY_CHANGE, AUTHORITY_CHANGE, {{2, 4}}}, {AUTHORITY_CHANGE, AUTHORITY_REMOVE, {{3, 0}}},
      {AUTHORITY_REMOVE, AUTHORITY_ADD, {{2, 4}}},    {AUTHORITY_REMOVE, AUTHORITY_CHANGE, {{3, 0}}},
      {AUTHORITY_REMOVE, AUTHORITY_REMOVE, {{3, 0}}},
  };
  for (const Case& c : cases) {
    BdListHandle list = nullptr;
    ASSERT_EQ(0, create(&list));
    AuthorityChange pending = {c.pending, static_cast<u16>(c.pending == AUTHORITY_REMOVE ? 0 : 3), "U1"};
    // U10 begins with U1, so a merge that compared just the start of the name would touch this
    // entry and fail the check below.
    AuthorityChange other = {AUTHORITY_ADD, 1, "U10"};
    AuthorityChange change = {c.action, static_cast<u16>(c.action == AUTHORITY_REMOVE ? 0 : 4), "U1"};
    EXPECT_EQ(1u, merge(nullptr, list, &other));
    EXPECT_EQ(1u, merge(nullptr, list, &pending));
    // The merge answers 1 also when the next change has no effect on the pending one.
    EXPECT_EQ(1u, merge(nullptr, list, &change));
    std::vector<std::pair<u16, u16>> after;
    void* e = nullptr;
    // The walk ends on a return code other than 0 or on a null entry, so an empty list gives no
    // rounds.
    for (u16 rc = first(list, &e); rc == 0 && e; rc = next(list, e, &e)) {
      const auto* a = static_cast<const AuthorityChange*>(e);
      if (std::string(a->szUser) == "U1") after.emplace_back(a->usAction, a->usAuthority);
      else EXPECT_EQ(AUTHORITY_ADD, a->usAction) << "another user's change stays";
    }
    EXPECT_EQ(c.after, after) << c.pending << " then " << c.action;
    destroy(list);
  }
}

}  // namespace
