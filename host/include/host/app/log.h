// The host's debug log. dbg::log(channel) gives a message; what is streamed into it becomes one
// line "YYYY-MM-DD HH:MM:SS [channel] text" when the message ends. The message has a stream only
// while the log is on (the profile's debug-log switch, or a stream attached by a test); when it
// is off nothing is formatted or written.
#pragma once

#include <memory>
#include <ostream>
#include <sstream>
#include <string>

#include <afx/string.h>

namespace vek_core_library::dbg {

class Log {
 public:
  explicit Log(std::string channel);
  Log(Log&& other) noexcept = default;
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;
  Log& operator=(Log&&) = delete;
  ~Log();

  // The message's stream, or null while the log is off.
  std::ostream* stream() { return m_stream.get(); }
  explicit operator bool() const { return m_stream != nullptr; }

  template <class T>
  Log& operator<<(const T& value) {
    if (m_stream) *m_stream << value;
    return *this;
  }
  Log& operator<<(const CString& text) {
    if (m_stream) *m_stream << text.str();
    return *this;
  }

 private:
  std::string m_channel;
  std::unique_ptr<std::ostringstream> m_stream;
};

Log log(const char* channel);

// Whether the process runs inside the maker's own network (a profile setting; false by default).
bool runningFromVEK();

}  // namespace vek_core_library::dbg

namespace host {

// The log's configuration and outputs; the profile sets it when it loads.
class DebugLog {
 public:
  // enabled: write lines to the log file (a Linux path; none when empty).
  static void Configure(bool enabled, const std::string& logFile, bool runningFromVEK);
  // Lines also go to an attached stream, and the log counts as on while one is attached.
  static void Attach(std::ostream* stream);
  static void Detach(std::ostream* stream);
  static bool IsOn();
  static bool RunningFromVEK();
  static void Write(const std::string& channel, const std::string& text);
};

}  // namespace host
