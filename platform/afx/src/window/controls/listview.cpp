// List views in report mode, and the header that shows their columns.
//
// Items keep a text per sub-item, or the mark that the parent supplies it on demand: then every
// read of the text (LVM_GETITEMTEXT, LVM_GETITEM, LVM_FINDITEM) asks the parent through
// LVN_GETDISPINFO. State changes send LVN_ITEMCHANGED, whoever makes them; LVS_SINGLESEL keeps at
// most one row highlighted, and at most one row has the focus.
#include <algorithm>

#include "../models.h"

namespace zd::ui::detail {

namespace {

// Keeps the items and columns of a report list in one model and answers the LVM_ messages from it;
// the header has no data of its own and reads the columns of its parent list. State changes pass
// through SetState, which clears other rows where needed and leaves storing and notifying to
// ChangeState. Text reads pass through Text, which may call the parent. Parent code can therefore
// run in the middle of an operation and delete rows or the window, so the code looks them up again
// afterwards. The Person functions validate the request, change the state and then send the click
// notice.
struct Cell {
  std::string text;
  // When set, text is empty and the parent is asked at each read, until it tells Text to keep the
  // answer.
  bool callback = false;
};

struct Item {
  std::vector<Cell> cells;  // by sub-item
  UINT state = 0;
  // The program's own value for the item: it goes out with notices, is what LVFI_PARAM searches
  // for, and is all the sort function sees of a row.
  LPARAM lParam = 0;
  int image = 0;
};

struct Column {
  std::string text;
  int width = 0;
  int fmt = LVCFMT_LEFT;
  // The sub-item whose texts are measured when the column is autosized; it can differ from the
  // column's position.
  int subItem = 0;
  int image = 0;
  int order = 0;
};

// Added to the widest text when a column is autosized.
constexpr int kCellMargin = 12;
// Includes the terminator, so searching, measuring and ListCellText see at most 1023 characters of
// a text.
constexpr std::size_t kTextBuffer = 1024;

// LPSTR_TEXTCALLBACK is a marker and not a readable address, so it has to be tested before the
// pointer is used as a string. A null pointer gives an empty text.
Cell CellOf(LPSTR text) {
  if (text == LPSTR_TEXTCALLBACK) return {std::string(), true};
  return {text == nullptr ? std::string() : std::string(text), false};
}

class ListViewModel : public ClassModel {
 public:
  std::optional<LRESULT> Handle(Window& window, UINT message, WPARAM wParam, LPARAM lParam) override {
    const int index = static_cast<int>(static_cast<LONG>(wParam));
    switch (message) {
      case LVM_GETITEMCOUNT:
        return Count();
      case LVM_INSERTITEM:
        return Insert(window, *reinterpret_cast<const LVITEM*>(lParam));
      case LVM_SETITEM:
        return SetItem(window, *reinterpret_cast<const LVITEM*>(lParam));
      case LVM_GETITEM:
        return GetItem(window, *reinterpret_cast<LVITEM*>(lParam));
      case LVM_DELETEITEM:
        if (!Valid(index)) return FALSE;
        m_items.erase(m_items.begin() + index);
        // The mark follows its row: with the mark on 5, deleting row 2 moves it to 4, and deleting
        // row 5 clears it.
        if (m_mark == index) m_mark = -1;
        if (m_mark > index) --m_mark;
        // Keeps the top row within the list: with 10 rows and top 9, a deletion leaves 9 rows and
        // top 8. An empty list gets 0.
        m_top = std::min(m_top, std::max(Count() - 1, 0));
        Changed(window, LVM_DELETEITEM);
        return TRUE;
      case LVM_DELETEALLITEMS:
        m_items.clear();
        m_mark = -1;
        m_top = 0;
        Changed(window, LVM_DELETEALLITEMS);
        return TRUE;
      case LVM_SETITEMTEXT: {
        const auto& item = *reinterpret_cast<const LVITEM*>(lParam);
        if (!Valid(index) || item.iSubItem < 0) return FALSE;
        // The row comes from wParam; the iItem in the structure is not read. CellAt adds the cell
        // if the item has none for this sub-item yet.
        CellAt(index, item.iSubItem) = CellOf(item.pszText);
        Changed(window, LVM_SETITEMTEXT);
        return TRUE;
      }
      case LVM_GETITEMTEXT: {
        auto& item = *reinterpret_cast<LVITEM*>(lParam);
        if (!Valid(index)) return 0;
        return Text(window, index, item.iSubItem, item.pszText, static_cast<std::size_t>(std::max(item.cchTextMax, 0)));
      }
      case LVM_SETITEMSTATE: {
        const auto& item = *reinterpret_cast<const LVITEM*>(lParam);
        // Index -1 addresses every row. A request to highlight all of them is skipped in a
        // single-selection list, while clearing the highlight works in both kinds.
        if (index == -1) {
          for (int row = 0; row < Count(); ++row)
            if (!((item.state & item.stateMask & LVIS_SELECTED) != 0 && SingleSelection(window)))
              SetState(window, row, item.state, item.stateMask);
          return TRUE;
        }
        if (!Valid(index)) return FALSE;
        SetState(window, index, item.state, item.stateMask);
        return TRUE;
      }
      case LVM_GETITEMSTATE:
        return Valid(index) ? static_cast<LRESULT>(Row(index).state & static_cast<UINT>(lParam)) : 0;
      case LVM_GETSELECTEDCOUNT:
        return SelectedCount();
      case LVM_GETNEXTITEM:
        return NextItem(index, static_cast<UINT>(lParam));
      case LVM_FINDITEM:
        return FindItem(window, index, *reinterpret_cast<const LVFINDINFO*>(lParam));
      case LVM_ENSUREVISIBLE:
        if (!Valid(index)) return FALSE;
        // Scrolls as little as needed. With 10 rows per page and top 0, row 12 gives top 3, so
        // that rows 3 to 12 show.
        if (index < m_top) m_top = index;
        if (index >= m_top + PerPage(window)) m_top = index - PerPage(window) + 1;
        m_ensured = index;
        Changed(window, LVM_ENSUREVISIBLE);
        return TRUE;
      case LVM_SETITEMCOUNT:
        m_countHint = index;
        return TRUE;
      case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD previous = m_extended;
        // A wParam of 0 means that all bits are replaced. With 0x20 set, mask 0x01 and value 0x01
        // give 0x21, while mask 0 and value 0x01 give 0x01.
        const DWORD mask = wParam == 0 ? 0xFFFFFFFF : static_cast<DWORD>(wParam);
        m_extended = (m_extended & ~mask) | (static_cast<DWORD>(lParam) & mask);
        return previous;
      }
      case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return m_extended;
      case LVM_INSERTCOLUMN:
        return InsertColumn(window, index, *reinterpret_cast<const LVCOLUMN*>(lParam));
      case LVM_SETCOLUMN:
        return SetColumn(window, index, *reinterpret_cast<const LVCOLUMN*>(lParam));
      case LVM_GETCOLUMN:
        return GetColumn(index, *reinterpret_cast<LVCOLUMN*>(lParam));
      case LVM_DELETECOLUMN:
        if (!ValidColumn(index)) return FALSE;
        m_columns.erase(m_columns.begin() + index);
        Changed(window, LVM_DELETECOLUMN);
        return TRUE;
      case LVM_SETCOLUMNWIDTH:
        // The cast to short restores the sign of the low word: 0xFFFF becomes -1, LVSCW_AUTOSIZE,
        // and 0xFFFE becomes -2, LVSCW_AUTOSIZE_USEHEADER.
        return SetColumnWidth(window, index, static_cast<short>(LOWORD(lParam)));
      case LVM_GETCOLUMNWIDTH:
        return ValidColumn(index) ? m_columns[static_cast<std::size_t>(index)].width : 0;
      case LVM_GETHEADER:
        // The first child is taken to be the header, so CreateListHeader has to run before any
        // other child is made.
        return reinterpret_cast<LRESULT>(window.children.empty() ? nullptr : window.children.front());
      case LVM_GETSTRINGWIDTH:
        return MeasureText(window.font, TextArg(lParam)).cx;
      case LVM_GETITEMRECT:
        return ItemRect(window, index, reinterpret_cast<RECT*>(lParam));
      case LVM_GETTOPINDEX:
        return m_top;
      case LVM_GETCOUNTPERPAGE:
        return PerPage(window);
      case LVM_SORTITEMS:
        // The comparison function is in lParam, and wParam is the value handed through to it.
        return Sort(window, lParam == 0 ? nullptr : reinterpret_cast<PFNLVCOMPARE>(lParam), static_cast<LPARAM>(wParam));
      case LVM_REDRAWITEMS:
      case LVM_UPDATE:
        ++window.invalidations;
        Changed(window, WM_PAINT);
        return TRUE;
      case LVM_SETBKCOLOR:
        m_bkColor = static_cast<COLORREF>(lParam);
        return TRUE;
      case LVM_GETBKCOLOR:
        return m_bkColor;
      case LVM_SETTEXTCOLOR:
        m_textColor = static_cast<COLORREF>(lParam);
        return TRUE;
      case LVM_GETTEXTCOLOR:
        return m_textColor;
      case LVM_SETTEXTBKCOLOR:
        m_textBkColor = static_cast<COLORREF>(lParam);
        return TRUE;
      case LVM_GETTEXTBKCOLOR:
        return m_textBkColor;
      case LVM_SETIMAGELIST:
      case LVM_GETIMAGELIST:
        return 0;
      case LVM_SETCALLBACKMASK:
        m_callbackMask = static_cast<UINT>(wParam);
        return TRUE;
      case LVM_GETCALLBACKMASK:
        return m_callbackMask;
      case LVM_GETSELECTIONMARK:
        return m_mark;
      case LVM_SETSELECTIONMARK: {
        const int previous = m_mark;
        m_mark = static_cast<int>(static_cast<LONG>(lParam));
        return previous;
      }
      case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
      case WM_SETFOCUS:
      case WM_KILLFOCUS: {
        NMHDR hdr;
        hdr.code = message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS;
        NotifyParent(window, hdr);
        return 0;
      }
      default:
        return std::nullopt;
    }
  }

