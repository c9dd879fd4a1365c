// Combo boxes: drop-down (with an edit) and drop-down list, sorted or not, owner-drawn with or
// without strings. A program's CB_SETCURSEL notifies nobody; a person's pick sends CBN_SELCHANGE
// then CBN_SELENDOK; a person's typing sends CBN_EDITUPDATE then CBN_EDITCHANGE; the focus sends
// CBN_SETFOCUS and CBN_KILLFOCUS. Setting the edit text (WM_SETTEXT) leaves the selection alone.
#include <algorithm>

#include "../models.h"
#include "rows.h"

namespace zd::ui::detail {

namespace {

// The low two bits hold the type as a number, not as flags: 1 is CBS_SIMPLE, 2 CBS_DROPDOWN and 3
// CBS_DROPDOWNLIST, so they must be compared whole.
DWORD ComboType(const Window& window) { return window.style & 0x0003; }

bool OwnerDrawn(DWORD style) { return (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }

class ComboModel : public ClassModel {
 public:
  // The second argument for the rows is false only for an owner-drawn combo without
  // CBS_HASSTRINGS, whose items are bare values instead of text.
  explicit ComboModel(const Window& window)
      : m_rows((window.style & CBS_SORT) != 0, !OwnerDrawn(window.style) || (window.style & CBS_HASSTRINGS) != 0),
        m_edit(window.text),
        m_itemHeight(DescribeFont(window.font).metrics.tmHeight + 2) {}

  std::optional<LRESULT> Handle(Window& window, UINT message, WPARAM wParam, LPARAM lParam) override {
    // Narrowing through LONG turns a wParam of -1 into index -1, whatever the width of WPARAM.
    const int index = static_cast<int>(static_cast<LONG>(wParam));
    switch (message) {
      case WM_SETTEXT:
        // Without an edit the shown text comes from the selected row, so there is nothing to set.
        if (!ComboHasEdit(window)) return CB_ERR;
        m_edit = TextArg(lParam);
        Changed(window, WM_SETTEXT);
        return TRUE;
      case WM_GETTEXT:
        return CopyOut(Shown(window), reinterpret_cast<char*>(lParam), wParam);
      case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(Shown(window).size());
      case CB_ADDSTRING:
        return Inserted(window, m_rows.Add(lParam));
      case CB_INSERTSTRING: {
        const int at = m_rows.Insert(index, lParam);
        return at < 0 ? CB_ERR : Inserted(window, at);
      }
      case CB_DELETESTRING:
        if (!m_rows.Valid(index)) return CB_ERR;
        m_rows.Erase(index);
        // Keeps the selection on the same row: with row 5 selected, deleting row 3 makes it 4.
        // Deleting the selected row leaves no selection, while the edit text stays.
        if (m_current == index)
          m_current = -1;
        else if (m_current > index)
          --m_current;
        Changed(window, CB_DELETESTRING);
        return m_rows.Count();
      case CB_RESETCONTENT:
        m_rows.Clear();
        m_current = -1;
        m_edit.clear();
        Changed(window, CB_RESETCONTENT);
        return CB_OKAY;
      case CB_GETCOUNT:
        return m_rows.Count();
      case CB_GETCURSEL:
        return m_current;
      case CB_SETCURSEL:
        return Select(window, index);
      case CB_GETLBTEXT:
        return m_rows.CopyText(index, lParam);
      case CB_GETLBTEXTLEN:
        return m_rows.TextLength(index);
      case CB_FINDSTRING:
      case CB_FINDSTRINGEXACT:
        return m_rows.Find(index, lParam, message == CB_FINDSTRINGEXACT);
      case CB_SELECTSTRING: {
        const int found = m_rows.Find(index, lParam, false);
        // A failed search returns before Select, so the old selection survives, whereas
        // CB_SETCURSEL with a bad index clears it.
        return found < 0 ? CB_ERR : Select(window, found);
      }
      case CB_GETITEMDATA:
        return m_rows.Valid(index) ? m_rows.At(index).data : CB_ERR;
      case CB_SETITEMDATA:
        if (!m_rows.Valid(index)) return CB_ERR;
        m_rows.At(index).data = lParam;
        return TRUE;
      case CB_LIMITTEXT:
        // Zero means practically no limit. The limit holds for a person's typing only; WM_SETTEXT
        // stores longer text uncut.
        m_limit = wParam == 0 ? 0x7FFFFFFE : static_cast<UINT>(wParam);
        return TRUE;
      case CB_SHOWDROPDOWN:
        // Only the flag is kept; opening or closing the list this way sends no notification.
        m_dropped = wParam != 0;
        return TRUE;
      case CB_GETDROPPEDSTATE:
        return m_dropped;
      case CB_SETEDITSEL:
        if (!ComboHasEdit(window)) return CB_ERR;
        // Start and end stay packed as they came, low word and high word, and CB_GETEDITSEL
        // returns them without fitting them to the text.
        m_editSel = static_cast<DWORD>(lParam);
        return TRUE;
      case CB_GETEDITSEL:
        return ComboHasEdit(window) ? static_cast<LRESULT>(m_editSel) : CB_ERR;
      case CB_SETITEMHEIGHT:
        // One height serves the whole combo; the component index in wParam is not looked at.
        m_itemHeight = static_cast<int>(lParam);
        return 0;
      case CB_GETITEMHEIGHT:
        return m_itemHeight;
      case CB_SETEXTENDEDUI:
        m_extendedUi = wParam != 0;
        return CB_OKAY;
      case CB_GETEXTENDEDUI:
        return m_extendedUi;
      case CB_GETTOPINDEX:
        return m_top;
      case CB_SETTOPINDEX:
        if (!m_rows.Valid(index)) return CB_ERR;
        m_top = index;
        return 0;
      case CB_SETHORIZONTALEXTENT:
        m_extent = static_cast<UINT>(wParam);
        return 0;
      case CB_GETHORIZONTALEXTENT:
        return m_extent;
      case CB_SETDROPPEDWIDTH:
        m_droppedWidth = static_cast<int>(wParam);
        return m_droppedWidth;
      case CB_GETDROPPEDWIDTH:
        // Until a positive width is set, the list counts as being as wide as the window.
        return m_droppedWidth > 0 ? m_droppedWidth : window.rect.right - window.rect.left;
      case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_WANTARROWS;
      case WM_SETFOCUS:
      case WM_KILLFOCUS:
        NotifyCommand(window, message == WM_SETFOCUS ? CBN_SETFOCUS : CBN_KILLFOCUS);
        return 0;
      default:
        return std::nullopt;
    }
  }

  void Fill(const Window& window, ControlInfo& info) const override {
    info.text = Shown(window);
    info.rowCount = m_rows.Count();
    info.currentRow = m_current;
    info.rows = m_rows.Texts();
  }

  UINT Limit() const { return m_limit; }

 private:
  // The text the combo shows: its edit's, or the selected row's without an edit.
  std::string Shown(const Window& window) const {
    if (ComboHasEdit(window)) return m_edit;
    // With no selection m_current is -1, which is not a valid row, so the text is empty.
    return m_rows.Valid(m_current) ? m_rows.At(m_current).text : std::string();
  }

  // Shared by adding and inserting. A row placed at or before the selected one pushes it down:
  // with row 2 selected, an insert at 1 makes it 3, an insert at 3 leaves it at 2.
  LRESULT Inserted(Window& window, int at) {
    if (m_current >= at) ++m_current;
    Changed(window, CB_ADDSTRING);
    return at;
  }

  // An invalid index, -1 included, clears both the selection and the edit text and returns CB_ERR,
  // which is also the answer when a program clears the selection on purpose.
  LRESULT Select(Window& window, int index) {
    const bool valid = m_rows.Valid(index);
    m_current = valid ? index : -1;
    if (ComboHasEdit(window)) m_edit = valid ? m_rows.At(index).text : std::string();
    Changed(window, CB_SETCURSEL);
    return valid ? index : CB_ERR;
  }

  RowList m_rows;
  // Either -1 or the index of a row; inserting, deleting and resetting must all keep it in step
  // with m_rows.
  int m_current = -1;
  std::string m_edit;
  UINT m_limit = 0x7FFFFFFE;
  bool m_dropped = false;
  bool m_extendedUi = false;
  DWORD m_editSel = 0;
  int m_itemHeight = 0;
  int m_top = 0;
  UINT m_extent = 0;
  int m_droppedWidth = 0;
};

}  // namespace

// Actions use this to decide whether the combo takes typing.
bool ComboHasEdit(const Window& combo) {
  const DWORD type = ComboType(combo);
  return type == CBS_DROPDOWN || type == CBS_SIMPLE;
}

std::unique_ptr<ClassModel> MakeComboModel(const Window& window) { return std::make_unique<ComboModel>(window); }

// Replaces the whole text, cut to the limit, instead of adding to it: with a limit of 4, "abcdef"
// leaves "abcd". The window must be a combo, since its model is used as a ComboModel.
void PersonTypesInCombo(Window& combo, const std::string& text) {
  const UINT limit = combo.ModelAs<ComboModel>().Limit();
  const std::string typed = text.substr(0, std::min<std::size_t>(text.size(), limit));
  const HWND handle = combo.handle;
  Send(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
  // Each notification may run a handler that destroys the combo, so the window is looked up afresh
  // before each one.
  if (Window* still = Get(handle)) NotifyCommand(*still, CBN_EDITUPDATE);
  if (Window* still = Get(handle)) NotifyCommand(*still, CBN_EDITCHANGE);
}

}  // namespace zd::ui::detail
