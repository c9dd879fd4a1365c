// The cabinet as the module meets it: the host services that store a client and clean up, and
// the automation objects "Application" and "ArchiveInterface_Read" called through the host's
// VEKOleObject, on a real firm with real files.
#include <gtest/gtest.h>
#include <sodium.h>
#include <ole/oledate.h>
#include <ole/registry.h>
#include <ui/scripted.h>
#include <unistd.h>
#include <win32/files.h>
#include <win32/paths.h>

#include <boost/filesystem.hpp>
#include <fstream>
#include <regex>
#include <sstream>

#include "host/app/app.h"
#include "host/app/vekole.h"
#include "host/clients/cltkey.h"
#include "host/clients/locks.h"
#include "host/clients/genrec.h"
#include "host/depreciation/dep.h"
#include "host/profile/profile.h"
#include "host/stow/clients.h"
#include "products/cabinet/documents.h"
#include "products/cabinet/store.h"
#include "products/settings.h"
#include "products_fixture.h"

namespace products::test {
namespace {

using cabinet::CabinetStore;
using cabinet::Owner;
using vek_core_library::Path;
using VEKDataType::CVekDate;

// Records what the service reports.
class RecordingHook : public SvcInSaveCltToSW::CCltToSWHook {
 public:
  void OnStart(int nFiles) override { started = nFiles; }
  void OnFile(CString& strFileName) override { files.push_back(strFileName); }
  // Starts at -1 so that a hook never called differs from one told of zero files.
  int started = -1;
  std::vector<CString> files;
};

// Empty text gives an empty list, not a list with one empty part, so the size can be compared with
// the number of versions: "a\tb" gives two parts, "" gives none.
std::vector<std::string> SplitTabs(const std::string& text) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, '\t');) parts.push_back(part);
  return parts;
}

// The helpers follow the life of a stored version: SaveClient stores it through the host service,
// Open creates an automation object bound to the cabinet's data location, VersionsOf picks the
// owner and returns the texts that "extractData" accepts, and Cleanup hands an extracted folder
// back.
class CabinetTest : public ProductsTest {
 protected:
  // Keeps the file list beside the service's answer, so a test can compare the stored files with
  // exactly what was handed over.
  struct Saved {
    ULONG result = 0;
    std::vector<CString> files;
  };

  // The client's files handed to "SaveCltFilesToStowcase" as the module hands them.
  Saved SaveClient(const char* id, SvcInSaveCltToSW::CCltToSWHook* hook = nullptr, bool keepCheckedOut = false,
                   const std::string& destination = CabinetPath(), const std::vector<CString>* files = nullptr) {
    CTaxCltKey client;
    EXPECT_TRUE(client.bAttach(CTaxCID(id), false)) << id;
    Saved saved;
    // A null list means the client's own files; a list that is given, even an empty one, is passed
    // on as it is.
    saved.files = files != nullptr ? *files : ClientFiles(CTaxCID(id));
    CStringArray array;
    for (const CString& file : saved.files) array.Add(file);
    // The record carries bare pointers to the client, the array and the hook. They are locals here
    // or belong to the caller, so they live until InvokeService returns.
    SaveCltFilesRec record;
    record.m_pClient = &client;
    record.m_bKeepCheckedOut = keepCheckedOut;
    record.m_destination = destination;
    record.m_pFiles = &array;
    record.m_pHook = hook;
    saved.result = wtxGetApp()->Mods()->InvokeService(kSaveCltFilesToStowcase, &record, nullptr);
    return saved;
  }

  // The service takes the address of the path as its record and answers 1 when the folder was
  // removed, 0 when it was refused.
  static ULONG Cleanup(const Path& folder) {
    return wtxGetApp()->Mods()->InvokeService(kCleanupGetCltFromSW, &folder, nullptr);
  }

  // A cabinet object with the firm's data location chosen.
  static VEKOleObject Open(const char* name) {
    VEKOleObject object;
    EXPECT_TRUE(object.create(name, VEKOle::Cabinet, -1)) << name;
    // Without a chosen data location the object would not be tied to the test's cabinet, so every
    // test that uses this helper starts from an accepted "use_data_path".
    EXPECT_EQ(object.call("setMiscOption", {"use_data_path", CabinetPath()}).intRep(), 1);
    return object;
  }

  static CVekDate FyeOf(const char* id) {
    CTaxCltKey client;
    client.bAttach(CTaxCID(id), false);
    return client.GetFYE();
  }

