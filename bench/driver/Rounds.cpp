/*
 * Runs the whole comparison and returns its figures. Run builds the firm, warms the page cache and
 * repeats the timed rounds; the smaller firm and the round under strace follow if asked for.
 * EveryLeg alone knows the commands and their order, and its callback decides whether a command is
 * timed or traced. All work happens in child processes, and a child that fails ends the comparison
 * with an exception. Later legs use what earlier ones left on disk, so their order is fixed.
 */
#include "Rounds.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "BenchFirm.h"
#include "ChildProcess.h"

namespace zdbench {

namespace fs = std::filesystem;

namespace {

class Rounds {
 public:
  // The path of the running program is kept because the restore and the emptying of the data
  // location run as subcommands of this same binary, in processes of their own.
  explicit Rounds(const RoundsOptions& options)
      : m_options(options),
        m_work(options.work),
        m_zdhost((fs::path(ProgramFolder()) / "zdhost").string()),
        m_self(fs::read_symlink("/proc/self/exe").string()) {}

  Comparison Run() {
    Comparison figures;
    figures.clients = m_options.clients;
    figures.rounds = m_options.rounds;
    // The log paths of all children lie in this folder, so it is made before the first one starts.
    fs::create_directories(m_work / "logs");

    Say("Building a firm of " + std::to_string(m_options.clients) + " clients ...");
    const auto start = std::chrono::steady_clock::now();
    m_firm = BuildFirm((m_work / "firm").string(), m_options.clients);
    figures.firmSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const TreeSize data = SizeOf(m_firm.data);
    const TreeSize second = SizeOf(m_firm.second);
    figures.bytes = data.bytes + second.bytes;
    figures.files = data.files + second.files;
    // Warmed before round 1, so that the first round does not pay for disk reads the later ones
    // are spared.
    WarmPageCache({m_firm.data, m_firm.second});

    for (int round = 1; round <= m_options.rounds; ++round) {
      Say("Round " + std::to_string(round) + " of " + std::to_string(m_options.rounds) + " ...");
      OneRound(figures, round == 1);
    }
    if (m_options.smallClients > 0) SmallScale(figures);
    if (m_options.countSystemCalls) CountSystemCalls(figures);
    return figures;
  }

 private:
  void OneRound(Comparison& figures, bool first) {
    EveryLeg(figures, [&](Leg& leg, const std::vector<std::string>& argv, const std::string& name) {
      Measure(leg, argv, name);
      // The size is taken right after the first backup, before the backup over it can change the
      // folder and before EveryLeg removes it.
      if (first && &leg == &figures.backup) {
        const TreeSize written = SizeOf((m_work / "backup").string());
        figures.backupBytes = written.bytes;
        figures.backupFiles = written.files;
      }
    });
  }

  // One round more, not timed, with every command under `strace -c -f`: its system calls.
  void CountSystemCalls(Comparison& figures) {
    // The run times under strace are not added to the legs, so the medians stay free of the
    // tracing overhead.
    Say("Counting system calls (one more round under strace) ...");
    EveryLeg(figures, [&](Leg& leg, const std::vector<std::string>& argv, const std::string& name) {
      const std::string counts = (m_work / "logs" / (name + ".strace")).string();
      // -c sums up the calls, -f follows child processes, and -o keeps the summary apart from the
      // command's own output in the log.
      std::vector<std::string> traced = {"strace", "-c", "-f", "-o", counts};
      traced.insert(traced.end(), argv.begin(), argv.end());
      const std::string log = (m_work / "logs" / (name + "-strace.log")).string();
      const ChildRun run = RunChild(traced, log);
      if (run.exitCode != 0) throw std::runtime_error(leg.name + " under strace failed; see " + log);
      leg.systemCalls = TotalCalls(counts);
      ::sync();
    });
  }

