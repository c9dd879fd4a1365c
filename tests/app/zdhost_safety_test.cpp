// No run of zdhost loses or damages a byte of a client, whatever the location, the disk or an
// interruption: a location that is its own source, a folder name too long for the list file, a
// damaged list file, a real file system that fills up, two runs at once, a lock file of garbage,
// and backups and restores killed at every step of a client's copy. Each case compares a snapshot
// of every file before and after; a killed run must leave each client either its old or its new
// complete copy, and the next run must put right what it left and complete.
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zdhost_firm.h"

namespace zdhost_test {
namespace {

using Files = std::map<std::string, std::string>;

// The general file's backup time and backup flag, which a backup writes into the client it backs
// up (offsets of the host's general record).
constexpr std::size_t kBackupTimeOffset = 7634;
constexpr std::size_t kFlagsOffset = 7674;

bool IsGeneralFile(const std::string& name) { return name.size() > 6 && name.compare(name.size() - 6, 6, "NG.US9") == 0; }

// A tree's files with the bookkeeping a backup writes into a client blanked out.
Files WithoutBackupMarks(Files files) {
  for (auto& [name, bytes] : files)
    if (IsGeneralFile(name) && bytes.size() >= kFlagsOffset + 4) {
      bytes.replace(kBackupTimeOffset, 8, 8, '\0');
      bytes.replace(kFlagsOffset, 4, 4, '\0');
    }
  return files;
}

// Every entry below a folder, links and folders included, by relative path: what a snapshot must
// see that a tree of regular files would not.
std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::none, error), end; !error && it != end;
       it.increment(error))
    names.insert(fs::relative(it->path(), folder).string());
  return names;
}

// What this program writes only while it works: nothing of it may stay after a run that completed.
std::vector<std::string> Leftovers(const fs::path& folder) {
  std::vector<std::string> found;
  for (const std::string& name : Entries(folder)) {
    const std::string leaf = fs::path(name).filename().string();
    if (leaf.rfind(".zdbr-", 0) == 0 || Contains(leaf, ".zdcopy-") || (Contains(leaf, ".~") && leaf.ends_with(".tmp")))
      found.push_back(name);
  }
  return found;
}

// A tree without the temporary files of whole-file writes ("<name>.~<owner>-<n>.tmp").
Files WithoutUnfinishedWrites(Files files) {
  std::erase_if(files, [](const auto& entry) {
    const std::string leaf = fs::path(entry.first).filename().string();
    return Contains(leaf, ".~") && leaf.ends_with(".tmp");
  });
  return files;
}

// The folder of one client below a tree, as a tree of its own.
Files ClientOf(const Files& tree, const std::string& id) {
  Files files;
  const std::string prefix = id + "/";
  for (const auto& [name, bytes] : tree)
    if (name.rfind(prefix, 0) == 0) files[name.substr(prefix.size())] = bytes;
  return files;
}

class ZdhostSafety : public ZdhostFirm {
 protected:
  fs::path Location() const { return Folder() / "location"; }
  fs::path Locks() const { return m_profile / "state" / "location-1" / "locks"; }
  // The data location's two folders, as one tree ("DATA/…", "DEPDATA/…").
  Files DataFiles() const { return Tree(Data().parent_path()); }

  // The catalogue's client IDs (the first word of each line after the heading).
  std::vector<std::string> Catalogued(const fs::path& location) {
    std::vector<std::string> ids;
    for (const std::string& line : Lines(Zdhost({"catalogue", location.string()}).out))
      if (line.rfind("ID ", 0) != 0 && !line.empty()) ids.push_back(line.substr(0, line.find(' ')));
    return ids;
  }
  static int Occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }

  // Runs zdhost until it stops itself at the stop point, then kills it there. False when it ended
  // without reaching the point.
  bool KillAt(const std::string& point, std::vector<std::string> args, bool continueFirst = false,
              const std::function<void()>& whileStopped = {}) {
    args.insert(args.begin(), {"--profile", m_profile.string()});
    const pid_t child = StartProgram(BinaryFolder() / "zdhost", args, Folder(), {"ZDBR_STOP_AT=" + point});
    int status = 0;
    if (child <= 0 || ::waitpid(child, &status, WUNTRACED) != child) return false;
    if (!WIFSTOPPED(status)) return false;
    if (whileStopped) whileStopped();
    if (continueFirst) {
      ::kill(child, SIGCONT);
      ::waitpid(child, &status, 0);
      return true;
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return true;
  }
};

