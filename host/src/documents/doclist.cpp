/*
 * Builds the list of a firm's documents by searching its folders. Rebuild works out the folder for
 * each kind, then goes through the kinds in table order and hands every selected one to a
 * DocumentFinder. The finder turns files into CDocRef entries, either one entry per file or one
 * entry gathering several files, and appends them to the caller's list. Each file is recorded with
 * its full path and a place, a relative path that CDocRef::CreateDstFile later turns into a
 * destination.
 */
#include "host/documents/doclist.h"

#include <afx/controls.h>
#include <win32/files.h>

#include <bitset>
#include <cctype>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/clients/cid.h"

using vek_core_library::Path;

namespace {

constexpr char kFirmProduct[] = "Zandrel";
constexpr char kOfficeListing[] = "Office listing";
constexpr char kUpdates[] = "Updates";
constexpr int kMaxDepth = 16;  // subfolders below a kind's folder

// The kinds in list order, with the text that labels their files.
struct Kind {
  DWORD mask;
  const char* text;
};
// The order here is the order of the list. A row added here also needs its own case in Rebuild,
// where the default branch treats a kind as client XML.
constexpr Kind kKinds[] = {{kDocKindDocuments, "Documents"},
                           {kDocKindSystemSettings, "System settings"},
                           {kDocKindProductSettings, "Product settings"},
                           {kDocKindDataMining, "Data Mining"},
                           {kDocKindClientXml, "Client XML"}};

// The search code appends names and "*" straight to the result, so it has to end in a separator.
CString Folder(const Path& path) {
  CString folder = path.str();
  TermPath(folder, 1);
  return folder;
}

CString Upper(CString text) {
  text.MakeUpper();
  return text;
}

// A file found below a searched folder, with its path relative to that folder.
struct FoundFile {
  CString path;
  CString relative;
};

// Only regular files count: a symbolic link (reported as a plain entry) could lead anywhere.
bool IsPlainFile(const CString& path) {
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0;
}

// Lists a folder's files before those of its subfolders. File "b.txt" in subfolder "A" gets the
// relative path "A\b.txt". The first folder has depth 0; folders at depth kMaxDepth are still
// listed but not descended into, which also ends the recursion if folders lead back to themselves.
// Names that are not plain are left out, since CreateDstFile would refuse a place containing them.
void Collect(const CString& folder, const CString& prefix, bool subfolders, int depth, std::vector<FoundFile>& out) {
  for (auto it = VEKFile::beginFiles(folder + "*"); it != VEKFile::endFiles(); ++it)
    if (CDocRef::IsPlainName(*it) && IsPlainFile(it.path())) out.push_back({it.path(), prefix + *it});
  if (!subfolders || depth >= kMaxDepth) return;
  for (auto it = VEKFile::beginDirs(folder + "*"); it != VEKFile::endDirs(); ++it)
    if (CDocRef::IsPlainName(*it)) Collect(folder + *it + "\\", prefix + *it + "\\", true, depth + 1, out);
}

std::vector<FoundFile> FilesIn(const CString& folder, bool subfolders) {
  std::vector<FoundFile> files;
  // With an empty folder the pattern would be just "*" and would search the current directory.
  if (!folder.IsEmpty()) Collect(folder, CString(), subfolders, 0, files);
  return files;
}

// The product of a settings file from its name: "1040" → Zandrel 1040, "1040OH" → 1040 - OH,
// any other name → the firm's own.
CDocRef ProductDocument(const CString& stem, const CString& name) {
  const CString upper = Upper(stem);
  TaxSys best = tsNone;
  int bestLength = 0;
  for (const TaxSys sys : mptsTaxSys) {
    // The legacy system is not offered as a match; XmlDocument likewise replaces it with
    // tsIndividual.
    if (sys == tsIndividualLegacy) continue;
    const CString system = Upper(CString(lpstrSysToStr(sys)));
    const int rest = upper.GetLength() - system.GetLength();
    // A later system wins only with a longer text, so the most specific name is chosen whatever
    // the order of mptsTaxSys. When the system text is longer than the stem, Left returns the
    // whole stem, the comparison fails, and a negative rest is never used.
    if (system.GetLength() <= bestLength || upper.Left(system.GetLength()) != system) continue;
    // After the system text there may be nothing or exactly two letters. "1040OH" leaves "OH"
    // after "1040" and matches, while "1040-1" leaves "-1" and does not match through "1040".
    if (rest == 0 || (rest == 2 && std::isupper(static_cast<unsigned char>(upper[upper.GetLength() - 2])) &&
                      std::isupper(static_cast<unsigned char>(upper[upper.GetLength() - 1])))) {
      best = sys;
      bestLength = system.GetLength();
    }
  }
  if (best == tsNone) return CDocRef(kFirmProduct, name, kDocKindProductSettings);
  CString product;
  if (upper.GetLength() == bestLength)
    product.Format("%s %s", kFirmProduct, lpstrSysToStr(best));
  else
    product.Format("%-4s - %s", lpstrSysToStr(best), upper.Mid(bestLength).GetString());
  return CDocRef(product, name, kDocKindProductSettings, best);
}

// The document of a client XML export file: "<system char>9US<ID>.encr" or "FA_<ID>.encr".
std::optional<CDocRef> XmlDocument(const CString& fileName) {
  // Everything is compared in upper case, so the ID in the document's name is in upper case too,
  // however the file is written.
  const CString upper = Upper(fileName);
  const int dot = upper.ReverseFind('.');
  if (dot < 0 || upper.Mid(dot) != ".ENCR") return std::nullopt;
  const CString stem = upper.Left(dot);
  // The two forms cannot be confused, because the second one needs a '9' where this one has an
  // 'A'.
  if (stem.Left(3) == "FA_") {
    if (!CTaxCID::bIsValCID(stem.Mid(3))) return std::nullopt;
    return CDocRef(CString(kFirmProduct) + " Depreciation", stem.Mid(3), kDocKindClientXml);
  }
  // The length test also guarantees that stem[0] exists. The ID starts at index 4, after the
  // system character and "9US".
  if (stem.GetLength() < 4 || stem.Mid(1, 3) != "9US" || !CTaxCID::bIsValCID(stem.Mid(4))) return std::nullopt;
  TaxSys sys = tsSysCharToSys(stem[0]);
  if (sys == tsIndividualLegacy) sys = tsIndividual;
  if (sys == tsNone) return std::nullopt;
  return CDocRef(CString(kFirmProduct) + " " + lpstrSysToStr(sys), stem.Mid(4), kDocKindClientXml, sys);
}

// Fills the list one kind at a time.
class DocumentFinder {
 public:
  DocumentFinder(std::deque<CDocRef>& documents, bool withEmpty, bool subfolders)
      : m_documents(documents), m_bWithEmpty(withEmpty), m_bSubfolders(subfolders) {}

