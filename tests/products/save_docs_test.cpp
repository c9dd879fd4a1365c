// "SaveDocsToStowcase" as the module calls it: the firm's documents and settings, listed by the
// host's document list, stored as one "$GLOBAL" version that extracts byte for byte and reads back
// as the same documents, with the module's hook told of each document and file in order.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "host/app/app.h"
#include "host/app/vekole.h"
#include "host/documents/doclist.h"
#include "host/documents/taxsysio.h"
#include "host/profile/tax.h"
#include "host/stow/documents.h"
#include "products/cabinet/store.h"
#include "document_lists.h"
#include "products_fixture.h"

namespace products::test {
namespace {

using host::test::FirmDocuments;

using vek_core_library::Path;

// What the service tells the hook, one line per call.
class RecordingHook : public SvcInSaveDocsToSW::CDocsToSWHook {
 public:
  // Returning the document unchanged makes this hook an observer: it records the call and alters
  // nothing. Documents and files go into one list, so the order between them can be checked too.
  CDocRef* OnDocument(CDocRef* document) override {
    calls.push_back("document " + document->GetName().str());
    return document;
  }
  void OnFile(const CDocRef::srcfileinfo& file) override { calls.push_back("file " + file.path.str()); }
  std::vector<std::string> calls;
};

class SaveDocsTest : public ProductsTest {
 protected:
  // The result is 1 for a stored version and 0 for a refusal. The defaults describe a valid call,
  // so a test names only what it wants to spoil.
  static ULONG Save(const std::deque<CDocRef>& documents, SvcInSaveDocsToSW::CDocsToSWHook* hook,
                    const std::string& destination = CabinetPath(), bool documentsSet = true) {
    SaveDocsRec record;
    record.m_documents = documents;
    record.m_bDocumentsSet = documentsSet;
    record.m_destination = destination;
    record.m_strDescription = "System settings -" + CTax::inst().UsrMisc()->GetOfficeBasedir();
    record.m_pHook = hook;
    return wtxGetApp()->Mods()->InvokeService(kSaveDocsToStowcase, &record, nullptr);
  }

