// System metrics, for the window model's measuring.
#pragma once

#include <win32/types.h>

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXMENUCHECK 71
#define SM_CYMENUCHECK 72

// SM_CXEDGE/SM_CYEDGE 2, SM_CXMENUCHECK/SM_CYMENUCHECK 13, the screen size, 0 for the others.
int GetSystemMetrics(int nIndex);

namespace zd::win32 {

// The screen that SM_CXSCREEN and SM_CYSCREEN report; 1920 × 1080 until a backend sets it.
void SetScreenSize(int width, int height);

}  // namespace zd::win32