  void Fill(const Window&, ControlInfo& info) const override {
    info.rowCount = Count();
    info.selectedCount = SelectedCount();
    // Gives the row that has the focus, or -1 if none has.
    info.currentRow = NextItem(-1, LVNI_FOCUSED);
  }

  int Count() const { return static_cast<int>(m_items.size()); }
  bool Valid(int row) const { return row >= 0 && row < Count(); }
  int ColumnCount() const { return static_cast<int>(m_columns.size()); }
  bool ValidColumn(int column) const { return column >= 0 && column < ColumnCount(); }
  const Column& ColumnAt(int column) const { return m_columns[static_cast<std::size_t>(column)]; }

  // Changes only the bits in mask: a row that is focused and highlighted (3) keeps the focus (1)
  // when called with state 0 and mask LVIS_SELECTED (2). If nothing would change, no notice is
  // sent. The row must be valid on entry.
  void SetState(Window& window, int row, UINT state, UINT mask) {
    const UINT old = Row(row).state;
    const UINT next = (old & ~mask) | (state & mask);
    if (next == old) return;
    // The row that takes the highlight of a single-selection list, or the focus, takes it
    // from the others first; each change is told.
    if ((next & LVIS_SELECTED) != 0 && (old & LVIS_SELECTED) == 0 && SingleSelection(window))
      ClearOthers(window, row, LVIS_SELECTED);
    if ((next & LVIS_FOCUSED) != 0 && (old & LVIS_FOCUSED) == 0) ClearOthers(window, row, LVIS_FOCUSED);
    // Clearing the other rows notifies the parent, which may have deleted this row or changed its
    // state. Hence the check here and the fresh read of the state below, instead of using next.
    if (!Valid(row)) return;
    ChangeState(window, row, (Row(row).state & ~mask) | (state & mask));
  }

