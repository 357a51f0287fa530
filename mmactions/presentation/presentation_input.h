// What a presentation window remembers of the mouse between messages: the
// click detection of the selection events, the rubber band on a still
// image and the sizing direction. It is kept per window, so that a click
// or a drag in one window never continues in another.
#pragma once
#include <windows.h>
#include <stddef.h>

#include <qrvn/mm_records.h>

struct AcClickState {
  i16 sDownX = 0, sDownY = 0;
  bool leftDown = false, rightDown = false, middleDown = false;
  bool timerRunning = false;
  u32 ulHeldEvent = 0;
};

struct AcBandState {
  bool down = false, drawn = false;
  i16 sStartX = 0, sStartY = 0, sEndX = 0, sEndY = 0;
};

struct AcPresentationInput {
  AcClickState click;
  AcBandState band;
  u16 usSizingDirection = 0;  // 0 none, 1-4 a sizing border, 5 maximise
};

// The state of the window, made on first use.
AcPresentationInput& acInputOf(HWND hwnd);
// The state of the window when it has one, else nullptr (nothing is made).
AcPresentationInput* acFindInput(HWND hwnd);
// How many windows have a state (the test build reports it).
size_t acInputCount();
// Forgets the window (WM_NCDESTROY).
void acForgetInput(HWND hwnd);
