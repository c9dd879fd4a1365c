/*
 * Keeps the last error of each thread and translates between Win32 codes, their English texts and
 * Linux errno values. FormatMessageA finds its text through SystemMessageText and delivers it in
 * the caller's buffer or in a block from LocalAlloc, which the caller releases with LocalFree. The
 * two errno mappings are not inverses, because several codes on either side fold into one.
 */
#include <win32/errors.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Being per thread, a failure on one thread cannot overwrite the code another is about to read; a
// new thread starts with ERROR_SUCCESS.
thread_local DWORD t_lastError = ERROR_SUCCESS;

// The texts are string literals without a line end, so pointers to them stay valid for the whole
// run and FormatMessageA adds the "\r\n" itself.
struct MessageEntry {
  DWORD code;
  const char* text;
};

// The English system texts of every code this layer reports.
constexpr MessageEntry kMessages[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, "Incorrect function."},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory resources are available to process this command."},
    {ERROR_BAD_FORMAT, "An attempt was made to load a program with an incorrect format."},
    {ERROR_OUTOFMEMORY, "Not enough memory resources are available to complete this operation."},
    {ERROR_INVALID_DRIVE, "The system cannot find the drive specified."},
    {ERROR_CURRENT_DIRECTORY, "The directory cannot be removed."},
    {ERROR_NOT_SAME_DEVICE, "The system cannot move the file to a different disk drive."},
    {ERROR_NO_MORE_FILES, "There are no more files."},
    {ERROR_WRITE_PROTECT, "The media is write protected."},
    {ERROR_NOT_READY, "The device is not ready."},
    {ERROR_SEEK, "The drive cannot locate a specific area or track on the disk."},
    {ERROR_WRITE_FAULT, "The system cannot write to the specified device."},
    {ERROR_READ_FAULT, "The system cannot read from the specified device."},
    {ERROR_GEN_FAILURE, "A device attached to the system is not functioning."},
    {ERROR_SHARING_VIOLATION, "The process cannot access the file because it is being used by another process."},
    {ERROR_LOCK_VIOLATION,
     "The process cannot access the file because another process has locked a portion of the file."},
    {ERROR_HANDLE_EOF, "Reached the end of the file."},
    {ERROR_HANDLE_DISK_FULL, "The disk is full."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {ERROR_BAD_NETPATH, "The network path was not found."},
    {ERROR_BAD_NET_NAME, "The network name cannot be found."},
    {ERROR_FILE_EXISTS, "The file exists."},
    {ERROR_INVALID_PASSWORD, "The specified network password is not correct."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_BROKEN_PIPE, "The pipe has been ended."},
    {ERROR_DISK_FULL, "There is not enough space on the disk."},
    {ERROR_CALL_NOT_IMPLEMENTED, "This function is not supported on this system."},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
    {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect."},
    {ERROR_MOD_NOT_FOUND, "The specified module could not be found."},
    {ERROR_PROC_NOT_FOUND, "The specified procedure could not be found."},
    {ERROR_NEGATIVE_SEEK, "An attempt was made to move the file pointer before the beginning of the file."},
    {ERROR_DIR_NOT_EMPTY, "The directory is not empty."},
    {ERROR_NOT_LOCKED, "The segment is already unlocked."},
    {ERROR_BUSY, "The requested resource is in use."},
    {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
    {ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long."},
    {ERROR_FILE_TOO_LARGE, "The file size exceeds the limit allowed and cannot be saved."},
    {ERROR_DIRECTORY, "The directory name is invalid."},
    {ERROR_MR_MID_NOT_FOUND,
     "The system cannot find message text for message number 0x%1 in the message file for %2."},
    {ERROR_NO_UNICODE_TRANSLATION, "No mapping for the Unicode character exists in the target multi-byte code page."},
    {ERROR_IO_DEVICE, "The request could not be performed because of an I/O device error."},
    {ERROR_FILE_CORRUPT, "The file or directory is corrupted and unreadable."},
    {ERROR_NO_ASSOCIATION, "No application is associated with the specified file for this operation."},
    {ERROR_CANT_RESOLVE_FILENAME, "The name of the file cannot be resolved by the system."},
    {ERROR_RESOURCE_LANG_NOT_FOUND, "The specified resource language ID cannot be found in the image file."},
};

// MAKELANGID puts the sublanguage above bit 10, so the accepted values are 0, 0x400 (the default)
// and 0x409 (US English). Others, British English 0x809 among them, are refused because the table
// holds just one set of texts.
bool IsSystemLanguage(DWORD language) {
  return language == 0 || language == MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT) ||
         language == MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL) ||
         language == MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
}

// Returns 0, the failure result of FormatMessageA, so an error path there is a single return
// statement.
DWORD Fail(DWORD code) {
  t_lastError = code;
  return 0;
}

}  // namespace

DWORD GetLastError() { return t_lastError; }

void SetLastError(DWORD dwErrCode) { t_lastError = dwErrCode; }