  static bool SingleSelection(const Window& window) { return (window.style & LVS_SINGLESEL) != 0; }
  LPARAM ParamOf(int row) const { return Row(row).lParam; }

 private:
  Item& Row(int row) { return m_items[static_cast<std::size_t>(row)]; }
  const Item& Row(int row) const { return m_items[static_cast<std::size_t>(row)]; }

  // Grows the item up to the sub-item asked for: sub-item 3 of an item with one cell makes four
  // cells, with 1 and 2 as empty stored texts. subItem must not be negative, and the reference
  // lasts only until the cells or items are next changed.
  Cell& CellAt(int row, int subItem) {
    Item& item = Row(row);
    if (static_cast<std::size_t>(subItem) >= item.cells.size()) item.cells.resize(static_cast<std::size_t>(subItem) + 1);
    return item.cells[static_cast<std::size_t>(subItem)];
  }

  int SelectedCount() const {
    return static_cast<int>(
        std::count_if(m_items.begin(), m_items.end(), [](const Item& i) { return (i.state & LVIS_SELECTED) != 0; }));
  }

  // Count is read again on each turn because ChangeState notifies the parent, which may remove
  // rows during the loop.
  void ClearOthers(Window& window, int keep, UINT bit) {
    for (int row = 0; row < Count(); ++row)
      if (row != keep && (Row(row).state & bit) != 0) ChangeState(window, row, Row(row).state & ~bit);
  }

