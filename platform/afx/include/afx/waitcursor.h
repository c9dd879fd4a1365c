// The wait cursor. It nests: the backend hears the depth each time it changes (0 = normal).
#pragma once

#include <afx/wnd.h>

class CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
  // Shows the wait cursor again after something (a message box) changed it.
  void Restore();
};

namespace zd::ui {
// How many wait cursors are in force on the calling thread.
int WaitCursorDepth();
}  // namespace zd::ui
