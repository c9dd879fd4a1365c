// Reading one line of text, shared by CStdioFile and CArchive.
#pragma once

#include <string>

#include <afx/string.h>

namespace zd::afx {

// One line without its end, from nextChar() which answers '\n' at a line end and -1 at the end
// of the input; FALSE, with the line emptied, when nothing is left.
template <class NextChar>
BOOL ReadTextLine(CString& line, NextChar nextChar) {
  int ch = nextChar();
  if (ch == -1) {
    line.Empty();
    return FALSE;
  }
  std::string text;
  for (; ch != -1 && ch != '\n'; ch = nextChar()) text.push_back(static_cast<char>(ch));
  line = text;
  return TRUE;
}

}  // namespace zd::afx
