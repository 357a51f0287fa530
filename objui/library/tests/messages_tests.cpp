// Message boxes of the host's texts and of return codes, and help.
#include <gtest/gtest.h>

#include <string>

#include "help.h"
#include "mdw_ui_fixture.h"
#include "messages.h"
#include "qrvn/omhost_resources.h"

namespace {

using qrvnui::Match;
using qrvnui::UiScript;

struct MessagesTest : mdwtest::MdwUiTest {
  // A second module of texts, used for messages that hold placeholders and percent signs.
  HMODULE texts = LoadLibraryA((qrvntest::programDir() + "OBJUITXT.DLL").c_str());
  ~MessagesTest() override { FreeLibrary(texts); }
};

TEST_F(MessagesTest, MessagesShowTheHostsTextUnderTheObjectsOrTheProductsName) {
  auto show = MDW_FN(mdw, maDisplayMessageID);
  struct Case {
    const char* objectName;
    u16 style;
    int button;
    const char* caption;
  } cases[] = {{"Welcome clip", MSG_STYLE_ERROR, IDOK, "Welcome clip - Save Settings"},
               {nullptr, MSG_STYLE_NOTICE, IDOK, "Object Management - Save Settings"},
               {"Welcome clip", MSG_STYLE_YESNO, IDYES, "Welcome clip - Save Settings"},
               {"Welcome clip", MSG_STYLE_YESNOCANCEL, IDCANCEL, "Welcome clip - Save Settings"}};
  for (const Case& c : cases) {
    UiScript script;
    script.expect(Match::messageBox(c.caption, "The object needs a name.")).answer(c.button);
    // The button's own id comes back unchanged, so IDCANCEL gives 2; only 0 stands for a box that
    // was not answered.
    EXPECT_EQ(c.button, show(host, owner.hwnd(), c.style, c.objectName, STR_CAPTION_SAVE_SETTINGS, STR_MSG_NO_NAME,
                             nullptr));
    EXPECT_TRUE(script.finished());
  }
  // A script without expectations fails the test if a box appears, so the 0 below comes from the
  // failed string load and not from a box.
  UiScript none;  // a text the module does not hold shows nothing
  EXPECT_EQ(0, show(host, owner.hwnd(), MSG_STYLE_ERROR, nullptr, STR_CAPTION_SAVE_SETTINGS, 9999, nullptr));
}

TEST_F(MessagesTest, TheInsertTakesThePlaceOfTheFirstPlaceholderAndNothingIsFormatted) {
  ASSERT_NE(nullptr, texts);
  auto show = MDW_FN(mdw, maDisplayMessageID);
  // The placeholder is looked for once, in the message alone. In the second case the "%s" inside
  // the insert therefore stays as text, as does the message's own second "%s". The last case
  // passes no insert, so even the first placeholder is shown.
  struct Case {
    u32 id;
    const char* insert;
    const char* text;
  } cases[] = {{1, "Welcome clip", "Cannot copy Welcome clip to %d%% of %s."},
               {1, "a%sb%n%x", "Cannot copy a%sb%n%x to %d%% of %s."},
               {2, "Welcome clip", "Nothing to insert: 100%."},
               {1, nullptr, "Cannot copy %s to %d%% of %s."}};
  for (const Case& c : cases) {
    UiScript script;
    script.expect(Match::messageBox(c.text)).answer(IDOK);
    EXPECT_EQ(IDOK, show(texts, owner.hwnd(), MSG_STYLE_ERROR, nullptr, STR_CAPTION_COPY, c.id, c.insert));
    EXPECT_TRUE(script.finished()) << c.text;
  }
}

TEST_F(MessagesTest, ReturnCodesShowTheirTextsAndCodesWithoutOneShowNothing) {
  auto show = MDW_FN(mdw, maDisplayKDXMessage);
  UiScript script;
  // The number in the text is the code in decimal: 0x8634 is 34356.
  script.expect(Match::messageBox("Object Management - Search", "More data exists than the buffer holds. (34356)"))
      .answer(IDOK);
  EXPECT_EQ(IDOK, show(host, owner.hwnd(), MSG_STYLE_ERROR, nullptr, STR_CAPTION_SEARCH, 0x8634));
  // No text is found for 12345, so the answer keeps its initial 0; the script expects just the one
  // box above and would fail on a second.
  EXPECT_EQ(0, show(host, owner.hwnd(), MSG_STYLE_ERROR, nullptr, STR_CAPTION_SEARCH, 12345));
  EXPECT_TRUE(script.finished());
}

TEST_F(MessagesTest, HelpOpensTheFileInTheLanguageDirectory) {
  char zvknl[MAX_PATH] = {};
  // The expected directory is taken from where the loaded ZVKNL.DLL lies, so the test does not
  // depend on a fixed path.
  GetModuleFileNameA(GetModuleHandleA("ZVKNL.DLL"), zvknl, sizeof zvknl);
  std::string directory = zvknl;
  // The backslash is kept, because the file name is appended directly below.
  directory = directory.substr(0, directory.find_last_of('\\') + 1);
  ASSERT_FALSE(directory.empty());
  // The catcher is a shared instance, so calls recorded earlier must go before the count of 2 can
  // hold.
  qrvnui::HelpCatcher::instance().clear();
  MDW_FN(mdw, maShowHelp)(owner.hwnd(), HELP_FILE, HELP_CONTEXT, 131328);
  MDW_FN(mdw, maShowHelp)(owner.hwnd(), HELP_FILE, HELP_CONTEXTPOPUP, 6150);
  const auto& calls = qrvnui::HelpCatcher::instance().calls();
  ASSERT_EQ(2u, calls.size());
  // HELP_CONTEXT has the value 1.
  EXPECT_EQ(1u, calls[0].command);
  EXPECT_EQ(131328u, calls[0].data);
  EXPECT_EQ(directory + "zvkunkdx.hlp", calls[0].file);
  EXPECT_EQ(static_cast<unsigned>(HELP_CONTEXTPOPUP), calls[1].command);
  EXPECT_EQ(6150u, calls[1].data);
}

}  // namespace
