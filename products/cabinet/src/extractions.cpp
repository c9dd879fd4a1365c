/*
 * Copies versions into new, randomly named folders and keeps a list of those folders for the life
 * of the process. Extract adds a folder only after its copy is complete, and Cleanup removes only
 * what Find can trace back to the list. Paths are brought to one form before they are compared,
 * and the mutex guards the list.
 */
#include "products/cabinet/extractions.h"

#include <sodium.h>
#include <win32/errors.h>
#include <win32/files.h>
#include <win32/paths.h>

#include "tree.h"

namespace products::cabinet {

using vek_core_library::Path;

namespace {

// Gives a path the form that m_folders holds, so that Find can compare plain text. An empty path
// gives nothing.
std::optional<CString> FullFolder(const Path& path) {
  if (path.empty()) return std::nullopt;
  const auto full = zd::win32::FullDosPath(path.c_str());
  if (!full) return std::nullopt;
  CString folder(full->c_str());
  TermPath(folder, 1);
  return folder;
}

// A new folder under base with a name nobody can guess ahead.
std::optional<CString> MakeFolder(const CString& base) {
  if (sodium_init() < 0) return std::nullopt;
  for (int attempt = 0; attempt < 8; ++attempt) {
    CString name;
    name.Format("SW%08X", static_cast<unsigned>(randombytes_random()));
    const CString folder = base + name;
    if (CreateDirectoryA(folder, nullptr)) return folder + "\\";
    // Only a name already in use is worth another try; any other error, such as missing rights,
    // would come back each time.
    if (GetLastError() != ERROR_ALREADY_EXISTS) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

Extractions& Extractions::Instance() {
  static Extractions extractions;
  return extractions;
}

std::optional<Path> Extractions::Extract(const VersionRecord& version, const Owner& owner, const Path& base) {
  const auto baseFolder = FullFolder(base);
  if (!baseFolder || !VEKFile::IsDir(*baseFolder) || IsSymbolicLink(*baseFolder)) return std::nullopt;
  const auto folder = MakeFolder(*baseFolder);
  if (!folder) return std::nullopt;
  const Path handedOut = owner.IsGlobal() ? Path(*folder) : Path(*folder) + owner.Name().c_str();
  // A client's version must bring its own folder along. If the copy lacks it, the path to hand out
  // would not exist, so the new folder is removed again.
  if (!CopyTree(version.DataFolder(), Path(*folder), true, nullptr) || !VEKFile::IsDir(handedOut.c_str())) {
    VEKFile::RemoveTree(*folder);
    return std::nullopt;
  }
  // The lock is taken after the copy, so a long extraction does not block other callers.
  std::lock_guard<std::mutex> guard(m_lock);
  m_folders.push_back(*folder);
  if (!owner.IsGlobal()) return handedOut;
  CString newFolder = *folder;
  TermPath(newFolder, 0);
  return Path(newFolder);
}

// The caller must hold m_lock; the mutex is not recursive, so Find cannot take it itself. With
// "C:\T\SW0000A1B2\" listed, that folder and "C:\T\SW0000A1B2\AB12" match, but
// "C:\T\SW0000A1B2\AB12\SUB" does not.
std::optional<std::size_t> Extractions::Find(const Path& path) const {
  const auto key = FullFolder(path);
  if (!key) return std::nullopt;
  CString parent = Path(*key).parent().str();
  TermPath(parent, 1);
  for (std::size_t i = 0; i < m_folders.size(); ++i)
    if (key->CompareNoCase(m_folders[i]) == 0 || parent.CompareNoCase(m_folders[i]) == 0) return i;
  return std::nullopt;
}

bool Extractions::IsHandedOut(const Path& path) const {
  std::lock_guard<std::mutex> guard(m_lock);
  return Find(path).has_value();
}

bool Extractions::Cleanup(const Path& path) {
  std::lock_guard<std::mutex> guard(m_lock);
  const auto index = Find(path);
  if (!index) return false;
  const CString folder = m_folders[*index];
  VEKFile::RemoveTree(folder);
  // If something is left, for instance a file in use, the entry stays in the list so that Cleanup
  // can be called again.
  if (VEKFile::Exist(folder)) return false;
  m_folders.erase(m_folders.begin() + static_cast<std::ptrdiff_t>(*index));
  return true;
}

}  // namespace products::cabinet