TEST_F(ZdhostSafety, ALocationThatIsItsOwnSourceIsRefusedAndChangesNothing) {
  // A backup to keep a valid list file at hand for the restore case.
  ASSERT_EQ(Zdhost({"backup", "-q", "--to", Location().string(), "KLEIN"}).exitCode, 0);
  struct Case {
    std::string what;
    std::vector<std::string> args;
    std::string message;
  };
  const std::string dataCase = m_profile.string() + "/drives/C/zandrel/data";  // the drive table ignores case
  const Case cases[] = {
      {"the data location", {"backup", "--to", "C:\\ZANDREL\\DATA", "SMITHJ"},
       "SMITHJ cannot be backed up to C:\\ZANDREL\\DATA\\SMITHJ\\: that folder is the client's folder "
       "C:\\ZANDREL\\DATA\\SMITHJ\\."},
      {"the data location as a Linux path in another case", {"backup", "--to", dataCase, "SMITHJ"},
       "that folder is the client's folder C:\\ZANDREL\\DATA\\SMITHJ\\."},
      {"a client's own folder", {"backup", "--to", "C:\\ZANDREL\\DATA\\SMITHJ", "SMITHJ"},
       "SMITHJ cannot be backed up to C:\\ZANDREL\\DATA\\SMITHJ\\SMITHJ\\: that folder lies inside the client's "
       "folder C:\\ZANDREL\\DATA\\SMITHJ\\."},
      {"the second data path", {"backup", "--to", "C:\\ZANDREL\\DEPDATA", "ACME01"},
       "ACME01 cannot be backed up to C:\\ZANDREL\\DEPDATA\\ACME01\\: that folder is the client's folder "
       "C:\\ZANDREL\\DEPDATA\\ACME01\\."},
      {"a restore from the data location", {"restore", "--from", "C:\\ZANDREL\\DATA", "--yes-to-all", "KLEIN"},
       "KLEIN cannot be restored from C:\\ZANDREL\\DATA\\KLEIN\\: that folder is the client's folder "
       "C:\\ZANDREL\\DATA\\KLEIN\\."},
  };
  fs::copy_file(Location() / "CltBKLst.TV9", Data() / "CltBKLst.TV9");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Files before = Tree(m_profile / "drives");
    // Twice: the second run must find everything as the first left it.
    for (int run = 0; run < 2; ++run) {
      const Outcome outcome = Zdhost(c.args);
      EXPECT_EQ(outcome.exitCode, 1);
      EXPECT_TRUE(Contains(outcome.out + outcome.err, c.message)) << outcome.out << outcome.err;
      EXPECT_EQ(Changes(before, Tree(m_profile / "drives")), std::vector<std::string>{});
    }
  }
}

TEST_F(ZdhostSafety, AFolderNameTooLongForTheListFileIsRefusedBeforeAnythingIsMade) {
  const fs::path parent = Folder() / "long";
  const fs::path location = parent / std::string(250, 'a');
  const Files data = DataFiles();
  const Outcome outcome = Zdhost({"backup", "--to", location.string(), "SMITHJ", "KLEIN"});
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_TRUE(Contains(outcome.out + outcome.err, "The filename or extension is too long.")) << outcome.out;
  EXPECT_FALSE(fs::exists(parent)) << "nothing is made for a location that cannot be used";
  EXPECT_EQ(Changes(data, DataFiles()), std::vector<std::string>{});
}