  // Stores the new state before notifying, so a parent that reads the row back from its handler
  // sees it. The row is not touched after the notice, as it may be gone by then.
  void ChangeState(Window& window, int row, UINT next) {
    const UINT old = Row(row).state;
    Row(row).state = next;
    Changed(window, LVM_SETITEMSTATE);
    NMLISTVIEW change;
    change.hdr.code = LVN_ITEMCHANGED;
    change.iItem = row;
    change.uOldState = old;
    change.uNewState = next;
    change.uChanged = LVIF_STATE;
    change.lParam = Row(row).lParam;
    NotifyParent(window, change.hdr);
  }

  // The text of a cell into the buffer; a callback text is asked of the parent.
  LRESULT Text(Window& window, int row, int subItem, char* buffer, std::size_t capacity) {
    // Without a usable buffer nothing is written and the parent is not asked. Otherwise the text
    // is made empty first, so an early return leaves a valid string.
    if (buffer == nullptr || capacity == 0) return 0;
    buffer[0] = '\0';
    if (subItem < 0) return 0;
    Item& item = Row(row);
    // A sub-item that was never set follows its item: the parent supplies it when the item's own
    // text is a callback text, as report views do.
    Cell cell;
    if (static_cast<std::size_t>(subItem) < item.cells.size()) {
      cell = item.cells[static_cast<std::size_t>(subItem)];
    } else if (!item.cells.empty() && item.cells.front().callback) {
      cell = Cell{std::string(), true};
    }
    if (!cell.callback) return CopyOut(cell.text, buffer, capacity);
    // The request takes copies of the state and lParam now; item must not be used after
    // NotifyParent, since the parent may delete or insert rows and so invalidate the reference.
    NMLVDISPINFO info;
    info.hdr.code = LVN_GETDISPINFO;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = row;
    info.item.iSubItem = subItem;
    info.item.state = item.state;
    info.item.lParam = item.lParam;
    info.item.pszText = buffer;
    info.item.cchTextMax = static_cast<int>(capacity);
    // Saved before the notice, because window may no longer exist when the parent returns.
    const HWND handle = window.handle;
    NotifyParent(window, info.hdr);
    // The parent may point at its own text instead of filling the buffer.
    if (info.item.pszText != nullptr && info.item.pszText != LPSTR_TEXTCALLBACK && info.item.pszText != buffer)
      CopyOut(info.item.pszText, buffer, capacity);
    // Ends the text even if the parent filled the buffer to its last character; strlen below
    // relies on that.
    buffer[capacity - 1] = '\0';
    // With LVIF_DI_SETITEM the parent asks the list to keep the text, so later reads take it from
    // the cell. The window is tested before the row, because Valid reads this model, which goes
    // with its window.
    if ((info.item.mask & LVIF_DI_SETITEM) != 0 && Get(handle) != nullptr && Valid(row))
      CellAt(row, subItem) = Cell{buffer, false};
    return static_cast<LRESULT>(std::strlen(buffer));
  }

  // May run parent code through Text, so callers must check their rows and columns again before
  // using them.
  std::string TextOf(Window& window, int row, int subItem) {
    char buffer[kTextBuffer];
    Text(window, row, subItem, buffer, sizeof buffer);
    return buffer;
  }

