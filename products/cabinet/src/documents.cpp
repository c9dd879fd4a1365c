/*
 * Stores a list of documents as one version of the firm's global owner. Each file is given a
 * folder inside the version, copied into a draft, and the draft is committed once all files are
 * in. A file that cannot be copied ends the whole call, and the uncommitted draft then cleans up
 * after itself, so a version is never published with part of its files.
 */
#include "products/cabinet/documents.h"

#include <win32/paths.h>

#include <set>

namespace products::cabinet {

using vek_core_library::Path;

namespace {

// The first entry is also the fallback of CategoryOfDescription, so its place matters.
const char* const kCategories[] = {"Documents", "System settings", "Product settings", "Data Mining"};

std::optional<CString> Full(const Path& path) {
  const auto full = zd::win32::FullDosPath(path.c_str());
  if (!full) return std::nullopt;
  return CString(full->c_str());
}

// The folder of the version a file goes to, relative to its data folder.
std::string RelativeFolder(const Path& source, const std::optional<CString>& documentsFolder,
                           const std::string& documentName) {
  const auto full = Full(source);
  // The documents folder ends in a backslash here, so "C:\DOCS\" does not match "C:\DOCS2\A.SET".
  // The longer length ensures that something is left to name the file.
  if (full && documentsFolder && full->GetLength() > documentsFolder->GetLength() &&
      full->Left(documentsFolder->GetLength()).CompareNoCase(*documentsFolder) == 0) {
    const CString relative = full->Mid(documentsFolder->GetLength());  // "PRODUCTS\1040.SET"
    // "PRODUCTS\1040.SET" gives "PRODUCTS"; a file directly in the documents folder gives "", the
    // data folder itself.
    const int cut = relative.ReverseFind('\\');
    return cut < 0 ? std::string() : relative.Left(cut).str();
  }
  std::string name;
  // A file from elsewhere goes under its document's name, made fit for a folder: "A/B: C" becomes
  // "A_B_ C". AddFile takes plain names only, which is why an empty name, "." and ".." become "_".
  for (const char c : documentName) name += std::string("\\/:*?\"<>|").find(c) == std::string::npos && c >= ' ' ? c : '_';
  return name.empty() || name == "." || name == ".." ? std::string("_") : name;
}

}  // namespace

// The category counts only when " -" follows it: "System settings - May" gives "System settings",
// while "System settings" alone falls back to "Documents".
std::string CategoryOfDescription(const std::string& description) {
  for (const char* category : kCategories)
    if (description.rfind(std::string(category) + " -", 0) == 0) return category;
  return kCategories[0];
}

std::optional<VersionRecord> StoreDocuments(const CabinetStore& store, const std::string& category,
                                            const std::vector<DocumentToStore>& documents, const Path& documentsFolder,
                                            const std::string& description, DocumentProgress* progress) {
  std::optional<CString> root = documentsFolder.empty() ? std::nullopt : Full(documentsFolder);
  if (root) TermPath(*root, 1);
  VersionDraft draft = store.NewVersion(Owner::Global(), category);
  if (!draft.Ok()) return std::nullopt;
  std::set<std::string> stored;
  for (std::size_t index = 0; index < documents.size(); ++index) {
    if (progress != nullptr) progress->OnDocument(index);
    for (const DocumentFile& file : documents[index].files) {
      if (progress != nullptr) progress->OnFile(file);
      const std::string folder = RelativeFolder(file.source, root, documents[index].name);
      CString key = (folder + "\\" + file.source.fnm_ext().str()).c_str();
      key.MakeUpper();
      // Names are compared in upper case, so "a.set" and "A.SET" in one folder are the same file
      // and the first one stays. AddFile would refuse the second, and that would lose the whole
      // version.
      if (!stored.insert(key.str()).second) continue;
      if (!draft.AddFile(file.source, folder)) return std::nullopt;
    }
  }
  return draft.Commit({"", 0, description});
}

}  // namespace products::cabinet
