// Send To and Receive From through zdhost, as a person runs them: three clients sent to a data
// file and by e-mail to a mail server on loopback, each data file opened with 7-Zip and checked
// against the data location file by file, and received by another office with no clients, where
// they come out as they left; a Receive From that the person cancels or that finds the host busy
// restores nothing and leaves no folder. A command line that does not parse, a recipient or a mail
// server that cannot be, and data files that are hostile, locked or not data files at all are
// refused with one clear line, before any dialog, and leave the data location and the temporary
// folder as they were.
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "mail_server.h"
#include "zdhost_firm.h"
#include "zip_writer.h"

namespace zdhost_test {
namespace {

// Runs the program against a profile in which dialogs are worked by script files. Each run that
// may unpack or pack gets a temporary folder of the test's own through Env(), so an empty Tmp()
// afterwards shows that the run cleaned up. Tree() taken before and after, compared with
// Changes(), shows in the same way whether the data location was touched.
class ZdhostTransfer : public ZdhostFirm {
 protected:
  // The folder has to exist before the first run, because fs::is_empty throws on a path that is
  // not there, and the tests call it after the runs.
  ZdhostTransfer() {
    fs::create_directories(Tmp());
    std::ofstream(Script()) << "# answers nothing: every case here ends before a dialog\n";
  }
  fs::path Tmp() const { return Folder() / "tmp"; }
  fs::path Script() const { return Folder() / "script.txt"; }
  std::vector<std::string> Env() const { return {"TMPDIR=" + Tmp().string()}; }

  // Scripts go beside Tmp(), not into it, so they never count as something a run left behind. The
  // stream is a temporary, closed at the end of its statement, so the text is on disk before the
  // program starts. Reusing a name replaces the earlier script.
  fs::path WriteScript(const std::string& name, const std::string& text) const {
    const fs::path path = Folder() / name;
    std::ofstream(path) << text;
    return path;
  }

  // Sets one key of a section of the profile's zandrel.ini.
  void SetSetting(const std::string& section, const std::string& key, const std::string& value) const {
    // Reads the whole file before the stream below truncates it. A key that the section does not
    // already hold is not added and nothing reports it, so the profile must list every key set
    // here.
    const fs::path ini = m_profile / "zandrel.ini";
    std::istringstream in(ReadFile(ini));
    std::string text;
    std::string current;
    for (std::string line; std::getline(in, line);) {
      // "[mail]" has six characters, so substr(1, 4) gives "mail". The closing bracket must be the
      // last character of the line for the section to be recognised.
      if (!line.empty() && line.front() == '[') current = line.substr(1, line.size() - 2);
      // rfind from position 0 tests only the start of the line. The "=" keeps "port" from matching
      // a longer key that begins the same way, and the section check leaves an equal key elsewhere
      // alone.
      if (current == section && line.rfind(key + "=", 0) == 0) line = key + "=" + value;
      text += line + "\n";
    }
    std::ofstream(ini) << text;
  }

  // Opens a data file with 7-Zip into a new folder, which zdhost then checks against the data
  // location; the verify run.
  Outcome VerifyWith7z(const fs::path& dataFile, const std::string& password) {
    // The folder is named after the data file, so files with different names are opened apart:
    // ACME01.zpk goes to opened-ACME01.zpk.
    const fs::path out = Folder() / ("opened-" + dataFile.filename().string());
    // The single quotes keep "pass word" one argument to the shell, so neither the password nor a
    // path may contain a single quote. 7z takes the values of -p and -o without a space between.
    const std::string command =
        "7z x -y -p'" + password + "' -o'" + out.string() + "' '" + dataFile.string() + "' >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    // These are EXPECTs, so verify still runs after a failed unpacking and its outcome is returned
    // for the caller to judge.
    EXPECT_EQ(ReadFile(out / "info.dat"), "contents-hint:Clients\n");
    return Zdhost({"verify", "--against", out.string()});
  }