DWORD FormatMessageA(DWORD dwFlags, LPCVOID /*lpSource*/, DWORD dwMessageId, DWORD dwLanguageId, LPSTR lpBuffer,
                     DWORD nSize, va_list* /*Arguments*/) {
  constexpr DWORD kSupported = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS |
                               FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_MAX_WIDTH_MASK;
  // Flags that ask for another message source or an argument array are refused rather than
  // ignored, since lpSource and Arguments are not read. FORMAT_MESSAGE_FROM_SYSTEM is therefore
  // required.
  if ((dwFlags & ~kSupported) != 0 || (dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || lpBuffer == nullptr)
    return Fail(ERROR_INVALID_PARAMETER);
  if (!IsSystemLanguage(dwLanguageId)) return Fail(ERROR_RESOURCE_LANG_NOT_FOUND);
  const char* text = zd::win32::SystemMessageText(dwMessageId);
  if (text == nullptr) return Fail(ERROR_MR_MID_NOT_FOUND);

  const std::string message = std::string(text) + "\r\n";
  // The length leaves out the terminating NUL: "Access is denied." has 17 characters, so 19 is
  // returned and the buffer must hold 20.
  const DWORD length = static_cast<DWORD>(message.size());
  // With this flag lpBuffer is really the address of a char* that receives the new block, and the
  // caller then owns that block.
  if ((dwFlags & FORMAT_MESSAGE_ALLOCATE_BUFFER) != 0) {
    // When allocating, nSize is a minimum and not a limit: a larger value enlarges the block, a
    // smaller one does not cut the text. LPTR zeroes the bytes after the text.
    const SIZE_T bytes = std::max<SIZE_T>(length + 1, nSize);
    auto* allocated = static_cast<char*>(LocalAlloc(LPTR, bytes));
    if (allocated == nullptr) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    std::memcpy(allocated, message.c_str(), length + 1);
    *reinterpret_cast<char**>(lpBuffer) = allocated;
  } else {
    // A buffer too small is left untouched; the text is never cut to fit.
    if (nSize < length + 1) return Fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(lpBuffer, message.c_str(), length + 1);
  }
  return length;
}

HLOCAL LocalAlloc(UINT uFlags, SIZE_T uBytes) {
  // A request for zero bytes becomes one byte, because malloc(0) and calloc may return null
  // without having failed, and null means failure here.
  void* memory = (uFlags & LMEM_ZEROINIT) != 0 ? std::calloc(1, uBytes == 0 ? 1 : uBytes)
                                               : std::malloc(uBytes == 0 ? 1 : uBytes);
  if (memory == nullptr) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return memory;
}

// Must be given memory from LocalAlloc, as it goes straight to free; null is allowed. The null
// result is the Win32 sign of success.
HLOCAL LocalFree(HLOCAL hMem) {
  std::free(hMem);
  return nullptr;
}

namespace zd::win32 {

// Gives null for a code not in the table, which FormatMessageA reports as ERROR_MR_MID_NOT_FOUND.
// A newly reported code therefore needs its own entry in kMessages.
const char* SystemMessageText(DWORD code) {
  for (const MessageEntry& entry : kMessages)
    if (entry.code == code) return entry.text;
  return nullptr;
}

// `exists` matters for EEXIST alone, because Win32 calls differ there: CreateDirectory reports
// ERROR_ALREADY_EXISTS, while CopyFile reports ERROR_FILE_EXISTS.
DWORD ErrorFromErrno(int err, ExistsError exists) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    // ENOENT does not tell whether the last name or a folder before it is missing. It becomes the
    // missing-file code here, so a caller that must report a missing folder has to find that out
    // itself.
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    // Win32 answers an attempt to open a folder as a plain file with access denied, hence EISDIR
    // in this group.
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EEXIST: return exists == ExistsError::kAlreadyExists ? ERROR_ALREADY_EXISTS : ERROR_FILE_EXISTS;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EBUSY:
    // ETXTBSY arises when a running program's file is opened for writing, which Windows reports as
    // a sharing violation.
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    // On Linux EWOULDBLOCK has the same value as EAGAIN, and ENOTSUP the same as EOPNOTSUPP below,
    // so adding either as a case would not compile.
    case EAGAIN: return ERROR_LOCK_VIOLATION;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EROFS: return ERROR_WRITE_PROTECT;
    case EIO: return ERROR_IO_DEVICE;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EFBIG: return ERROR_FILE_TOO_LARGE;
    case ELOOP: return ERROR_CANT_RESOLVE_FILENAME;
    case ESPIPE: return ERROR_SEEK;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return ERROR_NOT_READY;
    case ENOSYS:
    case EOPNOTSUPP: return ERROR_NOT_SUPPORTED;
    case EPIPE: return ERROR_BROKEN_PIPE;
    default: return ERROR_GEN_FAILURE;
  }
}

// Much detail is lost on the way back: EROFS becomes ERROR_WRITE_PROTECT and returns as EACCES,
// and ENXIO becomes ERROR_NOT_READY and returns as ENOENT. Code that needs the exact errno must
// keep it rather than convert twice.
int ErrnoFromError(DWORD code) {
  switch (code) {
    case ERROR_SUCCESS: return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_NO_MORE_FILES:
    case ERROR_NOT_READY: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_CURRENT_DIRECTORY:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DIR_NOT_EMPTY: return ENOTEMPTY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_NOT_SAME_DEVICE: return EXDEV;
    case ERROR_INVALID_HANDLE: return EBADF;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_DIRECTORY: return ENOTDIR;
    case ERROR_IO_DEVICE: return EIO;
    // Codes without a counterpart end here, ERROR_GEN_FAILURE and ERROR_SEEK among them. Zero is
    // given for ERROR_SUCCESS alone, so a failure cannot turn into success.
    default: return EINVAL;
  }
}

}  // namespace zd::win32
