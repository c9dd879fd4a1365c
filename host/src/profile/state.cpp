/*
 * Keeps per-location state on disk: whole files that are replaced in one step, and one history
 * file per client that grows by a line per event. StatePaths takes the folder from the current
 * profile, and ClientHistory asks for it on each call, so a change of data location sends later
 * reads and appends to another folder.
 */
#include "host/profile/state.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include "host/profile/profile.h"

namespace host {

namespace {

bool MakeParent(const std::string& path) {
  boost::system::error_code error;
  boost::filesystem::create_directories(boost::filesystem::path(path).parent_path(), error);
  return !error;
}

}  // namespace

// Location 3 below /a/state gives /a/state/location-3.
StatePaths::StatePaths(std::string stateFolder, DWORD locationId)
    : m_folder(std::move(stateFolder) + "/location-" + std::to_string(locationId)) {}

StatePaths StatePaths::Current() {
  const Profile& profile = Profile::Current();
  return StatePaths(profile.StateFolder(), profile.settings.dataLocation);
}

bool WriteStateFile(const std::string& path, const std::string& data) {
  static std::atomic<unsigned> counter{0};
  if (!MakeParent(path)) return false;
  // Process id and counter keep simultaneous writers apart, and the temporary stays in the
  // target's folder so that the rename never has to cross file systems.
  const std::string temp = path + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!out.flush()) {
      out.close();
      std::remove(temp.c_str());
      return false;
    }
  }
  // The rename replaces an existing file in one step, so a reader opening the path finds the old
  // contents or the new, not half of them.
  if (std::rename(temp.c_str(), path.c_str()) == 0) return true;
  std::remove(temp.c_str());
  return false;
}

bool ReadStateFile(const std::string& path, std::string* data) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  *data = text.str();
  return true;
}

bool ClientHistory::Append(const CTaxCID& id, const CEventData& event) {
  if (!id.bIsValCID() || event.IsEmpty() || !Profile::IsLoaded()) return false;
  const std::string path = StatePaths::Current().History(id);
  if (!MakeParent(path)) return false;
  // One write of one whole line with O_APPEND: lines of two processes never interleave.
  const std::string line = event.ToLine() + "\n";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  ::close(fd);
  return ok;
}

std::vector<CEventData> ClientHistory::Read(const CTaxCID& id) {
  std::vector<CEventData> events;
  if (!id.bIsValCID() || !Profile::IsLoaded()) return events;
  std::ifstream in(StatePaths::Current().History(id));
  for (std::string line; std::getline(in, line);) {
    CEventData event;
    // A line that does not parse is skipped and the later ones are still read.
    if (CEventData::FromLine(line, &event)) events.push_back(event);
  }
  return events;
}

}  // namespace host
