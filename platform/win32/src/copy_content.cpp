#include "copy_content.h"

#include <win32/errors.h>
#include <win32/files.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <optional>
#include <vector>

#include "linux_path.h"
#include "unique_fd.h"

namespace zd::win32::detail {
namespace {

bool CopyByReadWrite(int in, int out) {
  std::vector<char> buffer(1 << 17);
  off_t offset = 0;
  for (;;) {
    const ssize_t got = pread(in, buffer.data(), buffer.size(), offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    ssize_t written = 0;
    while (written < got) {
      const ssize_t put = write(out, buffer.data() + written, static_cast<size_t>(got - written));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) return false;
      written += put;
    }
    offset += got;
  }
}

// The device whose file system last refused to share a file's blocks (ext4 always does): a copy
// on it goes straight to copy_file_range. A refusal for reasons of the one file, or of two file
// systems, is not kept.
std::atomic<dev_t> g_cloneRefusedOn{0};

bool CloneData(int in, int out, dev_t device) {
  if (device != 0 && g_cloneRefusedOn.load(std::memory_order_relaxed) == device) return false;
  if (ioctl(out, FICLONE, in) == 0) return true;
  // Refused for want of support only after both files were found on one mount, the source's.
  if (errno == EOPNOTSUPP) g_cloneRefusedOn.store(device, std::memory_order_relaxed);
  return false;
}

bool CopyData(int in, int out, off_t size, dev_t device) {
  if (CloneData(in, out, device)) return true;
  loff_t inOffset = 0;
  bool inKernel = true;
  while (inKernel && inOffset < size) {
    const ssize_t copied = copy_file_range(in, &inOffset, out, nullptr, static_cast<size_t>(size - inOffset), 0);
    if (copied > 0) continue;
    if (copied == 0) break;  // the source shrank; the rest goes by read and write
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EBADF)
      return false;
    inKernel = false;
  }
  if (inKernel && inOffset >= size) {
    // Anything appended since the status was read still comes along.
    char probe = 0;
    if (pread(in, &probe, 1, inOffset) == 0) return true;
  }
  // Start over by read and write from the beginning, on an emptied destination.
  if (ftruncate(out, 0) != 0 || lseek(out, 0, SEEK_SET) != 0) return false;
  return CopyByReadWrite(in, out);
}

std::string TemporaryName(const std::string& destination, int attempt) {
  static std::atomic<unsigned> counter{0};
  const std::string folder = ParentOf(destination);
  const std::string name = destination.substr(destination.rfind('/') + 1);
  return JoinLinux(folder, "." + name.substr(0, 200) + ".zdcopy-" + std::to_string(getpid()) + "-" +
                               std::to_string(counter.fetch_add(1)) + "-" + std::to_string(attempt));
}

// Refused links: the file system keeps no second names (an SMB share through a FUSE client).
bool LinksRefused(int error) { return error == EPERM || error == EOPNOTSUPP || error == ENOSYS; }

// Renames unless the target is there, in two steps: the best a file system without the flag and
// without hard links allows. A name created between the two is replaced.
int RenameIfAbsent(const std::string& from, const std::string& to) {
  struct stat info {};
  if (lstat(to.c_str(), &info) == 0) {
    errno = EEXIST;
    return -1;
  }
  return rename(from.c_str(), to.c_str());
}

// The closed copy's times, and its read-only attribute after them. An SMB server stamps a file it
// has written with the time it was closed, so the times set before the close do not stay; and a
// FUSE SMB client that sets a file's times clears its read-only attribute. The server keeps the
// times to its own resolution (whole seconds through a FUSE client).
bool KeepStamp(const std::string& path, const struct stat& wanted) {
  const struct timespec times[2] = {wanted.st_atim, wanted.st_mtim};
  if (utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) return false;
  return (wanted.st_mode & S_IWUSR) != 0 || chmod(path.c_str(), wanted.st_mode & 0777) == 0;
}

// Fills the new file `out`, at `path`, with the source's content and permission bits, closes it
// and gives it the source's times. 0, or the errno of the step that failed.
int FillCopy(int sourceFd, const struct stat& info, UniqueFd& out, const std::string& path) {
  if (!CopyData(sourceFd, out.Get(), info.st_size, info.st_dev) || fchmod(out.Get(), info.st_mode & 0777) != 0)
    return errno != 0 ? errno : EIO;
  // A write error of a network file system may show only when the file closes.
  if (!out.Close() || !KeepStamp(path, info)) return errno != 0 ? errno : EIO;
  return 0;
}

// A copy that failed leaves nothing; the last error tells why it failed.
void RemoveFailedCopy(const std::string& path, int error) {
  {
    const EntryChange change({path});
    unlink(path.c_str());
  }
  SetLastError(ErrorFromErrno(error));
}

}  // namespace

int RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system without the flag: a hard link cannot replace either.
  struct stat info {};
  if (lstat(from.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return RenameIfAbsent(from, to);
  if (link(from.c_str(), to.c_str()) != 0) return LinksRefused(errno) ? RenameIfAbsent(from, to) : -1;
  return unlink(from.c_str());
}

bool SyncFolderOf(const std::string& path) {
  const UniqueFd folder(open(ParentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return folder.Valid() && fsync(folder.Get()) == 0;
}

bool WriteCopy(int sourceFd, const struct stat& info, const std::string& destination, bool noReplace) {
  std::string temporary;
  UniqueFd out;
  for (int attempt = 0; attempt < 100 && !out.Valid(); ++attempt) {
    temporary = TemporaryName(destination, attempt);
    EntryChange change({temporary});
    out = UniqueFd(open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.Valid()) change.Succeeded({temporary});
    if (!out.Valid() && errno != EEXIST) break;
  }
  if (!out.Valid()) {
    SetLastError(ErrorFromErrno(errno));
    return false;
  }

  int err = FillCopy(sourceFd, info, out, temporary);
  if (err == 0) {
    EntryChange change({temporary, destination});
    if ((noReplace ? RenameNoReplace(temporary, destination) : rename(temporary.c_str(), destination.c_str())) != 0)
      err = errno;
    else
      change.Succeeded({destination}, {temporary});
  }
  if (err != 0) RemoveFailedCopy(temporary, err);
  return err == 0;
}

std::optional<bool> WriteCopyUnderName(int sourceFd, const struct stat& info, const std::string& destination,
                                       bool noReplace) {
  UniqueFd out;
  {
    EntryChange change({destination});
    out = UniqueFd(open(destination.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.Valid()) change.Succeeded({destination});
  }
  if (!out.Valid()) {
    if (errno == EEXIST && !noReplace) return std::nullopt;
    SetLastError(ErrorFromErrno(errno));
    return false;
  }
  const int err = FillCopy(sourceFd, info, out, destination);
  if (err != 0) RemoveFailedCopy(destination, err);
  return err == 0;
}

}  // namespace zd::win32::detail