  int Added() const { return m_nAdded; }

  // One document per file of the kind's folder.
  void EachFile(const Kind& kind, const CString& folder, const char* placeFolder) {
    for (const FoundFile& file : FilesIn(folder, m_bSubfolders)) {
      // The product comes from the bare file name, but the document is named by its relative path,
      // so files of the same name in different subfolders stay distinguishable.
      CDocRef document = kind.mask == kDocKindProductSettings
                             ? ProductDocument(Path(file.path).fnm(), file.relative)
                             : CDocRef(kFirmProduct, file.relative, kind.mask);
      document.AddSrcFile(Record(kind, document, CDocRef::kCopiedFile, file.path, Place(placeFolder, file.relative)));
      Add(std::move(document));
    }
  }

  // One document whose files are those of several folders, each place once.
  void Gathered(const Kind& kind, const char* name, const std::vector<CString>& folders, const char* placeFolder) {
    // The document is put together locally and joins the list only at the end, so a search without
    // result leaves no entry unless empty ones are wanted.
    CDocRef document(kFirmProduct, name, kind.mask);
    std::set<std::string> places;
    bool anyFolder = false;
    for (const CString& folder : folders) {
      if (folder.IsEmpty() || !VEKFile::IsDir(folder)) continue;
      anyFolder = true;
      for (const FoundFile& file : FilesIn(folder, m_bSubfolders)) {
        const CString place = Place(placeFolder, file.relative);
        // Places are compared in upper case because Windows file names ignore case. If two folders
        // hold "a.txt" and "A.TXT", the file from the folder named first is kept.
        if (places.insert(Upper(place).str()).second)
          document.AddSrcFile(Record(kind, document, CDocRef::kCopiedFile, file.path, place));
      }
    }
    // An empty document is added on request only if at least one of its folders exists.
    if (!document.GetSrcFiles().empty() || (m_bWithEmpty && anyFolder)) Add(std::move(document));
  }