  // Only whole items can be inserted, hence the demand for sub-item 0. A position past the end
  // appends: with 3 rows, iItem 99 gives row 3. Returns the row used, or -1.
  LRESULT Insert(Window& window, const LVITEM& source) {
    if (source.iSubItem != 0 || source.iItem < 0) return -1;
    const int row = std::min(source.iItem, Count());
    Item item;
    // Each item starts with one cell for its own text; Text looks at that first cell to decide how
    // unset sub-items behave.
    item.cells.resize(1);
    if ((source.mask & LVIF_TEXT) != 0) item.cells[0] = CellOf(source.pszText);
    if ((source.mask & LVIF_PARAM) != 0) item.lParam = source.lParam;
    if ((source.mask & LVIF_IMAGE) != 0) item.image = source.iImage;
    m_items.insert(m_items.begin() + row, std::move(item));
    if (m_mark >= row) ++m_mark;
    Changed(window, LVM_INSERTITEM);
    // The state is applied once the row is in place, through SetState, so the single-highlight and
    // single-focus rules and the notices hold for new rows as well.
    if ((source.mask & LVIF_STATE) != 0 && (source.state & source.stateMask) != 0)
      SetState(window, row, source.state, source.stateMask);
    return row;
  }

  LRESULT SetItem(Window& window, const LVITEM& source) {
    if (!Valid(source.iItem) || source.iSubItem < 0) return FALSE;
    if ((source.mask & LVIF_TEXT) != 0) CellAt(source.iItem, source.iSubItem) = CellOf(source.pszText);
    // lParam, image and state belong to the item as a whole, so they are ignored when the call
    // names another sub-item.
    if (source.iSubItem == 0) {
      if ((source.mask & LVIF_PARAM) != 0) Row(source.iItem).lParam = source.lParam;
      if ((source.mask & LVIF_IMAGE) != 0) Row(source.iItem).image = source.iImage;
    }
    Changed(window, LVM_SETITEM);
    // Done last because it notifies the parent, which may then change the rows.
    if ((source.mask & LVIF_STATE) != 0 && source.iSubItem == 0)
      SetState(window, source.iItem, source.state, source.stateMask);
    return TRUE;
  }

  LRESULT GetItem(Window& window, LVITEM& target) {
    if (!Valid(target.iItem)) return FALSE;
    if ((target.mask & LVIF_STATE) != 0) target.state = Row(target.iItem).state & target.stateMask;
    if ((target.mask & LVIF_PARAM) != 0) target.lParam = Row(target.iItem).lParam;
    if ((target.mask & LVIF_IMAGE) != 0) target.iImage = Row(target.iItem).image;
    // The text is read last: asking the parent for it may remove the row that the fields above are
    // read from. It goes into the caller's buffer even when the parent points at a string of its
    // own.
    if ((target.mask & LVIF_TEXT) != 0)
      Text(window, target.iItem, target.iSubItem, target.pszText, static_cast<std::size_t>(std::max(target.cchTextMax, 0)));
    return TRUE;
  }

  // Searches after start, so -1 begins at row 0. A row must have all the wanted state bits, and
  // with none wanted the next row matches.
  int NextItem(int start, UINT flags) const {
    const UINT wanted = flags & (LVNI_FOCUSED | LVNI_SELECTED | LVNI_CUT | LVNI_DROPHILITED);
    for (int row = std::max(start + 1, 0); row < Count(); ++row)
      if ((Row(row).state & wanted) == wanted) return row;
    return -1;
  }

  LRESULT FindItem(Window& window, int start, const LVFINDINFO& find) {
    const int count = Count();
    const int first = start < 0 ? 0 : start + 1;
    // With 5 rows and start 2, the search covers rows 3 and 4, or with LVFI_WRAP 3, 4, 0, 1 and 2.
    // An empty list gives 0 steps, so the remainder by count below is not reached.
    const int steps = (find.flags & LVFI_WRAP) != 0 ? count : count - std::min(first, count);
    for (int step = 0; step < steps; ++step) {
      const int row = (first + step) % count;
      // count was taken before the loop, and reading a callback text may have let the parent
      // delete rows since.
      if (!Valid(row)) return -1;
      // A search by lParam takes precedence: the text is not compared, even if string flags are
      // set too.
      if ((find.flags & LVFI_PARAM) != 0) {
        if (Row(row).lParam == find.lParam) return row;
        continue;
      }
      if ((find.flags & (LVFI_STRING | LVFI_PARTIAL)) != 0 && find.psz != nullptr) {
        const std::string text = TextOf(window, row, 0);
        const bool match = (find.flags & LVFI_PARTIAL) != 0 ? StartsWithNoCase(text, find.psz)
                                                            : CompareNoCase(text, find.psz) == 0;
        if (match) return row;
      }
    }
    return -1;
  }

