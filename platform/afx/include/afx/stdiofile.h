// CStdioFile: a CFile read and written as lines of text.
//
// Unless typeBinary is given the file is in text mode, as on Windows: reading turns "\r\n" into
// "\n" and writing turns "\n" into "\r\n". Reads go through a read-ahead buffer; the position
// the file reports is that of the next character the caller will get.
#pragma once

#include <vector>

#include <afx/file.h>

class CStdioFile : public CFile {
  DECLARE_DYNAMIC(CStdioFile)

 public:
  CStdioFile() = default;
  // Opens the file or throws CFileException.
  CStdioFile(LPCTSTR fileName, UINT openFlags);
  ~CStdioFile() override = default;

  BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr) override;
  void Close() override;
  void Abort() override;

  // Up to maxChars - 1 characters, stopping after a newline, which is kept (as fgets does);
  // null at the end of the file when nothing was read.
  LPTSTR ReadString(LPTSTR buffer, UINT maxChars);
  // One whole line without its newline; FALSE at the end of the file when nothing was read.
  BOOL ReadString(CString& line);
  void WriteString(LPCTSTR text);

  UINT Read(void* buffer, UINT count) override;
  void Write(const void* buffer, UINT count) override;
  ULONGLONG Seek(LONGLONG offset, UINT from) override;
  ULONGLONG GetPosition() const override;
  void SetLength(ULONGLONG newLength) override;

  BOOL IsTextMode() const { return m_bTextMode; }

 private:
  // The next byte of the file, or -1 at its end.
  int NextRawByte();
  // The next character after the text-mode translation, or -1 at the end.
  int NextChar();
  // Moves the file back over read-ahead bytes the caller has not had, and drops them.
  void DropReadAhead();

  BOOL m_bTextMode = TRUE;
  std::vector<char> m_readAhead;
  std::size_t m_readPos = 0;
};
