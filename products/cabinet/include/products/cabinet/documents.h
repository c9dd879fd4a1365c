// A version of the firm's documents and settings ("$GLOBAL"). Each file is kept at its place
// below the firm's documents and settings folder (C:\ZANDREL\DOCS\PRODUCTS\1040.SET becomes
// data\PRODUCTS\1040.SET), so that an extracted version reads like that folder; a file from
// elsewhere is kept under its document's name.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/files/files.h"
#include "products/cabinet/store.h"

namespace products::cabinet {

struct DocumentFile {
  vek_core_library::Path source;  // a DOS path
  std::string label;
};

struct DocumentToStore {
  std::string name;  // "Updates", "1040 settings", ...
  std::vector<DocumentFile> files;
};

// Told about each document before its files, and about each file before it is stored.
class DocumentProgress {
 public:
  virtual ~DocumentProgress() = default;
  virtual void OnDocument(std::size_t index) = 0;
  virtual void OnFile(const DocumentFile& file) = 0;
};

// The category of a version from the description the module gives ("System settings -" followed
// by a path gives "System settings"); "Documents" when it names none.
std::string CategoryOfDescription(const std::string& description);

// Stores the documents as one new "$GLOBAL" version of the category. A file that two documents
// share is stored once. Nothing when a file cannot be stored (and nothing is left behind).
std::optional<VersionRecord> StoreDocuments(const CabinetStore& store, const std::string& category,
                                            const std::vector<DocumentToStore>& documents,
                                            const vek_core_library::Path& documentsFolder,
                                            const std::string& description, DocumentProgress* progress);

}  // namespace products::cabinet
