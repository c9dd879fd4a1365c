// Writing a copy of an open file into place without ever leaving a partial file under the
// destination name where anyone may read it.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

namespace zd::win32::detail {

// Copies the content of `sourceFd` (status `info`) to a temporary file in the destination's
// folder, gives it the source's permission bits and modification time, and renames it to
// `destination`. With `noReplace` an existing destination stays and the copy fails with
// ERROR_FILE_EXISTS. The content is cloned or copied in the kernel where the file system
// offers it. False with the last error set; the temporary file is then gone.
bool WriteCopy(int sourceFd, const struct stat& info, const std::string& destination, bool noReplace);

// WriteCopy for a destination missing in a folder no one reads yet
// (zd::win32::IsBelowUnpublishedFolder): the copy is written under the destination's own name.
// Empty when that name was made meanwhile and `noReplace` is false, for WriteCopy to replace it;
// otherwise what WriteCopy gives, a failed copy leaving nothing.
std::optional<bool> WriteCopyUnderName(int sourceFd, const struct stat& info, const std::string& destination,
                                       bool noReplace);

// rename() that fails with EEXIST rather than replace an existing `to`.
int RenameNoReplace(const std::string& from, const std::string& to);

// Makes the entries of the folder that holds `path` durable (fsync of the folder); false with
// errno set.
bool SyncFolderOf(const std::string& path);

}  // namespace zd::win32::detail