  // Without 7-Zip the calling tests skip instead of failing; they ask before they set anything up.
  static bool HaveSevenZip() { return std::system("command -v 7z >/dev/null 2>&1") == 0; }
};

// Chooses the demo firm's ACME01, BAKER and SMITHJ, then the password; a file destination for
// --file.
std::string SendThree(const std::string& destination) {
  // The rows 0, 1 and 9 depend on the order in which the demo firm's clients are listed, so a
  // client added to that firm can shift them.
  std::string script = "once when dialog 5441 waits:\n    select 9104 0,1,9\n    click 1013\n";
  if (!destination.empty()) script += "    type 9115 \"" + destination + "\"\n";
  return script + "    type 9160 \"pass word\"\n    type 9162 \"pass word\"\n    click 1\n";
}

// Expected word for word in the printed line, in the mail's subject and in its text, so it has to
// follow the client names of the demo firm.
constexpr const char* kDescription =
    "Zandrel 2019 clients: ACME01 (Acme Manufacturing Inc), BAKER (Baker & Sons), SMITHJ (John & Mary Smith)";

// One data file serves three checks in turn: it is opened and verified, then received with a
// cancel, then received by a busy host. The order matters, since the printing setting stays in the
// profile once it is set.
TEST_F(ZdhostTransfer, ThreeClientsSentToAFileOpenIn7zAndMatchTheDataLocation) {
  if (!HaveSevenZip()) GTEST_SKIP() << "7z (p7zip-full) is not installed: scripts/install-deps.sh";
  // Send To does not create the destination folder; a missing one is refused.
  fs::create_directories(DriveE() / "OUT");
  const Outcome sent =
      Zdhost({"send-to", "--file", "--script", WriteScript("send.zds", SendThree("E:\\\\OUT\\\\")).string()}, Env());
  ASSERT_EQ(sent.exitCode, 0) << sent.err << sent.out;
  EXPECT_TRUE(Contains(sent.out, std::string("Send To: ") + kDescription + "\n")) << sent.out;
  // The data file takes its name from the first client chosen. The message shows the drive path,
  // while the test finds the same file under DriveE().
  EXPECT_TRUE(Contains(sent.out, "ACME01.zpk [E:\\OUT\\ACME01.zpk]: 3 of 3 clients done\n")) << sent.out;
  EXPECT_TRUE(fs::is_empty(Tmp())) << "the working folder goes";
  const fs::path dataFile = DriveE() / "OUT" / "ACME01.zpk";
  const Outcome verified = VerifyWith7z(dataFile, "pass word");
  EXPECT_EQ(verified.exitCode, 0) << verified.err << verified.out;
  EXPECT_TRUE(Contains(verified.out, "3 of 3 clients match")) << verified.out;

  // Receive From cancelled by the person: nothing restored, no folder left.
  std::ofstream(Folder() / "password.txt") << "pass word\n";
  // Taken after the send, and compared only once at the end, so a single comparison covers both
  // the cancelled and the busy run.
  const auto before = Tree(Data());
  // The rule waits for three rows in the list, so the cancel comes after the data file was opened
  // and its clients were listed, not before. Cancelling counts as success, exit code 0.
  const Outcome cancelled =
      Zdhost({"receive-from", dataFile.string(), "--password-file", (Folder() / "password.txt").string(), "--script",
              WriteScript("cancel.zds", "once when dialog 5443 waits and list 9135 rows = 3: click 2\n").string()},
             Env());
  EXPECT_EQ(cancelled.exitCode, 0) << cancelled.err << cancelled.out;
  EXPECT_TRUE(Contains(cancelled.out, "no client was restored")) << cancelled.out;
  EXPECT_TRUE(fs::is_empty(Tmp()));

  // A host that is printing: the service's message, nothing restored, no folder left.
  SetSetting("session", "printing", "true");
  // This script answers a message and has no rule for dialog 5443. Unlike a cancel, a busy host
  // ends with exit code 1.
  const Outcome busy = Zdhost(
      {"receive-from", dataFile.string(), "--password-file", (Folder() / "password.txt").string(), "--script",
       WriteScript("busy.zds", "when message \"Please return to the main Zandrel screen*\": answer IDOK\n").string()},
      Env());
  EXPECT_EQ(busy.exitCode, 1) << busy.err << busy.out;
  EXPECT_TRUE(Contains(busy.err, "the host is busy")) << busy.err;
  EXPECT_TRUE(fs::is_empty(Tmp()));
  EXPECT_TRUE(Changes(before, Tree(Data())).empty());
}

// What a backup and a restore carry of clients: every file of their folders in both data paths but
// the asset maps (a restore leaves them out) and the files directly in Inventry (the inventory is
// its subfolders), with who may read each file. Archives are left out too: a data location keeps
// them encrypted with a salt of their own, so verify compares them by their entries instead.
std::map<std::string, std::string> ClientFiles(const fs::path& data, const fs::path& second,
                                               const std::vector<std::string>& ids) {
  // Maps a name such as "data/ACME01/..." to the read bits in decimal, a space and the file's
  // bytes. Mode 0644 keeps 0444, written as 292, so a file readable by its owner only, 256,
  // differs even when its bytes are equal.
  std::map<std::string, std::string> files;
  for (const std::string& id : ids)
    for (const auto& [root, prefix] : {std::pair{data, "data/"}, std::pair{second, "second/"}}) {
      // A client need not have a folder under both roots; a missing one adds nothing.
      if (!fs::exists(root / id)) continue;
      for (const auto& [name, bytes] : Tree(root / id)) {
        const fs::path path(name);
        // Only the direct parent is compared: Inventry/A.DAT is left out and Inventry/SUB/A.DAT is
        // kept. The extensions are matched in capitals only.
        if (path.extension() == ".ZIP" || path.extension() == ".MAP" || path.parent_path() == "Inventry") continue;
        // Who may read it; the read-only bit is the backup's to keep or not.
        const fs::perms readers = fs::status(root / id / name).permissions() &
                                  (fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        // The prefix keeps files of the same client and name in the two roots from overwriting
        // each other in the map.
        files[prefix + id + "/" + name] = std::to_string(static_cast<unsigned>(readers)) + " " + bytes;
      }
    }
  return files;
}

// Sends the same three clients both ways first, then lets each data file arrive in an emptied
// office of its own, so neither arrival can lean on what the other restored.
TEST_F(ZdhostTransfer, ThreeClientsTravelToAnEmptyOfficeByFileAndByEmailAndComeOutWhole) {
  if (auto why = zd::test::LocalMailServer::Unavailable()) GTEST_SKIP() << *why;
  if (!HaveSevenZip()) GTEST_SKIP() << "7z (p7zip-full) is not installed: scripts/install-deps.sh";
  const std::vector<std::string> three = {"ACME01", "BAKER", "SMITHJ"};
  const auto sent = ClientFiles(Data(), SecondData(), three);
  // Two empty maps would compare as equal, so without this the test could pass having compared
  // nothing.
  ASSERT_FALSE(sent.empty());
  zd::test::LocalMailServer server;
  SetSetting("mail", "server", "127.0.0.1");
  // The port is known only once the server object exists, so the mail settings are written after
  // it is created.
  SetSetting("mail", "port", std::to_string(server.Port()));
  SetSetting("mail", "security", "none");
  SetSetting("mail", "sender", "office@smith-cpa.example");
  fs::create_directories(DriveE() / "OUT");
  ASSERT_EQ(
      Zdhost({"send-to", "--file", "--script", WriteScript("file.zds", SendThree("E:\\\\OUT\\\\")).string()}, Env())
          .exitCode,
      0);
  ASSERT_EQ(Zdhost({"send-to", "--email", "partner@jones-tax.example", "--script",
                    WriteScript("mail.zds", SendThree("")).string()},
                   Env())
                .exitCode,
            0);
  // Exactly one message after two sends: the send to a file must not mail anything.
  ASSERT_EQ(server.Messages().size(), 1u);
  // The name differs from ACME01.zpk on purpose: the loop derives its folders from the stem,
  // giving office-ACME01 and office-mailed.
  const fs::path mailed = Folder() / "mailed.zpk";
  std::ofstream(mailed, std::ios::binary) << zd::test::MailParts::Read(server.Messages()[0]).attachment;
  std::ofstream(Folder() / "password.txt") << "pass word\n";

  for (const fs::path& dataFile : {DriveE() / "OUT" / "ACME01.zpk", mailed}) {
    SCOPED_TRACE(dataFile.filename().string());
    // The other office: the demo firm's profile without a single client.
    const fs::path office = Folder() / ("office-" + dataFile.stem().string());
    fs::copy(HOST_DEMO_FIRM, office, fs::copy_options::recursive);
    const fs::path data = office / "drives" / "C" / "ZANDREL" / "DATA";
    const fs::path second = office / "drives" / "C" / "ZANDREL" / "DEPDATA";
    // Empties both data folders but keeps the folders themselves, so the office has its data paths
    // and no clients in them.
    for (const fs::path& folder : {data, second})
      for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
    fs::remove_all(office / "state");

    // Calls RunProgram with its own --profile, because the receiving side is the copied office and
    // not the profile that SetSetting changes.
    const Outcome received = RunProgram(
        BinaryFolder() / "zdhost",
        {"--profile", office.string(), "receive-from", dataFile.string(), "--password-file",
         (Folder() / "password.txt").string(), "--script",
         WriteScript("receive.zds", "once when dialog 5443 waits and list 9135 rows = 3: click 9133\n").string()},
        Folder(), Env());
    ASSERT_EQ(received.exitCode, 0) << received.err << received.out;
    EXPECT_TRUE(Contains(received.out, ": 3 of 3 clients done\n")) << received.out;
    EXPECT_TRUE(fs::is_empty(Tmp())) << "the received folder goes";
    const auto arrived = ClientFiles(data, second, three);
    // Each differing name becomes a failure of its own, so one run shows them all instead of
    // stopping at the first.
    for (const std::string& name : Changes(sent, arrived)) ADD_FAILURE() << name << " differs";
    EXPECT_EQ(arrived.size(), sent.size());
    // The archives too: the other office's data location against what was sent.
    const fs::path opened = Folder() / ("opened-" + dataFile.stem().string());
    // ClientFiles leaves the archives out, so the data file is unpacked again here for verify to
    // compare them.
    ASSERT_EQ(std::system(
                  ("7z x -y -p'pass word' -o'" + opened.string() + "' '" + dataFile.string() + "' >/dev/null").c_str()),
              0);
    const Outcome verified = RunProgram(
        BinaryFolder() / "zdhost", {"--profile", office.string(), "verify", "--against", opened.string()}, Folder());
    EXPECT_EQ(verified.exitCode, 0) << verified.err << verified.out;
    EXPECT_TRUE(Contains(verified.out, "3 of 3 clients match")) << verified.out;
  }
}

// Looks at the message itself, its headers, text and attachment, and then puts the attachment
// through the same 7-Zip and verify check as a data file written to disk.
TEST_F(ZdhostTransfer, ThreeClientsSentByEmailArriveAsTheDataFile) {
  if (auto why = zd::test::LocalMailServer::Unavailable()) GTEST_SKIP() << *why;
  if (!HaveSevenZip()) GTEST_SKIP() << "7z (p7zip-full) is not installed: scripts/install-deps.sh";
  zd::test::LocalMailServer server;
  SetSetting("mail", "server", "127.0.0.1");
  SetSetting("mail", "port", std::to_string(server.Port()));
  SetSetting("mail", "security", "none");
  SetSetting("mail", "sender", "office@smith-cpa.example");
  const Outcome sent = Zdhost(
      {"send-to", "--email", "partner@jones-tax.example", "--script", WriteScript("send.zds", SendThree("")).string()},
      Env());
  ASSERT_EQ(sent.exitCode, 0) << sent.err << sent.out;
  EXPECT_TRUE(Contains(sent.out, "Send To ACME01.zpk to partner@jones-tax.example: 3 of 3 clients done\n")) << sent.out;
  EXPECT_TRUE(fs::is_empty(Tmp())) << "neither the working folder nor the packed file stays";
  const auto messages = server.Messages();
  ASSERT_EQ(messages.size(), 1u);
  const auto mail = zd::test::MailParts::Read(messages[0]);
  EXPECT_EQ(mail.headers.at("From"), "office@smith-cpa.example");
  EXPECT_EQ(mail.headers.at("To"), "partner@jones-tax.example");
  EXPECT_EQ(mail.headers.at("Subject"), kDescription);
  EXPECT_TRUE(Contains(mail.text, kDescription)) << mail.text;
  EXPECT_TRUE(Contains(mail.text, "protected by a password")) << mail.text;
  // Searches the raw message as stored, headers included, and not only the decoded text.
  EXPECT_FALSE(Contains(ReadFile(messages[0]), "pass word")) << "the password never travels with the file";
  ASSERT_EQ(mail.attachmentName, "ACME01.zpk");
  const fs::path dataFile = Folder() / "ACME01.zpk";
  std::ofstream(dataFile, std::ios::binary) << mail.attachment;
  const Outcome verified = VerifyWith7z(dataFile, "pass word");
  EXPECT_EQ(verified.exitCode, 0) << verified.err << verified.out;
  EXPECT_TRUE(Contains(verified.out, "3 of 3 clients match")) << verified.out;
}

// No password is typed in this script, so the later Receive From needs no --password-file. Its
// script acts only when the combo reads "Documents", which is how the test sees that the dialog
// opened on the right category.
TEST_F(ZdhostTransfer, DocumentsSentToAFileOpenTheRestoreDialogOnTheirCategory) {
  fs::create_directories(DriveE() / "OUT");
  const Outcome sent = Zdhost({"send-to", "--file", "--script",
                               WriteScript("send.zds",
                                           "once when dialog 5441 waits: pick 9110 1\n"
                                           "once when dialog 5441 waits:\n    select 9111 0,1\n    click 1013\n"
                                           "    type 9115 \"E:\\\\OUT\\\\\"\n    click 1\n")
                                   .string()},
                              Env());
  ASSERT_EQ(sent.exitCode, 0) << sent.err << sent.out;
  EXPECT_TRUE(Contains(sent.out, "Send To: Zandrel 2019 client documents\n")) << sent.out;
  EXPECT_TRUE(Contains(sent.out, "ZD19DOCS.zpk]: 2 files of documents and settings copied\n")) << sent.out;
  const fs::path dataFile = DriveE() / "OUT" / "ZD19DOCS.zpk";
  ASSERT_TRUE(fs::exists(dataFile)) << sent.out;
  const Outcome received = Zdhost(
      {"receive-from", dataFile.string(), "--script",
       WriteScript("look.zds", "once when dialog 5443 waits and combo 9129 reads \"Documents\": click 2\n").string()},
      Env());
  EXPECT_EQ(received.exitCode, 0) << received.err << received.out;
  EXPECT_TRUE(fs::is_empty(Tmp()));
}

// The folder is typed in the dialog, so this refusal comes after the person has answered it, and
// the working folder has to be removed on that path as well.
TEST_F(ZdhostTransfer, ASendToAFolderThatIsNotThereSendsNothingAndLeavesNothing) {
  const Outcome sent =
      Zdhost({"send-to", "--file", "--script", WriteScript("send.zds", SendThree("E:\\\\NOPE\\\\")).string()}, Env());
  EXPECT_EQ(sent.exitCode, 1) << sent.err << sent.out;
  EXPECT_TRUE(Contains(
      sent.err, "the folder for the data file, " + (DriveE() / "NOPE").string() + " [E:\\NOPE\\], does not exist"))
      << sent.err;
  EXPECT_FALSE(fs::exists(DriveE() / "NOPE"));
  EXPECT_TRUE(fs::is_empty(Tmp())) << "the working folder goes";
}

TEST_F(ZdhostTransfer, ASendToThatCannotBeDoneIsRefusedBeforeTheDialog) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int exitCode;
    const char* says;
  };
  const std::string script = Script().string();
  // A command line that does not parse ends with 2, a request that parses but cannot be carried
  // out with 1. The recipient with a line break would otherwise bring a second header line into
  // the mail. The row without a mail server relies on this test setting no mail keys.
  const Case cases[] = {
      {"no delivery", {"send-to", "--script", script}, 2, "Exactly 1 option from [--file,--email]"},
      {"both deliveries",
       {"send-to", "--file", "--email", "partner@jones-tax.example", "--script", script},
       2,
       "Exactly 1 option from [--file,--email]"},
      {"a recipient that is no address",
       {"send-to", "--email", "partner@jones\nBcc: x@y.example", "--script", script},
       1,
       "is not a mail address"},
      {"no mail server in the profile",
       {"send-to", "--email", "partner@jones-tax.example", "--script", script},
       1,
       "names no mail server"},
      {"the console", {"--ui", "console", "send-to", "--file"}, 1, "the console cannot show the Backup dialog"},
  };
  // One snapshot for all the cases: a change made by any of them shows in the comparison after the
  // loop.
  const auto before = Tree(Data());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome run = Zdhost(c.args, Env());
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_TRUE(Contains(run.err, c.says)) << run.err;
    EXPECT_TRUE(fs::is_empty(Tmp())) << "no working folder is left";
  }
  EXPECT_TRUE(Changes(before, Tree(Data())).empty());
}

