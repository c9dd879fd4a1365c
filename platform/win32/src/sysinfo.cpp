/*
 * Answers GetSystemMetrics from a simulated screen, 1920 by 1080 until SetScreenSize changes it,
 * and from fixed edge and check mark sizes; an index not listed gives 0.
 */
#include <win32/sysinfo.h>

#include <atomic>

namespace {

std::atomic<int> g_screenWidth{1920};
std::atomic<int> g_screenHeight{1080};

}  // namespace

int GetSystemMetrics(int nIndex) {
  switch (nIndex) {
    case SM_CXSCREEN: return g_screenWidth;
    case SM_CYSCREEN: return g_screenHeight;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return 13;
    default: return 0;
  }
}

namespace zd::win32 {

void SetScreenSize(int width, int height) {
  g_screenWidth = width;
  g_screenHeight = height;
}

}  // namespace zd::win32
