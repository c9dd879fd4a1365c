/*
 * Adds buffered reading and text-mode line ends on top of CFile. Reads take bytes from a
 * read-ahead buffer, and in text mode "\r\n" reaches the caller as "\n"; writes bypass the buffer
 * and turn "\n" into "\r\n". A refill moves the underlying file position past what the caller has
 * consumed, so the unread bytes must be subtracted or given back before the position is reported,
 * moved or written at.
 */
#include <afx/stdiofile.h>

#include <cstring>
#include <string>

#include "text_line.h"

IMPLEMENT_DYNAMIC(CStdioFile, CFile)

namespace {
constexpr std::size_t kReadAheadSize = 4096;
constexpr UINT kTypeMask = CFile::typeText | CFile::typeBinary;
}  // namespace

CStdioFile::CStdioFile(LPCTSTR fileName, UINT openFlags) {
  CFileException error;
  if (!Open(fileName, openFlags, &error)) throw error;
}

BOOL CStdioFile::Open(LPCTSTR fileName, UINT openFlags, CFileException* error) {
  // The type flags are removed because this class does the translation itself. Without typeBinary
  // the file is in text mode.
  if (!CFile::Open(fileName, openFlags & ~kTypeMask, error)) return FALSE;
  m_bTextMode = (openFlags & typeBinary) == 0;
  m_readAhead.clear();
  m_readPos = 0;
  return TRUE;
}

void CStdioFile::Close() {
  m_readAhead.clear();
  m_readPos = 0;
  CFile::Close();
}

void CStdioFile::Abort() {
  m_readAhead.clear();
  m_readPos = 0;
  CFile::Abort();
}

// Returns 0 to 255, or -1 at the end, so a byte of 0xFF is not mistaken for the end.
int CStdioFile::NextRawByte() {
  if (m_readPos == m_readAhead.size()) {
    m_readAhead.resize(kReadAheadSize);
    const UINT got = CFile::Read(m_readAhead.data(), static_cast<UINT>(kReadAheadSize));
    m_readAhead.resize(got);
    m_readPos = 0;
    if (got == 0) return -1;
  }
  return static_cast<unsigned char>(m_readAhead[m_readPos++]);
}

int CStdioFile::NextChar() {
  const int ch = NextRawByte();
  if (ch != '\r' || !m_bTextMode) return ch;
  const int next = NextRawByte();
  if (next == '\n') return '\n';
  // Stepping back stays in range even when the second read refilled the buffer, as m_readPos is
  // then 1.
  if (next != -1) --m_readPos;  // a lone '\r' stays; the byte after it is read next
  return ch;
}

// Moves the file back to where the caller stopped reading: with 4096 bytes buffered and 10
// consumed, it seeks by -4086.
void CStdioFile::DropReadAhead() {
  const std::size_t unread = m_readAhead.size() - m_readPos;
  m_readAhead.clear();
  m_readPos = 0;
  if (unread > 0) CFile::Seek(-static_cast<LONGLONG>(unread), current);
}

// Keeps the '\n', unlike the CString overload. maxChars counts the terminator, so 4 takes "abc"
// from "abcdef".
LPTSTR CStdioFile::ReadString(LPTSTR buffer, UINT maxChars) {
  if (buffer == nullptr || maxChars == 0) AfxThrowInvalidArgException();
  ThrowIfClosed();
  UINT n = 0;
  bool atEnd = false;
  while (n + 1 < maxChars) {
    const int ch = NextChar();
    if (ch == -1) {
      atEnd = true;
      break;
    }
    buffer[n++] = static_cast<char>(ch);
    if (ch == '\n') break;
  }
  buffer[n] = '\0';
  return atEnd && n == 0 ? nullptr : buffer;
}

BOOL CStdioFile::ReadString(CString& line) {
  ThrowIfClosed();
  return zd::afx::ReadTextLine(line, [this] { return NextChar(); });
}

void CStdioFile::WriteString(LPCTSTR text) {
  if (text == nullptr) AfxThrowInvalidArgException();
  Write(text, static_cast<UINT>(std::strlen(text)));
}

UINT CStdioFile::Read(void* buffer, UINT count) {
  ThrowIfClosed();
  if (count == 0) return 0;
  if (buffer == nullptr) AfxThrowInvalidArgException();
  auto* out = static_cast<char*>(buffer);
  UINT n = 0;
  for (int ch; n < count && (ch = NextChar()) != -1;) out[n++] = static_cast<char>(ch);
  return n;
}

void CStdioFile::Write(const void* buffer, UINT count) {
  ThrowIfClosed();
  if (count == 0) return;
  if (buffer == nullptr) AfxThrowInvalidArgException();
  DropReadAhead();
  const auto* in = static_cast<const char*>(buffer);
  if (!m_bTextMode) {
    CFile::Write(in, count);
    return;
  }
  std::string translated;
  translated.reserve(count);
  for (UINT i = 0; i < count; ++i) {
    if (in[i] == '\n') translated.push_back('\r');
    translated.push_back(in[i]);
  }
  CFile::Write(translated.data(), static_cast<UINT>(translated.size()));
}

ULONGLONG CStdioFile::Seek(LONGLONG offset, UINT from) {
  ThrowIfClosed();
  // The caller's offset counts from its own position, which lies behind the file's by the unread
  // bytes.
  if (from == current) offset -= static_cast<LONGLONG>(m_readAhead.size() - m_readPos);
  m_readAhead.clear();
  m_readPos = 0;
  return CFile::Seek(offset, from);
}

ULONGLONG CStdioFile::GetPosition() const {
  return CFile::GetPosition() - static_cast<ULONGLONG>(m_readAhead.size() - m_readPos);
}

void CStdioFile::SetLength(ULONGLONG newLength) {
  DropReadAhead();
  CFile::SetLength(newLength);
}
