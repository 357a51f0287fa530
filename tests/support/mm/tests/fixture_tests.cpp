// The panel fixture has the panel's controls and menu, draws its buttons
// through the end-user-interface services and routes messages by ordinal;
// the media dialogs have their ids. Each window is kept as a picture.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <control_panel_fixture.h>
#include <media_dialogs.h>
#include <mmapi_builders.h>
#include <qrvn/gui_dispatch.h>
#include <ui_harness.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using qrvnmm::ControlPanelFixture;
using qrvnmm::MmApiBuilder;

class MmFixtures : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test holds its own reference to the library until TearDown, by when the panels, local to
    // the test bodies, are gone.
    res_ = LoadLibraryA("qrvnars.dll");
    ASSERT_NE(res_, nullptr);
  }
  void TearDown() override { FreeLibrary(res_); }
  // Lets the windows paint before a picture is taken.
  static void pump() {
    MSG m;
    // Twenty rounds with a pause of 10 ms take at least 200 ms, so messages that arrive after the
    // queue was first emptied are dispatched too.
    for (int i = 0; i < 20; ++i) {
      while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
      Sleep(10);
    }
  }
  HMODULE res_ = nullptr;
  // Built before SetUp and destroyed after TearDown, so it outlives the windows it owns in the
  // test bodies.
  qrvnui::OwnerWindow owner_;
};

