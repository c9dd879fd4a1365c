// How every zdhost run over clients ends: what happened to each client asked for. The clients that
// are not done get one line each on the error stream with the reason in words, then the summary
// line goes to the output:
//
//   zdhost backup: SMITHJ (John & Mary Smith): not completed, client data locked by another user
//   zdhost backup: GREENE (Greene Family Trust): not reached, the run was aborted
//   Backup to /media/bk [E:\BK\]: 8 of 10 clients done; not completed: 1 (client data locked by
//   another user: 1); not reached: 1
//
// The exit code is 0 only when every client asked for is done, 130 when Ctrl-C stopped the run,
// and 1 otherwise.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/StatusRun.h"

namespace zdhost {

struct ClientOutcome {
  enum class Kind { Done, NotCompleted, NotReached };
  std::string id;
  std::string name;
  Kind kind = Kind::Done;
  std::string reason;                // in words, for a client that is not done
  std::vector<std::string> details;  // lines shown under the client's line (the files that differ)
};

// The words of a summary: what a client that is done, not completed or not reached is called.
struct SummaryWords {
  const char* done = "done";
  const char* notCompleted = "not completed";
  const char* notReached = "not reached";
};

class RunSummary {
 public:
  // command: "backup" in "zdhost backup: ..."; subject: the start of the summary line.
  RunSummary(std::string command, std::string subject, SummaryWords words = {});

  void Add(ClientOutcome outcome);
  void Add(const std::vector<ClientOutcome>& outcomes);
  // The failures on err, then the summary line on out; the exit code.
  int Finish(std::ostream& out, std::ostream& err, bool interrupted) const;

 private:
  std::string m_command;
  std::string m_subject;
  SummaryWords m_words;
  std::vector<ClientOutcome> m_outcomes;
};

// A client asked for, as the person named it or as the command found it.
struct AskedClient {
  std::string id;  // the client ID's text
  std::string name;
};

// What happened in a status dialog run to every client asked for, in the order asked: the row it
// got; else, when it was left out before the run, the reason given for it in leftOut (by ID); else
// not reached, with the reason the run ended.
std::vector<ClientOutcome> StatusOutcomes(const std::vector<AskedClient>& asked, const StatusRunResult& run,
                                          const std::map<std::string, std::string>& leftOut);

}  // namespace zdhost
