// A stand-in of QRVNAPW for the library-entry tests: the four entry points
// QRVNACW binds, and which copy of the fake this is (FAKE_APW_COPY).
#include <windows.h>

extern "C" {
int apShowSelectRecordMode(void) { return FAKE_APW_COPY * 10 + 1; }
int apCreateSelectRecordMode(void*, HWND) { return FAKE_APW_COPY * 10 + 2; }
int apCreateGranularity(void*, HWND) { return FAKE_APW_COPY * 10 + 3; }
int apCreateScaleImage(void*, HWND) { return FAKE_APW_COPY * 10 + 4; }
int fakeApwCopy(void) { return FAKE_APW_COPY; }
}
