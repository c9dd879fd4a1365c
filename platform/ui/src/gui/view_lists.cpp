// Combo boxes, list boxes and list views.
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>

#include <algorithm>

#include <afx/commctrl.h>
#include <afx/wnd.h>

#include "dialog_window.h"
#include "text.h"
#include "toolkit.h"
#include "views.h"

namespace zd::ui::gui {

namespace {

// The low two bits hold the combo box's type. A simple combo box has an edit field as well, so it
// gets the same widget as an editable drop-down.
bool ComboHasEdit(DWORD style) { return (style & 0x3) != CBS_DROPDOWNLIST; }

wxArrayString Rows(const std::vector<std::string>& rows) {
  wxArrayString texts;
  texts.reserve(rows.size());
  for (const std::string& row : rows) texts.push_back(ToToolkit(row));
  return texts;
}

// Lets callers skip Set() when nothing changed, since replacing the rows would lose the widget's
// selection and scroll position. Order counts: the same texts in another order are not the same
// rows.
template <class Widget>
bool SameRows(const Widget& widget, const wxArrayString& rows) {
  if (widget.GetCount() != rows.size()) return false;
  for (unsigned int i = 0; i < rows.size(); ++i)
    if (widget.GetString(i) != rows[i]) return false;
  return true;
}

// A report list whose cells are read from the window model as they are drawn.
class ModelListCtrl : public wxListCtrl {
 public:
  // Report and virtual are added to whatever style is passed. A virtual list stores no cells, just
  // the number of rows given to SetItemCount.
  ModelListCtrl(wxWindow* parent, HWND list, long style)
      : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, style | wxLC_REPORT | wxLC_VIRTUAL), m_list(list) {}

  // The toolkit calls this from its drawing code, so an exception must not leave it. Guarded keeps
  // the failure for the next pump or wait, and the cell is drawn empty.
  wxString OnGetItemText(long item, long column) const override {
    wxString text;
    Guarded([&] { text = ToToolkit(ListCellText(m_list, static_cast<int>(item), static_cast<int>(column))); });
    return text;
  }

 private:
  HWND m_list = nullptr;
};

// The low two bits hold the alignment; other format flags are ignored, and anything but right or
// centre is left.
int ColumnFormat(int fmt) {
  switch (fmt & 0x3) {
    case LVCFMT_RIGHT: return wxLIST_FORMAT_RIGHT;
    case LVCFMT_CENTER: return wxLIST_FORMAT_CENTRE;
    default: return wxLIST_FORMAT_LEFT;
  }
}

struct ColumnInfo {
  wxString title;
  // Already scaled to screen pixels, so it can be compared with the widget's own width.
  int width = 0;
  int format = wxLIST_FORMAT_LEFT;
};

// Asks for columns 0, 1, 2 and so on until the model refuses an index, so the number of columns
// need not be known first.
std::vector<ColumnInfo> ModelColumns(HWND list, const DialogMetrics& metrics) {
  std::vector<ColumnInfo> columns;
  for (int index = 0;; ++index) {
    // Cleared for each column, so a title never carries over from the one before. It holds 255
    // characters and the closing zero.
    char title[256] = {};
    LVCOLUMN column;
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    column.pszText = title;
    column.cchTextMax = static_cast<int>(sizeof title);
    if (SendMessage(list, LVM_GETCOLUMN, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column)) == FALSE) break;
    columns.push_back({ToToolkit(title), metrics.WidthFromModelPixels(column.cx), ColumnFormat(column.fmt)});
  }
  return columns;
}

// The search starts before the first row with -1 and goes on after the row last found: rows 2 and
// 5 give 2, then 5, then -1, which ends it. The result is therefore in ascending order, which
// ShowSelection's binary search depends on.
std::vector<int> ModelRows(HWND list, UINT which) {
  std::vector<int> rows;
  for (LRESULT row = SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), which); row >= 0;
       row = SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(row), which))
    rows.push_back(static_cast<int>(row));
  return rows;
}

// The widget's counterpart of ModelRows, with the same start at -1 and the same ascending order.
std::vector<int> WidgetRows(const wxListCtrl& list, int state) {
  std::vector<int> rows;
  for (long row = list.GetNextItem(-1, wxLIST_NEXT_ALL, state); row >= 0; row = list.GetNextItem(row, wxLIST_NEXT_ALL, state))
    rows.push_back(static_cast<int>(row));
  return rows;
}

}  // namespace

wxWindow* ComboView::MakeWidget(wxWindow* parent, const ControlInfo& info) {
  m_hasEdit = ComboHasEdit(info.style);
  // The model keeps the rows in its own order (sorted ones too): the widget shows them as they are.
  if (!m_hasEdit) return new wxChoice(parent, wxID_ANY);
  return new wxComboBox(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_DROPDOWN);
}

// The two kinds are different widget classes, so a change between them needs a new widget.
bool ComboView::Fits(const ControlInfo& info) const { return ComboHasEdit(info.style) == m_hasEdit; }

