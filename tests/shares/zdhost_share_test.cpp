// zdhost backing firms up to a backup location on a real SMB share, \\server\share\backups, as
// a firm with offices does: each office's profile maps the share through its own FUSE mount of
// one Samba server. The round trip (backup, catalogue, backup again, verify, restore into a lost
// data location), two offices at once, a server that stops in the middle, and one that is down.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/firm/builder.h"
#include "samba_share.h"
#include "temp_folder.h"
#include "zdhost_process.h"

namespace {

namespace fs = std::filesystem;
using zd::test::SambaShare;
using zdhost_test::Lines;
using zdhost_test::Outcome;

constexpr const char* kLocation = "\\\\server\\share\\backups";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

using Tree = std::map<std::string, std::string>;

// Every regular file below the folder, by relative path, with its bytes.
Tree Files(const fs::path& folder) {
  Tree files;
  if (!fs::exists(folder)) return files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = zdhost_test::ReadFile(entry.path());
  return files;
}

// A client's files as two backups of it compare: the general file's backup date-time (the 8
// bytes at offset 7634) is the moment of the run, everything else is the client's.
Tree WithoutBackupTime(Tree files) {
  for (auto& [name, bytes] : files)
    if (name.size() > 6 && name.compare(name.size() - 6, 6, "NG.US9") == 0 && bytes.size() >= 7642)
      bytes.replace(7634, 8, 8, '\0');
  return files;
}

// The names of the files that differ between two trees, for a failure's message.
std::string Differences(const Tree& got, const Tree& expected) {
  std::string names;
  for (const auto& [name, bytes] : expected)
    if (got.count(name) == 0 || got.at(name) != bytes) names += " " + name;
  for (const auto& [name, bytes] : got)
    if (expected.count(name) == 0) names += " +" + name;
  return "differing files:" + names;
}

// The client IDs of `zdhost catalogue` or `zdhost clients` output (the first word of each row).
std::set<std::string> Ids(const std::string& listing) {
  std::set<std::string> ids;
  const std::vector<std::string> lines = Lines(listing);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string id = lines[i].substr(0, lines[i].find(' '));
    if (id != "ID" && !id.empty()) ids.insert(id);
  }
  return ids;
}

// One office: a profile of its own whose drive table maps \\server\share to its own mount.
struct Office {
  fs::path folder;
  fs::path profile;
  std::string mount;  // the share's folder on the office's mount

  Outcome Zdhost(std::vector<std::string> args) const {
    args.insert(args.begin(), {"--profile", profile.string()});
    return zdhost_test::RunProgram(zdhost_test::BinaryFolder() / "zdhost", args, folder);
  }
  fs::path Data() const { return profile / "drives" / "C" / "ZANDREL"; }
  std::set<std::string> Clients() const { return Ids(Zdhost({"clients"}).out); }
};

class ZdhostShare : public ::testing::Test {
 protected:
  void SetUp() override {
    if (auto reason = SambaShare::Unavailable()) GTEST_SKIP() << *reason;
    try {
      m_server = std::make_unique<SambaShare>();
      m_firstMount = m_server->Mount();
    } catch (const zd::test::SambaUnavailable& e) {
      GTEST_SKIP() << e.what();
    }
  }

  // The demo firm, or a generated firm of `clients` clients, as an office on the share.
  Office MakeOffice(const std::string& name, int clients = 0) {
    Office office{fs::path(m_temp.Path()) / name, fs::path(m_temp.Path()) / name / "profile", {}};
    fs::create_directories(office.folder);
    if (clients == 0) {
      fs::copy(HOST_DEMO_FIRM, office.profile, fs::copy_options::recursive);
    } else {
      host::firm::FirmOptions options;
      options.folder = office.profile.string();
      options.generatedClients = clients;
      host::firm::FirmBuilder(options).Build();
    }
    office.mount = m_firstMount.empty() ? m_server->Mount() : std::exchange(m_firstMount, {});
    std::ofstream(office.profile / "drives.ini", std::ios::app)
        << "[\\\\server\\share]\nfolder=" << office.mount << "\ntype=remote\n";
    return office;
  }

