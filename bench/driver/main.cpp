// zdbench: the whole-run benchmarks of the module against the tools an administrator would use
// instead (docs/benchmarks.md). `compare` runs everything and prints the table; the other
// subcommands are the steps it runs as commands of their own.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "BenchFirm.h"
#include "Legs.h"
#include "RestoreRun.h"
#include "Rounds.h"

namespace {

namespace fs = std::filesystem;

// A work folder of its own under the temporary folder, removed at the end unless kept.
class WorkFolder {
 public:
  // A folder given by the user is kept even without --keep. It has to be empty or new, so the run
  // cannot mix with or remove files that were there before.
  WorkFolder(const std::string& given, bool keep) : m_keep(keep || !given.empty()) {
    if (!given.empty()) {
      if (fs::exists(given) && !fs::is_empty(given)) throw std::runtime_error(given + " is not an empty folder");
      fs::create_directories(given);
      m_path = given;
      return;
    }
    const char* temp = std::getenv("TMPDIR");
    // mkdtemp replaces the six X in place, so the pattern must be writable, and afterwards it
    // holds the path of the new folder. An empty TMPDIR counts as unset.
    std::string pattern = std::string(temp != nullptr && temp[0] != '\0' ? temp : "/tmp") + "/zdbench-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder under " + pattern);
    m_path = pattern;
  }
  ~WorkFolder() {
    // The overload with an error code reports a failed removal without throwing, which a
    // destructor must not do.
    std::error_code error;
    if (!m_keep) fs::remove_all(m_path, error);
  }
  // With a copy, two destructors would remove the same folder.
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  const std::string& Path() const { return m_path; }

 private:
  bool m_keep = false;
  std::string m_path;
};

// The options come by value, so the work path is filled in here without touching the caller's. The
// folder object outlives the run and the printing, and is also cleaned up when a contender throws.
int Compare(zdbench::RoundsOptions options, const std::string& work, bool keep, bool everyRound) {
  if (options.clients < 1 || options.rounds < 1) throw std::runtime_error("clients and rounds must be at least 1");
  WorkFolder folder(work, keep);
  options.work = folder.Path();
  // Progress goes to standard error and the table to standard output, so the table can be
  // redirected by itself.
  std::fprintf(stderr, "Working in %s\n", folder.Path().c_str());
  const zdbench::Comparison figures = zdbench::RunRounds(options);
  std::fprintf(stderr, "(the firm of %d clients took %.1f s to build)\n", figures.clients, figures.firmSeconds);
  zdbench::PrintTable(figures, everyRound);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("zdbench: the module's backup and restore against cp -a and rsync -a");
  // Exactly one subcommand is required, so main can test them one after the other.
  app.require_subcommand(1);

  zdbench::RoundsOptions rounds;
  std::string work;
  bool keep = false;
  bool everyRound = false;
  CLI::App* compare = app.add_subcommand("compare", "build a firm and time the backup, the backup over it and the restore against cp -a and rsync -a");
  compare->add_option("--clients", rounds.clients, "clients of the generated firm")->capture_default_str();
  compare->add_option("--rounds", rounds.rounds, "rounds; the table shows medians")->capture_default_str();
  compare->add_option("--small-clients", rounds.smallClients, "a second, smaller firm for the memory figure (0: none)")
      ->capture_default_str();
  compare->add_option("--work", work, "an empty folder to work in (kept; default: a new folder under $TMPDIR, removed)");
  compare->add_flag("--keep", keep, "keep the work folder");
  compare->add_flag("--every-round", everyRound, "show every round's time beside the median");
  compare->add_flag("--verbose", rounds.verbose, "print each run as it ends");
  // The flag is the reverse of the option and is turned round after parsing.
  bool noSystemCalls = false;
  compare->add_flag("--no-system-calls", noSystemCalls, "no extra round under strace counting system calls");

  std::string folder;
  int clients = 1000;
  CLI::App* firm = app.add_subcommand("firm", "build a firm of generated clients");
  firm->add_option("--clients", clients, "clients")->capture_default_str();
  firm->add_option("FOLDER", folder, "the profile folder to make")->required();

  // Shared by empty-data and restore, which cannot both be parsed in one call.
  std::string profile;
  bool keepList = false;
  CLI::App* empty = app.add_subcommand("empty-data", "take every client out of the data location");
  empty->add_option("--profile", profile, "the profile folder")->required();
  empty->add_flag("--keep-list", keepList, "leave the host's client list as it is");

  std::string location;
  CLI::App* restore = app.add_subcommand("restore", "restore every client of a backup location through the status dialog");
  restore->add_option("--profile", profile, "the profile folder")->required();
  restore->add_option("--from", location, "the backup location (a Linux or DOS path)")->required();

  // The macro returns from main by itself on --help or a wrong argument, so nothing below runs
  // then.
  CLI11_PARSE(app, argc, argv);
  try {
    if (compare->parsed()) {
      rounds.countSystemCalls = !noSystemCalls;
      return Compare(rounds, work, keep, everyRound);
    }
    if (firm->parsed()) {
      const zdbench::FirmFolders made = zdbench::BuildFirm(folder, clients);
      std::printf("%s\n%s\n", made.data.c_str(), made.second.c_str());
      return 0;
    }
    if (empty->parsed()) {
      std::printf("%d clients taken out\n", zdbench::EmptyDataLocation(profile, keepList));
      return 0;
    }
    if (restore->parsed()) {
      const zdbench::RestoreOutcome outcome = zdbench::RestoreAll(profile, location);
      std::printf("%d of %d clients restored\n", outcome.done, outcome.clients);
      // A partial restore is a failure: 998 of 1000 clients gives exit code 1, and the comparison,
      // which runs this as a child, then stops.
      return outcome.done == outcome.clients ? 0 : 1;
    }
  } catch (const std::exception& error) {
    // An exception from whichever subcommand ran ends here as one line and exit code 1.
    std::fprintf(stderr, "zdbench: %s\n", error.what());
    return 1;
  }
  return 1;
}