  // Searches just the folder itself, whatever the subfolder setting, and passes over files whose
  // names XmlDocument does not recognise.
  void ClientXml(const Kind& kind, const CString& folder) {
    if (folder.IsEmpty()) return;
    for (auto it = VEKFile::beginFiles(folder + "*.encr"); it != VEKFile::endFiles(); ++it) {
      if (!CDocRef::IsPlainName(*it) || !IsPlainFile(it.path())) continue;
      std::optional<CDocRef> document = XmlDocument(*it);
      if (!document) continue;
      // The place is the bare file name with no folder in front. CreateDstFile therefore needs a
      // destination folder from its caller for this type.
      document->AddSrcFile(Record(kind, *document, CDocRef::kXmlExport, it.path(), *it));
      Add(std::move(*document));
    }
  }

 private:
  // The leading folder name is what OwnRoot in docref.cpp reads to choose the firm's folder for a
  // file.
  static CString Place(const char* placeFolder, const CString& relative) {
    return CString(placeFolder) + "\\" + relative;
  }

  static CDocRef::srcfileinfo Record(const Kind& kind, const CDocRef& document, int type, const CString& path,
                                     const CString& place) {
    // The label joins the kind's text and the document's name, such as "<<Data Mining>>a.txt".
    return {type, path, CString("<<") + kind.text + ">>" + document.GetName(), place};
  }

  void Add(CDocRef document) {
    m_documents.push_back(std::move(document));
    ++m_nAdded;
  }

  // Refers to the caller's list, which must outlive the finder.
  std::deque<CDocRef>& m_documents;
  bool m_bWithEmpty = false;
  bool m_bSubfolders = false;
  int m_nAdded = 0;
};

}  // namespace

// Returns the number of documents added by this call, not the length of the list, which differs
// when appending to earlier entries.
int CDocList::Rebuild(std::deque<CDocRef>& documents, bool bAppend, const Path& xmlFolder, const Path& documentsFolder,
                      const Path& officeFolder, const Path& officeBaseFolder, const Path& sysDataFolder,
                      CProgressCtrl* progress, bool bWithEmpty, bool bSubfolders, DWORD kindMask) const {
  using namespace host::docs;
  if (!bAppend) documents.clear();
  const CString docs = Folder(documentsFolder);
  // An empty documents folder stays empty, so the finder skips it. Adding the name anyway would
  // give a path relative to the current directory.
  const auto KindFolder = [&docs](const char* name) { return docs.IsEmpty() ? docs : docs + name + "\\"; };
  CString offices = Folder(officeFolder);
  CString officeBase = Folder(officeBaseFolder);
  CString sysData = Folder(sysDataFolder);
  // In this mode the office and system data folders passed in are ignored in favour of subfolders
  // of the documents folder. Both office folders are then the same, and Gathered drops the
  // repeated places.
  if (m_bOneFolder) {
    offices = officeBase = KindFolder(kOfficesFolder);
    sysData = KindFolder(kSysDataFolder);
  }
  const CString xml = xmlFolder.empty() ? docs : Folder(xmlFolder);

  const bool stepping = progress != nullptr && progress->GetSafeHwnd() != nullptr;
  if (stepping) {
    // One step per selected kind: a mask with two kinds gives the range 0 to 2. This relies on
    // each kind being a single bit.
    progress->SetRange32(0, static_cast<int>(std::bitset<32>(kindMask & kDocKindAll).count()));
    progress->SetStep(1);
    progress->SetPos(0);
  }
  DocumentFinder finder(documents, bWithEmpty, bSubfolders);
  for (const Kind& kind : kKinds) {
    if ((kindMask & kind.mask) == 0) continue;
    switch (kind.mask) {
      case kDocKindDocuments:
        finder.EachFile(kind, KindFolder(kLettersFolder), kLettersFolder);
        break;
      case kDocKindSystemSettings:
        finder.EachFile(kind, sysData, kSysDataFolder);
        // The office folder comes before the base folder, so its file is taken where both have the
        // same place.
        finder.Gathered(kind, kOfficeListing, {offices, officeBase}, kOfficesFolder);
        finder.Gathered(kind, kUpdates, {KindFolder(kUpdatesFolder)}, kUpdatesFolder);
        break;
      case kDocKindProductSettings:
        finder.EachFile(kind, KindFolder(kProductsFolder), kProductsFolder);
        break;
      case kDocKindDataMining:
        finder.EachFile(kind, KindFolder(kMiningFolder), kMiningFolder);
        break;
      default:
        finder.ClientXml(kind, xml);
        break;
    }
    if (stepping) progress->StepIt();
  }
  return finder.Added();
}
