// Message boxes as the desktop's native message dialogs, with the box's buttons (OK, Yes, No,
// Cancel, Abort, Retry, Ignore, Try Again, Continue), its icon and its default button.
#pragma once

#include <functional>

#include <afx/backend.h>

class wxWindow;

namespace zd::ui::gui {

// Shows the box over the parent until the person answers with one of its buttons; shown(box) is
// called once it is on screen. The answer is an ID* value.
int ShowMessageBox(const MessageBoxRequest& request, wxWindow* parent, const std::function<void(wxWindow* box)>& shown);

}  // namespace zd::ui::gui
