// Client XML exports taken back in: through the document status dialog (a restore of the Client
// XML documents), and the host's importer refusing every export it must not take in, each time
// without changing a byte of the data location.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "documents_fixture.h"
#include "host/clients/xmlimport.h"
#include "host/profile/profile.h"
#include "host/profile/tax.h"
#include "products/encryption/sealed_text.h"

namespace documents_test {
namespace {

namespace fs = std::filesystem;
using worker_test::Linux;
using worker_test::ReadFile;
using worker_test::Snapshot;
using worker_test::WriteFile;

// Takes sealed client exports in by two routes, a restore run of the fixture and XMLImporter
// called directly, then checks the client's folders, the messages and the error text. Folder trees
// are captured as maps from file name to bytes before an import and compared after it, so one
// changed byte shows. ExportXml and FileElement build export text by hand; sealed with the client
// ID and Suffix(), it opens and reaches the check that a case is after. A ScriptedBackend in scope
// during the import answers the importer's messages and records them.
constexpr const char* kClientExport = "C:\\ZANDREL\\DOCS\\49USSMITHJ.encr";
constexpr const char* kClientFolder = "C:\\ZANDREL\\DATA\\SMITHJ\\";
constexpr const char* kDepFolder = "C:\\ZANDREL\\DEPDATA\\SMITHJ\\";

// The client's files that its XML exports hold: return files and depreciation files.
Tree ExportedFiles() {
  Tree files;
  // The DATA/ and DEP/ prefixes keep files of the same name in the two folders apart in one map.
  for (const auto& [name, bytes] : Snapshot(Linux(kClientFolder)))
    if (name[0] == '4') files["DATA/" + name] = bytes;
  for (const auto& [name, bytes] : Snapshot(Linux(kDepFolder))) files["DEP/" + name] = bytes;
  return files;
}

// Read from the profile at each call, because the last refusal below replaces the suffix while the
// test runs.
std::string Suffix() { return host::Profile::Current().secrets.xmlPasswordSuffix; }

// The id and the file elements go in unescaped, so callers pass text that is valid inside XML, or
// break it on purpose.
std::string ExportXml(const std::string& id, const std::string& files) {
  return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<zandrelClient version=\"1\">\n  <id>" + id +
         "</id>\n  <system value=\"0\">1040</system>\n" + files + "</zandrelClient>\n";
}

// The size is passed apart from the content so that a case can state a wrong one: "QUJD" decodes
// to the three bytes ABC, so 3 matches and 4 is refused as damaged.
std::string FileElement(const std::string& name, const std::string& base64, std::size_t size) {
  return "  <file name=\"" + name + "\" size=\"" + std::to_string(size) + "\" encoding=\"base64\">" + base64 +
         "</file>\n";
}

class XmlImportTest : public DocumentsTest {};

TEST_F(XmlImportTest, ARestoreOfClientXmlBringsARemovedClientBackByteForByte) {
  // Has to be taken before the client is removed, as it is the yardstick for the restored files.
  const Tree exported = ExportedFiles();
  // Without a fixed count, two empty trees would also compare equal at the end.
  ASSERT_EQ(exported.size(), 23u);
  RemoveFromDataLocation({"SMITHJ"});
  const DocRun run = Restore(LocationDocuments(kDocs, kDocKindClientXml), kDocs, "", [] {
    DocRunOptions options;
    options.category = 5;
    return options;
  }());
  EXPECT_TRUE(run.messages.empty());
  EXPECT_TRUE(run.rows.empty()) << "an import copies no file of its own";
  EXPECT_EQ(run.copyingFrom, "C:\\ZANDREL\\DOCS\\FA_SMITHJ.encr");
  EXPECT_EQ(run.copyingTo, "Zandrel");
  EXPECT_TRUE(ExportedFiles() == exported);
  EXPECT_TRUE(CTax::inst().CltList()->IsClt(CTaxCID("SMITHJ"))) << "the host lists the client again";
  // Eight is the count for this one export; the 23 files compared above take in more than it
  // holds.
  EXPECT_TRUE(Logged("::xmlimport", "imported 8 files of <<Client XML>>SMITHJ from " + std::string(kClientExport) +
                                        " into " + kClientFolder));
}

TEST_F(XmlImportTest, AnExistingClientIsReplacedOnlyWhenThePersonSaysSo) {
  const Tree original = ExportedFiles();
  WriteFile(std::string(kClientFolder) + "4SMITHRT.US9", "changed since the export");
  WriteFile(std::string(kClientFolder) + "~XI~4SMITHRT.US9", "left by an import that did not finish");
  // The refusal has to come first: it must leave the changed file in place, which the second round
  // then replaces.
  for (const char* answer : {"IDNO", "IDYES"}) {
    SCOPED_TRACE(answer);
    zd::ui::ScriptedBackend backend(std::string("when message \"Client SMITHJ*\": answer ") + answer);
    zd::ui::ScopedBackend scoped(backend);
    // With false the importer asks before it replaces a client that is there; with true, as
    // further down, it goes ahead unasked.
    XMLImporter importer("<<Client XML>>SMITHJ", false);
    const bool imported = importer.import(kClientExport);
    EXPECT_EQ(imported, std::string(answer) == "IDYES");
    ASSERT_EQ(backend.Seen().size(), 1u);
    EXPECT_EQ(backend.Seen()[0].text, "Client SMITHJ (John & Mary Smith) is already in the data location.\nReplace "
                                      "its files with those of <<Client XML>>SMITHJ?");
    EXPECT_EQ(ReadFile(std::string(kClientFolder) + "4SMITHRT.US9"),
              imported ? original.at("DATA/4SMITHRT.US9") : "changed since the export");
    EXPECT_EQ(importer.GetError(), imported ? "" : "Client SMITHJ (John & Mary Smith) was left as it is");
  }
  EXPECT_FALSE(worker_test::Exists(std::string(kClientFolder) + "~XI~4SMITHRT.US9")) << "the leftover is gone";
  XMLImporter unasked("<<Client XML>>SMITHJ", true);
  EXPECT_TRUE(unasked.import(kClientExport)) << "no question: no message rule is needed";
}

TEST_F(XmlImportTest, AnExportThatMustNotBeTakenInChangesNothing) {
  const std::string sealed = ReadFile(kClientExport);
  std::string changed = sealed;
  // Replaces one character in the middle, with B if it happens to be A already, so the copy
  // differs from the export whatever stood there.
  changed[changed.size() / 2] = changed[changed.size() / 2] == 'A' ? 'B' : 'A';
  // A correct general file, put into the cases about a second, bad file so that they are not
  // refused for lacking one.
  const std::string general = FileElement("4SMITHNG.US9", "QUJD", 3);
  // Seals under SMITHJ's password whatever the XML says, so the export naming KLEIN inside still
  // opens and is refused for its ID.
  const auto Sealed = [](const std::string& xml) { return products::encryption::Seal(xml, "SMITHJ" + Suffix()); };
  struct Case {
    const char* what;
    std::string file;
    std::string name;  // of the file in the documents folder's IMPORT folder
    std::string reason;
  };
  const Case cases[] = {
      {"a name that is no export's", sealed, "SMITHJ.encr", "SMITHJ.encr is not a client XML export"},
      {"an empty export", "", "49USSMITHJ.encr", "the file is empty"},
      {"a changed export", changed, "49USSMITHJ.encr", "the file does not open with this installation's password"},
      {"another client's name", sealed, "49USKLEIN.encr", "the file does not open with this installation's password"},
      {"no XML", Sealed("<zandrelClient"), "49USSMITHJ.encr", "the export is not readable"},
      {"another client's data", Sealed(ExportXml("KLEIN", general)), "49USSMITHJ.encr",
       "the export is of client KLEIN, not of SMITHJ"},
      {"a file that climbs out", Sealed(ExportXml("SMITHJ", general + FileElement("..\\..\\4SMITHRT.US9", "QUJD", 3))),
       "49USSMITHJ.encr", "the export holds a file \"..\\..\\4SMITHRT.US9\" that is not the client's"},
      {"another client's file", Sealed(ExportXml("SMITHJ", general + FileElement("4KLEINRT.US9", "QUJD", 3))),
       "49USSMITHJ.encr", "the export holds a file \"4KLEINRT.US9\" that is not the client's"},
      {"a file twice", Sealed(ExportXml("SMITHJ", general + general)), "49USSMITHJ.encr",
       "the export holds 4SMITHNG.US9 twice"},
      {"a size that does not match", Sealed(ExportXml("SMITHJ", FileElement("4SMITHNG.US9", "QUJD", 4))),
       "49USSMITHJ.encr", "the content of 4SMITHNG.US9 in the export is damaged"},
      {"no general file", Sealed(ExportXml("SMITHJ", FileElement("4SMITHRT.US9", "QUJD", 3))), "49USSMITHJ.encr",
       "the export holds no general file 4SMITHNG.US9"},
  };
  // Expects one import to fail with one message and both data folders unchanged. The importer is
  // told not to ask, so the error is the one message that may come up.
  const auto ExpectRefused = [this](const std::string& path, const std::string& reason) {
    const Tree data = Snapshot(DrivePath("C", "ZANDREL/DATA"));
    const Tree dep = Snapshot(DrivePath("C", "ZANDREL/DEPDATA"));
    zd::ui::ScriptedBackend backend("when message \"Cannot import*\": answer IDOK");
    zd::ui::ScopedBackend scoped(backend);
    XMLImporter importer("<<Client XML>>SMITHJ", true);
    EXPECT_FALSE(importer.import(path.c_str()));
    // Compares the start of the error only, so a reason in the table may leave off details that
    // follow it.
    EXPECT_EQ(importer.GetError().str().rfind(reason, 0), 0u) << importer.GetError().str();
    // A failed ASSERT leaves just this lambda: the folder comparisons below are skipped, but the
    // remaining cases still run.
    ASSERT_EQ(backend.Seen().size(), 1u);
    EXPECT_EQ(backend.Seen()[0].text,
              "Cannot import <<Client XML>>SMITHJ from " + path + ":\n" + importer.GetError().str() + ".");
    EXPECT_TRUE(Snapshot(DrivePath("C", "ZANDREL/DATA")) == data);
    EXPECT_TRUE(Snapshot(DrivePath("C", "ZANDREL/DEPDATA")) == dep);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = std::string(kDocs) + "IMPORT\\" + c.name;
    // Written to a folder of its own, so the real export stays intact for the two refusals after
    // the loop.
    WriteFile(path, c.file);
    ExpectRefused(path, c.reason);
    fs::remove(Linux(path));
  }
  {
    SCOPED_TRACE("a client in use elsewhere");
    // The block ends the lock before the next refusal, which must fail on the password and not on
    // a client in use.
    worker_test::LockHolder holder(Folder(), "SMITHJ");
    ExpectRefused(kClientExport, "client SMITHJ is open or in use by ADMIN");
  }
  SCOPED_TRACE("another installation's suffix");
  // Picks a suffix that surely differs from the present one. It comes last because the exports
  // above were sealed with the old suffix and nothing in this test puts it back.
  host::Profile::Current().secrets.xmlPasswordSuffix = Suffix() == "1234" ? "4321" : "1234";
  ExpectRefused(kClientExport, "the file does not open with this installation's password");
}

}  // namespace
}  // namespace documents_test
