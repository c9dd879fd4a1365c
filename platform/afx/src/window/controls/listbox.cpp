// List boxes, single or multiple selection, with the row checks of a check list box.
#include <algorithm>

#include "../models.h"
#include "rows.h"

namespace zd::ui::detail {

namespace {

// Answers the LB_ messages of a list box from a list of rows, and acts for a person who picks or
// ticks a row. Handle changes the model and returns the result, but the only command notices it
// sends are those for focus. The Person functions first send the message that makes the change,
// then notify the parent. A single-selection list keeps its selection in m_current alone; a
// multiple-selection list marks each selected row and uses m_current as the caret.
bool OwnerDrawn(DWORD style) { return (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
bool MultipleSelection(const Window& window) { return (window.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
bool AutomaticCheck(UINT style) { return style == BS_AUTOCHECKBOX || style == BS_AUTO3STATE; }

class ListBoxModel : public ClassModel {
 public:
  // Rows count as holding strings unless the list is owner-drawn without LBS_HASSTRINGS.
  explicit ListBoxModel(const Window& window)
      : m_rows((window.style & LBS_SORT) != 0, !OwnerDrawn(window.style) || (window.style & LBS_HASSTRINGS) != 0),
        m_itemHeight(DescribeFont(window.font).metrics.tmHeight + 2) {}

  std::optional<LRESULT> Handle(Window& window, UINT message, WPARAM wParam, LPARAM lParam) override {
    // The cast through LONG keeps a wParam of -1 negative. Besides a row number, the value can be
    // an array size (LB_GETSELITEMS) or a width (LB_SETHORIZONTALEXTENT).
    const int index = static_cast<int>(static_cast<LONG>(wParam));
    switch (message) {
      case LB_ADDSTRING:
        return Inserted(window, m_rows.Add(lParam));
      case LB_INSERTSTRING: {
        const int at = m_rows.Insert(index, lParam);
        return at < 0 ? LB_ERR : Inserted(window, at);
      }
      case LB_DELETESTRING:
        if (!m_rows.Valid(index)) return LB_ERR;
        m_rows.Erase(index);
        // Keeps m_current on the same row: with 4 current, deleting row 2 makes it 3, and deleting
        // row 4 leaves no current row.
        if (m_current == index)
          m_current = -1;
        else if (m_current > index)
          --m_current;
        Changed(window, LB_DELETESTRING);
        return m_rows.Count();
      case LB_RESETCONTENT:
        m_rows.Clear();
        m_current = -1;
        m_top = 0;
        Changed(window, LB_RESETCONTENT);
        return 0;
      case LB_GETCOUNT:
        return m_rows.Count();
      case LB_SETCURSEL:
        if (MultipleSelection(window)) return LB_ERR;
        // An index without a row, such as -1, clears the selection; the answer is then LB_ERR
        // although the clearing took effect.
        m_current = m_rows.Valid(index) ? index : -1;
        Changed(window, LB_SETCURSEL);
        return m_current < 0 ? LB_ERR : m_current;
      case LB_GETCURSEL:
        return m_current;
      case LB_GETSEL:
        if (!m_rows.Valid(index)) return LB_ERR;
        return MultipleSelection(window) ? m_rows.At(index).selected : (index == m_current);
      case LB_SETSEL: {
        if (!MultipleSelection(window)) return LB_ERR;
        // The row is in lParam here and wParam is the on/off flag. Row -1 means all the rows and
        // leaves the caret where it was.
        const int row = static_cast<int>(static_cast<LONG>(lParam));
        if (row != -1 && !m_rows.Valid(row)) return LB_ERR;
        for (int i = 0; i < m_rows.Count(); ++i)
          if (row == -1 || i == row) m_rows.At(i).selected = wParam != 0;
        if (row != -1) m_current = row;
        Changed(window, LB_SETSEL);
        return 0;
      }
      case LB_GETSELCOUNT:
        return MultipleSelection(window) ? SelectedCount() : LB_ERR;
      case LB_GETSELITEMS: {
        if (!MultipleSelection(window)) return LB_ERR;
        int* out = reinterpret_cast<int*>(lParam);
        int count = 0;
        // index is the room in the caller's array: with rows 1, 3 and 5 selected and room for 2,
        // only 1 and 3 are written.
        for (int i = 0; i < m_rows.Count() && count < index; ++i)
          if (m_rows.At(i).selected) out[count++] = i;
        return count;
      }
      case LB_GETTEXT:
        return m_rows.CopyText(index, lParam);
      case LB_GETTEXTLEN:
        return m_rows.TextLength(index);
      case LB_FINDSTRING:
      case LB_FINDSTRINGEXACT:
        return m_rows.Find(index, lParam, message == LB_FINDSTRINGEXACT);
      case LB_SELECTSTRING: {
        const int found = m_rows.Find(index, lParam, false);
        if (found < 0) return LB_ERR;
        if (!MultipleSelection(window)) m_current = found;
        Changed(window, LB_SELECTSTRING);
        return found;
      }
      case LB_GETITEMDATA:
        return m_rows.Valid(index) ? m_rows.At(index).data : LB_ERR;
      case LB_SETITEMDATA:
        if (!m_rows.Valid(index)) return LB_ERR;
        m_rows.At(index).data = lParam;
        return TRUE;
      case LB_SETHORIZONTALEXTENT:
        m_extent = index;
        Changed(window, LB_SETHORIZONTALEXTENT);
        return 0;
      case LB_GETHORIZONTALEXTENT:
        return m_extent;
      case LB_GETTOPINDEX:
        return m_top;
      case LB_SETTOPINDEX:
        if (!m_rows.Valid(index) && index != 0) return LB_ERR;
        m_top = index;
        return 0;
      case LB_SETCARETINDEX:
        if (!m_rows.Valid(index)) return LB_ERR;
        // In a single-selection list m_current is the selection, so the message succeeds without
        // moving it.
        m_current = MultipleSelection(window) ? index : m_current;
        return 0;
      case LB_GETCARETINDEX:
        return m_current;
      case LB_SETITEMHEIGHT:
        m_itemHeight = LOWORD(lParam);
        return 0;
      case LB_GETITEMHEIGHT:
        return m_itemHeight;
      case ZD_LBM_SETCHECK:
        if (!m_rows.Valid(index)) return LB_ERR;
        if (m_rows.At(index).check != static_cast<int>(lParam)) {
          m_rows.At(index).check = static_cast<int>(lParam);
          Changed(window, ZD_LBM_SETCHECK);
        }
        return 0;
      case ZD_LBM_GETCHECK:
        return m_rows.Valid(index) ? m_rows.At(index).check : LB_ERR;
      case ZD_LBM_SETCHECKSTYLE: {
        const UINT previous = m_checkStyle;
        m_checkStyle = static_cast<UINT>(wParam);
        // From now on Fill reports the row checks, even if the style set is 0.
        m_checkList = true;
        return previous;
      }
      case ZD_LBM_GETCHECKSTYLE:
        return m_checkStyle;
      case ZD_LBM_ENABLEROW:
        if (!m_rows.Valid(index)) return LB_ERR;
        m_rows.At(index).enabled = lParam != 0;
        return 0;
      case ZD_LBM_ISROWENABLED:
        return m_rows.Valid(index) ? m_rows.At(index).enabled : LB_ERR;
      case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
      case WM_SETFOCUS:
      case WM_KILLFOCUS:
        if ((window.style & LBS_NOTIFY) != 0)
          NotifyCommand(window, message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
        return 0;
      default:
        return std::nullopt;
    }
  }

  void Fill(const Window& window, ControlInfo& info) const override {
    info.rowCount = m_rows.Count();
    info.currentRow = m_current;
    info.rows = m_rows.Texts();
    if (MultipleSelection(window)) info.selectedCount = SelectedCount();
    if (m_checkList)
      for (int i = 0; i < m_rows.Count(); ++i) info.rowChecks.push_back(m_rows.At(i).check);
  }

  bool Valid(int row) const { return m_rows.Valid(row); }
  // Like Check, this reads the row without testing the number; callers go through RequireRow
  // first.
  bool RowEnabled(int row) const { return m_rows.At(row).enabled; }
  UINT CheckStyle() const { return m_checkStyle; }
  int Check(int row) const { return m_rows.At(row).check; }

 private:
  // Keeps m_current on its row after an insertion: with 2 current, a row inserted at 1 makes it 3.
  // The value -1 is below every position, so it stays.
  LRESULT Inserted(Window& window, int at) {
    if (m_current >= at) ++m_current;
    Changed(window, LB_ADDSTRING);
    return at;
  }
  int SelectedCount() const {
    int count = 0;
    for (int i = 0; i < m_rows.Count(); ++i) count += m_rows.At(i).selected ? 1 : 0;
    return count;
  }

  RowList m_rows;
  int m_current = -1;
  int m_top = 0;
  int m_extent = 0;
  int m_itemHeight = 0;
  UINT m_checkStyle = 0;
  bool m_checkList = false;
};

void RequireRow(const Window& list, int row) {
  if (!list.ModelAs<ListBoxModel>().Valid(row))
    throw ActionRefused(NameOf(list) + " has no row " + std::to_string(row));
}

}  // namespace

std::unique_ptr<ClassModel> MakeListBoxModel(const Window& window) { return std::make_unique<ListBoxModel>(window); }

// Toggles the row in a multiple-selection list, selects it in a single one. The notices need
// LBS_NOTIFY, and picking the row that is already selected still sends LBN_SELCHANGE.
void PersonPicksListBoxRow(Window& list, int row, bool doubleClick) {
  RequireRow(list, row);
  const HWND handle = list.handle;
  if (MultipleSelection(list))
    Send(handle, LB_SETSEL, !SendMessage(handle, LB_GETSEL, static_cast<WPARAM>(row), 0), row);
  else
    Send(handle, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
  // Code run by the message may destroy the window, so it is looked up again by handle; the same
  // holds after LBN_SELCHANGE.
  Window* still = Get(handle);
  if (still == nullptr || (still->style & LBS_NOTIFY) == 0) return;
  NotifyCommand(*still, LBN_SELCHANGE);
  if (doubleClick && (still = Get(handle)) != nullptr) NotifyCommand(*still, LBN_DBLCLK);
}

void PersonTicksListBoxRow(Window& list, int row) {
  RequireRow(list, row);
  const auto& model = list.ModelAs<ListBoxModel>();
  if (!model.RowEnabled(row)) throw ActionRefused(NameOf(list) + ": row " + std::to_string(row) + " is disabled");
  // Without an automatic check style the tick changes nothing here and sends no notice.
  if (!AutomaticCheck(model.CheckStyle())) return;
  // Three states go 0, 1, 2 and back to 0, since (2 + 1) % 3 is 0; two states turn 0 into 1 and
  // any other value into 0.
  const int next = model.CheckStyle() == BS_AUTO3STATE ? (model.Check(row) + 1) % 3 : (model.Check(row) == 0);
  const HWND handle = list.handle;
  Send(handle, ZD_LBM_SETCHECK, static_cast<WPARAM>(row), next);
  if (Window* still = Get(handle)) NotifyCommand(*still, CLBN_CHKCHANGE);
}

}  // namespace zd::ui::detail