  // An index past the end appends the column. Without LVCF_SUBITEM the column is tied to the
  // sub-item numbered like its position, so simple callers need not set it.
  LRESULT InsertColumn(Window& window, int index, const LVCOLUMN& source) {
    if (index < 0) return -1;
    const int at = std::min(index, ColumnCount());
    Column column;
    if ((source.mask & LVCF_TEXT) != 0 && source.pszText != nullptr) column.text = source.pszText;
    if ((source.mask & LVCF_WIDTH) != 0) column.width = source.cx;
    if ((source.mask & LVCF_FMT) != 0) column.fmt = source.fmt;
    column.subItem = (source.mask & LVCF_SUBITEM) != 0 ? source.iSubItem : at;
    column.order = at;
    m_columns.insert(m_columns.begin() + at, column);
    Changed(window, LVM_INSERTCOLUMN);
    return at;
  }

  LRESULT SetColumn(Window& window, int index, const LVCOLUMN& source) {
    if (!ValidColumn(index)) return FALSE;
    Column& column = m_columns[static_cast<std::size_t>(index)];
    if ((source.mask & LVCF_TEXT) != 0) column.text = source.pszText == nullptr ? "" : source.pszText;
    if ((source.mask & LVCF_WIDTH) != 0) column.width = source.cx;
    if ((source.mask & LVCF_FMT) != 0) column.fmt = source.fmt;
    if ((source.mask & LVCF_SUBITEM) != 0) column.subItem = source.iSubItem;
    Changed(window, LVM_SETCOLUMN);
    return TRUE;
  }

  LRESULT GetColumn(int index, LVCOLUMN& target) const {
    if (!ValidColumn(index)) return FALSE;
    const Column& column = ColumnAt(index);
    if ((target.mask & LVCF_TEXT) != 0)
      CopyOut(column.text, target.pszText, static_cast<std::size_t>(std::max(target.cchTextMax, 0)));
    if ((target.mask & LVCF_WIDTH) != 0) target.cx = column.width;
    if ((target.mask & LVCF_FMT) != 0) target.fmt = column.fmt;
    if ((target.mask & LVCF_SUBITEM) != 0) target.iSubItem = column.subItem;
    if ((target.mask & LVCF_ORDER) != 0) target.iOrder = column.order;
    return TRUE;
  }

  LRESULT SetColumnWidth(Window& window, int index, int width) {
    if (!ValidColumn(index)) return FALSE;
    // A copy and not a reference, because measuring callback texts runs parent code that may add
    // or remove columns.
    const Column column = ColumnAt(index);
    if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
      const bool useHeader = width == LVSCW_AUTOSIZE_USEHEADER;
      int widest = useHeader ? MeasureText(window.font, column.text).cx : 0;
      for (int row = 0; row < Count(); ++row)
        widest = std::max<int>(widest, MeasureText(window.font, TextOf(window, row, column.subItem)).cx);
      width = widest + kCellMargin;
      // With the header's width, the last column of a report view takes the rest of the width.
      if (useHeader && index == ColumnCount() - 1) {
        RECT client;
        GetClientRect(window.handle, &client);
        int others = 0;
        // Leaves the last column what the others do not use: with a client width of 400 and 250
        // taken, it gets at least 150, or more if its text needs it.
        for (int i = 0; i < index; ++i) others += ColumnAt(i).width;
        width = std::max(width, static_cast<int>(client.right) - others);
      }
    }
    // The column is checked again, as the parent may have deleted it while the texts were
    // measured.
    if (ValidColumn(index)) m_columns[static_cast<std::size_t>(index)].width = width;
    Changed(window, LVM_SETCOLUMNWIDTH);
    return TRUE;
  }

