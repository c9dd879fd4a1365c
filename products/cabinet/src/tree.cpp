/*
 * Copies folder trees and switches their read-only attribute, handling the files of a folder
 * before recursing into its subfolders. The links test is made on the entries found, not on the
 * starting folder, which VersionDraft::AddTree tests for itself.
 */
#include "tree.h"

#include <win32/files.h>

namespace products::cabinet {

using vek_core_library::Path;

// A path whose attributes cannot be read counts as no link.
bool IsSymbolicLink(const Path& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool CopyTree(const Path& source, const Path& target, bool writable, int* files) {
  if (!VEKFile::IsDir(source.c_str()) || !VEKFile::MkdirAll(target.c_str())) return false;
  const Path pattern = source + "*";
  for (auto it = VEKFile::beginFiles(pattern.c_str()); it != VEKFile::endFiles(); ++it) {
    if (IsSymbolicLink(it.path())) continue;
    const Path copy = target + *it;
    // TRUE makes the copy fail when the target exists. Files copied before a failure stay, so the
    // caller has to remove the target.
    if (!CopyFileA(it.path(), copy.c_str(), TRUE)) return false;
    if (writable) SetFileAttributesA(copy.c_str(), FILE_ATTRIBUTE_NORMAL);
    // The recursion shares this counter and does not reset it, so the caller sets its starting
    // value.
    if (files != nullptr) ++*files;
  }
  for (auto it = VEKFile::beginDirs(pattern.c_str()); it != VEKFile::endDirs(); ++it) {
    if (IsSymbolicLink(it.path())) continue;
    if (!CopyTree(it.path(), target + *it, writable, files)) return false;
  }
  return true;
}

void SetTreeReadOnly(const Path& folder, bool readOnly) {
  const Path pattern = folder + "*";
  for (auto it = VEKFile::beginFiles(pattern.c_str()); it != VEKFile::endFiles(); ++it)
    if (!IsSymbolicLink(it.path())) SetFileAttributesA(it.path(), readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
  for (auto it = VEKFile::beginDirs(pattern.c_str()); it != VEKFile::endDirs(); ++it)
    if (!IsSymbolicLink(it.path())) SetTreeReadOnly(it.path(), readOnly);
}

}  // namespace products::cabinet