  // The legs of one round, in their order, each given to `run`.
  void EveryLeg(Comparison& figures,
                const std::function<void(Leg&, const std::vector<std::string>&, const std::string&)>& run) {
    // The three folders start empty and live through the round: the "over" legs write into them
    // again, the restore reads the backup, and the copy back reads the cp folder.
    const fs::path backup = Fresh("backup");
    const fs::path cp = Fresh("cp");
    const fs::path rsync = Fresh("rsync");

    run(figures.backup, Backup(m_firm.profile, backup), "backup");
    run(figures.cp, {"cp", "-a", m_firm.data, m_firm.second, cp.string()}, "cp");
    run(figures.rsync, {"rsync", "-a", m_firm.data, m_firm.second, rsync.string()}, "rsync");
    run(figures.backupOver, Backup(m_firm.profile, backup), "backup-over");
    run(figures.rsyncOver, {"rsync", "-a", m_firm.data, m_firm.second, rsync.string()}, "rsync-over");

    // The restore goes into an empty data location; cp -a then puts the copy back the same way.
    Prepare({m_self, "empty-data", "--profile", m_firm.profile});
    run(figures.restore, {m_self, "restore", "--profile", m_firm.profile, "--from", backup.string()}, "restore");
    // Empties the data location again, since the restore has just filled it; otherwise cp would
    // write over existing files.
    Prepare({m_self, "empty-data", "--keep-list", "--profile", m_firm.profile});
    // cp put both folders under their own names into its target, so copying those two into the
    // parent of the data folder puts the data back in place.
    const fs::path zandrel = fs::path(m_firm.data).parent_path();
    run(figures.cpBack,
        {"cp", "-a", (cp / fs::path(m_firm.data).filename()).string(),
         (cp / fs::path(m_firm.second).filename()).string(), zandrel.string()},
        "cp-back");

    for (const fs::path& folder : {backup, cp, rsync}) fs::remove_all(folder);
    ::sync();
  }

  // The calls of the "total" line of an `strace -c` summary; -1 when there is none.
  static long TotalCalls(const std::string& summary) {
    // The fourth field of the total line holds the calls: "100.00 0.012 5 2400 12 total" gives
    // 2400. The errors column can be blank, so five words are enough. A file that cannot be opened
    // yields no lines and so -1.
    std::ifstream in(summary);
    for (std::string line; std::getline(in, line);) {
      std::istringstream fields(line);
      std::vector<std::string> words;
      for (std::string word; fields >> word;) words.push_back(word);
      if (words.size() >= 5 && words.back() == "total") return std::atol(words[3].c_str());
    }
    return -1;
  }

  // The backup's peak memory with fewer clients: the same run on a smaller firm.
  void SmallScale(Comparison& figures) {
    Say("Building a firm of " + std::to_string(m_options.smallClients) + " clients for the memory figure ...");
    const FirmFolders small = BuildFirm((m_work / "firm-small").string(), m_options.smallClients);
    WarmPageCache({small.data, small.second});
    figures.smallClients = m_options.smallClients;
    for (int round = 1; round <= m_options.rounds; ++round) {
      const fs::path backup = Fresh("backup-small");
      Measure(figures.smallBackup, Backup(small.profile, backup), "backup-small");
      // Uses the same folder without Fresh in between, so this run finds the backup just made.
      Measure(figures.smallBackupOver, Backup(small.profile, backup), "backup-over-small");
      fs::remove_all(backup);
      ::sync();
    }
  }

  // The command is the same for a first backup and one over an existing backup; only the state of
  // the location differs.
  std::vector<std::string> Backup(const std::string& profile, const fs::path& location) const {
    return {m_zdhost, "--profile", profile, "backup", "--to", location.string()};
  }

  // Removing a folder that does not exist is no error, so this serves the first round as well as
  // later ones.
  fs::path Fresh(const std::string& name) const {
    const fs::path folder = m_work / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
  }

  // A run joins the leg only after exit code 0, so a failed command never enters a median.
  void Measure(Leg& leg, const std::vector<std::string>& argv, const std::string& logName) {
    const std::string log = (m_work / "logs" / (logName + ".log")).string();
    const ChildRun run = RunChild(argv, log);
    if (run.exitCode != 0) throw std::runtime_error(leg.name + " failed (exit " + std::to_string(run.exitCode) + "); see " + log);
    if (m_options.verbose) std::fprintf(stderr, "  %-36s %8.3f s %8ld KiB\n", leg.name.c_str(), run.seconds, run.peakKiB);
    leg.runs.push_back(run);
    ::sync();
  }

  // Runs an untimed step between two legs. argv[1] is the subcommand, which the error message
  // names.
  void Prepare(const std::vector<std::string>& argv) {
    const std::string log = (m_work / "logs" / "prepare.log").string();
    const ChildRun run = RunChild(argv, log);
    if (run.exitCode != 0) throw std::runtime_error(argv[1] + " failed; see " + log);
    ::sync();
  }

  static void Say(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

  RoundsOptions m_options;
  fs::path m_work;
  std::string m_zdhost;
  std::string m_self;
  FirmFolders m_firm;
};

}  // namespace

Comparison RunRounds(const RoundsOptions& options) { return Rounds(options).Run(); }

}  // namespace zdbench
