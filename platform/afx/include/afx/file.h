// CFile: a binary file on a Win32 handle, with the MFC open flags, status and exceptions.
//
// Every CFile operation goes through the Win32 handle functions of the platform layer, so DOS
// paths, the drive table and share modes (which hold against other processes) apply. Failures
// raise CFileException with the cause mapped from the Win32 error code, except Open, which
// answers FALSE and fills an optional exception object instead.
#pragma once

#include <afx/ctime.h>
#include <afx/exception.h>
#include <afx/object.h>
#include <afx/string.h>
#include <win32/types.h>

class CFileException : public CException {
  DECLARE_DYNAMIC(CFileException)

 public:
  enum {
    none = 0,
    genericException = 1,
    fileNotFound = 2,
    badPath = 3,
    tooManyOpenFiles = 4,
    accessDenied = 5,
    invalidFile = 6,
    removeCurrentDir = 7,
    directoryFull = 8,
    badSeek = 9,
    hardIO = 10,
    sharingViolation = 11,
    lockViolation = 12,
    diskFull = 13,
    endOfFile = 14,
  };

  explicit CFileException(int cause = none, LONG osError = -1, LPCTSTR fileName = nullptr);

  // The cause that MFC gives a Win32 error code (genericException for codes it does not know).
  static int OsErrorToException(LONG osError);
  // The cause for a C run-time errno value.
  static int ErrnoToException(int errnoValue);
  // Throws the exception for a Win32 error code; does nothing when the code is 0.
  static void ThrowOsError(LONG osError, LPCTSTR fileName = nullptr);
  static void ThrowErrno(int errnoValue, LPCTSTR fileName = nullptr);

  // A sentence naming the file ("an unnamed file" when the exception carries no name).
  std::string What() const override;

  int m_cause = none;
  LONG m_lOsError = -1;
  CString m_strFileName;
};

[[noreturn]] void AfxThrowFileException(int cause, LONG osError = -1, LPCTSTR fileName = nullptr);

struct CFileStatus {
  CTime m_ctime;  // creation
  CTime m_mtime;  // last modification
  CTime m_atime;  // last access
  ULONGLONG m_size = 0;
  BYTE m_attribute = 0;  // CFile::Attribute bits
  char m_szFullName[MAX_PATH] = {};
};

class CFile : public CObject {
  DECLARE_DYNAMIC(CFile)

 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
    osNoBuffer = 0x10000,
    osWriteThrough = 0x20000,
    osRandomAccess = 0x40000,
    osSequentialScan = 0x80000,
  };

  enum Attribute : BYTE {
    normal = 0x00,
    readOnly = 0x01,
    hidden = 0x02,
    system = 0x04,
    volume = 0x08,
    directory = 0x10,
    archive = 0x20,
  };

  enum SeekPosition : UINT { begin = 0x0, current = 0x1, end = 0x2 };

  static inline const HANDLE hFileNull = INVALID_HANDLE_VALUE;

  CFile() = default;
  // Attaches an open handle; the handle is not closed when the object goes away.
  explicit CFile(HANDLE hFile);
  // Opens the file or throws CFileException.
  CFile(LPCTSTR fileName, UINT openFlags);
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;
  ~CFile() override;

  operator HANDLE() const { return m_hFile; }  // NOLINT(google-explicit-constructor)

  // FALSE when the file cannot be opened; the cause, Win32 error and file name go to *error.
  virtual BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr);
  virtual void Close();
  // Closes without raising anything.
  virtual void Abort();
  // Handles cannot be duplicated on this platform: raises CNotSupportedException.
  virtual CFile* Duplicate() const;

  virtual UINT Read(void* buffer, UINT count);
  virtual void Write(const void* buffer, UINT count);
  virtual void Flush();

  virtual ULONGLONG Seek(LONGLONG offset, UINT from);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG GetLength() const;
  // Leaves the position at the new length, as MFC does.
  virtual void SetLength(ULONGLONG newLength);

  // The full path the file was opened with, its name, and its name without extension.
  virtual CString GetFilePath() const { return m_strFileName; }
  virtual CString GetFileName() const;
  virtual CString GetFileTitle() const;
  virtual void SetFilePath(LPCTSTR newName) { m_strFileName = newName; }

  // Status of the open file; FALSE when it cannot be read.
  virtual BOOL GetStatus(CFileStatus& status) const;
  // Status of a file by path, read without opening it (so share modes do not get in the way);
  // FALSE when the file does not exist or the path holds wildcards.
  static BOOL GetStatus(LPCTSTR fileName, CFileStatus& status);
  // Sets the attributes and, when m_mtime (or m_atime) is nonzero, the file times. A read-only
  // file that is to stay read-only has the attribute lifted while its times are set.
  static void SetStatus(LPCTSTR fileName, const CFileStatus& status);
  static void Remove(LPCTSTR fileName);
  static void Rename(LPCTSTR oldName, LPCTSTR newName);

  HANDLE m_hFile = hFileNull;

 protected:
  // Raises CFileException for the thread's last Win32 error (genericException when it is 0).
  [[noreturn]] void ThrowLastError() const;
  void ThrowIfClosed() const;

  BOOL m_bCloseOnDelete = FALSE;
  CString m_strFileName;
};
