/*
 * Builds, places, finds and copies out the rows behind a combo box or list box. Whether the list
 * has strings decides how each LPARAM is read: MakeRow makes that choice for Add and Insert, and
 * Find makes it again for the value it looks for.
 */
#include "rows.h"

#include <algorithm>

namespace zd::ui::detail {

Row RowList::MakeRow(LPARAM textOrData) const {
  Row row;
  if (m_hasStrings)
    row.text = TextArg(textOrData);
  else
    row.data = textOrData;
  return row;
}

int RowList::Add(LPARAM textOrData) {
  Row row = MakeRow(textOrData);
  auto at = m_rows.end();
  // The upper bound places a new row after those that compare equal, so duplicates keep the order
  // they came in.
  if (m_sorted && m_hasStrings)
    at = std::upper_bound(m_rows.begin(), m_rows.end(), row,
                          [](const Row& a, const Row& b) { return CompareNoCase(a.text, b.text) < 0; });
  at = m_rows.insert(at, std::move(row));
  return static_cast<int>(at - m_rows.begin());
}

int RowList::Insert(int index, LPARAM textOrData) {
  // The sort order plays no part here; an index equal to Count() also appends.
  if (index == -1) index = Count();
  if (index < 0 || index > Count()) return -1;
  m_rows.insert(m_rows.begin() + index, MakeRow(textOrData));
  return index;
}

int RowList::Find(int startAfter, LPARAM textOrData, bool exact) const {
  const int count = Count();
  if (count == 0) return -1;
  const std::string text = m_hasStrings ? TextArg(textOrData) : std::string();
  // The row at startAfter is tested last: with 5 rows and startAfter 3 the order is 4, 0, 1, 2, 3.
  const int first = (startAfter < -1 || startAfter >= count) ? 0 : startAfter + 1;
  for (int step = 0; step < count; ++step) {
    const int index = (first + step) % count;
    const Row& row = At(index);
    const bool match = !m_hasStrings ? row.data == textOrData
                       : exact       ? CompareNoCase(row.text, text) == 0
                                     : StartsWithNoCase(row.text, text);
    if (match) return index;
  }
  return -1;
}

LRESULT RowList::CopyText(int index, LPARAM buffer) const {
  if (!Valid(index)) return -1;
  char* out = reinterpret_cast<char*>(buffer);
  if (out == nullptr) return -1;
  if (!m_hasStrings) {
    std::memcpy(out, &At(index).data, sizeof(LPARAM));
    return static_cast<LRESULT>(sizeof(LPARAM));
  }
  const std::string& text = At(index).text;
  // The terminating null is copied but not counted in the answer, so the buffer needs TextLength()
  // + 1 bytes.
  std::memcpy(out, text.c_str(), text.size() + 1);
  return static_cast<LRESULT>(text.size());
}

LRESULT RowList::TextLength(int index) const {
  if (!Valid(index)) return -1;
  return m_hasStrings ? static_cast<LRESULT>(At(index).text.size()) : static_cast<LRESULT>(sizeof(LPARAM));
}

std::vector<std::string> RowList::Texts() const {
  std::vector<std::string> texts;
  for (const Row& row : m_rows) texts.push_back(row.text);
  return texts;
}

}  // namespace zd::ui::detail
