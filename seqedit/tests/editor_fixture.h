// What the tests of the sequence editor services stand on: the test build
// of the library loaded beside the object-services double and QRVNAPIW, an
// editor window (a plain dialog of the test's own holding list view 2193
// with its seven columns and the editor's menu, its user slot empty: the
// test keeps the block it calls the services with), and the sequence's
// MmApiInfo.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "doubles/doubles.h"
#include "mm/mmapi_builders.h"
#include "mm/standin.h"
#include "qrvn/seq_records.h"
#include "ui/ui_harness.h"

// The declarations of the library's functions that the tests call.
#include "editor_lifecycle.h"
#include "palette.h"
#include "record_edit.h"
#include "row_commands.h"
#include "rows.h"
#include "test_exports.h"

namespace aqtest {

constexpr char kSequenceId[] = "QRVNSEQ0000000000001";
constexpr u32 kConv = 7;

// The library, loaded once for the program.
class AqwLibrary {
 public:
  static AqwLibrary& instance();
  HMODULE module() const { return module_; }
  template <class F>
  F named(const char* name) const {
    FARPROC p = module_ ? GetProcAddress(module_, name) : nullptr;
    if (!p) ADD_FAILURE() << "no export " << name;
    return reinterpret_cast<F>(p);
  }

 private:
  AqwLibrary();
  HMODULE module_ = nullptr;
};

#define AQ(name) ::aqtest::AqwLibrary::instance().named<decltype(&name)>(#name)

// An object the double knows, as the server would describe it.
ObjectAttributeRecord objectRecord(const std::string& id, const std::string& name, const std::string& type);
// "QRVNOBJ" and the number, 20 characters.
std::string memberId(unsigned n);

// The procedure of the tests' plain dialogs: nothing of its own.
INT_PTR CALLBACK plainDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// One row's texts as the list shows them.
struct RowTexts {
  std::string number, name, type, start, duration, position, size;
};

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The objects the services answer from: the sequence alone in the double.
  virtual void resetObjects();

  // The editor window, its list and its state.
  HWND editor() const { return editor_; }
  HWND list() const { return GetDlgItem(editor_, QRVN_SEQ_LIST_VIEW); }
  MmSequenceEditor* state() { return sequence_.info()->pSequenceEditor; }
  GuiParms* parms() { return &parms_; }
  MmApiInfo* info() { return sequence_.info(); }
  // A state made by hand, as the start would make it, with no file open.
  void makeState();
  // A row appended as the load makes it (every text given).
  void addRow(const std::string& id, u32 number, const std::string& start, const std::string& duration = "",
              const std::string& position = "", const std::string& size = "50,50",
              const std::string& type = "UMDV    ");
  RowTexts row(int index) const;
  std::vector<std::string> column(int column) const;
  void select(const std::vector<int>& rows) const;
  // The path of the member-info file and the data path it is made from.
  std::string memberFile() const { return memberFile_; }
  // True when a message of that number was posted to the window (taken).
  static bool posted(HWND hwnd, UINT msg);
  // The utilities' message boxes shown since the test began: "<kind> <text id>".
  std::vector<std::string> boxes() const;

  // Loaded before the doubles are looked up.
  AqwLibrary& library_ = AqwLibrary::instance();
  // Fails a test that opens a window it does not expect, instead of hanging.
  qrvnui::UiScript script;
  qrvntest::ObjsvcDouble objsvc;  // when the double is loaded
  qrvnmm::StandIn utilities{"QRVNABW"};
  qrvnmm::MmApiBuilder sequence_ = qrvnmm::MmApiBuilder::sequence();
  HWND panel_ = nullptr;

 private:
  HWND editor_ = nullptr;
  GuiParms parms_ = {};
  std::string memberFile_;
};

}  // namespace aqtest
