// What the tests of the presentation windows share: the panel fixture of
// an object, the stand-ins' logs, the window that the library made for the
// object, and the internal steps that the test build exports.
#pragma once
#include <windows.h>
#include <gtest/gtest.h>

#include <control_panel_fixture.h>
#include <mmapi_builders.h>
#include <standin.h>
#include <ui_harness.h>

#include <imgman31.h>
#include <qrvnaew.h>
#include <qrvnaiw.h>

#include <memory>
#include <string>
#include <vector>

extern "C" {
LRESULT CALLBACK acDefPresentationWinProc(HWND, UINT, WPARAM, LPARAM);
u16 acCheckObjectSelectionMsg(MmApiInfo* info, HWND hwnd, u16 usMsg, LPARAM lParam);
u16 acInitScaleImageDlg(GuiParms* g);
u16 acShowScaledImage(GuiParms* g);
u16 acScaleOriginalImage(GuiParms* g);
u16 acCheckImageNewDimension(GuiParms* g, u16 usEditId);
u16 acShowScaleWindow(GuiParms* g);
u16 acTestCreatePresentationWindow(GuiParms* panel);
u16 acTestSetDisplayWindowPos(GuiParms* g, u32 ulWidth, u32 ulHeight);
u16 acTestSetDisplayWindowTitle(GuiParms* g);
u16 acTestCalcNewDspWindowPos(MmApiInfo* info, HWND hwnd, u16 usWidth, u16 usHeight, i32* pRecord);
u16 acTestDisplayObjectInNewDimensions(MmApiInfo* info, u16 usWidth, u16 usHeight);
u16 acTestGetProperWindowPosition(HWND hwndParent, HWND hwnd, u16 usWidth, u16 usHeight, i32* pRecord);
u16 acTestSubclassTextPresentControl(MmApiInfo* info, HWND hwnd);
u16 acTestDeleteWndProcEntryFromList(HWND hwnd, u16 usList);
u32 acTestPresentationInputCount();
}

namespace qrvnpres {

// The lines of a stand-in's log that begin with the call's name.
inline std::vector<std::string> callsOf(const qrvnmm::StandIn& s, const std::string& call) {
  std::vector<std::string> lines;
  const std::string log = s.log();
  size_t at = 0;
  while (at < log.size()) {
    size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(at, end - at);
    if (line == call || line.rfind(call + " ", 0) == 0) lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

// Lets posted messages and paints run.
inline void pump(int rounds = 5) {
  MSG m;
  for (int i = 0; i < rounds; ++i) {
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    Sleep(5);
  }
}

// A bitmap file of the size in the test's folder, one colour (24 bits).
inline std::string writeBitmapFile(const std::string& name, int width, int height, COLORREF colour) {
  std::vector<BYTE> px(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0; i < px.size(); i += 3) {
    px[i] = GetRValue(colour);
    px[i + 1] = GetGValue(colour);
    px[i + 2] = GetBValue(colour);
  }
  const u32 image = ImgMakeFromPixels(width, height, 24, px.data(), nullptr, 0);
  HGLOBAL dib = ImgGetDIB(image, 0, 0);
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  const std::string path = std::string(folder) + name;
  ImgXWriteDIB(path.c_str(), 0, dib, 0, 0, 6);
  GlobalFree(dib);
  ImgClose(image);
  return path;
}

// The window of the object's presentation kind.
inline HWND presentationWindowOf(MmApiInfo* info) {
  switch (info->pControlPanelInfo->usPresentationKind) {
    case QRVN_PRES_MCI: return info->pMciInfo->hWndDisplay;
    case QRVN_PRES_IMAGE: return info->pImageInfo->hwndPresentation;
    case QRVN_PRES_TEXT: return info->pTextInfo->hwndPresentation;
    case QRVN_PRES_METAFILE: return info->pMetaFileInfo->hwndPresentation;
  }
  return nullptr;
}

// The host set nothing for the object: no parent, no position.
inline AeHostAnswers noAnswers() {
  AeHostAnswers a = {};
  a.winPos = {-1, -1, -1, -1};
  return a;
}

class PresentationTest : public ::testing::Test {
 protected:
  PresentationTest() : aew_("QRVNAEW"), amw_("QRVNAMW"), aiw_("QRVNAIW"), abw_("QRVNABW") {}
  void SetUp() override {
    res_ = LoadLibraryA("qrvnars.dll");
    ASSERT_NE(res_, nullptr);
    for (auto* s : {&aew_, &amw_, &aiw_, &abw_}) {
      ASSERT_TRUE(s->loaded());
      s->reset();
    }
    aiResetHost();
    qrvnui::HelpCatcher::instance().clear();
  }
  void TearDown() override {
    for (HWND w : made_)
      if (IsWindow(w)) DestroyWindow(w);
    panel_.reset();
    if (object_) aeRegisterHostAnswers(object_->info(), nullptr);
    FreeLibrary(res_);
  }

  // The object's panel, with the host's answers for it.
  void open(qrvnmm::MmApiBuilder&& object, const AeHostAnswers* answers = nullptr) {
    object_.reset(new qrvnmm::MmApiBuilder(std::move(object)));
    // A device whose largest picture is larger than any window here, unless
    // the test says otherwise.
    if (!object_->object.usMaxWidth) object_->object.usMaxWidth = object_->object.usMaxHeight = 4096;
    if (answers) aeRegisterHostAnswers(object_->info(), answers);
    panel_.reset(new qrvnmm::ControlPanelFixture(object_->info(), owner_.hwnd()));
  }
  // The presentation window made for the panel's object, or 0.
  u16 create(HWND* hwnd = nullptr) {
    const u16 rc = acTestCreatePresentationWindow(panel_->block());
    HWND made = presentationWindowOf(info());
    if (made) made_.push_back(made);
    if (hwnd) *hwnd = made;
    return rc;
  }
  MmApiInfo* info() { return object_->info(); }
  qrvnmm::MmApiBuilder& object() { return *object_; }

  HMODULE res_ = nullptr;
  qrvnui::OwnerWindow owner_;
  qrvnmm::StandIn aew_, amw_, aiw_, abw_;
  std::unique_ptr<qrvnmm::MmApiBuilder> object_;
  std::unique_ptr<qrvnmm::ControlPanelFixture> panel_;
  std::vector<HWND> made_;
};

}  // namespace qrvnpres
