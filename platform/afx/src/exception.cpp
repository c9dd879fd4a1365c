/*
 * Copies an exception's text into a caller's buffer, defines the runtime classes of the
 * exceptions, and throws the concrete ones by value, so a handler must catch an object or a
 * reference, not a pointer.
 */
#include <afx/exception.h>

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CSimpleException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CSimpleException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CSimpleException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CSimpleException)
IMPLEMENT_DYNAMIC(CUserException, CSimpleException)

BOOL CException::GetErrorMessage(LPTSTR buffer, UINT maxLength, UINT* helpContext) const {
  if (helpContext != nullptr) *helpContext = 0;
  const std::string text = What();
  if (buffer == nullptr || maxLength == 0) return FALSE;
  if (text.empty()) {
    buffer[0] = '\0';
    return FALSE;
  }
  // One byte is kept for the terminator: with maxLength 4, "abcdef" becomes "abc" and the answer
  // is still TRUE.
  const std::size_t n = std::min<std::size_t>(text.size(), maxLength - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return TRUE;
}

void AfxThrowMemoryException() { throw CMemoryException(); }
void AfxThrowNotSupportedException() { throw CNotSupportedException(); }
void AfxThrowInvalidArgException() { throw CInvalidArgException(); }
void AfxThrowUserException() { throw CUserException(); }
