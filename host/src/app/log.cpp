/*
 * Collects log lines and writes them to a file and to attached streams. A Log object gathers what
 * is streamed into it and hands the text over as one line when it is destroyed, usually at the end
 * of the statement. All settings sit in one shared state behind a mutex, so lines of several
 * threads do not mix.
 */
#include "host/app/log.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <mutex>
#include <vector>

namespace {

struct LogState {
  std::mutex mutex;
  bool enabled = false;
  bool runningFromVEK = false;
  std::string file;
  std::vector<std::ostream*> attached;
};

// Made on first use, so code that logs during static initialization finds it ready.
LogState& State() {
  static LogState state;
  return state;
}

std::string Timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace

namespace host {

void DebugLog::Configure(bool enabled, const std::string& logFile, bool runningFromVEK) {
  LogState& state = State();
  const std::lock_guard lock(state.mutex);
  // Without a file name the file stays off, whatever the caller asked; attached streams still get
  // lines.
  state.enabled = enabled && !logFile.empty();
  state.file = logFile;
  state.runningFromVEK = runningFromVEK;
}

void DebugLog::Attach(std::ostream* stream) {
  LogState& state = State();
  const std::lock_guard lock(state.mutex);
  // Only the pointer is kept: the stream must live until Detach, which removes it even if it was
  // attached more than once.
  if (stream != nullptr) state.attached.push_back(stream);
}

void DebugLog::Detach(std::ostream* stream) {
  LogState& state = State();
  const std::lock_guard lock(state.mutex);
  std::erase(state.attached, stream);
}

bool DebugLog::IsOn() {
  LogState& state = State();
  const std::lock_guard lock(state.mutex);
  return state.enabled || !state.attached.empty();
}

bool DebugLog::RunningFromVEK() {
  LogState& state = State();
  const std::lock_guard lock(state.mutex);
  return state.runningFromVEK;
}

void DebugLog::Write(const std::string& channel, const std::string& text) {
  LogState& state = State();
  const std::lock_guard lock(state.mutex);
  // The time is taken under the lock, so the lines are stamped in the order in which they are
  // written.
  const std::string line = Timestamp() + " [" + channel + "] " + text + "\n";
  for (std::ostream* stream : state.attached) *stream << line << std::flush;
  if (state.enabled) {
    // Opened and closed for each line, so nothing waits in a buffer between lines and a file name
    // newly configured counts from the next line.
    std::ofstream file(state.file, std::ios::app | std::ios::binary);
    file << line;
  }
}

}  // namespace host

namespace vek_core_library::dbg {

// The buffer exists only if logging is on at this moment; without it the destructor writes
// nothing.
Log::Log(std::string channel) : m_channel(std::move(channel)) {
  if (host::DebugLog::IsOn()) m_stream = std::make_unique<std::ostringstream>();
}

Log::~Log() {
  if (!m_stream) return;
  const std::string text = m_stream->str();
  if (!text.empty()) host::DebugLog::Write(m_channel, text);
}

Log log(const char* channel) { return Log(channel != nullptr ? channel : ""); }

bool runningFromVEK() { return host::DebugLog::RunningFromVEK(); }

}  // namespace vek_core_library::dbg