TEST_F(ZdhostSafety, ADamagedListFileIsKeptAsideAndTheCatalogueRebuiltWithEveryEarlierBackup) {
  ASSERT_EQ(Zdhost({"backup", "-q", "--to", Location().string()}).exitCode, 0);
  const std::vector<std::string> all = Catalogued(Location());
  ASSERT_EQ(all.size(), 10u);
  std::string damaged = ReadFile(Location() / "CltBKLst.TV9");
  damaged.resize(damaged.size() / 2);  // a save cut short
  std::ofstream(Location() / "CltBKLst.TV9", std::ios::binary | std::ios::trunc) << damaged;

  const Outcome outcome = Zdhost({"backup", "--to", Location().string(), "KLEIN"});
  EXPECT_EQ(outcome.exitCode, 0) << outcome.out << outcome.err;
  EXPECT_EQ(Occurrences(outcome.out + outcome.err, "could not be read. It was kept as "), 1) << outcome.out;
  EXPECT_EQ(ReadFile(Location() / "CltBKLst.TV9.damaged"), damaged);
  EXPECT_EQ(Catalogued(Location()), all);
  EXPECT_EQ(Leftovers(Location()), std::vector<std::string>{});
}

TEST_F(ZdhostSafety, TwoRunsAtOnceTheSecondIsToldTheListFileIsInUseAndWritesNothing) {
  // Another office's profile: its own clients, the same backup location.
  const fs::path other = Folder() / "other";
  fs::copy(HOST_DEMO_FIRM, other, fs::copy_options::recursive);
  bool secondRan = false;
  // The first run is stopped once it holds the location (its first file is copied).
  const bool stopped = KillAt("file-copied", {"backup", "--to", Location().string(), "KLEIN", "GREENE"}, true, [&] {
    const Files location = Tree(Location());
    const fs::path output = Folder() / "second";
    fs::create_directories(output);
    const Outcome second = RunProgram(BinaryFolder() / "zdhost",
                                      {"--profile", other.string(), "backup", "--to", Location().string(), "SMITHJ"},
                                      output, {});
    secondRan = true;
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(Contains(second.out + second.err, "is in use by another run. Try again once that run has finished."))
        << second.out << second.err;
    EXPECT_EQ(Changes(location, Tree(Location())), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(Location() / "SMITHJ"));
  });
  ASSERT_TRUE(stopped);
  ASSERT_TRUE(secondRan);
  // The first run went on and completed.
  EXPECT_EQ(Catalogued(Location()), (std::vector<std::string>{"GREENE", "KLEIN"}));
  EXPECT_EQ(Leftovers(Location()), std::vector<std::string>{});
}

TEST_F(ZdhostSafety, ALockFileOfGarbageIsTakenOver) {
  fs::create_directories(Locks());
  std::ofstream(Locks() / "KLEIN.lck", std::ios::binary) << std::string("\x7f\x45LF\0\0garbage", 13);
  const Outcome outcome = Zdhost({"backup", "--to", Location().string(), "KLEIN"});
  EXPECT_EQ(outcome.exitCode, 0) << outcome.out << outcome.err;
  EXPECT_TRUE(fs::exists(Location() / "KLEIN"));
  EXPECT_FALSE(fs::exists(Locks() / "KLEIN.lck"));
}