TEST_F(MmFixtures, PanelHasTheControlsOfThePanelAndRoutesByOrdinal) {
  MmApiBuilder object = MmApiBuilder::video();
  object.objectId("VIDEO1").device(0x7001, "video1", 4000);
  ControlPanelFixture panel(object.info(), owner_.hwnd());
  ASSERT_NE(panel.hwnd(), nullptr);
  // The fixture writes its window back into the caller's record, which is reached through info().
  EXPECT_EQ(object.panel.hwndPanel, panel.hwnd());
  for (int id : {1000, 2061, 1001, 1002, 2007, 2009, 2015, 2017, 2018, 2020, 2022, 2023, 2024, 2025, 5000})
    EXPECT_NE(GetDlgItem(panel.hwnd(), id), nullptr) << id;
  for (int id : {2135, 2136, 2137, 2138, 2139, 2140, 2141, 2142, 2143, 2179, 2180, 2181, 2182})
    EXPECT_NE(GetDlgItem(panel.palette(), id), nullptr) << id;
  EXPECT_EQ(GetDlgCtrlID(panel.palette()), 2134);
  HWND slider = GetDlgItem(panel.hwnd(), 1000);
  EXPECT_EQ(SendMessageA(slider, TBM_GETRANGEMAX, 0, 0), 10);
  EXPECT_EQ(SendMessageA(slider, TBM_GETRANGEMIN, 0, 0), 0);
  HMENU menu = GetMenu(panel.hwnd());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GetMenuState(menu, 2126, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
  ASSERT_NE(panel.block(), nullptr);
  EXPECT_EQ(panel.block()->pMmApiInfo, object.info());

  // A transport button, a slider drag and a remote-control message. The
  // object's device is none the system knows, so play fails and says so.
  {
    qrvnui::UiScript script;
    // The answer is prepared before the click, because SendMessageA returns only once the message
    // box has been closed.
    script.expect(qrvnui::Match::messageBox("The object cannot be played.")).answer(IDOK);
    SendMessageA(GetDlgItem(panel.hwnd(), 2015), BM_CLICK, 0, 0);
    EXPECT_TRUE(script.finished());
  }
  qrvnui::trackTo(slider, 7);
  SendMessageA(panel.hwnd(), QRVN_MM_MSG_OBJECT_CHANGED, 0, 0);
  // Read as ordinal, message, control: 61 gets WM_COMMAND (273) from button 2015, 63 gets
  // WM_HSCROLL (276) from slider 1000, and 67 gets the object-changed message (2042), which has no
  // control and so logs 0.
  const std::vector<std::string> expected = {"61 273 2015", "63 276 1000", "67 2042 0"};
  std::vector<std::string> seen;
  // rfind from position 0 can match only at the start, and the blank after 65 keeps the test to
  // the whole ordinal.
  for (const std::string& r : panel.routes())
    if (r.rfind("65 ", 0) != 0) seen.push_back(r);  // activations come as the window manager likes
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(SendMessageA(slider, TBM_GETPOS, 0, 0), 7);
  pump();
  qrvnui::saveScreenshot(panel.hwnd(), "control_panel");
}

TEST_F(MmFixtures, EditModePanelShowsItsToolPalette) {
  MmApiBuilder object = MmApiBuilder::image();
  // The mode is set before the panel is made, since the palette is shown during construction.
  object.objectId("IMAGE1").mode(QRVN_PANEL_EDIT);
  ControlPanelFixture panel(object.info(), owner_.hwnd());
  EXPECT_TRUE(IsWindowVisible(panel.palette()));
  EXPECT_EQ(object.panel.hwndToolPalette, panel.palette());
  // Done before pump(), so that the button is repainted as disabled by the time the picture is
  // taken.
  EnableWindow(GetDlgItem(panel.hwnd(), 2025), FALSE);
  pump();
  qrvnui::saveScreenshot(panel.hwnd(), "control_panel_edit");
}

// The button's bitmap for its state, drawn unscaled into a memory context.
std::vector<COLORREF> drawnButton(HWND button, UINT state) {
  BITMAPINFO bi = {};
  // The negative height puts the top row first, and 16 pixels of 32 bits need no row padding, so
  // pixel (x, y) is element y * 16 + x.
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, -14, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bmp);
  DRAWITEMSTRUCT di = {};
  di.CtlType = ODT_BUTTON;
  di.CtlID = static_cast<UINT>(GetDlgCtrlID(button));
  di.itemState = state;
  di.hwndItem = button;
  di.hDC = dc;
  di.rcItem = {0, 0, 16, 14};
  // WM_DRAWITEM goes to the button's parent, as Windows sends it for an owner-drawn control; the
  // drawing is done when the call returns.
  SendMessageA(GetParent(button), WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
  // GDI may batch its drawing, so it is flushed before the bitmap's memory is read directly.
  GdiFlush();
  std::vector<COLORREF> px;
  for (int i = 0; i < 16 * 14; ++i) {
    const uint32_t p = static_cast<const uint32_t*>(bits)[i];
    // A DIB pixel has red in the high byte and a COLORREF has it in the low one: 0x00FF8000
    // becomes RGB(255, 128, 0), which is 0x000080FF.
    px.push_back(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
  }
  // The bitmap has to leave the context first, as one that is still selected cannot be deleted.
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  return px;
}

TEST_F(MmFixtures, TransportButtonsAreDrawnFromTheBitmapsOfTheirState) {
  MmApiBuilder object = MmApiBuilder::video();
  ControlPanelFixture panel(object.info(), owner_.hwnd());
  HWND play = GetDlgItem(panel.hwnd(), 2015);
  // Only itemState differs between the three calls; the button itself is neither pressed nor
  // disabled.
  const std::vector<COLORREF> up = drawnButton(play, 0), pressed = drawnButton(play, ODS_SELECTED),
                              disabled = drawnButton(play, ODS_DISABLED);
  // With rows of 16 pixels, (6, 6) is element 102.
  auto at = [](const std::vector<COLORREF>& px, int x, int y) { return px[y * 16 + x]; };
  // The play triangle is black when up, grey when disabled; a pressed
  // button has its shadow at the top left.
  EXPECT_EQ(at(up, 6, 6), RGB(0, 0, 0));
  EXPECT_EQ(at(disabled, 6, 6), RGB(160, 160, 160));
  EXPECT_EQ(at(up, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(at(pressed, 0, 0), RGB(128, 128, 128));
  EXPECT_EQ(at(pressed, 7, 7), RGB(0, 0, 0));
}

// Each media dialog has its ids, and the actions fill it through them as
// they fill the dialog a user sees: a twenty-second video whose position
// slider has 110 steps and 20 checkpoints and steps by no increment yet,
// with a stored image of 640 x 480
// shown at 320 x 240.
TEST_F(MmFixtures, MediaDialogsHaveTheirIdsAndTheActionsFillThem) {
  MmApiBuilder object = MmApiBuilder::video();
  object.device(0x7001, "video1", 20000);
  object.panel.usPositionCheckpoints = 20;
  object.mci.usGranularityLevel = 4;  // no increment, as after the panel's start
  object.imageInfo.lImageWidth = 640;
  object.imageInfo.lImageHeight = 480;
  object.imageInfo.lDisplayWidth = 320;
  object.imageInfo.lDisplayHeight = 240;
  ControlPanelFixture panel(object.info(), owner_.hwnd());
  // Sent after construction, which leaves the slider at its own range of 0 to 10.
  SendMessageA(GetDlgItem(panel.hwnd(), 1000), TBM_SETRANGE, TRUE, MAKELPARAM(0, 110));
  // Finds the DLL only if it is already in the process and adds no reference, so the panel is made
  // first and stays alive during the calls.
  HMODULE actions = GetModuleHandleA("QRVNACW.DLL");
  ASSERT_NE(actions, nullptr);
  // MAKEINTRESOURCEA makes GetProcAddress look the export up by number instead of by name.
  auto ordinal = [actions](int n) { return GetProcAddress(actions, MAKEINTRESOURCEA(n)); };
  typedef u16 (*BlockAction)(GuiParms*);
  // Ordinal 10 takes a second argument besides the block, so it needs a type of its own; a call
  // through the wrong signature would be undefined.
  typedef u16 (*StepAction)(GuiParms*, u16);
  // One row per dialog: fill runs the action on the dialog's block and returns its code, then
  // check looks at what the controls hold.
  struct Dialog {
    const char* name;
    qrvnmm::DialogTemplate tmpl;
    std::vector<int> ids;
    std::function<u16(GuiParms*)> fill;
    std::function<void(HWND)> check;
  };
  Dialog dialogs[] = {
      {"granularity", qrvnmm::granularityDialog(), {2069, 2070, 2071},
       [&](GuiParms* g) { return reinterpret_cast<StepAction>(ordinal(10))(g, 1); },
       [](HWND d) {
         HWND list = GetDlgItem(d, 2071);
         EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 2) << "half a second, and no increment";
         EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1) << "no increment, the current one, is marked";
       }},
      {"scale_image", qrvnmm::scaleImageDialog(), {2630, 2633, 2634, 2635, 2636, 2637},
       [&](GuiParms* g) { return reinterpret_cast<BlockAction>(ordinal(23))(g); },
       [](HWND d) {
         char size[32] = "", width[32] = "";
         GetDlgItemTextA(d, 2630, size, sizeof size);
         GetDlgItemTextA(d, 2633, width, sizeof width);
         EXPECT_STREQ(size, "640 x 480");
         EXPECT_STREQ(width, " 320");
       }},
      {"select_record_mode", qrvnmm::selectRecordModeDialog(), {2878, 2879, 2880},
       [&](GuiParms* g) { return reinterpret_cast<BlockAction>(ordinal(39))(g); },
       [](HWND d) { EXPECT_EQ(IsDlgButtonChecked(d, 2880), BST_CHECKED); }}};
  // Taken by non-const reference, because opening the dialog writes the template's words into the
  // row.
  for (Dialog& d : dialogs) {
    // The object's info becomes ulCreateParm of the new dialog's block.
    HWND hwnd = qrvnmm::openMediaDialog(d.tmpl, owner_.hwnd(), reinterpret_cast<LPARAM>(object.info()));
    ASSERT_NE(hwnd, nullptr) << d.name;
    for (int id : d.ids) EXPECT_NE(GetDlgItem(hwnd, id), nullptr) << d.name << " " << id;
    GuiParms* g = qrvnGuiParmsOf(hwnd, QRVN_GUI_PARMS_DLG_INDEX);
    ASSERT_NE(g, nullptr) << d.name;
    // The action is called directly here, outside the dispatch of a message, so the window is set
    // by hand.
    g->hwnd = hwnd;  // as during the dialog's own messages
    // A return of 0 means success, so a failing action is reported under the dialog's name before
    // its controls are checked.
    EXPECT_EQ(d.fill(g), 0) << d.name;
    d.check(hwnd);
    pump();
    qrvnui::saveScreenshot(hwnd, d.name);
    // Destroying the window also frees its block, so g must not be used after this.
    DestroyWindow(hwnd);
  }
}

TEST_F(MmFixtures, BuildersLinkEveryRecordOfTheirKind) {
  // Holds the builder itself and not just its info, because the pointers checked below lead into
  // it.
  struct Kind {
    MmApiBuilder builder;
    u16 objectKind;
    u16 presentation;
  };
  Kind kinds[] = {{MmApiBuilder::audio(), QRVN_KIND_AUDIO, QRVN_PRES_MCI},
                  {MmApiBuilder::video(), QRVN_KIND_VIDEO, QRVN_PRES_MCI},
                  {MmApiBuilder::image(), QRVN_KIND_IMAGE, QRVN_PRES_IMAGE},
                  {MmApiBuilder::text(), QRVN_KIND_STATIC_4, QRVN_PRES_TEXT},
                  {MmApiBuilder::metafile(), QRVN_KIND_STATIC_5, QRVN_PRES_METAFILE},
                  {MmApiBuilder::sequence(), QRVN_KIND_SEQUENCE, QRVN_PRES_MCI},
                  {MmApiBuilder::device(), QRVN_KIND_DEVICE, QRVN_PRES_MCI}};
  for (Kind& k : kinds) {
    MmApiInfo* info = k.builder.info();
    EXPECT_EQ(info->pObjectInfo->usObjectKind, k.objectKind);
    EXPECT_EQ(info->pControlPanelInfo->usPresentationKind, k.presentation);
    // Compared by address: pointers left over from a builder that was moved from would fail here
    // even with equal contents.
    EXPECT_EQ(info->pMciInfo, &k.builder.mci);
    // This default and the next are not zero, so they show that the constructor's settings are
    // there and not merely cleared records.
    EXPECT_EQ(info->pImageInfo->lRegionLeft, -1);
    EXPECT_EQ(info->pAttributeInfo->ulVideoQuality, 0xFFFFFFFFu);
  }
}

}  // namespace
