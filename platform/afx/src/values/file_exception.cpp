/*
 * Turns Win32 error codes and errno values into the causes of CFileException, and a cause into a
 * message. ThrowOsError and ThrowErrno look a number up in their own table and hand the result to
 * AfxThrowFileException, which throws. The original number travels along in m_lOsError, because
 * many codes share one cause and could not be recovered from it. What builds its text on demand
 * from the stored cause and file name.
 */
#include <cerrno>

#include <afx/file.h>

IMPLEMENT_DYNAMIC(CFileException, CException)

namespace {

// One row of the Win32 table. The search compares for equality from the top, so the order of rows
// is free, but a second row for the same code would never be reached.
struct OsErrorCause {
  LONG osError;
  int cause;
};

// The cause each Win32 error code is reported as; codes not listed are genericException.
constexpr OsErrorCause kOsErrorCauses[] = {
    {0, CFileException::none},
    {2, CFileException::fileNotFound},        // ERROR_FILE_NOT_FOUND
    {3, CFileException::badPath},             // ERROR_PATH_NOT_FOUND
    {4, CFileException::tooManyOpenFiles},    // ERROR_TOO_MANY_OPEN_FILES
    {5, CFileException::accessDenied},        // ERROR_ACCESS_DENIED
    {6, CFileException::fileNotFound},        // ERROR_INVALID_HANDLE
    {11, CFileException::invalidFile},        // ERROR_BAD_FORMAT
    {12, CFileException::accessDenied},       // ERROR_INVALID_ACCESS
    {15, CFileException::badPath},            // ERROR_INVALID_DRIVE
    {16, CFileException::removeCurrentDir},   // ERROR_CURRENT_DIRECTORY
    {17, CFileException::badPath},            // ERROR_NOT_SAME_DEVICE
    {18, CFileException::fileNotFound},       // ERROR_NO_MORE_FILES
    {19, CFileException::accessDenied},       // ERROR_WRITE_PROTECT
    {20, CFileException::hardIO},             // ERROR_BAD_UNIT
    {21, CFileException::hardIO},             // ERROR_NOT_READY
    {22, CFileException::hardIO},             // ERROR_BAD_COMMAND
    {23, CFileException::hardIO},             // ERROR_CRC
    {24, CFileException::badSeek},            // ERROR_BAD_LENGTH
    {25, CFileException::badSeek},            // ERROR_SEEK
    {26, CFileException::invalidFile},        // ERROR_NOT_DOS_DISK
    {27, CFileException::badSeek},            // ERROR_SECTOR_NOT_FOUND
    {29, CFileException::accessDenied},       // ERROR_WRITE_FAULT
    {30, CFileException::badSeek},            // ERROR_READ_FAULT
    {32, CFileException::sharingViolation},   // ERROR_SHARING_VIOLATION
    {33, CFileException::lockViolation},      // ERROR_LOCK_VIOLATION
    {34, CFileException::badPath},            // ERROR_WRONG_DISK
    {36, CFileException::tooManyOpenFiles},   // ERROR_SHARING_BUFFER_EXCEEDED
    {38, CFileException::endOfFile},          // ERROR_HANDLE_EOF
    {39, CFileException::diskFull},           // ERROR_HANDLE_DISK_FULL
    {53, CFileException::badPath},            // ERROR_BAD_NETPATH
    {54, CFileException::accessDenied},       // ERROR_NETWORK_BUSY
    {55, CFileException::badPath},            // ERROR_DEV_NOT_EXIST
    {59, CFileException::hardIO},             // ERROR_UNEXP_NET_ERR
    {65, CFileException::accessDenied},       // ERROR_NETWORK_ACCESS_DENIED
    {67, CFileException::badPath},            // ERROR_BAD_NET_NAME
    {80, CFileException::accessDenied},       // ERROR_FILE_EXISTS
    {82, CFileException::accessDenied},       // ERROR_CANNOT_MAKE
    {108, CFileException::lockViolation},     // ERROR_DRIVE_LOCKED
    {112, CFileException::diskFull},          // ERROR_DISK_FULL
    {113, CFileException::tooManyOpenFiles},  // ERROR_NO_MORE_SEARCH_HANDLES
    {123, CFileException::badPath},           // ERROR_INVALID_NAME
    {131, CFileException::badSeek},           // ERROR_NEGATIVE_SEEK
    {132, CFileException::badSeek},           // ERROR_SEEK_ON_DEVICE
    {145, CFileException::removeCurrentDir},  // ERROR_DIR_NOT_EMPTY
    {161, CFileException::badPath},           // ERROR_BAD_PATHNAME
    {167, CFileException::lockViolation},     // ERROR_LOCK_FAILED
    {170, CFileException::accessDenied},      // ERROR_BUSY
    {183, CFileException::accessDenied},      // ERROR_ALREADY_EXISTS
    {206, CFileException::badPath},           // ERROR_FILENAME_EXCED_RANGE
    {267, CFileException::badPath},           // ERROR_DIRECTORY
    {1117, CFileException::hardIO},           // ERROR_IO_DEVICE
};

// The same pairing for errno values, kept apart because the numbers mean different things: 17 is
// ERROR_NOT_SAME_DEVICE in the Win32 table, but EEXIST on Linux.
struct ErrnoCause {
  int errnoValue;
  int cause;
};

// The C library supplies the numbers behind these names. Several values may share a cause: EPERM,
// EACCES, EEXIST, EISDIR and EROFS all become accessDenied.
constexpr ErrnoCause kErrnoCauses[] = {
    {0, CFileException::none},
    {EPERM, CFileException::accessDenied},
    {ENOENT, CFileException::fileNotFound},
    {EIO, CFileException::hardIO},
    {EBADF, CFileException::invalidFile},
    {EACCES, CFileException::accessDenied},
    {EEXIST, CFileException::accessDenied},
    {EXDEV, CFileException::badPath},
    {ENOTDIR, CFileException::badPath},
    {EISDIR, CFileException::accessDenied},
    {EINVAL, CFileException::invalidFile},
    {EMFILE, CFileException::tooManyOpenFiles},
    {ENFILE, CFileException::tooManyOpenFiles},
    {ENOSPC, CFileException::diskFull},
    {ESPIPE, CFileException::badSeek},
    {EROFS, CFileException::accessDenied},
    {ENAMETOOLONG, CFileException::badPath},
    {ENOTEMPTY, CFileException::removeCurrentDir},
    {EBUSY, CFileException::sharingViolation},
};

// %s is the file's name.
constexpr const char* kCauseTexts[] = {
    "No error occurred while accessing %s.",                             // none
    "An unexpected error occurred while accessing %s.",                  // genericException
    "%s could not be found.",                                            // fileNotFound
    "The path of %s is not valid.",                                      // badPath
    "%s could not be opened: too many files are open.",                  // tooManyOpenFiles
    "Access to %s was denied.",                                          // accessDenied
    "The handle used for %s is not valid.",                              // invalidFile
    "%s could not be removed: it is the current folder.",               // removeCurrentDir
    "%s could not be created: the folder is full.",                      // directoryFull
    "A seek on %s failed.",                                              // badSeek
    "A hardware input/output error occurred while accessing %s.",        // hardIO
    "%s is in use by another program (sharing violation).",              // sharingViolation
    "A locked region of %s could not be accessed (lock violation).",    // lockViolation
    "The disk is full: %s could not be written.",                        // diskFull
    "An attempt was made to read or write past the end of %s.",          // endOfFile
};

}  // namespace

