// Clicks on a presentation window become the host's selection events: a
// click waits for the double-click time, a double click is reported alone,
// a held click of another button comes first. In edit mode a drag on a
// still image marks a region in the image's coordinates; a repaint drops it.
#include "presentation_fixture.h"

#include <qrvn/gui_dispatch.h>

namespace {

using qrvnmm::MmApiBuilder;
using qrvnpres::callsOf;
using qrvnpres::noAnswers;
using qrvnpres::PresentationTest;

// Packs a client position as mouse messages carry it: x in the low word, y in the high word.
LPARAM at(int x, int y) { return MAKELPARAM(x, y); }

class Selection : public PresentationTest {
 protected:
  HWND openVideo(u32 mask) {
    MmApiBuilder video = MmApiBuilder::video();
    video.device(0x7001, "vid1", 4000);
    video.object.usDisplayWidth = 200;
    video.object.usDisplayHeight = 150;
    video.panel.ulSelectionReporting = 1;
    video.panel.ulSelectionMask = mask;
    AeHostAnswers none = noAnswers();
    open(std::move(video), &none);
    HWND hwnd = nullptr;
    EXPECT_EQ(create(&hwnd), 0);
    // Drops the calls made while the window was created, so that events() lists only what the
    // test's own messages cause.
    aiw_.reset();
    return hwnd;
  }
  std::vector<std::string> events() { return callsOf(aiw_, "aiReportSelectionEvent"); }
};

TEST_F(Selection, ClicksBecomeEventsWithoutPumping) {
  struct Case {
    const char* name;
    std::vector<std::pair<UINT, LPARAM>> messages;
    u32 mask;
    std::vector<std::string> reported;
  };
  // The events are single bits, and a double click is its click shifted left by one: left 1 and 2,
  // middle 4 and 8, right 16 and 32. In the first case the held 1 belongs to the double click 2
  // and is swallowed; in the second the held 16 belongs to another button and is reported before
  // the 2. With mask 0x02 that 16 is dropped.
  const Case cases[] = {
      {"down, up, double click",
       {{WM_LBUTTONDOWN, at(10, 10)}, {WM_LBUTTONUP, at(11, 10)}, {WM_LBUTTONDBLCLK, at(11, 10)}},
       0x3F,
       {"aiReportSelectionEvent 2"}},
      {"right click, then left double click",
       {{WM_RBUTTONDOWN, at(10, 10)}, {WM_RBUTTONUP, at(10, 10)}, {WM_LBUTTONDBLCLK, at(10, 10)}},
       0x3F,
       {"aiReportSelectionEvent 16", "aiReportSelectionEvent 2"}},
      {"the held right click is not in the mask",
       {{WM_RBUTTONDOWN, at(10, 10)}, {WM_RBUTTONUP, at(10, 10)}, {WM_LBUTTONDBLCLK, at(10, 10)}},
       0x02,
       {"aiReportSelectionEvent 2"}},
      {"two clicks: the first is reported at the second",
       {{WM_MBUTTONDOWN, at(10, 10)}, {WM_MBUTTONUP, at(10, 10)}, {WM_MBUTTONDOWN, at(10, 10)},
        {WM_MBUTTONUP, at(10, 10)}},
       0x3F,
       {"aiReportSelectionEvent 4"}},
      {"a drag is no click", {{WM_LBUTTONDOWN, at(10, 10)}, {WM_LBUTTONUP, at(60, 60)}}, 0x3F, {}},
      {"a double click outside the mask", {{WM_RBUTTONDBLCLK, at(10, 10)}}, 0x01, {}},
  };
  for (const Case& c : cases) {
    HWND hwnd = openVideo(c.mask);
    // SendMessageA calls the window procedure directly and no message loop runs, so the click
    // timer's WM_TIMER cannot come between two messages of a case.
    for (const auto& m : c.messages) SendMessageA(hwnd, m.first, 0, m.second);
    EXPECT_EQ(events(), c.reported) << c.name;
  }
}

TEST_F(Selection, SingleClickWaitsForTheClickTimer) {
  HWND hwnd = openVideo(0x3F);
  SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(20, 30));
  SendMessageA(hwnd, WM_LBUTTONUP, 0, at(20, 30));
  EXPECT_TRUE(events().empty());
  SendMessageA(hwnd, WM_TIMER, 97, 0);  // another timer
  EXPECT_TRUE(events().empty());
  // The timer message is sent by hand, so the test need not wait for the double-click time.
  SendMessageA(hwnd, WM_TIMER, QRVN_TIMER_CLICK, 0);
  EXPECT_EQ(events(), std::vector<std::string>{"aiReportSelectionEvent 1"});
  // Killed: nothing more comes.
  SendMessageA(hwnd, WM_TIMER, QRVN_TIMER_CLICK, 0);
  EXPECT_EQ(events().size(), 1u);
  // KillTimer fails for a timer that no longer exists, which shows that the handler removed it.
  EXPECT_FALSE(KillTimer(hwnd, QRVN_TIMER_CLICK));
}

TEST_F(Selection, ReportingOffSendsNothing) {
  HWND hwnd = openVideo(0x3F);
  // The mask still admits the double click, so this switch alone must stop the event. It is
  // cleared after the window is open and so has to be read when the click arrives.
  object().panel.ulSelectionReporting = 0;
  SendMessageA(hwnd, WM_LBUTTONDBLCLK, 0, at(10, 10));
  EXPECT_TRUE(events().empty());
}