  static std::vector<cabinet::VersionRecord> GlobalVersions() {
    // A store opened anew on the path shows what is in the cabinet, apart from what the service
    // reported.
    return cabinet::CabinetStore(Path(CabinetPath())).Versions(cabinet::Owner::Global());
  }
};

TEST_F(SaveDocsTest, StoredVersionExtractsByteForByteAndReadsBackAsTheSameDocuments) {
  std::deque<CDocRef> documents = FirmDocuments(kDocKindSystemSettings);
  ASSERT_EQ(documents.size(), 4u);
  ASSERT_EQ(documents[3].GetName(), "Updates");
  documents.push_back(documents[0]);  // shares its file with the first
  // A document without source files: the hook hears of it, but no file line follows and nothing of
  // it is extracted.
  documents.push_back(CDocRef("Zandrel", "EMPTY", kDocKindSystemSettings));
  RecordingHook hook;
  ASSERT_EQ(Save(documents, &hook), 1u);

  const std::string sysData = "C:\\ZANDREL\\DOCS\\$SYSDATA\\";
  EXPECT_EQ(hook.calls,
            (std::vector<std::string>{"document PRINT.CFG", "file " + sysData + "PRINT.CFG", "document SYSTEM.INI",
                                      "file " + sysData + "SYSTEM.INI", "document Office listing",
                                      "file C:\\ZANDREL\\OFFICES\\MAIN\\OFFICE.DAT", "document PRINT.CFG",
                                      "file " + sysData + "PRINT.CFG", "document EMPTY"}))
      << "Updates is not kept; a shared file is reported each time";

  const auto versions = GlobalVersions();
  ASSERT_EQ(versions.size(), 1u);
  EXPECT_NE(versions[0].text.find("System settings"), std::string::npos) << versions[0].text;
  EXPECT_EQ(versions[0].details.description, "System settings -C:\\ZANDREL\\OFFICES\\MAIN\\");

  VEKOleObject reader;
  ASSERT_TRUE(reader.create("ArchiveInterface_Read", VEKOle::Cabinet, -1));
  // The data path and the extraction folder are set before initWDate, and extractData then takes
  // the version's text to say which version is wanted.
  ASSERT_EQ(reader.call("setMiscOption", {"use_data_path", CabinetPath()}).intRep(), 1);
  const Path extractions = NewFolder("EXTRACT");
  ASSERT_EQ(reader.call("setMiscOption", {"extraction_path", extractions.str()}).intRep(), 1);
  ASSERT_EQ(reader.call("initWDate", {"$GLOBAL", "ZD", VEKDataType::CVekDate(12, 31, 2019)}).intRep(), 1);
  const Path folder(reader.call("extractData", {versions[0].text}).strRep());
  ASSERT_FALSE(folder.empty());

  std::deque<CDocRef> extracted;
  CDocList list;
  list.m_bOneFolder = true;
  // The same folder is given for each folder argument, since the version was extracted into one
  // place.
  list.Rebuild(extracted, false, folder, folder, folder, folder, folder, nullptr, false, false, kDocKindSystemSettings);
  // Six documents went in and three come back: Updates is not kept, the second PRINT.CFG shares
  // its file with the first, and EMPTY has no file. These were at indexes 3 to 5, so the first
  // three still line up by index in the loop.
  ASSERT_EQ(extracted.size(), 3u);
  for (std::size_t i = 0; i < extracted.size(); ++i) {
    SCOPED_TRACE(documents[i].GetName().str());
    EXPECT_EQ(extracted[i].GetName(), documents[i].GetName());
    ASSERT_EQ(extracted[i].GetSrcFiles().size(), 1u);
    const CDocRef::srcfileinfo& original = documents[i].GetSrcFiles()[0];
    const CDocRef::srcfileinfo& copy = extracted[i].GetSrcFiles()[0];
    EXPECT_EQ(copy.place, original.place);
    // ReadDosFile gives "" for an unreadable file, so equal texts alone could mean that neither
    // file was read; the flag rules that out for the copy.
    bool read = false;
    EXPECT_EQ(ReadDosFile(Path(copy.path), &read), ReadDosFile(Path(original.path)));
    EXPECT_TRUE(read);
    EXPECT_EQ(extracted[i].CreateDstFile(copy, true, FALSE, nullptr), original.path) << "a restore puts it home";
  }
}

TEST_F(SaveDocsTest, BadInputIsRefusedAndStoresNothing) {
  const CDocRef letter = FirmDocuments(kDocKindDocuments).at(0);
  const CString engage = letter.GetSrcFiles().at(0).path;
  // Builds a list of one document with the letter's product, name and kind, so that the path and
  // the place are the only things that vary between these cases.
  const auto With = [&letter](const CString& path, const char* place) {
    CDocRef document(letter.GetProd(), letter.GetName(), letter.GetKind());
    document.AddSrcFile({CDocRef::kCopiedFile, path, "<<Documents>>ENGAGE.DOC", place});
    return std::deque<CDocRef>{document};
  };
  const CDocRef updates = FirmDocuments(kDocKindSystemSettings).back();
  ASSERT_EQ(updates.GetName(), "Updates");
  struct Case {
    const char* what;
    std::deque<CDocRef> documents;
    std::string destination;
    bool documentsSet;
  };
  // Each row spoils one thing, so a refusal points to its cause. The place rows show the form
  // asked for, one folder and the name of the file itself: climbing out, a drive, another name, a
  // second folder level and a missing folder are all refused.
  const Case cases[] = {
      {"documents not set", {letter}, CabinetPath(), false},
      {"not a cabinet path", {letter}, "C:\\ZANDREL\\DOCS\\", true},
      {"nothing but Updates", {updates}, CabinetPath(), true},
      {"no documents", {}, CabinetPath(), true},
      {"a place that climbs out", With(engage, "LETTERS\\..\\..\\ENGAGE.DOC"), CabinetPath(), true},
      {"a place with a drive", With(engage, "C:\\ENGAGE.DOC"), CabinetPath(), true},
      {"a place naming another file", With(engage, "LETTERS\\OTHER.DOC"), CabinetPath(), true},
      {"a place two folders deep", With(engage, "LETTERS\\SUB\\ENGAGE.DOC"), CabinetPath(), true},
      {"a place without a folder", With(engage, "ENGAGE.DOC"), CabinetPath(), true},
      {"a file that is not there", With("C:\\ZANDREL\\DOCS\\LETTERS\\GONE.DOC", "LETTERS\\GONE.DOC"), CabinetPath(),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Save(c.documents, nullptr, c.destination, c.documentsSet), 0u);
    // Checked after each row, so a version left behind by a refused call shows up under the row
    // that stored it.
    EXPECT_TRUE(GlobalVersions().empty());
  }
  // A missing record is refused with 0, like bad input.
  EXPECT_EQ(wtxGetApp()->Mods()->InvokeService(kSaveDocsToStowcase, nullptr, nullptr), 0u);
  EXPECT_EQ(Save({letter}, nullptr), 1u) << "the same documents, given rightly, are stored";
}

}  // namespace
}  // namespace products::test
