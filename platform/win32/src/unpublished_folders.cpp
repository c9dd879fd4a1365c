/*
 * Keeps one process-wide list of folders, guarded by a mutex, and tells whether a path lies below
 * one of them. BeginUnpublishedFolder and EndUnpublishedFolder add and remove entries, both
 * trimming trailing slashes first so that the same folder matches however it was written. The two
 * queries differ only in whether the folder itself counts.
 */
#include "unpublished_folders.h"

#include <win32/files.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "folder_listings.h"
#include "linux_path.h"

namespace zd::win32 {
namespace {

// A run has a few such folders at a time (a client's staging folders, and those of the copies
// whose commits wait), so a list does.
class UnpublishedFolders {
 public:
  static UnpublishedFolders& Instance() {
    static auto* folders = new UnpublishedFolders;  // never destroyed: asked until the process ends
    return *folders;
  }

  void Begin(const std::string& folder) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    // A folder is held once however often it is begun, so a single End removes it.
    if (std::find(m_folders.begin(), m_folders.end(), folder) == m_folders.end()) m_folders.push_back(folder);
  }

  void End(const std::string& folder) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_folders.erase(std::remove(m_folders.begin(), m_folders.end(), folder), m_folders.end());
  }

  bool HoldsBelow(const std::string& path, bool orAt) const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    for (const std::string& folder : m_folders) {
      const std::optional<std::string_view> below = detail::PathBelow(folder, path);
      // An empty remainder means that `path` is the folder itself, which counts only with `orAt`.
      if (below && (orAt || !below->empty())) return true;
    }
    return false;
  }

 private:
  mutable std::mutex m_mutex;
  std::vector<std::string> m_folders;
};

// "/a/b//" becomes "/a/b"; the root "/" stays as it is.
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

void BeginUnpublishedFolder(const std::string& linuxPath) {
  if (linuxPath.empty()) return;
  const std::string folder = WithoutTrailingSlash(linuxPath);
  // Runs before the folder joins the list, and without m_mutex held.
  detail::CheckListingsAsUnpublished(folder);
  UnpublishedFolders::Instance().Begin(folder);
}

void EndUnpublishedFolder(const std::string& linuxPath) {
  if (!linuxPath.empty()) UnpublishedFolders::Instance().End(WithoutTrailingSlash(linuxPath));
}

bool IsBelowUnpublishedFolder(const std::string& linuxPath) {
  return UnpublishedFolders::Instance().HoldsBelow(linuxPath, false);
}

}  // namespace zd::win32

namespace zd::win32::detail {

bool IsAtOrBelowUnpublishedFolder(const std::string& linuxPath) {
  return UnpublishedFolders::Instance().HoldsBelow(linuxPath, true);
}

}  // namespace zd::win32::detail
