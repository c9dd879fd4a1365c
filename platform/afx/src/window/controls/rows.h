// The rows of a combo box or a list box: texts with item data, kept sorted when the control is
// sorted. A control drawn by its owner without stored strings keeps the "string" argument as the
// row's data and searches by data, as Windows does.
#pragma once

#include <string>
#include <vector>

#include "../model.h"

namespace zd::ui::detail {

struct Row {
  std::string text;
  LPARAM data = 0;
  int check = 0;
  bool enabled = true;
  bool selected = false;
};

class RowList {
 public:
  RowList(bool sorted, bool hasStrings) : m_sorted(sorted), m_hasStrings(hasStrings) {}

  int Count() const { return static_cast<int>(m_rows.size()); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }
  Row& At(int index) { return m_rows[static_cast<std::size_t>(index)]; }
  const Row& At(int index) const { return m_rows[static_cast<std::size_t>(index)]; }
  bool HasStrings() const { return m_hasStrings; }

  // Adds a row (at its sorted place when sorted) and answers its index.
  int Add(LPARAM textOrData);
  // Inserts at the index (-1: the end); -1 when the index is beyond the end.
  int Insert(int index, LPARAM textOrData);
  void Erase(int index) { m_rows.erase(m_rows.begin() + index); }
  void Clear() { m_rows.clear(); }
  // The first row after `startAfter` (wrapping; -1 searches from the top) whose text begins
  // with, or equals, the text, ignoring case; -1 when none does.
  int Find(int startAfter, LPARAM textOrData, bool exact) const;
  // Copies the row's text (or its data, without strings) as LB_GETTEXT and CB_GETLBTEXT do.
  LRESULT CopyText(int index, LPARAM buffer) const;
  LRESULT TextLength(int index) const;
  std::vector<std::string> Texts() const;

 private:
  Row MakeRow(LPARAM textOrData) const;
  std::vector<Row> m_rows;
  bool m_sorted = false;
  bool m_hasStrings = true;
};

}  // namespace zd::ui::detail