// A small real file system, mounted for the test: a tmpfs of the given size.
class SmallDisk {
 public:
  SmallDisk(const fs::path& where, std::size_t megabytes) : m_path(where) {
    fs::create_directories(where);
    if (::geteuid() != 0) {
      m_reason = "mounting a small file system needs root";
      return;
    }
    const std::string options = "size=" + std::to_string(megabytes) + "m";
    if (::mount("tmpfs", where.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      m_reason = std::string("this machine does not let a test mount a tmpfs: ") + std::strerror(errno);
      return;
    }
    m_mounted = true;
  }
  ~SmallDisk() {
    if (m_mounted) ::umount2(m_path.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  const std::optional<std::string>& Unavailable() const { return m_reason; }
  const fs::path& Path() const { return m_path; }

  // Fills every byte that is left, as another program writing to the disk would.
  void Fill() const {
    std::ofstream filler(m_path / "filler", std::ios::binary);
    const std::string block(1 << 16, 'f');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
    const std::string byte(1, 'f');
    while (std::ofstream(m_path / "filler", std::ios::binary | std::ios::app).write(byte.data(), 1).flush()) {
    }
  }
  void Empty() const { fs::remove(m_path / "filler"); }

 private:
  fs::path m_path;
  bool m_mounted = false;
  std::optional<std::string> m_reason;
};

TEST_F(ZdhostSafety, AFileSystemThatFillsUpLosesNoCompletedClientAndNoOldCopy) {
  // The small disk is drive F: of the profile, so that the space check measures it.
  auto mapAsF = [&](const SmallDisk& disk) {
    std::ofstream(m_profile / "drives.ini", std::ios::app) << "[F:]\nfolder=" << disk.Path().string() << "\ntype=fixed\n";
  };
  const std::string ini = ReadFile(m_profile / "drives.ini");
  {
    // Too small for the firm: the space check stops the run at the first client that does not fit.
    SmallDisk disk(Folder() / "small", 1);
    if (disk.Unavailable()) GTEST_SKIP() << *disk.Unavailable();
    mapAsF(disk);
    const Files data = WithoutBackupMarks(DataFiles());
    const Outcome outcome = Zdhost({"backup", "--to", "F:\\"});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_TRUE(Contains(outcome.out, "| Not Completed, not enough disk space on destination drive\n")) << outcome.out;
    std::vector<std::string> done;
    for (const std::string& line : Lines(outcome.out))
      if (line.ends_with(" | Done")) done.push_back(line.substr(2, line.find(' ', 2) - 2));
    std::sort(done.begin(), done.end());
    ASSERT_FALSE(done.empty());
    EXPECT_EQ(Catalogued(disk.Path()), done) << "the catalogue keeps every completed client";
    EXPECT_EQ(Leftovers(disk.Path()), std::vector<std::string>{});
    EXPECT_EQ(Changes(data, WithoutBackupMarks(DataFiles())), std::vector<std::string>{});
  }
  struct Case {
    const char* what;
    const char* point;  // where the disk fills
    const char* row;    // the row of the client that meets the full disk
  };
  const Case cases[] = {
      {"before the client's space check", "client-start:2", "| Not Completed, not enough disk space on destination drive\n"},
      {"in the middle of the client's copy", "file-copied:12", "| Not Completed, error occurred during process\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SmallDisk disk(Folder() / "room", 6);
    std::ofstream(m_profile / "drives.ini", std::ios::trunc) << ini;
    mapAsF(disk);
    ASSERT_EQ(Zdhost({"backup", "-q", "--to", "F:\\"}).exitCode, 0);
    const Files old = WithoutBackupMarks(Tree(disk.Path()));
    const std::vector<std::string> all = Catalogued(disk.Path());
    ASSERT_TRUE(KillAt(c.point, {"backup", "--to", "F:\\"}, true, [&] { disk.Fill(); }));
    EXPECT_TRUE(Contains(ReadFile(Folder() / "stdout.txt"), c.row)) << ReadFile(Folder() / "stdout.txt");
    disk.Empty();
    // Every client of the location still has a complete copy: the one from before (a re-backup of
    // unchanged clients brings the same bytes), and the catalogue still lists them all. What is
    // left beside them is the records of the clients committed before the disk filled, which the
    // next run catalogues.
    Files now = WithoutBackupMarks(Tree(disk.Path()));
    for (const std::string& name : Leftovers(disk.Path())) {
      EXPECT_TRUE(Contains(name, ".commit.")) << name;
      now.erase(name);
    }
    now.erase("CltBKLst.TV9");
    Files expected = old;
    expected.erase("CltBKLst.TV9");
    EXPECT_EQ(Changes(expected, now), std::vector<std::string>{});
    EXPECT_EQ(Catalogued(disk.Path()), all);
    // With room again, the next run completes and leaves nothing half written.
    const Outcome again = Zdhost({"backup", "-q", "--to", "F:\\"});
    EXPECT_EQ(again.exitCode, 0) << again.out << again.err;
    EXPECT_EQ(Leftovers(disk.Path()), std::vector<std::string>{});
    EXPECT_EQ(Catalogued(disk.Path()), all);
  }
}

// Backups and restores killed at each step of a client's copy. The clients are backed up once;
// then the source of the copy is changed for SMITHJ, the second client of the run, so that its old
// and new copies differ, and the run is killed at the point.
class ZdhostKilledRun : public ZdhostSafety {
 protected:
  const std::vector<std::string> kClients = {"KLEIN", "SMITHJ", "GREENE"};

  void SetUp() override {
    std::vector<std::string> args = {"backup", "-q", "--to", Location().string()};
    args.insert(args.end(), kClients.begin(), kClients.end());
    ASSERT_EQ(Zdhost(args).exitCode, 0);
  }
  std::vector<std::string> Run(const char* command) const {
    std::vector<std::string> args = {command};
    if (std::string(command) == "backup") args.insert(args.end(), {"--to", Location().string()});
    else args.insert(args.end(), {"--from", Location().string(), "--yes-to-all"});
    args.insert(args.end(), kClients.begin(), kClients.end());
    return args;
  }
  // A client's copy as two runs compare it: without the backup marks, and without its archive
  // when `archives` is false (a restore encrypts an archive anew each time).
  static Files Comparable(const Files& files, bool archives) {
    Files kept = WithoutBackupMarks(files);
    if (!archives) std::erase_if(kept, [](const auto& entry) { return entry.first.ends_with(".ZIP"); });
    return kept;
  }
  // Each client's folder below `folder` of the tree is one of its complete copies, or, where a
  // commit was cut in two, both of them wait beside it under this program's names for the next run.
  void ExpectEachClientWhole(const Files& tree, const Files& old, const Files& fresh, const std::string& folder,
                             bool archives) {
    for (const std::string& id : kClients) {
      SCOPED_TRACE(folder + id);
      const Files before = Comparable(ClientOf(old, folder + id), archives);
      const Files after = Comparable(ClientOf(fresh, folder + id), archives);
      const Files now = Comparable(ClientOf(tree, folder + id), archives);
      if (now == before || now == after) continue;
      EXPECT_TRUE(now.empty()) << "neither the old nor the new copy: " << ::testing::PrintToString(Changes(before, now));
      std::set<std::string> beside;
      for (const auto& [name, bytes] : tree) {
        if (name.rfind(folder, 0) != 0) continue;
        const std::string rest = name.substr(folder.size());
        const std::string top = rest.substr(0, rest.find('/'));
        if (top.rfind(".zdbr-" + id + ".", 0) == 0) beside.insert(folder + top);
      }
      bool oldKept = false;
      bool newKept = false;
      for (const std::string& top : beside) {
        const Files copy = Comparable(ClientOf(tree, top), archives);
        oldKept = oldKept || copy == before;
        newKept = newKept || copy == after;
      }
      EXPECT_TRUE(oldKept && newKept) << "a copy was lost between the two renames of its commit";
    }
  }
};

TEST_F(ZdhostKilledRun, ABackupKilledAtAnyStepLeavesEveryClientAWholeCopyAndTheNextRunCompletes) {
  for (const char* point : {"client-start:2", "file-copied:4", "file-copied:9", "client-staged:2", "commit-recorded:2",
                            "commit-half:2", "client-committed:2", "list-written"}) {
    SCOPED_TRACE(point);
    // The copy as it stood, and as a completed run makes it: the one changed file comes along.
    const fs::path changed = Data() / "SMITHJ" / "4SMITHRT.US9";
    std::ofstream(changed, std::ios::binary | std::ios::app) << point;
    const Files old = Tree(Location());
    Files fresh = old;
    fresh["SMITHJ/4SMITHRT.US9"] = ReadFile(changed);
    const Files data = WithoutBackupMarks(DataFiles());

    ASSERT_TRUE(KillAt(point, Run("backup")));
    // A backup mark being written when the run was killed may stay under its temporary name, for
    // the next run to remove.
    EXPECT_EQ(Changes(data, WithoutUnfinishedWrites(WithoutBackupMarks(DataFiles()))), std::vector<std::string>{})
        << "the source";
    ExpectEachClientWhole(Tree(Location()), old, fresh, "", true);

    const Outcome next = Zdhost(Run("backup"));
    EXPECT_EQ(next.exitCode, 0) << next.out << next.err;
    EXPECT_EQ(Leftovers(Location()), std::vector<std::string>{});
    EXPECT_EQ(Leftovers(Data().parent_path()), std::vector<std::string>{});
    EXPECT_EQ(Leftovers(Locks()), std::vector<std::string>{});
    EXPECT_EQ(Comparable(ClientOf(Tree(Location()), "SMITHJ"), true), Comparable(ClientOf(fresh, "SMITHJ"), true));
    EXPECT_EQ(Catalogued(Location()), (std::vector<std::string>{"GREENE", "KLEIN", "SMITHJ"}));
  }
}

TEST_F(ZdhostKilledRun, ARestoreKilledAtAnyStepLeavesEveryClientAWholeCopyAndTheNextRunCompletes) {
  for (const char* point : {"client-start:2", "file-copied:4", "client-staged:2", "commit-recorded:2", "commit-half:2",
                            "commit-half:3", "client-committed:2"}) {
    SCOPED_TRACE(point);
    // The data location drifts from the backup; the restore brings the backup's copy back.
    std::ofstream(Data() / "SMITHJ" / "4SMITHRT.US9", std::ios::binary | std::ios::app) << point;
    std::ofstream(SecondData() / "SMITHJ" / "DSMITHAS.DEP", std::ios::binary | std::ios::app) << point;
    const Files old = DataFiles();
    const fs::path twin = Folder() / "twin";
    fs::remove_all(twin);
    fs::copy(m_profile, twin, fs::copy_options::recursive);
    std::vector<std::string> twinArgs = Run("restore");
    twinArgs.insert(twinArgs.begin(), {"--profile", twin.string()});
    // The twin restores from the same location, which a restore only reads.
    ASSERT_EQ(RunProgram(BinaryFolder() / "zdhost", twinArgs, Folder(), {}).exitCode, 0);
    const Files fresh = Tree(twin / "drives" / "C" / "ZANDREL");
    const Files location = Tree(Location());

    ASSERT_TRUE(KillAt(point, Run("restore")));
    EXPECT_EQ(Changes(location, Tree(Location())), std::vector<std::string>{}) << "a restore only reads its source";
    const Files now = DataFiles();
    ExpectEachClientWhole(now, old, fresh, "DATA/", false);
    ExpectEachClientWhole(now, old, fresh, "DEPDATA/", false);

    // The next run finds the interrupted commit and finishes it before anything else.
    const Outcome next = Zdhost(Run("restore"));
    EXPECT_EQ(next.exitCode, 0) << next.out << next.err;
    EXPECT_EQ(Leftovers(Data().parent_path()), std::vector<std::string>{});
    EXPECT_EQ(Leftovers(Locks()), std::vector<std::string>{});
    std::vector<std::string> changed = Changes(fresh, DataFiles());
    // Archives are encrypted anew by every restore.
    std::erase_if(changed, [](const std::string& name) { return name.ends_with(".ZIP"); });
    EXPECT_EQ(changed, std::vector<std::string>{});
    fs::remove_all(twin);
  }
}

}  // namespace
}  // namespace zdhost_test
