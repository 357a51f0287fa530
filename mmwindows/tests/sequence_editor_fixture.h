// The sequence windows against the simulated server: one conversation for
// the program, a sequence of three members (a video, an image and an
// audio member) with its member-info file, and the editor that
// apCreateSequenceEditor makes for it, or, for a test that asks for it,
// the editor on a plain dialog of the host's own: a list view 2193 with
// seven columns, and nothing in the dialog's user slot (the host keeps its
// block for the services itself). The script that answers dialogs is made
// once the editor stands, so that the editor itself is not a window the
// script has to expect.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mm/mmapi_builders.h"
#include "mm/standin.h"
#include "qrvn/gui_dispatch.h"
#include "qrvn/seq_records.h"
#include "simserver_control.h"
#include "ui/ui_harness.h"

// Test build of QRVNAPW: the last window of a kind, and the presentation
// space's objects freed so far.
extern "C" HWND apTestLastWindow(int kind);
extern "C" long apTestPresSpaceObjectsFreed(void);
// Released blocks kept with a pattern (1) or freed (0; the answer: how many
// were written after their release), and how many are kept.
extern "C" u32 apTestWatchReleasedBlocks(u32 ulOn);
extern "C" u32 apTestReleasedBlockCount(void);

namespace seqwin {

constexpr char kSequenceId[] = "QRVNSEQ0000000000001";

// "QRVNOBJ" and the member's number, 20 characters.
std::string memberId(unsigned n);

// One record of the member-info file.
struct FileMember {
  unsigned member;  // QRVNOBJ number
  u32 number;
  i32 start;
  int x = -1, y = -1;         // percent; -1: none
  int width = 0, height = 0;  // percent; 0: none
};

// The window the editor services are started on.
enum class EditorHost { MultimediaWindows, PlainDialog };

class SequenceWindows : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // What the test changes before the editor opens.
  virtual bool withZvkunkdx() const { return true; }
  virtual std::vector<FileMember> fileMembers() const;
  virtual EditorHost host() const { return EditorHost::MultimediaWindows; }

  HWND editor() const { return editor_; }
  HWND list() const { return GetDlgItem(editor_, QRVN_SEQ_LIST_VIEW); }
  // The block that the services are called with: the multimedia windows'
  // in the editor's user slot, or the plain host's own.
  GuiParms* block() {
    return host() == EditorHost::PlainDialog ? &hostBlock_ : qrvnGuiParmsOf(editor_, QRVN_GUI_PARMS_DLG_INDEX);
  }
  MmSequenceEditor* state() { return sequence_.info()->pSequenceEditor; }
  qrvnui::UiScript& script() { return *script_; }

  // A menu command of the editor, as its menu sends it.
  void command(HWND hwnd, int id) const;
  // A command of the editor's menu: sent to the multimedia windows' editor,
  // or, on the plain host, the service that the command calls, with the
  // host's block.
  void editorCommand(int id);
  // The menu of the editor as it is shown: WM_INITMENUPOPUP for every popup.
  void openMenus() const;
  UINT menuState(int id) const { return GetMenuState(GetMenu(editor_), id, MF_BYCOMMAND); }
  void select(const std::vector<int>& rows) const;
  // A crafted notification of the list view.
  void notifyList(UINT code) const;
  std::vector<std::string> column(int c) const;
  // Runs the messages waiting (the script's ticks too), for about ms.
  static void pump(DWORD ms = 50);
  // Runs messages until the condition holds or 10 s have passed.
  template <class Cond>
  static bool pumpUntil(Cond cond) {
    for (DWORD start = GetTickCount(); GetTickCount() - start < 10000;) {
      if (cond()) return true;
      pump(20);
    }
    return cond();
  }
  // The editor closed through File > Exit with nothing to save.
  void closeEditor();
  // Lines of the server's log since the mark that hold the text.
  size_t mark() { return server_.log().size(); }
  size_t linesSince(size_t at, const std::string& text);

  qrvntest::SimServerControl server_;
  qrvnmm::MmApiBuilder sequence_ = qrvnmm::MmApiBuilder::sequence();
  std::unique_ptr<qrvnmm::StandIn> zvkunkdx_;
  std::optional<qrvnui::UiScript> script_;
  std::string memberFile_;

 private:
  void writeMemberFile(const std::vector<FileMember>& members) const;
  void openOnPlainDialog();
  HWND editor_ = nullptr;
  GuiParms hostBlock_ = {};
};

}  // namespace seqwin
