/*
 * Lists the versions in a drawer and builds new ones. A draft gathers its files in a staging
 * folder inside the drawer; Commit adds the record, marks the data read-only and renames the
 * folder to the next version number, so readers do not see a half-filled version. The staging name
 * starts with a tilde and so falls outside the "V*" pattern used for listing. An empty m_staging
 * means that the draft owns no folder: creating it failed, or it was committed or discarded.
 */
#include "products/cabinet/version.h"

#include <unistd.h>
#include <win32/errors.h>
#include <win32/files.h>
#include <win32/wintime.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <set>

#include "record_file.h"
#include "tree.h"

namespace products::cabinet {

using vek_core_library::Path;

namespace {

constexpr char kVersionFile[] = "version.ini";
constexpr char kDataFolder[] = "data";
constexpr int kNumberDigits = 6;

// "V000007" -> 7; 0 for any other name.
int VersionNumber(const CString& name) {
  // The fixed length rejects "V12" and keeps the number at 999999 or less, so it cannot overflow.
  // "V000000" gives 0 too and is treated like a foreign name.
  if (name.GetLength() != kNumberDigits + 1 || (name[0] != 'V' && name[0] != 'v')) return 0;
  int number = 0;
  for (int i = 1; i < name.GetLength(); ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    number = number * 10 + (name[i] - '0');
  }
  return number;
}

// The reverse of VersionNumber for 1 to 999999: 8 gives "V000008".
CString VersionFolderName(int number) {
  CString name;
  name.Format("V%06d", number);
  return name;
}

std::string TimeText(__time64_t when) {
  struct tm local {};
  _localtime64_s(&local, &when);
  char text[64] = {};
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become "2024-01".
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

// FindVersion looks versions up by text, so a text already in use gets a number: the second
// version of a category within one second ends in " (2)", the third in " (3)".
std::string UniqueText(const std::string& base, const std::vector<VersionRecord>& existing) {
  std::set<std::string> taken;
  for (const VersionRecord& version : existing) taken.insert(version.text);
  std::string text = base;
  for (int n = 2; taken.count(text) != 0; ++n) text = base + " (" + std::to_string(n) + ")";
  return text;
}

Path StagingName(const Path& drawer) {
  // The process ID separates processes and the counter separates drafts within one.
  static std::atomic<unsigned> counter{0};
  CString name;
  name.Format("~staging-%ld-%u", static_cast<long>(::getpid()), ++counter);
  return drawer + name;
}

}  // namespace

bool IsPlainRelativeFolder(const std::string& relativeFolder) {
  if (relativeFolder.empty()) return true;
  std::size_t start = 0;
  // The bound includes the size so that a trailing backslash is seen: "a\" yields "a" and then an
  // empty name, which is refused. A leading backslash fails in the same way, and a drive fails by
  // its colon.
  while (start <= relativeFolder.size()) {
    std::size_t end = relativeFolder.find('\\', start);
    if (end == std::string::npos) end = relativeFolder.size();
    const std::string name = relativeFolder.substr(start, end - start);
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/:<>\"|?*") != std::string::npos)
      return false;
    start = end + 1;
  }
  return true;
}

std::vector<VersionRecord> ReadVersions(const Path& drawerFolder) {
  std::vector<VersionRecord> versions;
  const Path pattern = drawerFolder + "V*";
  for (auto it = VEKFile::beginDirs(pattern.c_str()); it != VEKFile::endDirs(); ++it) {
    const int number = VersionNumber(*it);
    if (number == 0 || IsSymbolicLink(it.path())) continue;
    const Path folder(it.path());
    const auto record = ReadRecord(folder + kVersionFile);
    // A folder without a usable record is not listed, yet its number stays taken, because Commit
    // counts folder names.
    if (!record || Value(*record, "text").empty()) continue;
    VersionRecord version;
    version.number = number;
    version.text = Value(*record, "text");
    version.category = Value(*record, "category");
    version.created = Number(*record, "created");
    version.details.clientName = Value(*record, "clientName");
    version.details.fye = static_cast<DWORD>(Number(*record, "fye"));
    version.details.description = Value(*record, "description");
    version.folder = folder;
    versions.push_back(version);
  }
  // Highest number first; CabinetStore::Latest relies on this and takes the front.
  std::sort(versions.begin(), versions.end(),
            [](const VersionRecord& a, const VersionRecord& b) { return a.number > b.number; });
  return versions;
}

