// Runs of the status dialog in MODE_XML_EXPORT: the files each client gets, what they open into and
// with which password, a repeated export, a component that cannot be reached, a folder without a
// trailing separator, an empty destination, a client open in the host, a client that is gone.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "host/app/app.h"
#include "host/clients/cltkey.h"
#include "host/profile/profile.h"
#include "xml_export_fixture.h"

// POSIX leaves this declaration to the program. RunProgram passes it on so that the child gets the
// test's own environment.
extern char** environ;

namespace xml_export_test {
namespace {

namespace fs = std::filesystem;
using products::encryption::OpenFailure;
using worker_test::Exists;
using worker_test::Linux;
using worker_test::ReadFile;
using worker_test::Snapshot;
using worker_test::Tree;

// The names of the files in a folder (a DOS path).
std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& [name, bytes] : Snapshot(Linux(folder))) names.insert(name);
  return names;
}

// Runs a program to its end; its exit code, or -1 when it did not exit.
int RunProgram(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // posix_spawn wants char* but does not change the strings. The pointers stay valid because args
  // outlives the call.
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  // The result is an error number, with 0 for success; on failure there is no child to wait for.
  // argv[0] is taken as a path, without a PATH search.
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  // A child ended by a signal has no exit code and also gives -1.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// One client with the file names its export must produce, relative to the export folder.
struct Expected {
  std::string id;
  std::string clientFile;
  std::string depFile;  // "" for a client without depreciation data
};

TEST_F(XmlExportTest, EachClientGetsItsExportsThatOpenWithTheirPasswordsIntoTheHostsXml) {
  const std::vector<Expected> clients = {
      {"SMITHJ", "49USSMITHJ.encr", "FA_SMITHJ.encr"},
      {"DELTA-S", "S9USDELTA-S.encr", "FA_DELTA-S.encr"},
      {"KLEIN", "89USKLEIN.encr", ""},
      {"GREENE", "F9USGREENE.encr", ""},
  };
  std::vector<std::string> ids;
  std::set<std::string> names;
  for (const Expected& c : clients) {
    ids.push_back(c.id);
    names.insert(c.clientFile);
    // SMITHJ and DELTA-S add two names each, KLEIN and GREENE one, so six files are expected. The
    // exact comparison below also catches a depreciation file for a client that has no such data.
    if (!c.depFile.empty()) names.insert(c.depFile);
  }

  // The dialog ends up showing the client file of the last client, here GREENE's.
  EXPECT_EQ(Export(ids, kXmlFolder, std::string(kXmlFolder) + "F9USGREENE.encr"), IDOK);
  ASSERT_EQ(Names(kXmlFolder), names);

  for (const Expected& c : clients) {
    const std::string clientFile = kXmlFolder + c.clientFile;
    const std::string sealed = ReadFile(clientFile);
    EXPECT_EQ(sealed.rfind("ZDENC1$", 0), 0u) << c.id;
    EXPECT_EQ(sealed.find_first_of("\r\n"), std::string::npos) << c.id << ": nothing but the sealed text";
    // The two files of a client have different passwords: the client file takes the ID plus the
    // suffix, the depreciation file the ID alone. Each is also tried with the other's password,
    // which must fail as a wrong password and not for some other reason.
    EXPECT_EQ(Decrypted(clientFile, c.id + Suffix()), ClientXml(c.id)) << c.id;
    EXPECT_EQ(FailureOf(clientFile, c.id), OpenFailure::WrongPassword) << c.id;
    if (!c.depFile.empty()) {
      const std::string depFile = kXmlFolder + c.depFile;
      EXPECT_EQ(Decrypted(depFile, c.id), DepreciationXml(c.id)) << c.id;
      EXPECT_EQ(FailureOf(depFile, c.id + Suffix()), OpenFailure::WrongPassword) << c.id;
    }
    EXPECT_EQ(WholeLog().find(c.id + Suffix()), std::string::npos) << "a password in the log";
  }
}

TEST_F(XmlExportTest, ZdhostDecryptGivesBackTheClientsXml) {
  ASSERT_EQ(Export({"SMITHJ"}, kXmlFolder, std::string(kXmlFolder) + "49USSMITHJ.encr"), IDOK);
  const host::test::TempFolder work;
  const std::string passwordFile = work.Path() + "/password";
  // The temporary stream is destroyed at the end of this statement, so the file is written and
  // closed before the program reads it.
  std::ofstream(passwordFile) << "SMITHJ" << Suffix() << "\n";
  ASSERT_EQ(::chmod(passwordFile.c_str(), 0600), 0);
  const std::string plain = work.Path() + "/SMITHJ.xml";

  // Decrypts in a separate process that gets the test's folder as its profile. The program takes
  // Linux paths, hence the conversion of the DOS path.
  EXPECT_EQ(RunProgram({ZDHOST, "--profile", Folder(), "decrypt", "--password-file", passwordFile,
                        Linux(std::string(kXmlFolder) + "49USSMITHJ.encr"), plain}),
            0);
  EXPECT_EQ(host::test::ReadLinuxFile(plain), ClientXml("SMITHJ"));
}

TEST_F(XmlExportTest, AnExportRepeatedOverAnEarlierOneReplacesBothFiles) {
  const std::string clientFile = std::string(kXmlFolder) + "49USSMITHJ.encr";
  const std::string depFile = std::string(kXmlFolder) + "FA_SMITHJ.encr";
  // Earlier exports, longer than the new ones: nothing of them may remain.
  worker_test::WriteFile(clientFile, std::string(1 << 20, 'C'));
  worker_test::WriteFile(depFile, std::string(1 << 20, 'D'));

  std::map<std::string, std::string> earlier;
  for (int round = 1; round <= 2; ++round) {
    ASSERT_EQ(Export({"SMITHJ"}, kXmlFolder, clientFile), IDOK);
    for (const std::string& file : {clientFile, depFile}) {
      const std::string sealed = ReadFile(file);
      // A file not seen yet reads as "" from the map, so round 1 checks that the filler's
      // replacement is not empty. Round 2 compares with round 1's sealed text: the same client
      // exported twice must not give the same bytes.
      EXPECT_NE(sealed, earlier[file]) << file << ", round " << round;
      earlier[file] = sealed;
    }
    EXPECT_EQ(Decrypted(clientFile, "SMITHJ" + Suffix()), ClientXml("SMITHJ")) << round;
    EXPECT_EQ(Decrypted(depFile, "SMITHJ"), DepreciationXml("SMITHJ")) << round;
  }
  EXPECT_EQ(Names(kXmlFolder), (std::set<std::string>{"49USSMITHJ.encr", "FA_SMITHJ.encr"}));
}

TEST_F(XmlExportTest, WhenEncryptionCannotBeDoneTheFilesAreEmptyAndTheRunGoesOn) {
  const host::test::TempFolder emptyApp;
  const host::test::TempFolder brokenApp;
  // A file under the component's name that is plain text, so that it is found but cannot be
  // loaded.
  std::ofstream(brokenApp.Path() + "/Ciphra.dll") << "not a component";
  // Copies, not references: the loop overwrites both profile values and needs the originals to put
  // them back.
  const std::string appFolder = host::Profile::Current().settings.appFolder;
  const std::string suffix = Suffix();

  struct Case {
    const char* what;
    std::string appFolder;
    std::string suffix;
    // Whether the depreciation file still opens. Its password does not use the suffix, so an empty
    // suffix spoils only the client files, while a component that cannot be used empties both
    // kinds.
    bool depOpens;
  };
  const std::vector<Case> cases = {
      {"no component in the application folder", emptyApp.Path(), suffix, false},
      {"a component file that does not load", brokenApp.Path(), suffix, false},
      {"no password suffix in the installation", appFolder, "", true},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string folder = "E:\\XML" + std::to_string(++n) + "\\";
    fs::create_directories(Linux(folder));
    host::Profile::Current().settings.appFolder = c.appFolder;
    host::Profile::Current().secrets.xmlPasswordSuffix = c.suffix;
    // The result is only stored for now, so that the shared profile is restored before the checks,
    // which themselves read files and build XML.
    const INT_PTR result = Export({"SMITHJ", "KLEIN"}, folder, folder + "89USKLEIN.encr");
    host::Profile::Current().settings.appFolder = appFolder;
    host::Profile::Current().secrets.xmlPasswordSuffix = suffix;

    EXPECT_EQ(result, IDOK) << c.what;
    // A failed encryption leaves an empty file, not a missing one, and KLEIN is still processed
    // after SMITHJ.
    EXPECT_EQ(Names(folder), (std::set<std::string>{"49USSMITHJ.encr", "89USKLEIN.encr", "FA_SMITHJ.encr"})) << c.what;
    EXPECT_EQ(ReadFile(folder + "49USSMITHJ.encr"), "") << c.what;
    EXPECT_EQ(ReadFile(folder + "89USKLEIN.encr"), "") << c.what;
    if (c.depOpens)
      EXPECT_EQ(Decrypted(folder + "FA_SMITHJ.encr", "SMITHJ"), DepreciationXml("SMITHJ")) << c.what;
    else
      EXPECT_EQ(ReadFile(folder + "FA_SMITHJ.encr"), "") << c.what;
  }
  EXPECT_EQ(WholeLog().find("SMITHJ" + suffix), std::string::npos) << "a password in the log";
}

TEST_F(XmlExportTest, AFolderWithoutATrailingSeparatorPutsTheFilesNextToIt) {
  // Taken over the whole drive, so that a file written to any other place on it shows up as a
  // difference.
  const Tree before = Snapshot(Linux("E:\\"));
  // Folder and file name are joined as they stand: E:\XML and 49USSMITHJ.encr give
  // E:\XML49USSMITHJ.encr in the drive's root. The folder E:\XML from SetUp must stay as it was.
  EXPECT_EQ(Export({"SMITHJ"}, "E:\\XML", "E:\\XML49USSMITHJ.encr"), IDOK);

  Tree after = Snapshot(Linux("E:\\"));
  EXPECT_EQ(Decrypted("E:\\XML49USSMITHJ.encr", "SMITHJ" + Suffix()), ClientXml("SMITHJ"));
  EXPECT_EQ(Decrypted("E:\\XMLFA_SMITHJ.encr", "SMITHJ"), DepreciationXml("SMITHJ"));
  // Each erase returns 1 if the name was there, so a sum of 2 proves both files exist. It also
  // removes them, leaving a tree that must equal the earlier one.
  EXPECT_EQ(after.erase("XML49USSMITHJ.encr") + after.erase("XMLFA_SMITHJ.encr"), 2u);
  EXPECT_EQ(after, before) << "written somewhere else";
}

TEST_F(XmlExportTest, AnEmptyDestinationWritesNothing) {
  const Tree drivesBefore = Snapshot(DrivePath("", ""));
  EXPECT_EQ(Export({"SMITHJ", "KLEIN"}, "", ""), IDOK);
  EXPECT_EQ(Snapshot(DrivePath("", "")), drivesBefore);
  // An empty folder joined with the file name would be a bare relative name, so the current
  // directory is checked separately.
  EXPECT_FALSE(fs::exists("49USSMITHJ.encr"));  // nor beside the working folder
}

TEST_F(XmlExportTest, TheClientOpenInTheHostIsClosedAndItsChangesExported) {
  host::TaxApp& app = host::TaxApp::Instance();
  ASSERT_TRUE(app.OpenClient(CTaxCID("SMITHJ")));
  // The new name is set on the open client only and not saved here, so it can reach the export
  // only if the run takes over the open client's changes.
  app.GetOpenClient()->SetName("John Smith, renamed");

  ASSERT_EQ(Export({"SMITHJ"}, kXmlFolder, std::string(kXmlFolder) + "49USSMITHJ.encr"), IDOK);
  EXPECT_FALSE(app.GetOpenClientID(nullptr));
  const std::string xml = Decrypted(std::string(kXmlFolder) + "49USSMITHJ.encr", "SMITHJ" + Suffix());
  EXPECT_NE(xml.find("<name>John Smith, renamed</name>"), std::string::npos);
  // ClientXml attaches the client anew after the run has closed it, so the rename must be in the
  // stored data too.
  EXPECT_EQ(xml, ClientXml("SMITHJ"));
}

TEST_F(XmlExportTest, AClientNoLongerInTheDataLocationGetsNoFiles) {
  // The references are collected while both clients exist, and KLEIN is removed afterwards. Export
  // would look the IDs up itself, too late for this case, so ExportClients gets the ready
  // references.
  const std::deque<CCltRef> clients = DataClients({"SMITHJ", "KLEIN"});
  RemoveFromDataLocation({"KLEIN"});
  EXPECT_EQ(ExportClients(clients, kXmlFolder, ""), IDOK);  // the last client's destination
  EXPECT_EQ(Names(kXmlFolder), (std::set<std::string>{"49USSMITHJ.encr", "FA_SMITHJ.encr"}));
}

}  // namespace
}  // namespace xml_export_test
