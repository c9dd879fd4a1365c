/*
 * Turns the rows of a status dialog run into one outcome per client, and the outcomes into error
 * lines, a summary line and an exit code. StatusOutcomes matches the clients asked for with the
 * rows by ID and puts the module's completion texts into reasons. A RunSummary collects outcomes
 * through Add, and Finish prints and counts them without changing them. Done, not completed and
 * not reached are kept apart throughout, because the summary line counts them separately.
 */
#include "app/RunSummary.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include <afx/string.h>
#include <win32/printable.h>
#include <win32/ui_constants.h>

namespace zdhost {

namespace {

// The module's strings of a completed client and of the codes that end a run (aborted, failed,
// disk full).
constexpr UINT kDoneTextId = 2521;
constexpr UINT kRunEndingTextIds[] = {2524, 2525, 2527};
// Must match the start of the module's completion texts exactly, with the comma and the space, or
// Reason leaves the prefix in the error lines.
constexpr const char* kNotCompletedPrefix = "Not Completed, ";

std::string Text(UINT id) {
  CString text;
  text.LoadString(id);
  return text.str();
}

std::string DoneText() { return Text(kDoneTextId); }

// Compares with the loaded strings, so a status counts as run-ending only when the whole text is
// equal.
bool EndsRun(const std::string& status) {
  return std::any_of(std::begin(kRunEndingTextIds), std::end(kRunEndingTextIds),
                     [&](UINT id) { return status == Text(id); });
}

// A completion text as a reason: "Not Completed, client data locked by another user" is "client
// data locked by another user".
std::string Reason(const std::string& status) {
  // Searching backwards from position 0 tests the start of the text alone. The prefix is 15
  // characters long, so the reason begins at index 15; a status without it is returned whole.
  const std::string prefix = kNotCompletedPrefix;
  return status.rfind(prefix, 0) == 0 ? status.substr(prefix.size()) : status;
}

// Why the clients after the last row were not reached.
std::string WhyRunEnded(const StatusRunResult& run) {
  if (!run.opened) return "the run did not start";
  // Asked before the interrupt and cancel checks because the last row names the client and the
  // cause, which tells more than either of the general reasons below.
  if (!run.rows.empty() && EndsRun(run.rows.back().status))
    return "the run ended after " + run.rows.back().id + ": " + Reason(run.rows.back().status);
  if (run.interrupted) return "the run was interrupted";
  if (run.dialogResult == IDCANCEL) return "the run was aborted";
  return "the run ended before it";
}

}  // namespace

RunSummary::RunSummary(std::string command, std::string subject, SummaryWords words)
    : m_command(std::move(command)), m_subject(std::move(subject)), m_words(words) {}

void RunSummary::Add(ClientOutcome outcome) { m_outcomes.push_back(std::move(outcome)); }

void RunSummary::Add(const std::vector<ClientOutcome>& outcomes) {
  m_outcomes.insert(m_outcomes.end(), outcomes.begin(), outcomes.end());
}

// Prints a line for each client that is not done, then the totals. It may be called with no
// outcomes: 0 of 0 are done, which gives kExitDone.
int RunSummary::Finish(std::ostream& out, std::ostream& err, bool interrupted) const {
  std::size_t done = 0;
  std::size_t notReached = 0;
  // A vector searched linearly, not a map, so that the reasons keep their order of arrival in the
  // summary line.
  std::vector<std::pair<std::string, std::size_t>> reasons;  // in the order they first came
  for (const ClientOutcome& outcome : m_outcomes) {
    if (outcome.kind == ClientOutcome::Kind::Done) {
      ++done;
      continue;
    }
    const bool reached = outcome.kind == ClientOutcome::Kind::NotCompleted;
    // A client's name comes from its general record, a detail may name a file found on disk.
    err << "zdhost " << m_command << ": " << outcome.id
        << (outcome.name.empty() ? "" : " (" + zd::win32::PrintableText(outcome.name) + ")") << ": "
        << (reached ? m_words.notCompleted : m_words.notReached) << ", " << outcome.reason << "\n";
    for (const std::string& detail : outcome.details) err << "  " << zd::win32::PrintableText(detail) << "\n";
    // Clients not reached are counted but their reason stays out of the tally, since the bracketed
    // list belongs to the not completed count.
    if (!reached) {
      ++notReached;
      continue;
    }
    auto known = std::find_if(reasons.begin(), reasons.end(), [&](const auto& r) { return r.first == outcome.reason; });
    if (known == reasons.end())
      reasons.emplace_back(outcome.reason, 1);
    else
      ++known->second;
  }
  err.flush();

  // What remains after the other two kinds: of 10 outcomes with 8 done and 1 not reached, 10 - 8 -
  // 1 = 1 is not completed. The counts in reasons add up to the same number.
  const std::size_t notCompleted = m_outcomes.size() - done - notReached;
  out << m_subject << ": " << done << " of " << m_outcomes.size() << " clients " << m_words.done;
  if (notCompleted != 0) {
    out << "; " << m_words.notCompleted << ": " << notCompleted << " (";
    for (std::size_t i = 0; i < reasons.size(); ++i)
      out << (i == 0 ? "" : ", ") << reasons[i].first << ": " << reasons[i].second;
    out << ")";
  }
  if (notReached != 0) out << "; " << m_words.notReached << ": " << notReached;
  out << "\n";
  out.flush();
  // An interrupt decides the exit code even when every client is done.
  if (interrupted) return kExitInterrupted;
  return done == m_outcomes.size() ? kExitDone : kExitFailed;
}

std::vector<ClientOutcome> StatusOutcomes(const std::vector<AskedClient>& asked, const StatusRunResult& run,
                                          const std::map<std::string, std::string>& leftOut) {
  const std::string doneText = DoneText();
  std::vector<ClientOutcome> outcomes;
  for (const AskedClient& client : asked) {
    ClientOutcome outcome{client.id, client.name, ClientOutcome::Kind::Done, "", {}};
    // The first row with the ID is used, so an ID asked for twice gets the same result twice. A
    // row is looked at before leftOut: what the run did outranks a reason given before it.
    const auto row = std::find_if(run.rows.begin(), run.rows.end(), [&](const StatusRow& r) { return r.id == client.id; });
    const auto left = leftOut.find(client.id);
    if (row != run.rows.end()) {
      // The row's name replaces the one asked with, but an empty one does not wipe out a known
      // name.
      if (!row->name.empty()) outcome.name = row->name;
      if (row->status != doneText) {
        outcome.kind = ClientOutcome::Kind::NotCompleted;
        outcome.reason = Reason(row->status);
      }
    } else if (left != leftOut.end()) {
      outcome.kind = ClientOutcome::Kind::NotCompleted;
      outcome.reason = left->second;
    } else {
      outcome.kind = ClientOutcome::Kind::NotReached;
      outcome.reason = WhyRunEnded(run);
    }
    outcomes.push_back(std::move(outcome));
  }
  return outcomes;
}

}  // namespace zdhost