  // The backup location as the server stores it.
  fs::path Stored() const { return fs::path(m_server->Exported()) / "backups"; }

  // The client's folder on the share is complete: the office's own backup of it to a local folder
  // holds the same files with the same bytes.
  void ExpectCompleteOnShare(const Office& office, const std::set<std::string>& ids) {
    const fs::path reference = office.folder / "reference";
    const Outcome local = office.Zdhost({"backup", "--to", reference.string()});
    ASSERT_EQ(local.exitCode, 0) << local.out << local.err;
    for (const std::string& id : ids) {
      SCOPED_TRACE(id);
      const Tree expected = WithoutBackupTime(Files(reference / id));
      ASSERT_FALSE(expected.empty());
      const Tree stored = WithoutBackupTime(Files(Stored() / id));
      EXPECT_TRUE(stored == expected) << Differences(stored, expected);
    }
  }

  // The share holds the list file and client folders, and nothing a run leaves while it works:
  // no temporary copy, no staging folder, no lock file.
  void ExpectNoTemporaryFiles() {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Stored())) {
      const std::string name = entry.path().filename().string();
      EXPECT_FALSE(name.starts_with(".zdbr-") || Contains(name, ".zdcopy-")) << entry.path();
    }
  }

  zd::test::TempFolder m_temp{"zdhost-share"};
  std::unique_ptr<SambaShare> m_server;
  std::string m_firstMount;
};

TEST_F(ZdhostShare, TheDemoFirmMakesTheRoundTripThroughTheShare) {
  const Office office = MakeOffice("office");
  const std::set<std::string> clients = office.Clients();
  ASSERT_EQ(clients.size(), 10u);

  const Outcome first = office.Zdhost({"backup", "--to", kLocation});
  ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
  EXPECT_TRUE(Contains(first.out, "[##############################] 10/10\n")) << first.out;
  const Outcome catalogue = office.Zdhost({"catalogue", kLocation});
  ASSERT_EQ(catalogue.exitCode, 0) << catalogue.err;
  EXPECT_EQ(Ids(catalogue.out), clients);
  const Tree once = WithoutBackupTime(Files(Stored()));

  // Over the copy that is there: every client replaced, nothing left over.
  const Outcome again = office.Zdhost({"backup", "--to", kLocation});
  ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
  EXPECT_EQ(Ids(office.Zdhost({"catalogue", kLocation}).out), clients);
  Tree twice = WithoutBackupTime(Files(Stored()));
  Tree onceWithoutList = once;
  onceWithoutList.erase("CltBKLst.TV9");
  twice.erase("CltBKLst.TV9");
  EXPECT_TRUE(twice == onceWithoutList) << Differences(twice, onceWithoutList);
  ExpectNoTemporaryFiles();
  const Outcome verify = office.Zdhost({"verify", "--against", kLocation});
  EXPECT_EQ(verify.exitCode, 0) << verify.out << verify.err;

  // The data location lost, and brought back from the share as it was. Left out of the byte
  // comparison: the client archives, encrypted anew (verify checks them by their entries), the
  // asset maps a restore leaves out, and what lies loose in an inventory folder beside its
  // subfolders, which is no part of a client.
  auto comparable = [](Tree files) {
    std::erase_if(files, [](const auto& file) {
      const fs::path path(file.first);
      return file.first.ends_with(".ZIP") || file.first.ends_with(".MAP") || path.parent_path().filename() == "Inventry";
    });
    return files;
  };
  const Tree before = comparable(Files(office.Data()));
  for (const std::string& id : clients)
    for (const char* root : {"DATA", "DEPDATA"}) fs::remove_all(office.Data() / root / id);
  const Outcome restore = office.Zdhost({"restore", "--from", kLocation, "--yes-to-all"});
  ASSERT_EQ(restore.exitCode, 0) << restore.out << restore.err;
  const Tree restored = comparable(Files(office.Data()));
  EXPECT_TRUE(restored == before) << Differences(restored, before);
  const Outcome after = office.Zdhost({"verify", "--against", kLocation});
  EXPECT_EQ(after.exitCode, 0) << after.out << after.err;
}