  int RowHeight(const Window& window) const { return DescribeFont(window.font).metrics.tmHeight + 4; }
  // Must match the height that CreateListHeader gives the header, or row positions and page size
  // would not fit what is shown.
  int HeaderHeight(const Window& window) const { return DescribeFont(window.font).metrics.tmHeight + 8; }
  // Counts whole rows below the header: with a client height of 200 and a font height of 16, (200
  // - 24) / 20 gives 8. The minimum of 1 keeps the scrolling in LVM_ENSUREVISIBLE meaningful for a
  // tiny window.
  int PerPage(const Window& window) const {
    RECT client;
    GetClientRect(window.handle, &client);
    return std::max(1, (static_cast<int>(client.bottom) - HeaderHeight(window)) / RowHeight(window));
  }

  // Measured from the top row: with font height 16 and top 2, row 5 runs from 24 + 3 * 20 = 84 to
  // 104. Rows above the top row get positions above the list's first row.
  LRESULT ItemRect(const Window& window, int row, RECT* rect) const {
    if (!Valid(row) || rect == nullptr) return FALSE;
    int width = 0;
    for (const Column& column : m_columns) width += column.width;
    rect->left = 0;
    rect->right = width;
    rect->top = HeaderHeight(window) + (row - m_top) * RowHeight(window);
    rect->bottom = rect->top + RowHeight(window);
    return TRUE;
  }

  LRESULT Sort(Window& window, PFNLVCOMPARE compare, LPARAM data) {
    if (compare == nullptr) return FALSE;
    // The function compares the lParam values of two items, not their row numbers. Whole items
    // move, so highlight and focus stay with their item, and items that compare equal keep their
    // order.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [&](const Item& a, const Item& b) { return compare(a.lParam, b.lParam, data) < 0; });
    Changed(window, LVM_SORTITEMS);
    return TRUE;
  }

  std::vector<Item> m_items;
  std::vector<Column> m_columns;
  int m_top = 0;
  int m_ensured = -1;
  int m_countHint = 0;
  // The selection mark, or -1 for none; inserting and deleting rows shift it.
  int m_mark = -1;
  DWORD m_extended = 0;
  COLORREF m_bkColor = 0x00FFFFFF;
  COLORREF m_textColor = 0;
  COLORREF m_textBkColor = 0x00FFFFFF;
  UINT m_callbackMask = 0;
};

class HeaderModel : public ClassModel {
 public:
  std::optional<LRESULT> Handle(Window& window, UINT message, WPARAM wParam, LPARAM lParam) override {
    Window* list = Get(window.parent);
    // The kind is tested before the parent's model is read as a ListViewModel; a header under any
    // other parent leaves its messages unhandled.
    if (list == nullptr || list->kind != WindowKind::ListView) return std::nullopt;
    const auto& model = list->ModelAs<ListViewModel>();
    const int index = static_cast<int>(static_cast<LONG>(wParam));
    switch (message) {
      case HDM_GETITEMCOUNT:
        return model.ColumnCount();
      case HDM_GETITEM: {
        auto* item = reinterpret_cast<HDITEM*>(lParam);
        if (!model.ValidColumn(index) || item == nullptr) return FALSE;
        const Column& column = model.ColumnAt(index);
        if ((item->mask & HDI_WIDTH) != 0) item->cxy = column.width;
        if ((item->mask & HDI_FORMAT) != 0) item->fmt = column.fmt;
        if ((item->mask & HDI_TEXT) != 0)
          CopyOut(column.text, item->pszText, static_cast<std::size_t>(std::max(item->cchTextMax, 0)));
        return TRUE;
      }
      default:
        return std::nullopt;
    }
  }
};

ListViewModel& ModelOf(Window& list) { return list.ModelAs<ListViewModel>(); }

void RequireRow(Window& list, int row) {
  if (!ModelOf(list).Valid(row)) throw ActionRefused(NameOf(list) + " has no row " + std::to_string(row));
}

// Takes a handle because earlier notices may have destroyed the window, in which case nothing is
// sent. lParam is filled in only if the row still exists, so -1 can be passed for a click on no
// row.
void NotifyActivate(HWND list, UINT code, int row) {
  Window* window = Get(list);
  if (window == nullptr) return;
  NMITEMACTIVATE activate;
  activate.hdr.code = code;
  activate.iItem = row;
  if (ModelOf(*window).Valid(row)) activate.lParam = ModelOf(*window).ParamOf(row);
  NotifyParent(*window, activate.hdr);
}

}  // namespace

