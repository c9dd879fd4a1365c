/*
 * Compares the clients of a backup location with the data location and reports each as match,
 * mismatch or not checked. Run makes the session first, since the profile it loads is needed for
 * the data location, then lets the backup location sort the clients into chosen and left out.
 * CompareClient finds the differences of one client, Outcome turns them into a result with detail
 * lines, and RunSummary collects the results and gives the exit code.
 */
#include "app/VerifyCommand.h"


#include "app/AbortableConsole.h"
#include "app/BackupLocation.h"
#include "app/ClientChoice.h"
#include "app/ClientComparison.h"
#include "app/RunSummary.h"
#include "app/ServiceSession.h"
#include "host/profile/profile.h"

namespace zdhost {

namespace {

constexpr SummaryWords kWords{"match", "mismatch", "not checked"};
constexpr const char* kFilesDiffer = "files differ from the backup";

// Count(1, "file", "files") gives "1 file"; 0 takes the plural, "0 files".
std::string Count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// One line a file that is not as in the backup, with Linux paths.
std::string DetailLine(const FileDifference& difference) {
  switch (difference.kind) {
    case FileDifference::Kind::Differs:
      return "differs: " + LinuxPath(difference.dataPath) + (difference.detail.empty() ? "" : " (" + difference.detail + ")");
    case FileDifference::Kind::Missing:
      return "missing: " + LinuxPath(difference.dataPath) + " (in the backup: " + LinuxPath(difference.backupPath) + ")";
    case FileDifference::Kind::Extra:
      return "extra:   " + LinuxPath(difference.dataPath) + " (not in the backup)";
  }
  return "";
}

// The outcome of one client, and what its row says.
ClientOutcome Outcome(const CCltRef& client, const ClientComparison& comparison, std::string* row) {
  ClientOutcome outcome{client.GetCltID().GetData(), client.GetName().str(), ClientOutcome::Kind::Done, "", {}};
  // A client absent on either side has nothing to compare. When it is absent on both, the data
  // location is the reason given.
  if (!comparison.inDataLocation || !comparison.inBackup) {
    outcome.kind = ClientOutcome::Kind::NotCompleted;
    outcome.reason = !comparison.inDataLocation ? "not in the current data location" : "the backup location has no folder for it";
    *row = outcome.reason;
    return outcome;
  }
  if (comparison.differences.empty()) {
    *row = "match (" + Count(comparison.files, "file", "files") + ")";
    return outcome;
  }
  // Indexed by the number of FileDifference::Kind, so the texts below rely on Differs, Missing and
  // Extra being 0, 1 and 2. Reordering or adding a kind means changing this array and the texts
  // with it.
  std::size_t counts[3] = {0, 0, 0};
  for (const FileDifference& difference : comparison.differences) {
    ++counts[static_cast<int>(difference.kind)];
    outcome.details.push_back(DetailLine(difference));
  }
  std::vector<std::string> parts;
  if (counts[0] != 0) parts.push_back(Count(counts[0], "file differs", "files differ"));
  if (counts[1] != 0) parts.push_back(std::to_string(counts[1]) + " missing");
  if (counts[2] != 0) parts.push_back(std::to_string(counts[2]) + " extra");
  // Two differing files and one extra give "2 files differ, 1 extra". This branch appends to the
  // row, so the caller must pass an empty string.
  for (std::size_t i = 0; i < parts.size(); ++i) *row += (i == 0 ? "" : ", ") + parts[i];
  outcome.kind = ClientOutcome::Kind::NotCompleted;
  outcome.reason = kFilesDiffer;
  return outcome;
}

}  // namespace

CLI::App* VerifyCommand::Define(CLI::App& app) {
  CLI::App* verify = app.add_subcommand(
      "verify", "check the clients of a backup location against the data location, file by file (nothing is written)");
  // CLI11 keeps references to these members and fills them while parsing, so the command object
  // must outlive the parse; Run reads them afterwards.
  verify->add_option("--against", m_location, "the backup location: a folder (a Linux path or a DOS path)")->required();
  verify->add_option("CLIENT-ID", m_clients, "the clients (default: every client the backup location holds)");
  verify->footer("missing: in the backup, not in the data location; extra: in the data location, not in the backup.\n"
                 "Exit code: 0 when every client asked for matches its backup, 130 after Ctrl-C, else 1.");
  return verify;
}

int VerifyCommand::Run(const HostOptions& options, std::ostream& out, std::ostream& err) {
  return Guarded("verify", err, [&] {
    ServiceSession session(options);
    if (m_location.empty()) throw SessionError("no backup location given");
    BackupLocation location(m_location);
    host::Profile::Current().ExistingCurrentLocation();  // a data location that is not there matches nothing
    const std::string dataLocation = DataLocation();
    const LocationChoice choice = location.Choose(m_clients);
    if (!options.quiet && !choice.chosen.empty())
      out << "Verifying " << Count(choice.chosen.size(), "client", "clients") << " of " << location.Shown()
          << " against the data location " << ShownPath(dataLocation) << "\n";

    RunSummary summary("verify", "Verify of " + location.Shown(), kWords);
    const ScratchFolder scratch;
    const InterruptWatch interrupts;
    bool interrupted = false;
    // Walks chosen in step with asked: there must be one chosen client, in the same order, for
    // each asked one that is not left out. With A, B, C asked and B left out, chosen has to be A,
    // C.
    auto next = choice.chosen.begin();
    for (const AskedClient& asked : choice.asked) {
      const auto left = choice.leftOut.find(asked.id);
      if (left != choice.leftOut.end()) {
        summary.Add({asked.id, asked.name, ClientOutcome::Kind::NotCompleted, left->second, {}});
        continue;
      }
      // Advanced before the interrupt check, so the iterator stays in step for clients that are
      // not reached too.
      const CCltRef& client = *next++;
      // Once set, the flag stays set: Take is not asked again, and the remaining clients that were
      // not left out are all added as not reached.
      interrupted = interrupted || InterruptWatch::Take();
      if (interrupted) {
        summary.Add({asked.id, asked.name, ClientOutcome::Kind::NotReached, "the check was interrupted", {}});
        continue;
      }
      std::string row;
      summary.Add(Outcome(client, CompareClient(session, client.GetCltID(), location.Dos(), scratch), &row));
      if (!options.quiet) out << "  " << asked.id << " | " << asked.name << " | " << row << "\n";
    }
    return summary.Finish(out, err, interrupted);
  });
}

}  // namespace zdhost
