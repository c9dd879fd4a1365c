#include "documents_service.h"

#include <optional>
#include <string>
#include <vector>

#include "host/app/log.h"
#include "products/cabinet/documents.h"

namespace products::cabinet {

using vek_core_library::Path;

namespace {

constexpr char kChannel[] = "::stowcase";
// Program updates come with the program; the cabinet keeps the firm's own data.
constexpr char kUpdates[] = "Updates";

ULONG Refuse(const std::string& why) {
  vek_core_library::dbg::log(kChannel) << why;
  return 0;
}

// The folder a file is kept under in the version: its place is "<folder>\<its own name>", so
// that an extracted version reads like a backup location.
bool FolderOfPlace(const CDocRef::srcfileinfo& file, std::string* folder) {
  if (!CDocRef::IsPlainPlace(file.place)) return false;
  const int cut = file.place.Find('\\');
  if (cut <= 0 || file.place.Find('\\', cut + 1) >= 0) return false;
  if (file.place.Mid(cut + 1).CompareNoCase(Path(file.path).fnm_ext()) != 0) return false;
  *folder = file.place.Left(cut).str();
  return true;
}

// What the store is given: each document's files in runs of one folder, and which document and
// records each run stands for.
struct Plan {
  struct Run {
    std::size_t document = 0;
    std::vector<const CDocRef::srcfileinfo*> records;
  };
  std::vector<DocumentToStore> toStore;
  std::vector<Run> runs;
  std::size_t files = 0;

  void AddDocument(std::size_t document) {
    toStore.push_back({});
    runs.push_back({document, {}});
  }
  void AddFile(std::size_t document, const std::string& folder, const CDocRef::srcfileinfo& file) {
    if (!runs.back().records.empty() && toStore.back().name != folder) AddDocument(document);
    toStore.back().name = folder;
    toStore.back().files.push_back({Path(file.path), file.label.str()});
    runs.back().records.push_back(&file);
    ++files;
  }
};

// Tells the module's hook of each document once, however many runs its files make, and of each
// file before it is stored.
class HookProgress : public DocumentProgress {
 public:
  HookProgress(std::deque<CDocRef>& documents, const Plan& plan, SvcInSaveDocsToSW::CDocsToSWHook& hook)
      : m_documents(documents), m_plan(plan), m_hook(hook) {}

  void OnDocument(std::size_t index) override {
    m_run = index;
    m_file = 0;
    const std::size_t document = m_plan.runs[index].document;
    if (m_announced && m_lastDocument == document) return;
    m_announced = true;
    m_lastDocument = document;
    m_hook.OnDocument(&m_documents[document]);
  }
  void OnFile(const DocumentFile&) override { m_hook.OnFile(*m_plan.runs[m_run].records[m_file++]); }

 private:
  std::deque<CDocRef>& m_documents;
  const Plan& m_plan;
  SvcInSaveDocsToSW::CDocsToSWHook& m_hook;
  std::size_t m_run = 0;
  std::size_t m_file = 0;
  bool m_announced = false;
  std::size_t m_lastDocument = 0;
};

}  // namespace

ULONG SaveDocuments(const SaveDocsRec& record) {
  if (!record.m_bDocumentsSet) return Refuse("no documents to store");
  const auto store = CabinetStore::ForDataPath(record.m_destination.c_str());
  if (!store) return Refuse(std::string("no data location has the cabinet path ") + record.m_destination.c_str());

  std::deque<CDocRef> documents = record.m_documents;  // the hook is handed these
  Plan plan;
  for (std::size_t index = 0; index < documents.size(); ++index) {
    const CDocRef& document = documents[index];
    if (document.GetName() == kUpdates) continue;
    plan.AddDocument(index);
    for (const CDocRef::srcfileinfo& file : document.GetSrcFiles()) {
      if (file.type == CDocRef::kXmlExport) continue;  // imported by the host, never stored
      std::string folder;
      if (!FolderOfPlace(file, &folder))
        return Refuse("cannot keep " + file.path.str() + " in the cabinet under \"" + file.place.str() + "\"");
      plan.AddFile(index, folder, file);
    }
  }
  if (plan.files == 0) return Refuse("no document files to store");

  const std::string description = record.m_strDescription.str();
  std::optional<HookProgress> progress;
  if (record.m_pHook != nullptr) progress.emplace(documents, plan, *record.m_pHook);
  const auto version = StoreDocuments(*store, CategoryOfDescription(description), plan.toStore, Path(), description,
                                      progress ? &*progress : nullptr);
  if (!version) return Refuse("cannot store the documents (" + description + ")");
  vek_core_library::dbg::log(kChannel) << "stored \"" << version->text << "\", " << plan.files << " files";
  return 1;
}

}  // namespace products::cabinet