// The selection field is as tall as the toolkit makes it, and at least the font's height and the
// margins the dialogs were drawn with.
int ComboView::ToolkitHeight() const { return std::max(Widget()->GetBestSize().y, Widget()->GetCharHeight() + 8); }

// The order matters: Set() drops the selection, and selecting a row overwrites the edit field, so
// the rows come first, then the selection, then the text. Typed text that matches no row thus
// survives, with a current row of -1 for no selection.
void ComboView::ShowState(const ControlInfo& info) {
  const wxArrayString rows = Rows(info.rows);
  if (auto* choice = dynamic_cast<wxChoice*>(Widget())) {
    if (!SameRows(*choice, rows)) choice->Set(rows);
    if (choice->GetSelection() != info.currentRow) choice->SetSelection(info.currentRow);
    return;
  }
  auto* combo = static_cast<wxComboBox*>(Widget());
  if (!SameRows(*combo, rows)) combo->Set(rows);
  if (combo->GetSelection() != info.currentRow) combo->SetSelection(info.currentRow);
  const wxString text = ToToolkit(info.text);
  if (combo->GetValue() != text) {
    // ChangeValue sends no text event, unlike SetValue, so the model's own text does not come back
    // as if the user had typed it.
    combo->ChangeValue(text);
    combo->SetInsertionPointEnd();
  }
}

