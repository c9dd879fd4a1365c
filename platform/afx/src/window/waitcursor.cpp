// The wait cursor, as a depth that the backend hears.
#include <algorithm>

#include <afx/thread.h>
#include <afx/waitcursor.h>

#include "model.h"

namespace zd::ui::detail {

// Keeps waitDepth in step with the live CWaitCursor objects: construction adds one, destruction
// takes one away, and Restore passes 0 to report the depth unchanged. Calls go through the
// application's DoWaitCursor when there is an application, straight to ApplyWaitCursor otherwise.
void ApplyWaitCursor(int code) {
  ThreadState& thread = Thread();
  if (code > 0) ++thread.waitDepth;
  // Clamped, so a surplus -1 at depth 0 leaves 0.
  if (code < 0) thread.waitDepth = std::max(0, thread.waitDepth - 1);
  CurrentBackend().WaitCursorChanged(thread.waitDepth);
}

void ChangeWaitCursor(int code) {
  if (CWinApp* app = AfxGetApp())
    app->DoWaitCursor(code);
  else
    ApplyWaitCursor(code);
}

}  // namespace zd::ui::detail

CWaitCursor::CWaitCursor() { zd::ui::detail::ChangeWaitCursor(1); }
CWaitCursor::~CWaitCursor() { zd::ui::detail::ChangeWaitCursor(-1); }
void CWaitCursor::Restore() { zd::ui::detail::ChangeWaitCursor(0); }

namespace zd::ui {
int WaitCursorDepth() { return detail::Thread().waitDepth; }
}  // namespace zd::ui
