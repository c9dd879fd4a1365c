// The Win32 window functions over the window model.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include <win32/errors.h>

#include "model.h"
#include "models.h"

using namespace zd::ui::detail;

namespace {

// Answers the Win32 window calls from the window model. Most calls begin with Valid, which looks
// the handle up and sets ERROR_INVALID_WINDOW_HANDLE when there is no such window; the IsWindow
// queries use Get and leave the last error alone. A change of state is written to the Window
// first, then reported through Changed, and sent to the window itself only where its own handler
// must hear of it. Text and check marks travel by Send, so the receiving window decides what they
// mean. A handler run by Send may destroy the window, so a Window pointer must not be used after
// one.
Window* Valid(HWND handle) {
  Window* window = Get(handle);
  if (window == nullptr) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return window;
}

// The position of the window's client area on the screen.
POINT ClientOrigin(const Window& window) {
  // Rectangles are relative to the parent, so the offsets add up: a control at (10, 20) in a
  // dialog at (100, 50) starts at (110, 70). Only parents count; an owner does not shift the
  // window.
  POINT origin{window.rect.left, window.rect.top};
  for (Window* up = Get(window.parent); up != nullptr; up = Get(up->parent)) {
    origin.x += up->rect.left;
    origin.y += up->rect.top;
  }
  return origin;
}

int BorderOf(const Window& window) {
  // The client edge is tested first and replaces the plain border: a window with both styles has
  // 2, not 3.
  if ((window.exStyle & WS_EX_CLIENTEDGE) != 0) return 2;
  if ((window.style & WS_BORDER) != 0 && window.kind != WindowKind::Dialog) return 1;
  return 0;
}

bool TabStop(HWND handle) {
  Window* window = Get(handle);
  // Masking all three bits and comparing with two demands that WS_TABSTOP and WS_VISIBLE are set
  // and that WS_DISABLED is clear. Only the control's own style is looked at, not its parents'.
  return window != nullptr && (window->style & (WS_TABSTOP | WS_VISIBLE | WS_DISABLED)) == (WS_TABSTOP | WS_VISIBLE);
}

bool Reachable(HWND handle) {
  Window* window = Get(handle);
  return window != nullptr && (window->style & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE;
}

}  // namespace

LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return Send(hWnd, message, wParam, lParam);
}

LRESULT SendDlgItemMessage(HWND hDlg, int nIDDlgItem, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND control = GetDlgItem(hDlg, nIDDlgItem);
  // A missing control gives 0, which a caller cannot tell from a message that returned 0.
  return control == nullptr ? 0 : Send(control, message, wParam, lParam);
}

BOOL IsWindow(HWND hWnd) { return Get(hWnd) != nullptr; }

BOOL DestroyWindow(HWND hWnd) {
  if (Valid(hWnd) == nullptr) return FALSE;
  Destroy(hWnd);
  return TRUE;
}

HWND GetParent(HWND hWnd) {
  Window* window = Valid(hWnd);
  if (window == nullptr) return nullptr;
  // A child answers with its parent; a window without one answers with its owner, which may be
  // null too.
  return window->parent != nullptr ? window->parent : window->owner;
}

HWND GetWindow(HWND hWnd, UINT relation) {
  Window* window = Valid(hWnd);
  if (window == nullptr) return nullptr;
  if (relation == GW_CHILD) return window->children.empty() ? nullptr : window->children.front();
  if (relation == GW_OWNER) return window->owner;
  // The remaining relations are read from the parent's child list, which Create fills in creation
  // order. A window without a parent has no siblings here, so they all give null.
  Window* parent = Get(window->parent);
  if (parent == nullptr) return nullptr;
  const std::vector<HWND>& siblings = parent->children;
  auto at = std::find(siblings.begin(), siblings.end(), hWnd);
  switch (relation) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return at + 1 == siblings.end() ? nullptr : *(at + 1);
    case GW_HWNDPREV: return at == siblings.begin() ? nullptr : *(at - 1);
    default: return nullptr;
  }
}

HWND GetDlgItem(HWND hDlg, int nIDDlgItem) {
  if (Valid(hDlg) == nullptr) return nullptr;
  return zd::ui::FindControl(hDlg, nIDDlgItem);
}