class Region : public PresentationTest {
 protected:
  // A 320 x 240 image shown centred in a 400 x 300 client area, in edit mode.
  HWND openImage() {
    const std::string file = qrvnpres::writeBitmapFile("region.bmp", 320, 240, RGB(0x20, 0x60, 0xA0));
    MmApiBuilder image = MmApiBuilder::image();
    image.localFile(file).mode(QRVN_PANEL_EDIT).title("Region");
    image.object.ulLoaded = 1;
    AeHostAnswers none = noAnswers();
    open(std::move(image), &none);
    HWND hwnd = nullptr;
    EXPECT_EQ(create(&hwnd), 0);
    RECT frame, client;
    GetWindowRect(hwnd, &frame);
    GetClientRect(hwnd, &client);
    // SetWindowPos takes the outer size, so the frame's share is added to get a client area of
    // exactly 400 x 300.
    SetWindowPos(hwnd, nullptr, 0, 0, 400 + (frame.right - frame.left - client.right),
                 300 + (frame.bottom - frame.top - client.bottom), SWP_NOMOVE | SWP_NOZORDER);
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 300);
    // With this display size the image's offsets in the window are (400 - 320) / 2 = 40 and (300 -
    // 240) / 2 = 30.
    object().imageInfo.lDisplayWidth = 320;
    object().imageInfo.lDisplayHeight = 240;
    ShowWindow(hwnd, SW_SHOWNA);
    // Waiting messages are handled before a test drags, because a repaint drops a marked region.
    qrvnpres::pump();
    return hwnd;
  }
  std::vector<i32> region() {
    const ImageInfo& i = object().imageInfo;
    return {i.lRegionLeft, i.lRegionLower, i.lRegionRight, i.lRegionUpper};
  }
  // The first move draws a band at the halfway point, which the second has to erase and replace.
  // band tells whether the window is expected to take the mouse capture; after button up it must
  // not hold it in either case.
  void drag(HWND hwnd, int x0, int y0, int x1, int y1, bool band = true) {
    SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(x0, y0));
    EXPECT_EQ(GetCapture() == hwnd, band);
    SendMessageA(hwnd, WM_MOUSEMOVE, MK_LBUTTON, at((x0 + x1) / 2, (y0 + y1) / 2));
    SendMessageA(hwnd, WM_MOUSEMOVE, MK_LBUTTON, at(x1, y1));
    SendMessageA(hwnd, WM_LBUTTONUP, 0, at(x1, y1));
    EXPECT_NE(GetCapture(), hwnd);
  }
};

TEST_F(Region, DragMarksTheRegionInImageCoordinates) {
  HWND hwnd = openImage();
  // The offsets 40 and 30 come off: x 50 and 150 become 10 and 110, y 40 and 140 become 10 and
  // 110.
  drag(hwnd, 50, 40, 150, 140);
  EXPECT_EQ(region(), (std::vector<i32>{10, 110, 110, 10}));
  EXPECT_EQ(object().mci.ulState, static_cast<u32>(QRVN_ST_AT_END));
  EXPECT_EQ(callsOf(aew_, "aeSetEditControl 0 0").size(), 1u);

  // Dragged the other way round, and over the image's edges: cut to it.
  drag(hwnd, 390, 290, 300, 200);
  EXPECT_EQ(region(), (std::vector<i32>{260, 240, 320, 170}));

  // Outside the image: nothing marked.
  object().mci.ulState = QRVN_ST_STOPPED;
  // The drag's right end, 30, does not pass the image's left edge at 40. The state was set to
  // stopped first because the earlier drags left it at the end, and a drag that marks nothing must
  // not change it.
  drag(hwnd, 5, 5, 30, 25);
  EXPECT_EQ(region()[0], -1);
  EXPECT_EQ(object().mci.ulState, static_cast<u32>(QRVN_ST_STOPPED));
}

TEST_F(Region, ImageOfTheWindowsSizeKeepsTheDraggedRectangle) {
  HWND hwnd = openImage();
  object().imageInfo.lDisplayWidth = 400;
  object().imageInfo.lDisplayHeight = 300;
  // Image and client area are equal here, so no offset is taken off; the corners are only put in
  // order.
  drag(hwnd, 150, 140, 50, 40);
  EXPECT_EQ(region(), (std::vector<i32>{50, 140, 150, 40}));
}

TEST_F(Region, RepaintDropsTheMarkedRegion) {
  HWND hwnd = openImage();
  drag(hwnd, 50, 40, 150, 140);
  ASSERT_EQ(region()[0], 10);
  aew_.reset();
  InvalidateRect(hwnd, nullptr, TRUE);
  // UpdateWindow sends WM_PAINT at once, so the checks below need no message loop.
  UpdateWindow(hwnd);
  EXPECT_EQ(region(), (std::vector<i32>{-1, -1, -1, -1}));
  // 2179 is the palette id of Crop, which is switched off once there is no region to crop to.
  EXPECT_EQ(callsOf(aew_, "aeSetEditControl 2179 0").size(), 1u);
  EXPECT_FALSE(callsOf(amw_, "amwPaintImage").empty());
}

TEST_F(Region, PresentModeMarksNothing) {
  HWND hwnd = openImage();
  // The window was opened in edit mode, so the panel's mode is all that differs from the tests
  // that do mark a region.
  object().panel.usMode = QRVN_PANEL_PRESENT;
  drag(hwnd, 50, 40, 150, 140, false);
  EXPECT_EQ(region()[0], -1);
}

}  // namespace
