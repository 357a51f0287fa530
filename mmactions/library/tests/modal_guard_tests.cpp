// What a hold decides after a modal loop, from the library's record of the
// states it made and from the window it was given alone: a state released
// meanwhile is gone, and so is one released and made again at the same
// address; a state the record never held lives with its window; a hold on
// no window goes by the record; a hold that found no state gives nothing
// back but does not read as released.
#include <gtest/gtest.h>
#include <qrvn/modal_guard.h>

namespace {

enum class Meanwhile { Nothing, Released, ReleasedAndMadeAgain, WindowDestroyed };

struct HoldCase {
  const char* name;
  bool entered;  // the library's record holds the state
  bool watched;  // the hold was given a window
  bool found;    // the hold was given a state
  Meanwhile meanwhile;
  bool lives;
  bool released;
};

const HoldCase kCases[] = {
    {"an entered state on its window lives", true, true, true, Meanwhile::Nothing, true, false},
    {"a released state is gone", true, true, true, Meanwhile::Released, false, true},
    {"a state made again at the released one's address is another", true, true, true,
     Meanwhile::ReleasedAndMadeAgain, false, true},
    {"a destroyed window takes the hold with it", true, true, true, Meanwhile::WindowDestroyed, false, false},
    {"a state the record never held lives with its window", false, true, true, Meanwhile::Nothing, true, false},
    {"... and goes with it", false, true, true, Meanwhile::WindowDestroyed, false, false},
    {"a hold on no window lives by the record", true, false, true, Meanwhile::Nothing, true, false},
    {"... and goes with the release", true, false, true, Meanwhile::Released, false, true},
    {"a hold that found no state is not released", false, true, false, Meanwhile::Nothing, true, false},
};

TEST(ModalGuard, AHoldDecidesFromTheLibrarysRecordAndItsWindowAlone) {
  for (const HoldCase& c : kCases) {
    SCOPED_TRACE(c.name);
    qrvn::StateRecord record;
    int state = 0;
    HWND window = CreateWindowA("STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    if (c.entered) {
      ASSERT_TRUE(record.enter(&state));
    }
    const qrvn::ModalHold<int> hold(c.watched ? window : nullptr, c.found ? &state : nullptr, record);
    switch (c.meanwhile) {
      case Meanwhile::Nothing: break;
      case Meanwhile::Released: record.release(&state); break;
      case Meanwhile::ReleasedAndMadeAgain:
        record.release(&state);
        ASSERT_TRUE(record.enter(&state));
        break;
      case Meanwhile::WindowDestroyed: DestroyWindow(window); break;
    }
    EXPECT_EQ(c.lives, hold.lives());
    EXPECT_EQ(c.released, hold.released());
    EXPECT_EQ(c.lives && c.found ? &state : nullptr, hold.get());
    if (IsWindow(window)) DestroyWindow(window);
  }
}

}  // namespace