// Stores the values as given, without checking that cause and osError agree; CFile::Write, for
// one, pairs diskFull with -1.
CFileException::CFileException(int cause, LONG osError, LPCTSTR fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

// 0 gives none, so a caller that knows something failed must treat 0 itself, as ThrowLastFileError
// does. Code 32 gives sharingViolation, while an unlisted code such as 1000 gives
// genericException.
int CFileException::OsErrorToException(LONG osError) {
  for (const OsErrorCause& entry : kOsErrorCauses)
    if (entry.osError == osError) return entry.cause;
  return genericException;
}

// Works like OsErrorToException over the errno table: ENOSPC gives diskFull, and a value without a
// row, such as ENOMEM, gives genericException.
int CFileException::ErrnoToException(int errnoValue) {
  for (const ErrnoCause& entry : kErrnoCauses)
    if (entry.errnoValue == errnoValue) return entry.cause;
  return genericException;
}

// Returns normally when osError is 0, so a caller can pass on a result without testing it first,
// and code after the call must allow for that. ThrowLastFileError differs in that it throws even
// for 0.
void CFileException::ThrowOsError(LONG osError, LPCTSTR fileName) {
  if (osError != 0) AfxThrowFileException(OsErrorToException(osError), osError, fileName);
}

// Here m_lOsError receives the errno value, not a Win32 code, so a handler must know which kind of
// error it caught before it interprets that number.
void CFileException::ThrowErrno(int errnoValue, LPCTSTR fileName) {
  if (errnoValue != 0) AfxThrowFileException(ErrnoToException(errnoValue), errnoValue, fileName);
}

std::string CFileException::What() const {
  // kCauseTexts is indexed by the cause itself, so its 15 texts must stay in the order of the
  // cause constants, from none at 0 to endOfFile at 14. A cause outside that range is described as
  // genericException, which keeps the index inside the array.
  const int index = m_cause >= none && m_cause <= endOfFile ? m_cause : genericException;
  const char* name = m_strFileName.IsEmpty() ? "an unnamed file" : m_strFileName.GetString();
  std::string text = zd::FormatWindows(kCauseTexts[index], name);
  // Some texts open with the name, and this gives them a capital: for fileNotFound, "an unnamed
  // file" leads to "An unnamed file could not be found." and data.txt is shown as Data.txt. Only
  // the message changes, not m_strFileName.
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

// Throws by value, so handlers catch by reference, as CFile::SetStatus does, and have nothing to
// delete.
void AfxThrowFileException(int cause, LONG osError, LPCTSTR fileName) {
  throw CFileException(cause, osError, fileName);
}