std::unique_ptr<ClassModel> MakeListViewModel() { return std::make_unique<ListViewModel>(); }
std::unique_ptr<ClassModel> MakeHeaderModel() { return std::make_unique<HeaderModel>(); }

void CreateListHeader(Window& list) {
  // Spans the list's full width from its top left corner, in the list's own coordinates.
  const RECT area{0, 0, list.rect.right - list.rect.left, DescribeFont(list.font).metrics.tmHeight + 8};
  Create(WindowKind::Header, WC_HEADER, "", WS_CHILD | WS_VISIBLE, 0, area, list.handle, 0);
}

int ListViewColumnCount(const Window& list) { return list.ModelAs<ListViewModel>().ColumnCount(); }

void PersonSelectsListRows(Window& list, const std::vector<int>& rows) {
  // Everything is checked before the first change, so a refused request leaves the highlight as it
  // was.
  for (int row : rows) RequireRow(list, row);
  if (rows.size() > 1 && ListViewModel::SingleSelection(list))
    throw ActionRefused(NameOf(list) + " lets only one row be highlighted");
  const HWND handle = list.handle;
  // Each state change may run parent code that destroys the list, so the window is fetched anew
  // for every use and list is not used from here on.
  auto still = [&]() { return Get(handle); };
  // Rows outside the request lose the highlight first. With 1 and 2 highlighted and {2, 4} asked
  // for, 1 is cleared, 2 stays without a notice, and 4 is then highlighted and focused.
  for (int row = 0; still() != nullptr && row < ModelOf(*still()).Count(); ++row)
    if (std::find(rows.begin(), rows.end(), row) == rows.end()) ModelOf(*still()).SetState(*still(), row, 0, LVIS_SELECTED);
  for (int row : rows)
    if (still() != nullptr && ModelOf(*still()).Valid(row))
      ModelOf(*still()).SetState(*still(), row, LVIS_SELECTED, LVIS_SELECTED);
  if (!rows.empty() && still() != nullptr && ModelOf(*still()).Valid(rows.back()))
    ModelOf(*still()).SetState(*still(), rows.back(), LVIS_FOCUSED, LVIS_FOCUSED);
  // An empty request clears the highlight and reports a click on row -1.
  NotifyActivate(handle, NM_CLICK, rows.empty() ? -1 : rows.back());
}

void PersonDoubleClicksListRow(Window& list, int row) {
  // Taken before the selection, whose notices may destroy the window behind list. If the row is
  // refused, the exception skips the double click.
  const HWND handle = list.handle;
  PersonSelectsListRows(list, {row});
  NotifyActivate(handle, NM_DBLCLK, row);
}

// Only tells the parent which column was clicked; the rows keep their order unless the parent asks
// for a sort.
void PersonClicksListColumn(Window& list, int column) {
  if (!ModelOf(list).ValidColumn(column))
    throw ActionRefused(NameOf(list) + " has no column " + std::to_string(column));
  NMLISTVIEW click;
  click.hdr.code = LVN_COLUMNCLICK;
  click.iItem = -1;
  click.iSubItem = column;
  NotifyParent(list, click.hdr);
}

}  // namespace zd::ui::detail

namespace zd::ui {

// A handle that is not a list view gives an empty result, the same as a list without columns.
std::vector<std::string> ListColumns(HWND listView) {
  std::vector<std::string> titles;
  detail::Window* list = detail::Get(listView);
  if (list == nullptr || list->kind != detail::WindowKind::ListView) return titles;
  const auto& model = list->ModelAs<detail::ListViewModel>();
  for (int i = 0; i < model.ColumnCount(); ++i) titles.push_back(model.ColumnAt(i).text);
  return titles;
}

// column is used as a sub-item number, not as a position among the columns. The text may come from
// the parent, as with any LVM_GETITEMTEXT.
std::string ListCellText(HWND listView, int row, int column) {
  // Zeroed so that a request for a row that does not exist, which writes nothing, returns an empty
  // string.
  char buffer[detail::kTextBuffer] = {};
  LVITEM item;
  item.iSubItem = column;
  item.pszText = buffer;
  item.cchTextMax = static_cast<int>(sizeof buffer);
  SendMessage(listView, LVM_GETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return buffer;
}

}  // namespace zd::ui
