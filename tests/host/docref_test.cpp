// Documents and settings on the demo firm: the documents each kind lists, where their files go in
// a backup and back, client XML exports, and names on disk or in records that try to leave their
// folder.
#include "host/documents/docref.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <win32/files.h>
#include <win32/paths.h>

#include <boost/filesystem.hpp>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "document_lists.h"
#include "firm_fixture.h"
#include "host/documents/doclist.h"
#include "host/documents/taxsysio.h"
#include "host/profile/profile.h"
#include "host/profile/tax.h"

namespace host::test {
namespace {

namespace fs = boost::filesystem;

constexpr char kDocs[] = "C:\\ZANDREL\\DOCS\\";
constexpr char kBackup[] = "E:\\BK\\";

CString Base(int type) { return DocumentBase(type); }

// One line per document: product, name, kind and the places of its files.
std::vector<std::string> Describe(const std::deque<CDocRef>& documents) {
  // Each place ends in a semicolon, so two files read "A;B;" and a document without files ends at
  // the bar after its kind, as in "Zandrel|Updates|2|".
  std::vector<std::string> lines;
  for (const CDocRef& document : documents) {
    CString line;
    line.Format("%s|%s|%lu|", document.GetProd().GetString(), document.GetName().GetString(),
                static_cast<unsigned long>(document.GetKind()));
    for (const CDocRef::srcfileinfo& file : document.GetSrcFiles()) line += file.place + ";";
    lines.push_back(line.str());
  }
  return lines;
}

// The text the labels carry between "<<" and ">>". It expects a single kind: a combination of bits
// would fall through to "Client XML".
CString KindText(DWORD kind) {
  switch (kind) {
    case kDocKindDocuments:
      return "Documents";
    case kDocKindSystemSettings:
      return "System settings";
    case kDocKindProductSettings:
      return "Product settings";
    case kDocKindDataMining:
      return "Data Mining";
    default:
      return "Client XML";
  }
}

// Takes a Linux path, not a DOS one, so a backslash in the last part is an ordinary character of
// the file name. The tests below use that to make names that could not be created through a DOS
// path.
void WriteLinuxFile(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class DocRefTest : public FirmTest {};

TEST_F(DocRefTest, BaseFoldersFollowTheUserAndTheFirm) {
  struct Case {
    int type;
    const char* folder;
  };
  // Types 2, 3 and 6 have a folder, each ending in a backslash; the other types tried here give an
  // empty string, not an error.
  const Case firm[] = {{2, "C:\\ZANDREL\\DOCS\\"},
                       {3, "C:\\ZANDREL\\OFFICES\\MAIN\\"},
                       {6, "C:\\ZANDREL\\DOCS\\$SYSDATA\\"},
                       {1, ""},
                       {4, ""},
                       {5, ""},
                       {7, ""}};
  for (const Case& c : firm) EXPECT_EQ(Base(c.type), c.folder) << c.type;

  CUsrMisc* user = CTax::inst().UsrMisc();
  // Set without a closing backslash, yet read back with one. Type 6 has no setting of its own
  // here: it moves along with type 2, to $SYSDATA below the new folder.
  user->PutPath(kPathDocuments, "E:\\MYDOCS");
  // The office is chosen by its name, while the base folder uses the office's folder, BRANCH.
  ASSERT_TRUE(user->ChgDefOffice("Branch Office"));
  EXPECT_EQ(Base(2), "E:\\MYDOCS\\");
  EXPECT_EQ(Base(3), "C:\\ZANDREL\\OFFICES\\BRANCH\\");
  EXPECT_EQ(Base(6), "E:\\MYDOCS\\$SYSDATA\\");

  // Only the flag changes. The path and office chosen above are still stored, so this shows that
  // they are ignored, not that they were cleared.
  Profile::Current().settings.userSettingsAvailable = false;
  EXPECT_EQ(Base(2), "C:\\ZANDREL\\DOCS\\") << "without user settings, the firm's";
  EXPECT_EQ(Base(3), "C:\\ZANDREL\\OFFICES\\MAIN\\");
}

TEST_F(DocRefTest, EachKindListsItsOwnDocuments) {
  struct Case {
    DWORD mask;
    std::vector<std::string> documents;
  };
  const std::vector<std::string> letters = {"Zandrel|ENGAGE.DOC|1|LETTERS\\ENGAGE.DOC;",
                                            "Zandrel|INVOICE.DOC|1|LETTERS\\INVOICE.DOC;"};
  const std::vector<std::string> products = {"Zandrel 1040|1040.SET|4|PRODUCTS\\1040.SET;",
                                             "1040 - OH|1040OH.SET|4|PRODUCTS\\1040OH.SET;",
                                             "1040 - OI|1040OI.SET|4|PRODUCTS\\1040OI.SET;",
                                             "Zandrel 1120|1120.SET|4|PRODUCTS\\1120.SET;"};
  // A mask of two kinds gives the documents of one kind after the other, letters before products,
  // not one list sorted by name.
  std::vector<std::string> both = letters;
  both.insert(both.end(), products.begin(), products.end());
  // The third field is the kind's bit: 1, 2, 4, 8 or 16. Documents usually hold one file, but
  // "Updates" gathers its whole folder in one document, and a mask of 0 lists nothing.
  const Case cases[] = {
      {kDocKindDocuments, letters},
      {kDocKindSystemSettings,
       {"Zandrel|PRINT.CFG|2|$SYSDATA\\PRINT.CFG;", "Zandrel|SYSTEM.INI|2|$SYSDATA\\SYSTEM.INI;",
        "Zandrel|Office listing|2|OFFICES\\OFFICE.DAT;",
        "Zandrel|Updates|2|UPDATES\\README.TXT;UPDATES\\UPDATE19.EXE;"}},
      {kDocKindProductSettings, products},
      {kDocKindDataMining, {"Zandrel|QUERIES.DM|8|MINING\\QUERIES.DM;"}},
      {kDocKindClientXml,
       {"Zandrel 1040|SMITHJ|16|49USSMITHJ.encr;", "Zandrel Depreciation|SMITHJ|16|FA_SMITHJ.encr;"}},
      {kDocKindDocuments | kDocKindProductSettings, both},
      {0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    const std::deque<CDocRef> documents = FirmDocuments(c.mask);
    EXPECT_EQ(Describe(documents), c.documents);
    for (const CDocRef& document : documents) {
      for (const CDocRef::srcfileinfo& file : document.GetSrcFiles()) {
        EXPECT_EQ(file.type, document.GetKind() == kDocKindClientXml ? CDocRef::kXmlExport : CDocRef::kCopiedFile);
        // A file's place is where it goes in a backup, and mostly also its path below the
        // documents folder. The office listing is the exception: its place is OFFICES\OFFICE.DAT,
        // but it is read from the office's own folder, OFFICES\MAIN.
        const CString own = document.GetName() == "Office listing" ? CString("C:\\ZANDREL\\OFFICES\\MAIN\\OFFICE.DAT")
                                                                   : CString(kDocs) + file.place;
        EXPECT_EQ(file.path, own);
        EXPECT_EQ(file.label, "<<" + KindText(document.GetKind()) + ">>" + document.GetName());
      }
    }
  }
  // The index follows the order of the products list above. The two state sets, 1 and 2, belong to
  // the same system as the 1040 itself, and a letter belongs to none.
  const std::deque<CDocRef> productDocs = FirmDocuments(kDocKindProductSettings);
  EXPECT_EQ(productDocs[0].GetSys(), tsIndividual);
  EXPECT_EQ(productDocs[1].GetSys(), tsIndividual);
  EXPECT_EQ(productDocs[2].GetSys(), tsIndividual);
  EXPECT_EQ(productDocs[3].GetSys(), tsCorporation);
  EXPECT_EQ(FirmDocuments(kDocKindDocuments)[0].GetSys(), tsNone);
}

TEST_F(DocRefTest, OptionsWidenOrKeepTheList) {
  // Subfolders: the Updates document takes its FORMS folder too.
  EXPECT_EQ(Describe(FirmDocuments(kDocKindSystemSettings, false, true)).back(),
            "Zandrel|Updates|2|UPDATES\\README.TXT;UPDATES\\UPDATE19.EXE;UPDATES\\FORMS\\F1040.FRM;");

  // Appending keeps what is there; otherwise the list starts empty.
  std::deque<CDocRef> documents = FirmDocuments(kDocKindDataMining);
  const vek_core_library::Path docs(kDocs);
  // The result counts the documents this call found, not the length of the list: it is 1 while the
  // list grows to 2. Appending does not look for duplicates, so QUERIES.DM is now in the list
  // twice.
  EXPECT_EQ(CDocList().Rebuild(documents, true, "", docs, "", "", "", nullptr, false, false, kDocKindDataMining), 1);
  EXPECT_EQ(documents.size(), 2u);
  // Without appending, the two entries are dropped first and the list is back to 1.
  EXPECT_EQ(CDocList().Rebuild(documents, false, "", docs, "", "", "", nullptr, false, false, kDocKindDataMining), 1);
  EXPECT_EQ(documents.size(), 1u);

  // Empty folders of "Updates" and "Office listing" are listed only when asked to.
  for (const char* file : {"UPDATES/README.TXT", "UPDATES/UPDATE19.EXE"})
    fs::remove(DrivePath("C", std::string("ZANDREL/DOCS/") + file));
  // After this the office folder is empty, while UPDATES still holds its FORMS folder. Since
  // subfolders are not asked for below, UPDATES counts as empty too.
  fs::remove(DrivePath("C", "ZANDREL/OFFICES/MAIN/OFFICE.DAT"));
  EXPECT_EQ(Describe(FirmDocuments(kDocKindSystemSettings)),
            (std::vector<std::string>{"Zandrel|PRINT.CFG|2|$SYSDATA\\PRINT.CFG;",
                                      "Zandrel|SYSTEM.INI|2|$SYSDATA\\SYSTEM.INI;"}));
  const std::vector<std::string> withEmpty = Describe(FirmDocuments(kDocKindSystemSettings, true));
  // Only the last two entries are compared, as the empty documents sort behind PRINT.CFG and
  // SYSTEM.INI. Nothing follows their last bar because they have no files.
  EXPECT_EQ(std::vector<std::string>(withEmpty.end() - 2, withEmpty.end()),
            (std::vector<std::string>{"Zandrel|Office listing|2|", "Zandrel|Updates|2|"}));
  // An empty folder and a missing one differ: with the folder itself gone, asking for empty
  // documents no longer brings "Updates" back, while the office folder still exists.
  fs::remove_all(DrivePath("C", "ZANDREL/DOCS/UPDATES"));
  EXPECT_EQ(Describe(FirmDocuments(kDocKindSystemSettings, true)).back(), "Zandrel|Office listing|2|")
      << "no UPDATES folder, no Updates document";
}

TEST_F(DocRefTest, BackupKeepsPlacesThatReadBackAndRestoreHome) {
  const std::deque<CDocRef> firm = FirmDocuments(kDocKindAll & ~kDocKindClientXml);
  // 2 letters, 4 system settings, 4 product settings and 1 data mining document. Client XML is
  // left out because a restore gives it no place to go.
  ASSERT_EQ(firm.size(), 11u);
  for (const CDocRef& document : firm) {
    for (const CDocRef::srcfileinfo& file : document.GetSrcFiles()) {
      // With the second argument false the call also makes the folders on the way to the file,
      // which CopyFileA would not do. TRUE asks for the backup side, where the place is put below
      // the given folder.
      const CString destination = document.CreateDstFile(file, false, TRUE, kBackup);
      ASSERT_EQ(destination, CString(kBackup) + file.place);
      ASSERT_TRUE(CopyFileA(file.path, destination, FALSE)) << destination.str();
      EXPECT_EQ(document.CreateDstFile(file, true, TRUE, nullptr), "") << "a backup needs a destination";
    }
  }
  // All kinds are asked for, so the match also shows that nothing in the backup is mistaken for a
  // client XML export. Places, names and order must all survive the round trip.
  EXPECT_EQ(Describe(LocationDocuments(kBackup, kDocKindAll, false)), Describe(firm));
  EXPECT_EQ(Describe(LocationDocuments(kBackup, kDocKindAll, true)), Describe(firm)) << "one folder, the same layout";

  // A restore puts every file back in its own place, making the folders it needs.
  std::vector<std::string> originals;
  // Collected in list order before anything is damaged. The comparison with the restored paths
  // relies on the backup listing having the same order, which was checked just above.
  for (const CDocRef& document : firm)
    for (const CDocRef::srcfileinfo& file : document.GetSrcFiles()) originals.push_back(file.path.str());
  // One folder is removed and one file overwritten, so the restore has to both make folders and
  // replace an existing file.
  fs::remove_all(DrivePath("C", "ZANDREL/DOCS/$SYSDATA"));
  std::ofstream(DrivePath("C", "ZANDREL/OFFICES/MAIN/OFFICE.DAT"), std::ios::trunc) << "changed";
  std::vector<std::string> restored;
  for (const CDocRef& document : LocationDocuments(kBackup, kDocKindAll, false)) {
    for (const CDocRef::srcfileinfo& file : document.GetSrcFiles()) {
      // A folder given for the restore wins over the file's own home, and the place is kept below
      // it.
      EXPECT_EQ(document.CreateDstFile(file, false, FALSE, "E:\\OTHER\\"), CString("E:\\OTHER\\") + file.place);
      // Without a folder the file goes home: OFFICES\OFFICE.DAT in the backup becomes
      // OFFICES\MAIN\OFFICE.DAT, and the rest go below the documents folder.
      const CString home = document.CreateDstFile(file, false, FALSE, nullptr);
      restored.push_back(home.str());
      ASSERT_TRUE(CopyFileA(file.path, home, FALSE)) << home.str();
    }
  }
  EXPECT_EQ(restored, originals);
  EXPECT_EQ(ReadLinuxFile(DrivePath("C", "ZANDREL/OFFICES/MAIN/OFFICE.DAT")),
            ReadLinuxFile(DrivePath("E", "BK/OFFICES/OFFICE.DAT")));
  EXPECT_EQ(ReadLinuxFile(DrivePath("C", "ZANDREL/DOCS/$SYSDATA/SYSTEM.INI")),
            "[system]\nfirm=Whitfield & Ortiz CPAs\n");
}

TEST_F(DocRefTest, ClientXmlExportsAreImportRecords) {
  const std::string folder = DrivePath("E", "XML");
  // Each file holds just its own name, so the listing can only go by names. The first three are
  // accepted: 49US, S9US and FA_ give the product, and what follows up to the extension is the
  // client. The others fail on the name, such as "BAD!" as a client, no client after FA_, or the
  // extension .txt.
  for (const char* name : {"49USSMITHJ.encr", "S9USACME01.encr", "FA_SMITHJ.encr", "C9USAB.encr", "49USBAD!.encr",
                           "49XXAB.encr", "FA_.encr", "49USAB.txt"})
    WriteLinuxFile(folder + "/" + name, name);
  std::deque<CDocRef> documents = LocationDocuments("E:\\XML\\", kDocKindClientXml, true);
  // Listed by file name, not in the order the files were made: FA_ comes before S9.
  EXPECT_EQ(Describe(documents), (std::vector<std::string>{"Zandrel 1040|SMITHJ|16|49USSMITHJ.encr;",
                                                           "Zandrel Depreciation|SMITHJ|16|FA_SMITHJ.encr;",
                                                           "Zandrel 1120S|ACME01|16|S9USACME01.encr;"}));
  ASSERT_EQ(documents.size(), 3u);
  const CDocRef::srcfileinfo& file = documents[0].GetSrcFiles().at(0);
  EXPECT_EQ(file.type, CDocRef::kXmlExport);
  EXPECT_EQ(file.path, "E:\\XML\\49USSMITHJ.encr");
  EXPECT_EQ(file.label, "<<Client XML>>SMITHJ");
  EXPECT_EQ(documents[0].GetSys(), tsIndividual);
  // A restore has no home for an export and gives an empty name, but the backup side below still
  // places it directly in the destination, as its place has no folder.
  EXPECT_EQ(documents[0].CreateDstFile(file, true, FALSE, nullptr), "") << "imported, never placed";
  EXPECT_EQ(documents[0].CreateDstFile(file, true, TRUE, kBackup), "E:\\BK\\49USSMITHJ.encr");
  // The folder holds nothing but such names, so without that kind the list is empty.
  EXPECT_TRUE(LocationDocuments("E:\\XML\\", kDocKindAll & ~kDocKindClientXml, true).empty());
}

TEST_F(DocRefTest, NamesOnDiskThatLeaveTheFolderAreLeftOut) {
  const std::string letters = DrivePath("C", "ZANDREL/DOCS/LETTERS");
  // One file inside LETTERS as Linux sees it, but joined to a DOS folder its name would read as a
  // path three levels up. The next two are names that DOS would read differently: a colon marks a
  // drive or stream, and a trailing dot is dropped.
  WriteLinuxFile(letters + "/..\\..\\..\\EVIL.DOC", "evil");
  WriteLinuxFile(letters + "/A:B.DOC", "colon");
  WriteLinuxFile(letters + "/TRAILING.", "dot");
  // Two links out of the documents folder, one to a client's file and one to a folder. Neither may
  // bring data from there into the list.
  ASSERT_EQ(::symlink(DrivePath("C", "ZANDREL/DATA/BAKER/5BAKERNG.US9").c_str(), (letters + "/LINK.DOC").c_str()), 0);
  ASSERT_EQ(::symlink(DrivePath("C", "ZANDREL/DATA").c_str(), (letters + "/LINKDIR").c_str()), 0);
  const std::vector<std::string> expected = {"Zandrel|ENGAGE.DOC|1|LETTERS\\ENGAGE.DOC;",
                                             "Zandrel|INVOICE.DOC|1|LETTERS\\INVOICE.DOC;"};
  // Subfolders are asked for, so LINKDIR would be walked if links were followed.
  EXPECT_EQ(Describe(FirmDocuments(kDocKindDocuments, false, true)), expected);

  // The same names in a backup location never reach the firm's folders on a restore.
  const std::string sysData = DrivePath("E", "BK/$SYSDATA");
  WriteLinuxFile(sysData + "/..\\..\\ZANDREL\\DATA\\X.INI", "evil");
  // An ordinary neighbour, to show that a refused name is skipped alone and does not end the
  // listing.
  WriteLinuxFile(sysData + "/GOOD.INI", "good");
  EXPECT_EQ(Describe(LocationDocuments(kBackup, kDocKindSystemSettings, false)),
            std::vector<std::string>{"Zandrel|GOOD.INI|2|$SYSDATA\\GOOD.INI;"});
}

TEST_F(DocRefTest, RecordsWhosePlaceLeavesTheFolderGetNoDestination) {
  const CDocRef document("Zandrel", "ENGAGE.DOC", kDocKindDocuments);
  // Places that climb, name a drive, start at a root or a share, lack a file name, have an empty
  // part, end in a dot or space, or hold a wildcard. "C:X.DOC" has no backslash but still means
  // another drive's current folder. Climbing is refused with either slash and also behind a good
  // first folder.
  const char* hostile[] = {"..\\X.DOC",
                           "LETTERS\\..\\..\\X.DOC",
                           "LETTERS/../../X.DOC",
                           "C:\\X.DOC",
                           "C:X.DOC",
                           "\\X.DOC",
                           "\\\\SRV\\SHARE\\X.DOC",
                           "LETTERS\\",
                           "LETTERS\\\\X.DOC",
                           "",
                           ".",
                           "LETTERS\\X.",
                           "LETTERS\\X ",
                           "LETTERS\\*.DOC",
                           "OFFICES\\..\\..\\X"};
  // Counts every entry on drive E before the loop. A refused place must be refused before folders
  // are made, and an equal count afterwards shows that.
  const auto before = std::distance(fs::recursive_directory_iterator(DrivePath("E", "")), {});
  for (const char* place : hostile) {
    SCOPED_TRACE(place);
    // The source path is a good one, so only the place can be the reason for a refusal.
    const CDocRef::srcfileinfo file{CDocRef::kCopiedFile, "C:\\ZANDREL\\DOCS\\LETTERS\\ENGAGE.DOC", "", place};
    EXPECT_FALSE(CDocRef::IsPlainPlace(place));
    EXPECT_EQ(document.CreateDstFile(file, false, TRUE, kBackup), "");
    EXPECT_EQ(document.CreateDstFile(file, false, FALSE, nullptr), "");
  }
  EXPECT_EQ(std::distance(fs::recursive_directory_iterator(DrivePath("E", "")), {}), before) << "nothing was made";

  // More folders than the real letters have is no reason for refusal; only the form of the place
  // counts.
  const CDocRef::srcfileinfo nested{CDocRef::kCopiedFile, "C:\\ZANDREL\\DOCS\\LETTERS\\ENGAGE.DOC", "",
                                    "LETTERS\\SUB\\ENGAGE.DOC"};
  // The order of these checks matters: the name is asked for first, while BK does not exist, and
  // the same call with false then makes BK\LETTERS\SUB.
  EXPECT_EQ(document.CreateDstFile(nested, true, TRUE, kBackup), "E:\\BK\\LETTERS\\SUB\\ENGAGE.DOC");
  EXPECT_FALSE(fs::exists(DrivePath("E", "BK"))) << "a name only makes nothing";
  EXPECT_EQ(document.CreateDstFile(nested, false, TRUE, kBackup), "E:\\BK\\LETTERS\\SUB\\ENGAGE.DOC");
  EXPECT_TRUE(fs::is_directory(DrivePath("E", "BK/LETTERS/SUB")));
}

}  // namespace
}  // namespace host::test
