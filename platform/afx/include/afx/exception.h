// The MFC exception family. Exceptions are thrown by value and caught by reference
// (catch (CException& e)); where MFC code catches a pointer and deletes it, this code catches a
// reference and drops it.
#pragma once

#include <string>

#include <afx/object.h>

class CException : public CObject {
  DECLARE_DYNAMIC(CException)

 public:
  CException() = default;
  ~CException() override = default;

  // The description of the error, as MFC's GetErrorMessage gives it; false when there is none.
  virtual BOOL GetErrorMessage(LPTSTR buffer, UINT maxLength, UINT* helpContext = nullptr) const;
  // The same text as a std::string (empty when there is none).
  virtual std::string What() const { return {}; }
  // Present for code written against MFC's pointer style; deletes nothing.
  void Delete() {}
};

class CSimpleException : public CException {
  DECLARE_DYNAMIC(CSimpleException)
};

class CMemoryException : public CSimpleException {
  DECLARE_DYNAMIC(CMemoryException)

 public:
  std::string What() const override { return "Out of memory."; }
};

class CNotSupportedException : public CSimpleException {
  DECLARE_DYNAMIC(CNotSupportedException)

 public:
  std::string What() const override { return "An unsupported operation was attempted."; }
};

class CInvalidArgException : public CSimpleException {
  DECLARE_DYNAMIC(CInvalidArgException)

 public:
  std::string What() const override { return "Encountered an improper argument."; }
};

class CUserException : public CSimpleException {
  DECLARE_DYNAMIC(CUserException)
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowInvalidArgException();
[[noreturn]] void AfxThrowUserException();