int GetDlgCtrlID(HWND hWnd) {
  Window* window = Valid(hWnd);
  return window == nullptr ? 0 : window->id;
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
  Window* window = Valid(hWnd);
  if (window == nullptr) return FALSE;
  const BOOL wasDisabled = !window->Enabled();
  // Already in the wanted state: no change is counted and no WM_ENABLE is sent. The result is the
  // earlier state, nonzero when the window was disabled.
  if (wasDisabled == !bEnable) return wasDisabled;
  if (bEnable)
    window->style &= ~static_cast<DWORD>(WS_DISABLED);
  else
    window->style |= WS_DISABLED;
  Changed(*window, WM_ENABLE);
  Send(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hWnd) {
  Window* window = Get(hWnd);
  return window != nullptr && window->Enabled();
}

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  Window* window = Valid(hWnd);
  if (window == nullptr) return FALSE;
  const BOOL wasVisible = window->Shown();
  // Every command other than SW_HIDE counts as showing; sizes and activation are not told apart.
  const bool show = nCmdShow != SW_HIDE;
  if (wasVisible == show) return wasVisible;
  if (show)
    window->style |= WS_VISIBLE;
  else
    window->style &= ~static_cast<DWORD>(WS_VISIBLE);
  // Reported before the message is sent, as the handler may destroy the window and leave the
  // reference dangling. Only the saved wasVisible is used afterwards.
  Changed(*window, WM_SHOWWINDOW);
  Send(hWnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  return wasVisible;
}

BOOL IsWindowVisible(HWND hWnd) {
  for (Window* window = Get(hWnd); window != nullptr; window = Get(window->parent))
    if (!window->Shown()) return FALSE;
  // The loop does not run at all for a null or unknown handle, so reaching this line does not yet
  // prove that the window exists.
  return Get(hWnd) != nullptr;
}

HWND SetFocus(HWND hWnd) {
  const HWND previous = Thread().focus;
  // Null is allowed and passed on to MoveFocus; only a non-null handle that names no window is
  // refused, with the focus left where it was.
  if (hWnd != nullptr && Valid(hWnd) == nullptr) return nullptr;
  MoveFocus(hWnd);
  return previous;
}

HWND GetFocus() { return Thread().focus; }

BOOL SetWindowText(HWND hWnd, LPCSTR lpString) {
  if (Valid(hWnd) == nullptr) return FALSE;
  // A null text is sent as an empty string, so WM_SETTEXT handlers get a real pointer from here.
  Send(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString == nullptr ? "" : lpString));
  return TRUE;
}

int GetWindowText(HWND hWnd, LPSTR lpString, int nMaxCount) {
  if (lpString == nullptr || nMaxCount <= 0) return 0;
  // Terminated before the handle is checked, so the caller's buffer holds an empty string even
  // when the window does not exist.
  lpString[0] = '\0';
  if (Valid(hWnd) == nullptr) return 0;
  return static_cast<int>(Send(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpString)));
}