  // The version texts of an owner, through "initWDate" and "getVersionList".
  static std::vector<std::string> VersionsOf(VEKOleObject& reader, const char* owner) {
    // "initWDate" selects the owner on this reader, and the list and a later "extractData" refer
    // to that selection. An answer of 0 means that nothing is stored for the owner, which gives an
    // empty list here.
    if (reader.call("initWDate", {owner, "ZD", FyeOf(owner)}).intRep() == 0) return {};
    return SplitTabs(reader.call("getVersionList", {2019, 0}).strRep());
  }

  // Looks at the same folder without the automation objects, so their answers can be checked
  // against what is really stored.
  CabinetStore Store() const { return CabinetStore(Path(CabinetPath())); }
};

// Follows one version all the way round: save, list, extract, compare each file, clean up.
TEST_F(CabinetTest, ClientVersionIsStoredAndExtractedByteForByte) {
  RecordingHook hook;
  const Saved saved = SaveClient("ACME01", &hook);
  ASSERT_EQ(saved.result, 1u);
  // The hook hears the number of files first and then each file, in the order in which they were
  // handed over.
  EXPECT_EQ(hook.started, static_cast<int>(saved.files.size()));
  EXPECT_EQ(hook.files, saved.files);

  VEKOleObject reader = Open("ArchiveInterface_Read");
  const std::vector<std::string> versions = VersionsOf(reader, "ACME01");
  ASSERT_EQ(versions.size(), 1u);
  EXPECT_TRUE(std::regex_match(versions[0], std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d Clients)"))) << versions[0];
  // The extraction makes a new folder below this one and puts the client folder into it, so the
  // result lies two levels down.
  const Path base = NewFolder("EXTRACT");
  EXPECT_EQ(reader.call("setMiscOption", {"extraction_path", base.str()}).intRep(), 1);
  const Path folder(reader.call("extractData", {versions[0]}).strRep());
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.fnm_ext(), "ACME01") << "the client folder as a backup writes it";

  for (const CString& source : saved.files) {
    SCOPED_TRACE(source.GetString());
    // The flag tells a file that was read from one that was not; comparing contents alone could
    // let two unreadable files pass as equal.
    bool read = false;
    EXPECT_EQ(ReadDosFile(folder + Path(source).fnm_ext(), &read), ReadDosFile(source));
    EXPECT_TRUE(read);
    // The stored files are read-only, as checked further down, but the extracted copies must be
    // writable for the host to work on them.
    EXPECT_EQ(GetFileAttributesA((folder + Path(source).fnm_ext()).c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  }
  // The inventory travels in the client folder, as in a backup to a folder.
  const Path inventory = Path(CDep::DControl().GetCltBasedir(CDepCID(CTaxCID("ACME01")))) + "Inventry";
  // The loops below check nothing if the client has no inventory, so the files are counted and the
  // count must end above zero.
  int inventoryFiles = 0;
  for (auto sub = VEKFile::beginDirs((inventory + "*").c_str()); sub != VEKFile::endDirs(); ++sub)
    for (auto file = VEKFile::beginFiles((Path(sub.path()) + "*").c_str()); file != VEKFile::endFiles(); ++file) {
      ++inventoryFiles;
      EXPECT_EQ(ReadDosFile(folder + "Inventry" + *sub + *file), ReadDosFile(file.path())) << file.path().GetString();
    }
  EXPECT_GT(inventoryFiles, 0);

  // The stored version is immutable.
  const auto stored = Store().Latest(*Owner::Parse("ACME01"));
  ASSERT_TRUE(stored);
  // Inside a version's data folder the files lie under the owner's name, the same layout the
  // extraction hands out.
  const Path storedFile = stored->DataFolder() + "ACME01" + Path(saved.files[0]).fnm_ext();
  EXPECT_NE(GetFileAttributesA(storedFile.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);

  // The caller gives back the client folder, and the new folder around it goes as well; the base
  // chosen by the caller is left alone.
  EXPECT_EQ(Cleanup(folder), 1u);
  EXPECT_FALSE(VEKFile::Exist(folder.parent().c_str()));
  EXPECT_TRUE(VEKFile::IsDir(base.c_str())) << "the extraction path itself stays";
}

TEST_F(CabinetTest, OwnerAndVersionListsAreSeparatedByTabs) {
  // SMITHJ is saved twice with BAKER in between, so the owner list has to name each owner once and
  // in sorted order, not in order of saving.
  ASSERT_EQ(SaveClient("SMITHJ").result, 1u);
  ASSERT_EQ(SaveClient("BAKER").result, 1u);
  ASSERT_EQ(SaveClient("SMITHJ").result, 1u);
  // Documents of the firm, unlike a client's files, are stored under the owner $GLOBAL.
  const std::vector<cabinet::DocumentToStore> settings = {{"1040", {{Path("C:\\ZANDREL\\DOCS\\PRODUCTS\\1040.SET"), ""}}}};
  ASSERT_TRUE(cabinet::StoreDocuments(Store(), "System settings", settings, Path("C:\\ZANDREL\\DOCS\\"), "", nullptr));

  VEKOleObject application = Open("Application");
  EXPECT_EQ(application.call("getArchiveCltListWVersion", {"ZD", 2019}).strRep(), "$GLOBAL\tBAKER\tSMITHJ");

  VEKOleObject reader = Open("ArchiveInterface_Read");
  const std::vector<std::string> smith = VersionsOf(reader, "SMITHJ");
  ASSERT_EQ(smith.size(), 2u);
  // Both saves may fall within the same second. The text is then made unique by a counter in
  // brackets, because the caller names a version by its text alone.
  EXPECT_NE(smith[0], smith[1]) << "texts name one version each";
  const auto versions = Store().Versions(*Owner::Parse("SMITHJ"));
  EXPECT_EQ(smith[0], versions[0].text) << "newest first";
  EXPECT_GT(versions[0].number, versions[1].number);
  // The 19 characters are the date and time, as in "2019-12-31 18:00:00"; the counter at the end
  // is optional.
  for (const std::string& text : smith) EXPECT_TRUE(std::regex_match(text, std::regex(R"(.{19} Clients( \(\d\))?)"))) << text;

  const std::vector<std::string> global = VersionsOf(reader, "$GLOBAL");
  ASSERT_EQ(global.size(), 1u);
  EXPECT_NE(global[0].find("System settings"), std::string::npos) << global[0];

  struct Case {
    const char* owner;
    int stored;
  };
  // Owners are found whatever their case. KLEIN is a client with nothing stored, and texts that
  // contain path parts are no owners, even where the path would lead to a drawer that exists.
  const Case cases[] = {{"smithj", 1}, {"$global", 1}, {"KLEIN", 0}, {"..\\SMITHJ", 0}, {"SMITHJ\\..", 0}, {"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owner);
    EXPECT_EQ(reader.call("initWDate", {c.owner, "ZD", CVekDate(12, 31, 2019)}).intRep(), c.stored);
    // The same reader had "$global" selected just before KLEIN, so an empty list also shows that a
    // refused owner does not leave the earlier selection in force.
    if (c.stored == 0) {
      EXPECT_EQ(reader.call("getVersionList", {2019, 0}).strRep(), "");
    }
  }
}

// Notes the index of each document and the source of each file, in the order in which
// StoreDocuments reports them.
class RecordingProgress : public cabinet::DocumentProgress {
 public:
  void OnDocument(std::size_t index) override { documents.push_back(index); }
  void OnFile(const cabinet::DocumentFile& file) override { files.push_back(file.source.c_str()); }
  std::vector<std::size_t> documents;
  std::vector<std::string> files;
};

TEST_F(CabinetTest, DocumentsVersionReadsLikeTheDocumentsFolder) {
  const char* docs = "C:\\ZANDREL\\DOCS\\";
  // Five entries name four different files. The lower-case path still counts as lying inside the
  // documents folder, so it keeps its place below it; the file from outside goes into a folder
  // named after its document, "Office".
  const std::vector<cabinet::DocumentToStore> documents = {
      {"System", {{Path("C:\\ZANDREL\\DOCS\\$SYSDATA\\SYSTEM.INI"), ""},
                  {Path("C:\\ZANDREL\\DOCS\\$SYSDATA\\PRINT.CFG"), ""}}},
      {"Letters", {{Path("c:\\zandrel\\docs\\LETTERS\\ENGAGE.DOC"), ""},
                   {Path("C:\\ZANDREL\\DOCS\\$SYSDATA\\SYSTEM.INI"), ""}}},  // shared with the first
      {"Office", {{Path("C:\\ZANDREL\\OFFICES\\MAIN\\OFFICE.DAT"), ""}}},  // outside the folder
  };
  // The category is the part of the description before " -"; what follows, here a path, is
  // dropped.
  EXPECT_EQ(cabinet::CategoryOfDescription(std::string("System settings -") + docs), "System settings");
  EXPECT_EQ(cabinet::CategoryOfDescription("Data Mining -C:\\X"), "Data Mining");
  RecordingProgress progress;
  const auto version =
      cabinet::StoreDocuments(Store(), "System settings", documents, Path(docs), "System settings -C:\\", &progress);
  ASSERT_TRUE(version);
  EXPECT_EQ(progress.documents, (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_EQ(progress.files.size(), 5u) << "every file is reported, the shared one twice";

  VEKOleObject reader = Open("ArchiveInterface_Read");
  const Path base = NewFolder("EXTRACT");
  reader.call("setMiscOption", {"extraction_path", base.str()});
  // This call also selects $GLOBAL on the reader, which the extraction below depends on.
  ASSERT_EQ(VersionsOf(reader, "$GLOBAL"), std::vector<std::string>{version->text});
  const Path folder(reader.call("extractData", {version->text}).strRep());
  // A client's files lie one level deeper, in a folder with the client's ID. $GLOBAL has no such
  // level, so the parent of the answer is already the extraction path.
  CString parent = folder.parent().str();
  TermPath(parent, 1);
  ASSERT_EQ(parent, base.str()) << "for $GLOBAL the new folder itself";
  // Each pair is the place within the extracted folder and the original file it must equal. The
  // shared SYSTEM.INI appears once.
  const char* kept[][2] = {{"$SYSDATA\\SYSTEM.INI", "C:\\ZANDREL\\DOCS\\$SYSDATA\\SYSTEM.INI"},
                           {"$SYSDATA\\PRINT.CFG", "C:\\ZANDREL\\DOCS\\$SYSDATA\\PRINT.CFG"},
                           {"LETTERS\\ENGAGE.DOC", "C:\\ZANDREL\\DOCS\\LETTERS\\ENGAGE.DOC"},
                           {"Office\\OFFICE.DAT", "C:\\ZANDREL\\OFFICES\\MAIN\\OFFICE.DAT"}};
  for (const auto& file : kept) {
    SCOPED_TRACE(file[0]);
    bool read = false;
    EXPECT_EQ(ReadDosFile(folder + file[0], &read), ReadDosFile(Path(file[1])));
    EXPECT_TRUE(read);
  }
  // The version text carries just the category, but the stored details keep the whole description,
  // path included.
  EXPECT_EQ(version->details.description, "System settings -C:\\");
}

TEST_F(CabinetTest, ClientTableIsATwoDimensionalArrayWithOleDates) {
  // SMITHJ is saved before ACME01, while the table must list ACME01 first: rows are sorted, not in
  // order of saving.
  ASSERT_EQ(SaveClient("SMITHJ").result, 1u);
  ASSERT_EQ(SaveClient("ACME01").result, 1u);
  VEKOleObject application = Open("Application");
  OParam answer = application.call("getArchiveCltListForDisplay_pth", {"ZD", 2019, CabinetPath()});
  // From here on the test holds the raw VARIANT and has to clear it, array and all, once the rows
  // have been compared.
  VARIANT table = answer.release();
  ASSERT_EQ(table.vt, VT_ARRAY | VT_VARIANT);
  ASSERT_EQ(SafeArrayGetDim(table.parray), 2u);
  LONG lower = -1, upper = -1;
  // Dimension 1 counts the rows and dimension 2 the columns, both from 0, so the upper bounds are
  // 1 for two clients and 2 for three columns.
  SafeArrayGetLBound(table.parray, 1, &lower);
  SafeArrayGetUBound(table.parray, 1, &upper);
  EXPECT_EQ(lower, 0);
  EXPECT_EQ(upper, 1) << "one row per stored client";
  SafeArrayGetUBound(table.parray, 2, &upper);
  EXPECT_EQ(upper, 2) << "three columns";

  // Row 0, column 2: the fiscal year end of the first client.
  const LONG fyeCell[2] = {0, 2};
  VARIANT cell;
  VariantInit(&cell);
  // The element is copied into the cell, so the cell is initialised before and cleared after,
  // independently of the table.
  ASSERT_EQ(SafeArrayGetElement(table.parray, fyeCell, &cell), S_OK);
  EXPECT_EQ(cell.vt, VT_DATE);
  SYSTEMTIME day{};
  ASSERT_TRUE(VariantTimeToSystemTime(cell.date, &day));
  // Packs the day into one number: 2019 * 10000 + 6 * 100 + 30 = 20190630.
  EXPECT_EQ(day.wYear * 10000 + day.wMonth * 100 + day.wDay, 20190630) << "ACME01's fiscal year ends 30 June";
  VariantClear(&cell);

  // Reads the same array again through the typed view, which gives the date column as a plain
  // double; 30 June 2019 is 43646.
  vek_core_library::VariantVector_3<std::string, std::string, double> rows(VT_VARIANT, 3);
  ASSERT_TRUE(rows.attach(table));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], std::make_tuple(std::string("ACME01"), std::string("Acme Manufacturing Inc"),
                                     static_cast<double>(CVekDate(6, 30, 2019).ToOleDate())));
  EXPECT_EQ(rows[1], std::make_tuple(std::string("SMITHJ"), std::string("John & Mary Smith"),
                                     static_cast<double>(CVekDate(12, 31, 2019).ToOleDate())));
  VariantClear(&table);

  // The answer is still an array that can be attached, with zero rows, so a caller needs no
  // separate path for a location that is not known.
  OParam none = application.call("getArchiveCltListForDisplay_pth", {"ZD", 2019, "C:\\NOWHERE\\"});
  VARIANT empty = none.release();
  ASSERT_TRUE(rows.attach(empty)) << "an unknown data path has an empty table";
  EXPECT_EQ(rows.size(), 0u);
  VariantClear(&empty);
}

TEST_F(CabinetTest, DrawerPasswordIsAskedThroughTheCabinetsPrompt) {
  ASSERT_EQ(SaveClient("SMITHJ").result, 1u);
  const cabinet::Drawer drawer = Store().GetDrawer(*Owner::Parse("SMITHJ"));
  // The number of tries limits how often the prompt comes up, and the count of prompts shows
  // whether it was asked too often or not at all.
  struct Case {
    const char* what;
    const char* password;  // of the drawer; "" for none
    int tries;
    const char* script;
    int answer;
    std::size_t prompts;
  };
  // A drawer without a password answers 1 without a prompt. "blue-42" fails because case matters,
  // and cancelling ends the check after one prompt although three tries were allowed. "once when"
  // serves a single prompt, so the first try gets "Blue" and the second falls to the rule below
  // it.
  const Case cases[] = {
      {"no password", "", 1, "", 1, 0},
      {"right password", "Blue-42", 1, "when dialog 7290 waits: type 7292 \"Blue-42\"; click 1", 1, 1},
      {"wrong password", "Blue-42", 1, "when dialog 7290 waits: type 7292 \"blue-42\"; click 1", 0, 1},
      {"cancelled", "Blue-42", 3, "when dialog 7290 waits: click 2", 0, 1},
      {"right at the second try", "Blue-42", 2,
       "once when dialog 7290 waits: type 7292 \"Blue\"; click 1\nwhen dialog 7290 waits: type 7292 \"Blue-42\"; click 1", 1, 2},
      {"wrong every time", "Blue-42", 2, "when dialog 7290 waits: type 7292 \"x\"; click 1", 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(drawer.SetPassword(c.password));
    // The scripted backend has to be in place before the reader is asked to verify, since that
    // call opens the prompt and waits for its answer.
    zd::ui::ScriptedBackend backend(c.script);
    zd::ui::ScopedBackend scope(backend);
    VEKOleObject reader = Open("ArchiveInterface_Read");
    ASSERT_EQ(reader.call("initWDate", {"SMITHJ", "ZD", FyeOf("SMITHJ")}).intRep(), 1);
    EXPECT_EQ(reader.call("verifyClientPassword", {c.tries}).intRep(), c.answer);
    std::size_t prompts = 0;
    // Counts how often the dialog opened, not how often something was typed, so a cancelled prompt
    // counts too.
    for (const zd::ui::SeenEvent& seen : backend.Seen())
      if (seen.kind == zd::ui::SeenEvent::Kind::Opened && seen.dialogId == 7290) ++prompts;
    EXPECT_EQ(prompts, c.prompts);
    // "Blue" is the start of the right password and also the wrong first try, so one search finds
    // either of them in the transcript.
    for (const std::string& line : backend.Transcript()) EXPECT_EQ(line.find("Blue"), std::string::npos) << line;
  }
  // Only a salted hash is kept.
  const std::string state = ReadDosFile(Path(CabinetPath()) + "SMITHJ" + "drawer.ini");
  EXPECT_NE(state.find("passwordHash=$argon2id$"), std::string::npos) << state;
  EXPECT_EQ(state.find("Blue-42"), std::string::npos);

  // The cost of a check is read from the hash: one that asks for more than the cabinet allows is
  // never checked, and the drawer stays protected. A true hash of the password, one pass beyond
  // the allowance, shows that the refusal is the cost's.
  ASSERT_EQ(sodium_init() >= 0, true);
  // The buffer has the size libsodium asks for, and 7 is the length of "Blue-42".
  char tooCostly[crypto_pwhash_STRBYTES] = {};
  ASSERT_EQ(crypto_pwhash_str(tooCostly, "Blue-42", 7, cabinet::kDrawerHashMostPasses + 1, cabinet::kDrawerHashMemory), 0);
  // Keeps everything before the old hash and puts the costly one in its place, so the file still
  // reads as a drawer with a password.
  const std::string costlyState = state.substr(0, state.find("$argon2id$")) + tooCostly + "\n";
  // The cost is written inside the hash, with memory in KiB: m=16384 is 16 MiB. The check below
  // makes sure the text is really there before the loop replaces it.
  const std::string params = "m=16384,t=" + std::to_string(cabinet::kDrawerHashMostPasses + 1) + ",p=1";
  ASSERT_NE(costlyState.find(params), std::string::npos) << costlyState;
  // The first entry leaves the true hash as it is. The others raise one cost each: 4 GiB of
  // memory, 3000 passes, 8 lanes, and a pass count too large for 64 bits, which must not wrap
  // round to a small one.
  for (const std::string& asked : {params, std::string("m=4194304,t=2,p=1"), std::string("m=16384,t=3000,p=1"),
                                   std::string("m=16384,t=2,p=8"), std::string("m=16384,t=99999999999999999999,p=1")}) {
    SCOPED_TRACE(asked);
    std::string costly = costlyState;
    costly.replace(costly.find(params), params.size(), asked);
    ASSERT_TRUE(host::WriteWholeFile((Path(CabinetPath()) + "SMITHJ" + "drawer.ini").c_str(), costly.data(), costly.size()));
    // A refused hash must not look like no password at all, because a drawer without one opens
    // unasked.
    EXPECT_TRUE(drawer.HasPassword());
    EXPECT_FALSE(drawer.VerifyPassword("Blue-42"));
  }
}

TEST_F(CabinetTest, SwitchedOffCabinetCannotBeCreatedAndTillboxIsAnswered) {
  struct Case {
    bool installed;
    const char* name;  // in products.ini; null: not set
    bool created;
    const char* answer;
  };
  // A name from the settings replaces the default in the answer; with the cabinet switched off
  // there is no object to answer.
  const Case cases[] = {
      {true, nullptr, true, "Stowcase"},
      {true, "Tillbox", true, "Tillbox"},
      {false, nullptr, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name != nullptr ? c.name : "default");
    ProductSettings settings;
    if (c.name != nullptr) settings.cabinetName = c.name;
    WriteSettings(ProfileFolder(), settings);
    SwitchProducts(c.installed, true);
    for (const char* object : {"Application", "ArchiveInterface_Read"}) {
      VEKOleObject cabinet;
      EXPECT_EQ(cabinet.create(object, VEKOle::Cabinet, -1), c.created) << object;
      // The failed creation comes from the registry: a cabinet that is switched off has neither
      // object registered.
      EXPECT_EQ(zd::ole::AutomationRegistry::Instance().IsRegistered(object, 201), c.installed) << object;
    }
    // The result of the creation is left unchecked on purpose of the third case, where a call on
    // an object that was not created answers with empty text.
    VEKOleObject application;
    application.create("Application", VEKOle::Cabinet, -1);
    EXPECT_EQ(application.call("applicationName", {"zd"}).strRep(), c.answer);
    EXPECT_EQ(wtxGetApp()->Mods()->HasService(kSaveCltFilesToStowcase), c.installed);
  }
}

TEST_F(CabinetTest, CleanupRemovesOnlyWhatTheCabinetHandedOut) {
  ASSERT_EQ(SaveClient("BAKER").result, 1u);
  VEKOleObject reader = Open("ArchiveInterface_Read");
  const Path base = NewFolder("EXTRACT");
  reader.call("setMiscOption", {"extraction_path", base.str()});
  // The argument is worked out before the call, so VersionsOf has already selected BAKER on this
  // reader when "extractData" runs.
  const Path folder(reader.call("extractData", {VersionsOf(reader, "BAKER").at(0)}).strRep());
  ASSERT_TRUE(VEKFile::IsDir(folder.c_str()));
  // Lies in the extraction path and is named like an extracted folder, but the cabinet did not
  // make it; a name alone must not be enough for deletion.
  const Path lookalike = NewFolder("EXTRACT\\SW00000000");
  const Path other = NewFolder("OTHER");

  // Besides foreign folders this tries a path that climbs from the handed-out folder back to the
  // base, a folder inside the client folder, the live data, the cabinet itself and an empty path.
  const Path refused[] = {other, base, lookalike, folder + "..\\..\\", folder + "Inventry",
                          Path("C:\\ZANDREL\\DATA\\"), Path(CabinetPath()), Path()};
  for (const Path& path : refused) {
    SCOPED_TRACE(path.c_str());
    EXPECT_EQ(Cleanup(path), 0u);
  }
  // A refusal must leave everything in place, including the extracted folder itself, which several
  // of the refused paths start from.
  for (const Path& path : {other, base, lookalike, folder, Path("C:\\ZANDREL\\DATA\\SMITHJ")})
    EXPECT_TRUE(VEKFile::IsDir(path.c_str())) << path.c_str();

  // The client folder may have been renamed to the client's current ID meanwhile.
  const Path renamed = folder.parent() + "BAKER2";
  ASSERT_TRUE(MoveFileA(folder.c_str(), renamed.c_str()));
  EXPECT_EQ(Cleanup(renamed), 1u);
  EXPECT_FALSE(VEKFile::Exist(folder.parent().c_str()));
  EXPECT_EQ(Cleanup(renamed), 0u) << "a folder is handed back once";

  // Without an extraction path the version goes to the temporary folder, as a restore of one
  // client asks for it.
  VEKOleObject plain = Open("ArchiveInterface_Read");
  // This reader was never given an "extraction_path", unlike the one above.
  const Path extracted(plain.call("extractData", {VersionsOf(plain, "BAKER").at(0)}).strRep());
  char temp[512] = {};
  GetTempPathA(sizeof temp, temp);
  // Two levels up, past the client folder and the new folder around it, lies the temporary folder.
  // Case is ignored in the comparison because Windows paths do not depend on it.
  CString parent = extracted.parent().parent().str();
  TermPath(parent, 1);
  EXPECT_EQ(parent.CompareNoCase(temp), 0) << extracted.c_str();
  EXPECT_EQ(Cleanup(extracted), 1u);
  EXPECT_FALSE(VEKFile::Exist(extracted.parent().c_str()));
}

TEST_F(CabinetTest, SavingChecksTheDrawerInUnlessAskedToKeepItOut) {
  const cabinet::Drawer drawer = Store().GetDrawer(*Owner::Parse("SMITHJ"));
  // The drawer can be checked out before anything has been stored in it.
  ASSERT_TRUE(drawer.CheckOut("dana"));
  VEKOleObject application = Open("Application");
  EXPECT_EQ(application.call("isClientCheckedOut", {"SMITHJ"}).intRep(), 1);
  // The last argument asks to keep the drawer out. The plain save after it uses the default and
  // checks the drawer in again.
  ASSERT_EQ(SaveClient("SMITHJ", nullptr, true).result, 1u);
  EXPECT_EQ(application.call("isClientCheckedOut", {"SMITHJ"}).intRep(), 1);
  ASSERT_EQ(SaveClient("SMITHJ").result, 1u);
  EXPECT_EQ(application.call("isClientCheckedOut", {"SMITHJ"}).intRep(), 0);
  EXPECT_EQ(application.call("isClientCheckedOut", {"BAKER"}).intRep(), 0) << "no drawer yet";
  EXPECT_EQ(application.call("isClientCheckedOut", {"..\\SMITHJ"}).intRep(), 0);
}

TEST_F(CabinetTest, SavingHoldsTheClientsLockOnlyWhileItReads) {
  ASSERT_EQ(SaveClient("BAKER").result, 1u);
  EXPECT_FALSE(wtxGetApp()->QueryClientLock("BAKER", nullptr, nullptr)) << "released again";
  // The host has SMITHJ open: its lock stays with it.
  ASSERT_TRUE(host::TaxApp::Instance().OpenClient(CTaxCID("SMITHJ")));
  // The lock is already held by this process, so saving neither fails on it nor gives it up
  // afterwards; releasing it would open the client to others while the host still works on it.
  ASSERT_EQ(SaveClient("SMITHJ").result, 1u);
  EXPECT_TRUE(wtxGetApp()->QueryClientLock("SMITHJ", nullptr, nullptr));
  EXPECT_TRUE(host::TaxApp::Instance().CloseClient());
}

TEST_F(CabinetTest, BadInputIsRefusedAndChangesNothing) {
  // Another live process of this machine has SMITHJ in use.
  {
    // The lock is written by hand in the host's own format. The parent process is alive and is not
    // this one, and the host name is this machine's, so the lock cannot pass for a leftover of a
    // dead process. The block closes the stream, which puts the file on disk before the first
    // save.
    boost::filesystem::create_directories(ProfileFolder() + "/state/location-1/locks");
    std::ofstream lock(ProfileFolder() + "/state/location-1/locks/SMITHJ.lck");
    lock << "owner=lee\nreason=\npid=" << ::getppid() << "\nhost=" << host::ThisHostName() << "\ntime=0\n";
  }
  std::vector<CString> missing = ClientFiles(CTaxCID("BAKER"));
  // The absent file comes last, after good ones, so the save may already have begun copying when
  // it fails.
  missing.push_back("C:\\ZANDREL\\DATA\\BAKER\\5BAKERXX.US9");
  // An empty list, in contrast to the null pointer that stands for the client's own files.
  const std::vector<CString> none;
  struct Case {
    const char* what;
    const char* id;
    std::string destination;
    const std::vector<CString>* files;
  };
  const Case cases[] = {
      {"unknown data location", "BAKER", "C:\\ZANDREL\\", nullptr},
      {"a file that is missing", "BAKER", CabinetPath(), &missing},
      {"no files", "BAKER", CabinetPath(), &none},
      {"client in use elsewhere", "SMITHJ", CabinetPath(), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SaveClient(c.id, nullptr, false, c.destination, c.files).result, 0u);
    // A failed save must leave neither a version in the list nor a folder in the drawer; the
    // second check finds remains that the list would not show.
    EXPECT_TRUE(Store().Versions(*Owner::Parse(c.id)).empty());
    const Path drawer = Path(CabinetPath()) + c.id;
    EXPECT_EQ(VEKFile::beginDirs((drawer + "*").c_str()), VEKFile::endDirs()) << "nothing half written is left";
  }
  // A null record is answered with 0 like other bad input.
  EXPECT_EQ(wtxGetApp()->Mods()->InvokeService(kSaveCltFilesToStowcase, nullptr, nullptr), 0u);
}

TEST_F(CabinetTest, CallerTextsNeverNameFoldersOfTheirOwn) {
  ASSERT_EQ(SaveClient("KLEIN").result, 1u);
  VEKOleObject reader;
  ASSERT_TRUE(reader.create("ArchiveInterface_Read", VEKOle::Cabinet, -1));
  struct Option {
    const char* name;
    std::string value;
    int answer;
  };
  // Made before the table because its path is one of the values, and because an extraction path
  // has to exist to be accepted.
  const Path base = NewFolder("EXTRACT");
  // The rows run in order on one reader, so it ends up with a valid data location and a valid
  // extraction path.
  const Option options[] = {
      {"use_data_path", "C:\\", 0},
      {"use_data_path", "C:\\STOWCASE\\", 0},
      {"use_data_path", "c:\\stowcase\\loc1", 1},  // case and trailing separators do not matter
      {"use_data_path", "C:\\ZANDREL\\DATA\\", 1},   // the location's data path names it too
      {"extraction_path", "C:\\NO\\SUCH\\", 0},
      {"extraction_path", base.str().str(), 1},
      {"another_option", "1", 0},
  };
  for (const Option& o : options) {
    SCOPED_TRACE(o.value);
    EXPECT_EQ(reader.call("setMiscOption", {o.name, o.value}).intRep(), o.answer) << o.name;
  }
  // With location, extraction path and owner all valid, the version text is the one thing left
  // that can make the extractions below fail.
  ASSERT_EQ(reader.call("initWDate", {"KLEIN", "ZD", FyeOf("KLEIN")}).intRep(), 1);
  // None of these is a text from "getVersionList": a folder-like name, a path that climbs out, an
  // empty text and a wildcard. Each gets an empty answer instead of a folder.
  for (const char* version : {"V000001", "..\\..\\ZANDREL\\DATA", "", "*"}) {
    SCOPED_TRACE(version);
    EXPECT_EQ(reader.call("extractData", {version}).strRep(), "");
  }
  EXPECT_EQ(VEKFile::beginDirs((base + "*").c_str()), VEKFile::endDirs()) << "nothing was extracted";
}

}  // namespace
}  // namespace products::test
