// Push buttons, default push buttons, check boxes, radio buttons (grouped by WS_GROUP), group
// boxes and owner-drawn buttons.
#include <algorithm>

#include "../models.h"

namespace zd::ui::detail {

// The manual and the automatic types both hold a check state; they differ only in whether Click
// changes it.
bool IsCheckable(const Window& window) {
  switch (ButtonType(window)) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE:
      return true;
    default:
      return false;
  }
}

bool IsPushButton(const Window& window) {
  const DWORD type = ButtonType(window);
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

namespace {

// State and behaviour of one button. The type is read from the window style on each message, so
// BM_SETSTYLE can turn one kind of button into another while m_check is kept.
class ButtonModel : public ClassModel {
 public:
  std::optional<LRESULT> Handle(Window& window, UINT message, WPARAM wParam, LPARAM) override {
    switch (message) {
      case BM_GETCHECK:
        return IsCheckable(window) ? m_check : 0;
      case BM_SETCHECK:
        SetCheck(window, static_cast<int>(wParam));
        return 0;
      case BM_GETSTATE:
        // The check value takes the low bits and the flags are added above it: a checked box with
        // the focus gives 1 | 8 = 9.
        return (IsCheckable(window) ? m_check : 0) | (m_pushed ? BST_PUSHED : 0) |
               (Thread().focus == window.handle ? BST_FOCUS : 0);
      case BM_SETSTATE:
        m_pushed = wParam != 0;
        return 0;
      case BM_SETSTYLE:
        // Replaces just the type bits; other style bits passed in wParam are ignored.
        window.style = (window.style & ~static_cast<DWORD>(BS_TYPEMASK)) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
        Changed(window, BM_SETSTYLE);
        return 0;
      case BM_CLICK:
        if (window.Enabled()) Click(window);
        return 0;
      case BM_GETIMAGE:
      case BM_SETIMAGE:
        return 0;
      case WM_GETDLGCODE:
        return DialogCode(window);
      case WM_SETFOCUS:
      case WM_KILLFOCUS:
        if ((window.style & BS_NOTIFY) != 0) NotifyCommand(window, message == WM_SETFOCUS ? BN_SETFOCUS : BN_KILLFOCUS);
        return 0;
      default:
        return std::nullopt;
    }
  }

  void Fill(const Window& window, ControlInfo& info) const override {
    if (IsCheckable(window)) info.check = m_check;
  }

 private:
  // Three-state types clamp to 0 to 2, the rest store 0 or 1: a value of 2 sent to a plain check
  // box becomes 1. Setting the value already held reports no change.
  void SetCheck(Window& window, int check) {
    if (!IsCheckable(window)) return;
    const DWORD type = ButtonType(window);
    const int value = (type == BS_3STATE || type == BS_AUTO3STATE) ? std::min(std::max(check, 0), 2) : (check != 0);
    if (value == m_check) return;
    m_check = value;
    Changed(window, BM_SETCHECK);
  }

  // Updates the check state before sending BN_CLICKED, so the parent's handler reads the new
  // value. Types without AUTO keep their state and leave any change to the parent.
  void Click(Window& window) {
    switch (ButtonType(window)) {
      case BS_GROUPBOX:
        return;
      case BS_AUTOCHECKBOX:
        SetCheck(window, m_check == 0 ? 1 : 0);
        break;
      case BS_AUTO3STATE:
        // Steps through 0, 1, 2 and back to 0.
        SetCheck(window, (m_check + 1) % 3);
        break;
      case BS_AUTORADIOBUTTON:
        for (HWND other : GroupOf(window.handle)) {
          Window* sibling = Get(other);
          // The group may hold other controls, so only automatic radio buttons are cleared, by a
          // message that sends no BN_CLICKED for them.
          if (sibling != nullptr && sibling != &window && sibling->kind == WindowKind::Button &&
              ButtonType(*sibling) == BS_AUTORADIOBUTTON)
            Send(other, BM_SETCHECK, BST_UNCHECKED, 0);
        }
        SetCheck(window, 1);
        break;
      default:
        break;
    }
    NotifyCommand(window, BN_CLICKED);
  }

  static LRESULT DialogCode(const Window& window) {
    switch (ButtonType(window)) {
      case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
      case BS_GROUPBOX: return DLGC_STATIC;
      default: return DLGC_BUTTON;
    }
  }

  int m_check = 0;
  // Changed only by BM_SETSTATE; a click does not set it.
  bool m_pushed = false;
};

}  // namespace

std::unique_ptr<ClassModel> MakeButtonModel() { return std::make_unique<ButtonModel>(); }

}  // namespace zd::ui::detail