TEST_F(ZdhostTransfer, HostileLockedAndBrokenDataFilesAreRefusedWithNothingWritten) {
  const fs::path hostile = Folder() / "hostile.zpk";
  const fs::path link = Folder() / "link.zpk";
  const fs::path locked = Folder() / "locked.zpk";
  const fs::path text = Folder() / "text.zpk";
  // Every archive starts with the same well-formed info.dat, so the second entry or the password
  // is what the refusal is about.
  const zd::test::ZipEntry info{"info.dat", "contents-hint:Clients\n"};
  // From an unpacking folder directly in Tmp(), the name goes down into SMITHJ and up three times:
  // to the unpacking folder, to Tmp(), to Folder(). The file would land at Folder()/x, which the
  // last check looks for.
  zd::test::WriteZip(hostile.string(), {info, {"SMITHJ/../../../x", "escaped"}});
  // Mode 0120777 is octal for a symbolic link with all permissions; the entry's content is then
  // the link's target.
  zd::test::WriteZip(link.string(), {info, {"SMITHJ/4SMITHJ_.GEN", "/etc/passwd", 0120777}});
  zd::test::WriteZip(locked.string(), {info, {"SMITHJ/4SMITHJ_.GEN", "general"}}, "right");
  std::ofstream(text) << "no zip file";
  std::ofstream(Folder() / "wrong.txt") << "wrong\n";
  std::ofstream(Folder() / "right.txt") << "right\n";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* says;
  };
  const std::string script = Script().string();
  const std::string wrong = (Folder() / "wrong.txt").string();
  // Each row expects its own wording, so a file refused for another reason fails the test. The
  // missing folder's row includes "/none/none.zpk" to show that the message gives the path and not
  // just the file name.
  const Case cases[] = {
      {"an entry that climbs out",
       {"receive-from", hostile.string(), "--script", script},
       "is not a plain relative name"},
      {"a link entry", {"receive-from", link.string(), "--script", script}, "is a link or another special file"},
      {"no password and no terminal",
       {"receive-from", locked.string(), "--script", script},
       "give it with --password-file"},
      {"the wrong password",
       {"receive-from", locked.string(), "--password-file", wrong, "--script", script},
       "the password does not open the data file"},
      {"no zip file", {"receive-from", text.string(), "--script", script}, "is not a zip archive"},
      {"no file", {"receive-from", (Folder() / "none.zpk").string(), "--script", script}, "does not exist"},
      {"no folder",
       {"receive-from", (Folder() / "none" / "none.zpk").string(), "--script", script},
       "/none/none.zpk does not exist"},
      {"a folder", {"receive-from", Folder().string(), "--script", script}, "is a folder, not a data file"},
      {"a password file that is not there",
       {"receive-from", locked.string(), "--password-file", (Folder() / "none.txt").string(), "--script", script},
       "cannot be read"},
  };
  const auto before = Tree(Data());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome run = Zdhost(c.args, Env());
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_TRUE(Contains(run.err, c.says)) << run.err;
    // Exactly one line, so a second message or a trace after the right one fails too.
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    EXPECT_TRUE(fs::is_empty(Tmp())) << "nothing was unpacked";
  }
  EXPECT_TRUE(Changes(before, Tree(Data())).empty());
  EXPECT_FALSE(fs::exists(Folder() / "x"));
}

}  // namespace
}  // namespace zdhost_test
