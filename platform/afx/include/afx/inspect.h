// Reading the window model: what a backend or a test sees of a dialog and its controls.
#pragma once

#include <string>
#include <vector>

#include <win32/types.h>
#include <win32/ui_constants.h>

namespace zd::res {
struct DialogTemplate;
}

namespace zd::ui {

struct ControlInfo {
  HWND hwnd = nullptr;
  int id = 0;
  std::string windowClass;  // "Button", "Edit", ..., "SysListView32"
  std::string kind;         // "push button", "default button", "check box", "radio button",
                            // "group box", "edit", "static", "combo box", "list box",
                            // "list view", "progress bar", "animation", ...
  std::string text;         // the window text; a password edit's text is never shown
  DWORD style = 0;
  bool enabled = false;
  bool visible = false;  // the control and its dialog are shown
  bool focused = false;
  int check = -1;          // buttons that check, BST_*; -1 for others
  int rowCount = -1;       // combo box, list box, list view rows
  int currentRow = -1;     // combo box or list box selection; list view focused row
  int selectedCount = -1;  // list view highlighted rows
  std::vector<std::string> rows;  // combo box and list box row texts
  std::vector<int> rowChecks;     // check list box row checks
  int position = 0, rangeLow = 0, rangeHigh = 0;  // progress bar
  std::string clip;                               // animation: the open clip, empty when closed
  bool playing = false;
  int repeat = 0;
  int invalidations = 0;  // InvalidateRect and Invalidate calls
  int updates = 0;        // UpdateWindow calls
};

struct DialogInfo {
  HWND hwnd = nullptr;
  UINT templateId = 0;  // 0 for a template given in code without an id
  std::string title;
  bool enabled = false;
  int defaultId = 0;  // DM_GETDEFID
  std::vector<ControlInfo> controls;
};

ControlInfo Inspect(HWND control);
DialogInfo InspectDialog(HWND dialog);
// The dialog, its title and every control with its state, one control a line.
std::string Describe(HWND dialog);
// The open modal dialogs, outermost first.
std::vector<HWND> OpenDialogs();
// A list view's column titles and a cell's text (asking the parent through LVN_GETDISPINFO for a
// callback text).
std::vector<std::string> ListColumns(HWND listView);
std::string ListCellText(HWND listView, int row, int column);
// The template a dialog was made from (null for a window that is no dialog), so that a view can
// place its controls from their dialog units with a font of its own.
const zd::res::DialogTemplate* TemplateOf(HWND dialog);
// The control of a dialog by id (first match); null when none.
HWND FindControl(HWND dialog, int id);
// Counts every change of any window's state; a backend can tell whether its actions did anything.
unsigned long long ChangeCount();
// A text in double quotes, with quotes, backslashes and line ends escaped, as records show it.
std::string Quoted(const std::string& text);

}  // namespace zd::ui