int GetWindowTextLength(HWND hWnd) {
  if (Valid(hWnd) == nullptr) return 0;
  return static_cast<int>(Send(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetDlgItemText(HWND hDlg, int nIDDlgItem, LPCSTR lpString) {
  // A missing control needs no test here: GetDlgItem gives null, and SetWindowText refuses that
  // with FALSE.
  return SetWindowText(GetDlgItem(hDlg, nIDDlgItem), lpString);
}

UINT GetDlgItemText(HWND hDlg, int nIDDlgItem, LPSTR lpString, int nMaxCount) {
  return static_cast<UINT>(GetWindowText(GetDlgItem(hDlg, nIDDlgItem), lpString, nMaxCount));
}

BOOL SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned) {
  // The same bits read two ways: 4294967295 is written as "-1" when bSigned is set and as
  // "4294967295" otherwise.
  const std::string text = bSigned ? std::to_string(static_cast<int>(uValue)) : std::to_string(uValue);
  return SetDlgItemText(hDlg, nIDDlgItem, text.c_str());
}

UINT GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned) {
  // Cleared first, so that every early return reports failure; only the last step sets it to TRUE.
  // Without lpTranslated a failure looks the same as the number 0.
  if (lpTranslated != nullptr) *lpTranslated = FALSE;
  HWND control = GetDlgItem(hDlg, nIDDlgItem);
  if (control == nullptr) return 0;
  // One more than the length, for the terminating null that WM_GETTEXT writes; the resize below
  // drops it again.
  std::string text(static_cast<std::size_t>(GetWindowTextLength(control)) + 1, '\0');
  GetWindowText(control, text.data(), static_cast<int>(text.size()));
  text.resize(std::strlen(text.c_str()));
  // Blanks around the number are allowed; anything else is not a number.
  std::size_t first = text.find_first_not_of(" \t");
  std::size_t last = text.find_last_not_of(" \t");
  if (first == std::string::npos) return 0;
  std::string number = text.substr(first, last - first + 1);
  const bool negative = !number.empty() && number[0] == '-';
  // Any minus sign is refused for an unsigned read, even "-0".
  if (negative && !bSigned) return 0;
  // Skips one sign, and the rest must be digits: " -12 " is trimmed to "-12" and passes, while "+"
  // alone, "1 2" and "12a" fail.
  const std::size_t digits = negative || number[0] == '+' ? 1 : 0;
  if (digits >= number.size() ||
      !std::all_of(number.begin() + static_cast<long>(digits), number.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return 0;
  // strtoll sets errno on overflow but does not clear it on success, so an old error would
  // otherwise make a good number fail.
  errno = 0;
  const long long value = std::strtoll(number.c_str(), nullptr, 10);
  // The value is read as 64 bits and then held to the 32-bit range asked for: 3000000000 fits
  // unsigned but not signed.
  const bool fits = errno == 0 && (bSigned ? (value >= INT_MIN && value <= INT_MAX) : (value >= 0 && value <= UINT_MAX));
  if (!fits) return 0;
  if (lpTranslated != nullptr) *lpTranslated = TRUE;
  // A negative number comes back as its unsigned bit pattern, -12 as 4294967284; the caller casts
  // it to int.
  return static_cast<UINT>(value);
}

BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck) {
  HWND button = GetDlgItem(hDlg, nIDButton);
  if (button == nullptr) return FALSE;
  Send(button, BM_SETCHECK, uCheck, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND hDlg, int nIDButton) {
  HWND button = GetDlgItem(hDlg, nIDButton);
  return button == nullptr ? 0 : static_cast<UINT>(Send(button, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  Window* dialog = Valid(hDlg);
  if (dialog == nullptr) return FALSE;
  // Walks a copy of the child list, since a BM_SETCHECK handler may create or destroy controls; a
  // child that is gone by its turn is skipped by the Get below. The range includes both ends: with
  // 10 to 12 and 11 chosen, 10 and 12 are unchecked and 11 is checked.
  for (HWND child : std::vector<HWND>(dialog->children)) {
    Window* control = Get(child);
    if (control != nullptr && control->id >= nIDFirstButton && control->id <= nIDLastButton)
      Send(child, BM_SETCHECK, control->id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

LONG GetWindowLong(HWND hWnd, int nIndex) {
  Window* window = Valid(hWnd);
  if (window == nullptr) return 0;
  switch (nIndex) {
    case GWL_STYLE: return static_cast<LONG>(window->style);
    case GWL_EXSTYLE: return static_cast<LONG>(window->exStyle);
    case GWL_ID: return window->id;
    default: return 0;
  }
}

LONG SetWindowLong(HWND hWnd, int nIndex, LONG dwNewLong) {
  Window* window = Valid(hWnd);
  if (window == nullptr) return 0;
  // Read before the switch overwrites it, as the old value is the result.
  const LONG previous = GetWindowLong(hWnd, nIndex);
  switch (nIndex) {
    case GWL_STYLE: window->style = static_cast<DWORD>(dwNewLong); break;
    case GWL_EXSTYLE: window->exStyle = static_cast<DWORD>(dwNewLong); break;
    case GWL_ID: window->id = dwNewLong; break;
    // An index that is not handled returns before Changed, so nothing is reported for it.
    default: return 0;
  }
  // Changing WS_VISIBLE or WS_DISABLED this way sends the window no WM_SHOWWINDOW or WM_ENABLE,
  // unlike ShowWindow and EnableWindow.
  Changed(*window, WM_NULL);
  return previous;
}

// The rectangle and the erase flag are ignored: each call counts as one invalidation of the whole
// window. WM_PAINT goes only to Changed and is not sent to the window.
BOOL InvalidateRect(HWND hWnd, const RECT*, BOOL) {
  Window* window = Valid(hWnd);
  if (window == nullptr) return FALSE;
  ++window->invalidations;
  Changed(*window, WM_PAINT);
  return TRUE;
}

BOOL UpdateWindow(HWND hWnd) {
  Window* window = Valid(hWnd);
  if (window == nullptr) return FALSE;
  ++window->updates;
  Changed(*window, WM_PAINT);
  return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect) {
  Window* window = Valid(hWnd);
  if (window == nullptr || lpRect == nullptr) return FALSE;
  // The border is taken off both sides: a 100 by 20 edit with a client edge has a client area of
  // 96 by 16. A window smaller than its borders gives 0, not a negative size.
  const int border = BorderOf(*window);
  *lpRect = RECT{0, 0, std::max<LONG>(0, window->rect.right - window->rect.left - 2 * border),
                 std::max<LONG>(0, window->rect.bottom - window->rect.top - 2 * border)};
  return TRUE;
}

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect) {
  Window* window = Valid(hWnd);
  if (window == nullptr || lpRect == nullptr) return FALSE;
  const POINT origin = ClientOrigin(*window);
  *lpRect = RECT{origin.x, origin.y, origin.x + window->rect.right - window->rect.left,
                 origin.y + window->rect.bottom - window->rect.top};
  return TRUE;
}

BOOL MoveWindow(HWND hWnd, int x, int y, int nWidth, int nHeight, BOOL) {
  Window* window = Valid(hWnd);
  if (window == nullptr) return FALSE;
  // Position and size are stored as given, relative to the parent, with right and bottom just
  // outside the window.
  window->rect = RECT{x, y, x + nWidth, y + nHeight};
  Changed(*window, WM_SIZE);
  return TRUE;
}

BOOL MapDialogRect(HWND hDlg, LPRECT lpRect) {
  Window* dialog = Valid(hDlg);
  if (dialog == nullptr || lpRect == nullptr) return FALSE;
  const zd::ui::FontInfo& font = zd::ui::DescribeFont(dialog->font);
  // As MulDiv: rounded to the nearest pixel.
  auto scale = [](LONG value, int multiplier, int divisor) {
    return static_cast<LONG>(std::lround(static_cast<double>(value) * multiplier / divisor));
  };
  // Horizontal units are quarters of the font's base width and vertical ones eighths of its
  // height. With a baseUnitX of 6, 50 units become 75 pixels, and 5 units, 7.5 pixels, become 8.
  lpRect->left = scale(lpRect->left, font.baseUnitX, 4);
  lpRect->right = scale(lpRect->right, font.baseUnitX, 4);
  lpRect->top = scale(lpRect->top, font.baseUnitY, 8);
  lpRect->bottom = scale(lpRect->bottom, font.baseUnitY, 8);
  return TRUE;
}

HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  Window* dialog = Valid(hDlg);
  if (dialog == nullptr) return nullptr;
  std::vector<HWND> order = dialog->children;
  if (bPrevious) std::reverse(order.begin(), order.end());
  auto at = std::find(order.begin(), order.end(), hCtl);
  // Starts after hCtl, or at the first entry when hCtl is null or not a direct child. With
  // children A, B, C and hCtl B, the order tried is C, A, B, so B itself is returned only when no
  // other control is a tab stop.
  const std::size_t start = at == order.end() ? 0 : static_cast<std::size_t>(at - order.begin()) + 1;
  for (std::size_t step = 0; step < order.size(); ++step) {
    HWND candidate = order[(start + step) % order.size()];
    if (TabStop(candidate)) return candidate;
  }
  return nullptr;
}

HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  if (Valid(hDlg) == nullptr || Get(hCtl) == nullptr) return nullptr;
  // The group is found from hCtl alone; hDlg is only checked to be a window.
  std::vector<HWND> group = GroupOf(hCtl);
  if (bPrevious) std::reverse(group.begin(), group.end());
  auto at = std::find(group.begin(), group.end(), hCtl);
  const std::size_t start = static_cast<std::size_t>(at - group.begin()) + 1;
  for (std::size_t step = 0; step < group.size(); ++step) {
    HWND candidate = group[(start + step) % group.size()];
    if (Reachable(candidate)) return candidate;
  }
  // With nothing visible and enabled in the group, the caller stays where it is instead of getting
  // null.
  return hCtl;
}

BOOL EndDialog(HWND hDlg, INT_PTR nResult) {
  Window* dialog = Valid(hDlg);
  // Only a window with dialog state can be ended; others give FALSE.
  if (dialog == nullptr || !dialog->dialog) return FALSE;
  // Just records the end and the result; the window is not destroyed here.
  dialog->dialog->ended = true;
  dialog->dialog->result = nResult;
  return TRUE;
}