// Both flags are remembered for Fits, as neither checks nor multiple selection can be switched on
// an existing widget.
wxWindow* ListBoxView::MakeWidget(wxWindow* parent, const ControlInfo& info) {
  m_checks = !info.rowChecks.empty();
  m_multiple = (info.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
  long style = m_multiple ? wxLB_MULTIPLE : wxLB_SINGLE;
  if ((info.style & WS_HSCROLL) != 0) style |= wxLB_HSCROLL;
  if (m_checks) return new wxCheckListBox(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, style);
  return new wxListBox(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, style);
}

// The test for checks goes one way. A check list box whose rows are all removed has no checks to
// report, yet keeps its widget; a plain list box that gains checks is replaced.
bool ListBoxView::Fits(const ControlInfo& info) const {
  // A list box becomes a check list box when the model gives its rows checks.
  return (m_checks || info.rowChecks.empty()) &&
         m_multiple == ((info.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0);
}

void ListBoxView::ShowState(const ControlInfo& info) {
  auto* list = static_cast<wxListBox*>(Widget());
  const wxArrayString rows = Rows(info.rows);
  // Must come before the checks and the selection, since new rows arrive unchecked and unselected.
  if (!SameRows(*list, rows)) list->Set(rows);
  if (auto* checks = dynamic_cast<wxCheckListBox*>(list)) {
    // Bounded by both sides, as the model's checks and the widget's rows may differ in number.
    for (std::size_t row = 0; row < info.rowChecks.size() && row < checks->GetCount(); ++row) {
      const bool checked = info.rowChecks[row] != 0;
      if (checks->IsChecked(static_cast<unsigned int>(row)) != checked) checks->Check(static_cast<unsigned int>(row), checked);
    }
  }
  if (m_multiple) {
    for (unsigned int row = 0; row < list->GetCount(); ++row) {
      // LB_GETSEL gives a positive value for a selected row, 0 for one that is not and a negative
      // one on error, which counts as not selected.
      const bool selected = SendMessage(Handle(), LB_GETSEL, row, 0) > 0;
      // In a multiple-selection list SetSelection adds a row and leaves the others, so rows to
      // drop need Deselect. Rows that already agree are not touched.
      if (list->IsSelected(static_cast<int>(row)) != selected) {
        if (selected)
          list->SetSelection(static_cast<int>(row));
        else
          list->Deselect(static_cast<int>(row));
      }
    }
  } else if (list->GetSelection() != info.currentRow) {
    // A current row of -1 clears the selection.
    list->SetSelection(info.currentRow);
  }
}

wxWindow* ListView::MakeWidget(wxWindow* parent, const ControlInfo& info) {
  long style = (info.style & LVS_SINGLESEL) != 0 ? wxLC_SINGLE_SEL : 0;
  if ((info.style & LVS_NOCOLUMNHEADER) != 0) style |= wxLC_NO_HEADER;
  return new ModelListCtrl(parent, info.hwnd, style);
}

// Does just the work that the recorded messages call for; a fresh widget gets all of it. The row
// count is set before the selection and the scrolling, because both refer to rows that must
// already exist in the widget.
void ListView::ShowState(const ControlInfo& info) {
  auto* list = static_cast<wxListCtrl*>(Widget());
  if (ChangedBy({LVM_INSERTCOLUMN, LVM_DELETECOLUMN, LVM_SETCOLUMN, LVM_SETCOLUMNWIDTH})) ShowColumns();
  const int rows = std::max(info.rowCount, 0);
  if (list->GetItemCount() != rows) list->SetItemCount(rows);
  // A virtual list cannot tell that a cell's text changed while the row count stayed the same, so
  // it has to be told to draw again.
  if (ChangedBy({LVM_INSERTITEM, LVM_DELETEITEM, LVM_DELETEALLITEMS, LVM_SETITEM, LVM_SETITEMTEXT, LVM_SORTITEMS,
                 WM_PAINT}))
    list->Refresh();
  if (ChangedBy({LVM_INSERTITEM, LVM_DELETEITEM, LVM_DELETEALLITEMS, LVM_SETITEM, LVM_SETITEMSTATE, LVM_SORTITEMS}))
    ShowSelection();
  // Last, so that scrolling works on the final count and is not undone by the steps above.
  if (ChangedBy({LVM_ENSUREVISIBLE})) ShowTopRow();
}

// Rebuilds the columns when their number, a title or an alignment differs. Widths are compared
// apart from that, so resizing a column does not tear down the header.
void ListView::ShowColumns() {
  auto* list = static_cast<wxListCtrl*>(Widget());
  const std::vector<ColumnInfo> columns = ModelColumns(Handle(), Dialog().Metrics());
  bool same = list->GetColumnCount() == static_cast<int>(columns.size());
  for (std::size_t i = 0; same && i < columns.size(); ++i) {
    wxListItem item;
    // The mask must name the fields wanted, or GetColumn leaves them unfilled.
    item.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_FORMAT);
    list->GetColumn(static_cast<int>(i), item);
    same = item.GetText() == columns[i].title && item.GetAlign() == columns[i].format;
  }
  if (!same) {
    list->DeleteAllColumns();
    for (std::size_t i = 0; i < columns.size(); ++i)
      list->AppendColumn(columns[i].title, static_cast<wxListColumnFormat>(columns[i].format), columns[i].width);
  }
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (list->GetColumnWidth(static_cast<int>(i)) != columns[i].width) list->SetColumnWidth(static_cast<int>(i), columns[i].width);
}

// Changes just the rows that differ, dropping before adding. With 2 and 5 selected in the model
// and 3 and 5 in the widget, row 3 is cleared, row 2 is set and row 5 is left alone.
void ListView::ShowSelection() {
  auto* list = static_cast<wxListCtrl*>(Widget());
  const std::vector<int> selected = ModelRows(Handle(), LVNI_SELECTED);
  // WidgetRows runs once, before the loop, so clearing rows does not disturb the walk.
  for (int row : WidgetRows(*list, wxLIST_STATE_SELECTED))
    if (!std::binary_search(selected.begin(), selected.end(), row)) list->SetItemState(row, 0, wxLIST_STATE_SELECTED);
  for (int row : selected)
    if (row < list->GetItemCount() && (list->GetItemState(row, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED) == 0)
      list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  // The first focused row is used. When the model has none, the widget keeps the focus it has.
  const std::vector<int> focused = ModelRows(Handle(), LVNI_FOCUSED);
  if (!focused.empty() && focused.front() < list->GetItemCount() &&
      (list->GetItemState(focused.front(), wxLIST_STATE_FOCUSED) & wxLIST_STATE_FOCUSED) == 0)
    list->SetItemState(focused.front(), wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
}

// The rows the model scrolled to: its top row and as many after it as fit.
void ListView::ShowTopRow() {
  auto* list = static_cast<wxListCtrl*>(Widget());
  const int count = list->GetItemCount();
  if (count == 0) return;
  const int top = static_cast<int>(SendMessage(Handle(), LVM_GETTOPINDEX, 0, 0));
  // At least one row, so that a list too low for a whole row still gives a valid last row below.
  const int perPage = std::max(1, static_cast<int>(SendMessage(Handle(), LVM_GETCOUNTPERPAGE, 0, 0)));
  // EnsureVisible scrolls no further than it must, so the last row of the page is shown first and
  // the top row after it. With top 10 and 5 rows per page, showing 14 and then 10 leaves 10 to 14
  // in view. Near the end the clamp holds the target to the last row: with 12 rows, 14 becomes 11.
  list->EnsureVisible(std::clamp(top + perPage - 1, 0, count - 1));
  list->EnsureVisible(std::clamp(top, 0, count - 1));
}

// Gives the selected rows in ascending order, except that the focused one is moved to the end: 2,
// 5, 8 with the focus on 5 become 2, 8, 5. If the focused row is not selected, or there is none
// (-1), the order stays as it is.
std::vector<int> ListView::WidgetSelection() const {
  const auto* list = static_cast<const wxListCtrl*>(Widget());
  std::vector<int> rows = WidgetRows(*list, wxLIST_STATE_SELECTED);
  const long focused = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
  auto at = std::find(rows.begin(), rows.end(), static_cast<int>(focused));
  if (at != rows.end()) std::rotate(at, at + 1, rows.end());
  return rows;
}

}  // namespace zd::ui::gui
