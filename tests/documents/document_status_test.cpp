// The document status dialog on the demo firm: every category backed up to a folder and to the
// cabinet and restored into emptied document folders byte for byte; the rows it lists; a removable
// disk that fills up; a run without documents, auto-close and Abort.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include <win32/drives.h>

#include "documents/DocBckupRstrStatus.h"
#include "documents_fixture.h"
#include "host/app/vekole.h"
#include "host/documents/doclist.h"
#include "host/profile/tax.h"
#include "products/cabinet/store.h"

namespace documents_test {
namespace {

namespace fs = std::filesystem;
using worker_test::Linux;
using worker_test::ReadFile;
using worker_test::Snapshot;
using worker_test::WriteFile;

// Indexed by category minus one, because the dialog's categories count from 1: category 2 reads
// kCategoryKinds[1], kDocKindSystemSettings.
constexpr DWORD kCategoryKinds[] = {kDocKindDocuments, kDocKindSystemSettings, kDocKindProductSettings,
                                    kDocKindDataMining};

// The same files with the same bytes; a difference names the file, not its bytes.
void ExpectSameFiles(const Tree& got, const Tree& expected) {
  std::vector<std::string> gotNames, expectedNames;
  for (const auto& entry : got) gotNames.push_back(entry.first);
  for (const auto& entry : expected) expectedNames.push_back(entry.first);
  // The names must agree before the bytes are compared, because got.at(name) below throws for a
  // name that is absent. A failed ASSERT leaves this helper only; the calling test runs on.
  ASSERT_EQ(gotNames, expectedNames);
  for (const auto& [name, bytes] : expected) EXPECT_TRUE(got.at(name) == bytes) << name << " differs";
}

// Works on its own copy, so the caller's tree keeps its entries. rfind(prefix, 0) can match at
// position 0 alone, which makes it a "starts with" test: "DOCS/UPDATES/" drops
// "DOCS/UPDATES/README.TXT" but would keep "DOCS/UPDATES.TXT".
Tree Without(Tree tree, const std::string& prefix) {
  std::erase_if(tree, [&prefix](const auto& entry) { return entry.first.rfind(prefix, 0) == 0; });
  return tree;
}

// Leaves backup at its default of true. Backup and Restore overwrite that field, so it matters
// only to tests that call Run directly.
DocRunOptions Options(int category, bool cabinet = false, bool autoClose = false) {
  DocRunOptions options;
  options.category = category;
  options.cabinet = cabinet;
  options.autoClose = autoClose;
  return options;
}

class DocumentStatusTest : public DocumentsTest {};

// The four categories go into one shared folder one after the other, so the list of kept files
// also shows that a later backup leaves the earlier ones in place.
TEST_F(DocumentStatusTest, EveryCategoryGoesToAFolderAndComesBackByteForByte) {
  const Tree firm = FirmDocumentFiles();
  for (int category = 1; category <= 4; ++category) {
    SCOPED_TRACE(category);
    const DocRun run = Backup(FirmDocuments(kCategoryKinds[category - 1]), kBackupFolder, "", Options(category));
    // Run adds a rule that clicks button 2 once it reads "&Done". That id is IDCANCEL, so a normal
    // finish without auto-close returns IDCANCEL, not IDOK.
    EXPECT_EQ(run.result, IDCANCEL) << "closed with Done";
    EXPECT_EQ(run.title, "Backup Status");
    EXPECT_EQ(run.button, "&Done");
    EXPECT_EQ(run.progress, run.rangeHigh);
    EXPECT_TRUE(run.messages.empty());
    EXPECT_TRUE(run.failures.empty());
  }
  std::vector<std::string> kept;
  for (const auto& entry : Snapshot(Linux(kBackupFolder))) kept.push_back(entry.first);
  EXPECT_EQ(kept, (std::vector<std::string>{"$SYSDATA/PRINT.CFG", "$SYSDATA/SYSTEM.INI", "LETTERS/ENGAGE.DOC",
                                            "LETTERS/INVOICE.DOC", "MINING/QUERIES.DM", "OFFICES/OFFICE.DAT",
                                            "PRODUCTS/1040.SET", "PRODUCTS/1040OH.SET", "PRODUCTS/1040OI.SET",
                                            "PRODUCTS/1120.SET", "UPDATES/FORMS/F1040.FRM", "UPDATES/README.TXT",
                                            "UPDATES/UPDATE19.EXE"}));

  // Without emptying the folders first, a restore that copied nothing would still pass the
  // comparison with the first snapshot.
  EmptyDocumentFolders();
  for (int category = 1; category <= 4; ++category) {
    SCOPED_TRACE(category);
    // The queue is built from what lies in the backup folder, not from the firm's own list, so the
    // restore depends on the location alone.
    const DocRun run =
        Restore(LocationDocuments(kBackupFolder, kCategoryKinds[category - 1]), kBackupFolder, "", Options(category));
    EXPECT_EQ(run.title, "Restore Status");
    EXPECT_TRUE(run.failures.empty());
  }
  ExpectSameFiles(FirmDocumentFiles(), firm);
  EXPECT_TRUE(Logged("::tax", "data path now C:\\ZANDREL\\DATA\\")) << "the host takes its data path anew";
}

// In cabinet mode the dialog hands the documents to the cabinet instead of copying files. The test
// stores the categories, tries a document that is refused, then reads the versions back through
// the archive reader and restores them.
TEST_F(DocumentStatusTest, TheCabinetStoresEachCategoryAndItsVersionComesBackByteForByte) {
  const Tree firm = FirmDocumentFiles();
  const CString office = CTax::inst().UsrMisc()->GetOfficeBasedir();
  for (int category = 1; category <= 4; ++category) {
    SCOPED_TRACE(category);
    const std::deque<CDocRef> documents = FirmDocuments(kCategoryKinds[category - 1]);
    // System settings hold four documents, PRINT.CFG, SYSTEM.INI, Office and Updates. Updates is
    // left out of the count, so category 2 expects 4 - 1 = 3 and the text "Document 3 of 3".
    const int stored = category == 2 ? static_cast<int>(documents.size()) - 1 : static_cast<int>(documents.size());
    // Calls Run itself, since Backup would pass kDocs as the source. Here the source is the office
    // folder, the same text the version descriptions are expected to end with.
    const DocRun run = Run(documents, office.str(), kCabinet, "", Options(category, true));
    EXPECT_TRUE(run.failures.empty());
    EXPECT_EQ(run.copyingTo, "Stowcase");
    EXPECT_EQ(run.documentOf, "Document " + std::to_string(stored) + " of " + std::to_string(stored))
        << "Updates is not counted, and the cabinet does not keep it";
    EXPECT_EQ(run.rangeHigh, stored);
    EXPECT_EQ(run.progress, stored);
    EXPECT_EQ(run.rows.size(), static_cast<std::size_t>(stored)) << "one row per stored file";
  }
  EXPECT_TRUE(Snapshot(Linux(kBackupFolder)).empty()) << "nothing is copied by the dialog itself";

  // A document the cabinet cannot keep (one in a subfolder): it stores nothing, and the person hears of it.
  CDocRef nested("Zandrel", "2019\\ENGAGE.DOC", kDocKindDocuments);
  nested.AddSrcFile({CDocRef::kCopiedFile, CString(kDocs) + "LETTERS\\ENGAGE.DOC", "<<Documents>>2019\\ENGAGE.DOC",
                     "LETTERS\\2019\\ENGAGE.DOC"});
  // The queue holds this one document, so its refusal means that the whole run stores nothing and
  // reports a single failure for the cabinet, not one for the file.
  const DocRun refused = Run({nested}, office.str(), kCabinet, "when message \"Not everything*\": answer IDOK",
                             Options(1, true));
  EXPECT_EQ(refused.failures, std::vector<std::string>{"Stowcase C:\\STOWCASE\\LOC1\\: none of the documents were stored"});
  EXPECT_EQ(refused.messages.size(), 1u);

  const auto versions = products::cabinet::CabinetStore(vek_core_library::Path(kCabinet))
                            .Versions(products::cabinet::Owner::Global());
  std::vector<std::string> descriptions;
  for (const products::cabinet::VersionRecord& version : versions) descriptions.push_back(version.details.description);
  // Sorted so that the check does not depend on the order in which the store returns its versions.
  // Exactly four descriptions also shows that the refused run left no version behind.
  std::sort(descriptions.begin(), descriptions.end());
  EXPECT_EQ(descriptions, (std::vector<std::string>{"Data Mining -" + office.str(), "Documents -" + office.str(),
                                                    "Product settings -" + office.str(),
                                                    "System settings -" + office.str()}));
  // This deletes the UPDATES folder too, which no cabinet version can bring back; the final
  // comparison therefore leaves it out.
  EmptyDocumentFolders();
  fs::create_directories(Linux("E:\\EXTRACT\\"));
  for (const products::cabinet::VersionRecord& version : versions) {
    SCOPED_TRACE(version.text);
    // A new reader for each version. The data path, the extraction path and the owner with its
    // date must each be accepted with 1 before a version is extracted.
    VEKOleObject reader;
    ASSERT_TRUE(reader.create("ArchiveInterface_Read", VEKOle::Cabinet, -1));
    ASSERT_EQ(reader.call("setMiscOption", {"use_data_path", kCabinet}).intRep(), 1);
    ASSERT_EQ(reader.call("setMiscOption", {"extraction_path", "E:\\EXTRACT\\"}).intRep(), 1);
    ASSERT_EQ(reader.call("initWDate", {"$GLOBAL", "ZD", VEKDataType::CVekDate(12, 31, 2019)}).intRep(), 1);
    const std::string folder = reader.call("extractData", {version.text}).strRep();
    // An empty folder name means that nothing was extracted, and there would be no location to
    // list documents from.
    ASSERT_FALSE(folder.empty());
    // The loop does not look at which category a version holds. It asks for every kind except
    // client XML, treats the extraction as one folder and runs the dialog with category 0.
    const DocRun run =
        Restore(LocationDocuments(folder, kDocKindAll & ~kDocKindClientXml, true), folder, "", Options(0, true));
    EXPECT_TRUE(run.failures.empty());
  }
  ExpectSameFiles(FirmDocumentFiles(), Without(firm, "DOCS/UPDATES/"));
}

TEST_F(DocumentStatusTest, TheRowsShowEachFileOnceWithItsProductDocumentAndName) {
  // Gives the mining folder a file with the same name as a letter, so that a row check based on
  // the bare file name would wrongly drop one of them.
  WriteFile(std::string(kDocs) + "MINING\\ENGAGE.DOC", "a query, not the engagement letter");
  const CDocRef letter = FirmDocuments(kDocKindDocuments).at(0);
  const CDocRef fiscal = FirmDocuments(kDocKindProductSettings).at(2);
  const CDocRef mining = FirmDocuments(kDocKindDataMining).at(0);
  const std::deque<CDocRef> settings = FirmDocuments(kDocKindSystemSettings);
  // These checks pin the positions used above. If the demo firm's order changed, the test would
  // stop here instead of failing on the rows further down.
  ASSERT_EQ(letter.GetName(), "ENGAGE.DOC");
  ASSERT_EQ(fiscal.GetProd(), "1040 - OI");
  ASSERT_EQ(mining.GetName(), "ENGAGE.DOC");
  ASSERT_EQ(settings.back().GetName(), "Updates");
  // Six documents give seven rows: the letter 1, the fiscal set 1, the repeated letter 0, the
  // mining file 1, Updates 3 and PRINT.CFG 1.
  const DocRun run = Backup({letter, fiscal, letter, mining, settings.back(), settings.front()}, kBackupFolder);

  EXPECT_EQ(run.documentNames, (std::vector<std::string>{"ENGAGE.DOC", "1040OI.SET", "ENGAGE.DOC", "Updates", "Updates",
                                                         "Updates", "PRINT.CFG"}))
      << "the letter both documents share is listed once";
  EXPECT_EQ(run.fileNames, (std::vector<std::string>{"ENGAGE.DOC", "1040OI.SET", "ENGAGE.DOC", "README.TXT",
                                                     "UPDATE19.EXE", "FORMS\\F1040.FRM", "PRINT.CFG"}));
  EXPECT_EQ(run.products[1], "1040 - OI") << "the stored product stays as it is";
  // From "Updates" on, the list keeps its first column only, and update files show their names there.
  EXPECT_EQ(run.columns, std::vector<std::string>{"Product"});
  // With a single column left, the first cell is the whole row. Ordinary documents show their
  // product there and the three update files show their names; PRINT.CFG, which follows them,
  // shows its product again.
  std::vector<std::string> shown;
  for (const std::vector<std::string>& row : run.rows) shown.push_back(row.at(0));
  EXPECT_EQ(shown, (std::vector<std::string>{"Zandrel", "1040 - OH fiscal", "Zandrel", "README.TXT", "UPDATE19.EXE",
                                             "FORMS\\F1040.FRM", "Zandrel"}));
  EXPECT_EQ(ReadFile(std::string(kBackupFolder) + "LETTERS\\ENGAGE.DOC"), ReadFile(std::string(kDocs) + "LETTERS\\ENGAGE.DOC"));
  EXPECT_EQ(ReadFile(std::string(kBackupFolder) + "MINING\\ENGAGE.DOC"), "a query, not the engagement letter")
      << "a file of the same name elsewhere is a file of its own";
  // The two path texts keep the last file copied, which is PRINT.CFG because it closes the queue.
  EXPECT_EQ(run.copyingFrom, "C:\\ZANDREL\\DOCS\\$SYSDATA\\PRINT.CFG");
  EXPECT_EQ(run.copyingTo, "E:\\BK\\$SYSDATA\\PRINT.CFG");
}

TEST_F(DocumentStatusTest, ProductAndDocumentTextsFollowTheirRules) {
  // Pairs of stored product and shown text. In "1040 - OIX" the X behind the two-letter code
  // survives. "1040 - OH", names without " - ", a one-letter code and the empty text come back
  // unchanged.
  const std::pair<const char*, const char*> products[] = {
      {"1040 - OI", "1040 - OH fiscal"}, {"1040 - HO", "1040 - OH fiscal"}, {"1040 - JN", "1040 - NK fiscal"},
      {"1040 - NK", "1040 - NK fiscal"}, {"1120 - OD", "1120 - OC fiscal"}, {"1040 - OH", "1040 - OH"},
      {"1040 - OIX", "1040 - OHX fiscal"}, {"Zandrel 1040", "Zandrel 1040"}, {"Zandrel", "Zandrel"},
      {"1040 - O", "1040 - O"}, {"", ""}};
  for (const auto& [product, shown] : products) EXPECT_EQ(CDocBckupRstrStatus::DisplayedProduct(product), shown) << product;
  // The leading part is cut only when the label starts with "<<" and also has a closing ">>". With
  // just one of the two marks the label comes back whole, and a label with nothing behind the
  // marks gives an empty text.
  const std::pair<const char*, const char*> labels[] = {{"<<Documents>>ENGAGE.DOC", "ENGAGE.DOC"},
                                                        {"<<System settings>>", ""},
                                                        {"ENGAGE.DOC", "ENGAGE.DOC"},
                                                        {"kind>>ENGAGE.DOC", "kind>>ENGAGE.DOC"},
                                                        {"<<kind ENGAGE.DOC", "<<kind ENGAGE.DOC"}};
  for (const auto& [label, text] : labels) EXPECT_EQ(CDocBckupRstrStatus::DocumentText(label), text) << label;
}

// The dialog runs once per answer to the disk prompt, each time from an empty drive A:. The rows
// show which files were reached; the drive's contents show which of them were written to the disk
// now in it.
TEST_F(DocumentStatusTest, AFullRemovableDiskAsksForANewOneAndCancelEndsTheRun) {
  const std::string driveA = DrivePath("A", "");
  fs::create_directories(driveA);
  const std::deque<CDocRef> settings = FirmDocuments(kDocKindSystemSettings);  // PRINT.CFG, SYSTEM.INI, Office, Updates
  // Updates stands in the middle because it has several files: the disk fills up inside a
  // document, with one file already copied and another document still waiting.
  const std::deque<CDocRef> documents = {settings[0], settings[3], settings[1]};
  const std::string prompt = "Disk full: Please insert a new disk into drive A:, then press OK to continue.";
  struct Case {
    const char* answer;
    std::vector<std::string> rows;
    std::vector<std::string> onNewDisk;
  };
  // Of 32768 bytes, PRINT.CFG and README.TXT take their share, then UPDATE19.EXE with 65536 cannot
  // fit. Cancel leaves two rows. OK goes on to five, but the new disk holds just the last three,
  // as the first two files stayed on the old one.
  const Case cases[] = {
      {"IDCANCEL", {"PRINT.CFG", "README.TXT"}, {}},
      {"IDOK", {"PRINT.CFG", "README.TXT", "UPDATE19.EXE", "FORMS\\F1040.FRM", "SYSTEM.INI"},
       {"BK/$SYSDATA/SYSTEM.INI", "BK/UPDATES/FORMS/F1040.FRM", "BK/UPDATES/UPDATE19.EXE"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Clears what the previous case wrote, and the call below puts the small capacity back after
    // the larger disk.
    fs::remove_all(driveA);
    fs::create_directories(driveA);
    zd::win32::Drives().SetDrive("A", driveA, DRIVE_REMOVABLE, 32768);  // UPDATE19.EXE has 65536 bytes
    DocRunOptions options;
    // Called from the backend's MessageBox before the scripted answer is given, so the new disk is
    // in place when the dialog carries on. The captures by reference hold because Backup returns
    // within this loop pass.
    options.beforeAnswer = [&](const zd::ui::MessageBoxRequest& request) {
      // With Cancel the disk stays as it is, so the check below sees the files that were written
      // before the prompt.
      if (request.text != prompt || std::string(c.answer) != "IDOK") return;
      fs::remove_all(driveA);  // the person takes the full disk out and puts a larger, empty one in
      fs::create_directories(driveA);
      zd::win32::Drives().SetDrive("A", driveA, DRIVE_REMOVABLE, 1457664);
    };
    const DocRun run = Backup(documents, "A:\\BK\\", std::string("when message \"Disk full*\": answer ") + c.answer, options);
    // Exactly one prompt: after OK the file fits into 1457664 bytes and the question does not come
    // again.
    EXPECT_EQ(run.messages, std::vector<std::string>{prompt});
    EXPECT_EQ(run.fileNames, c.rows);
    EXPECT_EQ(run.button, "&Done");
    std::vector<std::string> onDisk;
    for (const auto& entry : Snapshot(driveA)) onDisk.push_back(entry.first);
    if (std::string(c.answer) == "IDCANCEL")
      EXPECT_EQ(onDisk, (std::vector<std::string>{"BK/$SYSDATA/PRINT.CFG", "BK/UPDATES/README.TXT"}))
          << "the run ends after the document at the prompt";
    else
      EXPECT_EQ(onDisk, c.onNewDisk) << "the new disk gets the folders its files go into";
  }
  // A fixed drive is never measured: the same documents fit on E: without a word.
  EXPECT_TRUE(Backup(documents, kBackupFolder).messages.empty());
}

// Covers the return value with and without documents and with and without auto-close, and whether
// the run makes the host read its data path.
TEST_F(DocumentStatusTest, HowARunEndsDecidesTheResult) {
  struct Case {
    const char* what;
    std::deque<CDocRef> documents;
    bool autoClose;
    INT_PTR result;
    bool dataPathRead;
  };
  const Case cases[] = {
      {"no documents, closed with Done", {}, false, IDCANCEL, false},
      {"no documents, closing by itself", {}, true, IDOK, false},
      {"documents, closing by itself", FirmDocuments(kDocKindDocuments), true, IDOK, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The log may already hold lines from earlier cases, so a data path read is recognised by
    // growth during this run, not by the presence of a line.
    const std::size_t logged = LogLines("::tax").size();
    const DocRun run = Backup(c.documents, kBackupFolder, "", Options(1, false, c.autoClose));
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.button, "&Done");
    // Holds because each letter has one file; a document with several files would give more rows
    // than documents.
    EXPECT_EQ(run.rows.size(), c.documents.size());
    EXPECT_EQ(run.documentOf, c.documents.empty() ? "" : "Document 2 of 2");
    EXPECT_EQ(LogLines("::tax").size() > logged, c.dataPathRead);
  }
}

// The first click on button 2 comes at one row and is answered No, the second at two rows and is
// answered Yes. The "once" rules are used up in that order, which leaves the last rule to give the
// Yes.
TEST_F(DocumentStatusTest, AbortAnsweredNoGoesOnAndYesStopsBeforeTheNextDocument) {
  const std::deque<CDocRef> documents = FirmDocuments(kDocKindProductSettings);  // four, one file each
  const DocRun run = Backup(documents, kBackupFolder,
                            "once when dialog 5446 pumps and list 9153 rows = 1: click 2\n"
                            "once when message \"Are you sure*\": answer IDNO\n"
                            "once when dialog 5446 pumps and list 9153 rows = 2: click 2\n"
                            "when message \"Are you sure*\": answer IDYES\n",
                            Options(3, false, true));
  EXPECT_EQ(run.messages, std::vector<std::string>(2, "Are you sure you want to ABORT the restore process?"));
  // 0x124 is 0x100 + 0x20 + 0x4: second button as default, question icon, Yes and No buttons. The
  // second button is No, so pressing Enter by accident does not abort.
  EXPECT_NE(std::find(run.transcript.begin(), run.transcript.end(),
                      "message \"Are you sure you want to ABORT the restore process?\" 0x124 -> IDYES"),
            run.transcript.end())
      << "a question with No as its default";
  EXPECT_EQ(run.result, IDCANCEL) << "an abort closes the dialog by itself, even when it would close with OK";
  EXPECT_EQ(run.fileNames, (std::vector<std::string>{"1040.SET", "1040OH.SET"}));
  // The third of four documents is not even announced: the Yes takes effect after the second file
  // and before the counter moves on.
  EXPECT_EQ(run.documentOfSeen, (std::vector<std::string>{"Document 1 of 4", "Document 2 of 4"}));
  EXPECT_FALSE(worker_test::Exists(std::string(kBackupFolder) + "PRODUCTS\\1040OI.SET"));
}

}  // namespace
}  // namespace documents_test