VersionDraft::VersionDraft(Path drawerFolder, Owner owner, std::string category)
    : m_drawer(std::move(drawerFolder)), m_owner(std::move(owner)), m_category(std::move(category)) {
  if (!VEKFile::MkdirAll(m_drawer.c_str())) return;
  const Path staging = StagingName(m_drawer);
  // m_staging is set only when both folders exist; otherwise whatever was made is removed and the
  // draft stays unusable.
  if (CreateDirectoryA(staging.c_str(), nullptr) && CreateDirectoryA((staging + kDataFolder).c_str(), nullptr))
    m_staging = staging;
  else
    VEKFile::RemoveTree(staging.c_str());
}

VersionDraft::~VersionDraft() { Discard(); }

void VersionDraft::Discard() {
  if (m_staging.empty()) return;
  VEKFile::RemoveTree(m_staging.c_str());
  // With the path cleared, a second call, such as the destructor's, does nothing.
  m_staging = Path();
}

bool VersionDraft::AddFile(const Path& source, const std::string& relativeFolder) {
  if (!Ok() || !IsPlainRelativeFolder(relativeFolder) || IsSymbolicLink(source) || VEKFile::IsDir(source.c_str()))
    return false;
  // An empty relative folder puts the file directly into the data folder.
  const Path folder = relativeFolder.empty() ? m_staging + kDataFolder : m_staging + kDataFolder + relativeFolder;
  if (!VEKFile::MkdirAll(folder.c_str())) return false;
  if (!CopyFileA(source.c_str(), (folder + source.fnm_ext()).c_str(), TRUE)) return false;
  ++m_files;
  return true;
}

bool VersionDraft::AddTree(const Path& source, const std::string& relativeFolder) {
  // Unlike AddFile, a tree needs a folder name of its own and cannot be merged into the top of the
  // data folder.
  if (!Ok() || relativeFolder.empty() || !IsPlainRelativeFolder(relativeFolder) || IsSymbolicLink(source)) return false;
  return CopyTree(source, m_staging + kDataFolder + relativeFolder, false, &m_files);
}

std::optional<VersionRecord> VersionDraft::Commit(const VersionDetails& details) {
  if (!Ok()) return std::nullopt;
  const __time64_t created = _time64(nullptr);
  VersionRecord version;
  version.category = m_category;
  version.created = created;
  version.details = details;
  version.text = UniqueText(TimeText(created) + " " + m_category, ReadVersions(m_drawer));
  const Record record = {{"text", version.text},
                         {"category", version.category},
                         {"owner", m_owner.Name()},
                         {"created", std::to_string(created)},
                         {"clientName", details.clientName},
                         {"fye", std::to_string(details.fye)},
                         {"description", details.description},
                         {"files", std::to_string(m_files)}};
  // The record is written into the staging folder, so it appears together with the data in one
  // rename. On failure the folder stays until the draft is discarded.
  if (!WriteRecord(m_staging + kVersionFile, record, false)) return std::nullopt;
  SetTreeReadOnly(m_staging + kDataFolder, true);

  // The next free number; a writer that takes it first makes the rename fail, and we go on.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The highest number is looked up again on each attempt, and gaps are not filled: with V000001
    // and V000004 present, the next is V000005.
    int last = 0;
    const Path pattern = m_drawer + "V*";
    for (auto it = VEKFile::beginDirs(pattern.c_str()); it != VEKFile::endDirs(); ++it)
      last = std::max(last, VersionNumber(*it));
    const Path target = m_drawer + VersionFolderName(last + 1);
    if (MoveFileA(m_staging.c_str(), target.c_str())) {
      // The folder now belongs to the drawer, so the draft lets go of it. The file count is kept,
      // and SaveClientFiles still logs it.
      m_staging = Path();
      version.number = last + 1;
      version.folder = target;
      return version;
    }
    // Only a number taken in the meantime is worth another try; any other error ends the loop.
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  return std::nullopt;
}

}  // namespace products::cabinet
