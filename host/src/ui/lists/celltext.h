// Copying a cell's text into a list view's LVN_GETDISPINFO request.
#pragma once

#include <algorithm>
#include <cstring>

#include <afx/commctrl.h>
#include <afx/string.h>

namespace host::ui {

// FALSE when the request has no buffer to fill; the text is cut to the buffer.
inline bool CopyCellText(const CString& text, LVITEM& item) {
  if (item.pszText == nullptr || item.pszText == LPSTR_TEXTCALLBACK || item.cchTextMax <= 0) return false;
  const std::size_t length =
      std::min<std::size_t>(static_cast<std::size_t>(item.cchTextMax) - 1, static_cast<std::size_t>(text.GetLength()));
  std::memcpy(item.pszText, text.GetString(), length);
  item.pszText[length] = '\0';
  return true;
}

}  // namespace host::ui
