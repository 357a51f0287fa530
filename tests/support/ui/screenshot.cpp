#include "screenshot.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

namespace qrvnui {

bool screenshotsTaken() {
  const char* flag = getenv("QRVN_UI_SCREENSHOTS");
  return flag && flag[0] == '1';
}

std::string screenshotFolder() {
  const char* test = getenv("QRVN_TEST_NAME");
  std::string folder = "C:\\QRVN\\logs\\screens\\";
  CreateDirectoryA("C:\\QRVN\\logs", nullptr);
  CreateDirectoryA(folder.c_str(), nullptr);
  folder += (test && *test ? test : "unnamed");
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder + "\\";
}

namespace {

// Lets the window and its children finish painting.
void paintNow(HWND hwnd) {
  // Under the virtual desktop the window's frame is drawn inactive, though
  // it is the active window: draw it as the user sees it.
  SendMessageA(hwnd, WM_NCACTIVATE, TRUE, 0);
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  // Windows paint into surfaces of their own, which reach the screen when
  // the thread waits for messages with none queued: handle what is queued
  // until such a wait passes without one (a few rounds at most).
  MSG msg;
  for (int round = 0; round < 50; ++round) {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT) == WAIT_TIMEOUT) break;
  }
  GdiFlush();
}

}  // namespace

bool saveScreenshot(HWND hwnd, const std::string& name) {
  if (!screenshotsTaken()) return false;
  paintNow(hwnd);
  RECT r, screenRect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  GetWindowRect(hwnd, &r);
  // A maximised window's frame lies past the screen's edges, where the
  // screen has nothing to copy.
  IntersectRect(&r, &r, &screenRect);
  const int cx = r.right - r.left, cy = r.bottom - r.top;
  if (cx <= 0 || cy <= 0) return false;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFOHEADER header = {};
  header.biSize = sizeof header;
  header.biWidth = cx;
  header.biHeight = cy;
  header.biPlanes = 1;
  header.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, cx, cy, screen, r.left, r.top, SRCCOPY);
  SelectObject(memory, old);
  const DWORD rowBytes = (static_cast<DWORD>(cx) * 3 + 3) & ~3u;
  const DWORD imageSize = rowBytes * static_cast<DWORD>(cy);
  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof header;
  file.bfSize = file.bfOffBits + imageSize;
  const std::string path = screenshotFolder() + name + ".bmp";
  FILE* f = fopen(path.c_str(), "wb");
  bool written = f && bits && fwrite(&file, sizeof file, 1, f) == 1 && fwrite(&header, sizeof header, 1, f) == 1 &&
                 fwrite(bits, imageSize, 1, f) == 1;
  if (f) fclose(f);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (!written) ADD_FAILURE() << "screenshot " << path << " not written";
  return written;
}

}  // namespace qrvnui