TEST_F(ZdhostShare, ADriveLetterOnTheMountNeedsTheCapacityOfTheShare) {
  const Office office = MakeOffice("office");
  // A drive's space is counted in clusters: a mount that reports no size has none free.
  std::ofstream(office.profile / "drives.ini", std::ios::app) << "[S:]\nfolder=" << office.mount << "\ntype=remote\n";
  const Outcome refused = office.Zdhost({"backup", "--to", "S:\\backups", "KLEIN"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_TRUE(Contains(refused.err, "There is not enough disk drive space on drive S:\\ to continue")) << refused.err;
  EXPECT_FALSE(fs::exists(Stored() / "KLEIN"));

  std::ofstream(office.profile / "drives.ini", std::ios::app) << "capacity=100000000\n";
  const Outcome backup = office.Zdhost({"backup", "--to", "S:\\backups", "KLEIN", "SMITHJ"});
  EXPECT_EQ(backup.exitCode, 0) << backup.out << backup.err;
  EXPECT_TRUE(fs::exists(Stored() / "SMITHJ"));
}

TEST_F(ZdhostShare, TwoOfficesBackUpToOneShareAtOnce) {
  const Office north = MakeOffice("north");
  const Office south = MakeOffice("south", 12);
  const std::set<std::string> northClients = north.Clients();
  const std::set<std::string> southClients = south.Clients();
  ASSERT_EQ(southClients.size(), 12u);

  auto northRun = std::async(std::launch::async, [&] { return north.Zdhost({"backup", "--to", kLocation}); });
  auto southRun = std::async(std::launch::async, [&] { return south.Zdhost({"backup", "--to", kLocation}); });
  const Outcome northDone = northRun.get();
  const Outcome southDone = southRun.get();
  EXPECT_EQ(northDone.exitCode, 0) << northDone.out << northDone.err;
  EXPECT_EQ(southDone.exitCode, 0) << southDone.out << southDone.err;

  // The list file is whole: it reads, and lists only clients the share holds complete. Each
  // office saved the catalogue it held, so the last save decides which office it lists.
  for (const Office* office : {&north, &south}) {
    const Outcome catalogue = office->Zdhost({"catalogue", kLocation});
    ASSERT_EQ(catalogue.exitCode, 0) << catalogue.err;
    const std::set<std::string> listed = Ids(catalogue.out);
    EXPECT_TRUE(listed == northClients || listed == southClients ||
                listed.size() == northClients.size() + southClients.size())
        << catalogue.out;
  }
  ExpectNoTemporaryFiles();
  ExpectCompleteOnShare(north, northClients);
  ExpectCompleteOnShare(south, southClients);
}

TEST_F(ZdhostShare, AServerThatStopsInTheMiddleOfABackupLosesNothing) {
  const Office office = MakeOffice("office");
  const Outcome first = office.Zdhost({"backup", "--to", kLocation});
  ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
  const std::set<std::string> clients = office.Clients();
  std::map<std::string, Tree> copies;
  for (const std::string& id : clients) copies[id] = WithoutBackupTime(Files(Stored() / id));
  const Tree dataBefore = Files(office.Data());

  // The server goes once the run has begun the copy of its second client.
  auto run = std::async(std::launch::async, [&] { return office.Zdhost({"backup", "--to", kLocation}); });
  std::set<std::string> staged;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (staged.size() < 2 && std::chrono::steady_clock::now() < deadline) {
    std::error_code error;
    for (fs::directory_iterator it(Stored(), error), end; !error && it != end; it.increment(error)) {
      const std::string name = it->path().filename().string();
      if (name.starts_with(".zdbr-") && Contains(name, ".new.")) staged.insert(name);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  m_server->StopServer();
  const Outcome stopped = run.get();
  ASSERT_EQ(staged.size(), 2u) << "the run ended before the server stopped";

  EXPECT_EQ(stopped.exitCode, 1) << stopped.out << stopped.err;
  EXPECT_TRUE(Contains(stopped.out, "| Not Completed, error occurred during process\n")) << stopped.out;
  EXPECT_TRUE(Contains(stopped.err, ": not completed, error occurred during process\n")) << stopped.err;
  // Every client on the share is a whole copy, the old one or the new one (they differ only in the
  // backup time).
  for (const std::string& id : clients) {
    const Tree now = WithoutBackupTime(Files(Stored() / id));
    EXPECT_TRUE(now == copies[id]) << id << ": " << Differences(now, copies[id]);
  }
  // The data location is as it was, but for the backup time in the general file of each client
  // the run reports done.
  std::set<std::string> done;
  for (const std::string& line : Lines(stopped.out))
    if (line.size() > 7 && line.compare(line.size() - 7, 7, " | Done") == 0) done.insert(line.substr(2, line.find(' ', 2) - 2));
  const Tree dataAfter = Files(office.Data());
  ASSERT_EQ(dataAfter.size(), dataBefore.size());
  for (const auto& [name, bytes] : dataBefore) {
    const fs::path path(name);
    const bool stamped = *path.begin() == "DATA" && done.count((++path.begin())->string()) != 0 &&
                         Contains(name, "NG.US9");
    if (!stamped) {
      EXPECT_TRUE(dataAfter.at(name) == bytes) << name << " changed";
    }
  }

  // With the server back, the next run completes every client and puts away what the stopped
  // one left.
  m_server->StartServer();
  const Outcome again = office.Zdhost({"backup", "--to", kLocation});
  ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
  EXPECT_EQ(Ids(office.Zdhost({"catalogue", kLocation}).out), clients);
  ExpectNoTemporaryFiles();
  const Outcome verify = office.Zdhost({"verify", "--against", kLocation});
  EXPECT_EQ(verify.exitCode, 0) << verify.out << verify.err;
}

TEST_F(ZdhostShare, ALocationOnAServerThatIsDownIsRefusedNamingItAndTheSystemsReason) {
  const Office office = MakeOffice("office");
  const Outcome first = office.Zdhost({"backup", "--to", kLocation, "KLEIN"});
  ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
  const Tree data = Files(office.Data());
  m_server->StopServer();

  const std::string shown = office.mount + "/backups [\\\\server\\share\\backups\\]";
  const std::string reason = " cannot be reached: The request could not be performed because of an I/O device error.\n";
  const struct {
    std::vector<std::string> args;
    std::string location;
  } cases[] = {
      {{"restore", "--from", kLocation, "--yes-to-all"}, shown},
      {{"restore", "--from", office.mount + "/backups", "--yes-to-all"}, shown},
      {{"verify", "--against", kLocation}, shown},
      {{"catalogue", kLocation}, shown},
      {{"catalogue", kLocation, "--rebuild"}, shown},
      {{"backup", "--to", kLocation}, shown},
      // A folder the run would make is refused as well when the server it would be made on is down.
      {{"backup", "--to", std::string(kLocation) + "\\new"}, office.mount + "/backups/new [\\\\server\\share\\backups\\new\\]"},
  };
  for (const auto& [args, location] : cases) {
    SCOPED_TRACE(args[0] + " " + args.back());
    const Outcome refused = office.Zdhost(args);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "zdhost " + args[0] + ": the backup location " + location + reason);
    EXPECT_EQ(refused.out, "");
  }
  EXPECT_TRUE(Files(office.Data()) == data) << "the data location changed";
}

}  // namespace
