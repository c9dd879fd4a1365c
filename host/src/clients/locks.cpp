#include "host/clients/locks.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include "host/clients/cid.h"

namespace host {

namespace {

// Holds the folder's guard file locked while a lock is taken over or released, so that two
// processes never remove each other's fresh locks.
class GuardLock {
 public:
  explicit GuardLock(const std::string& folder) {
    m_fd = ::open((folder + "/.guard").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd >= 0) ::flock(m_fd, LOCK_EX);
  }
  ~GuardLock() {
    if (m_fd >= 0) ::close(m_fd);
  }
  GuardLock(const GuardLock&) = delete;
  GuardLock& operator=(const GuardLock&) = delete;
  bool Held() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

std::string Serialise(const LockInfo& info) {
  std::ostringstream text;
  text << "owner=" << info.owner << "\nreason=" << info.reason << "\npid=" << info.pid << "\nhost=" << info.host
       << "\ntime=" << info.time << "\n";
  return text.str();
}

bool WriteNew(const std::string& path, const std::string& data) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool ok = ::write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok) ::unlink(path.c_str());
  return ok;
}

std::string TempName(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + "." + ThisHostName() + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp";
}

std::string OneLine(std::string text) {
  for (char& ch : text)
    if (ch == '\n' || ch == '\r') ch = ' ';
  return text;
}

}  // namespace

std::string ThisHostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "localhost";
  return name;
}

std::string LockStore::PathOf(const std::string& id, Kind kind) const {
  // IDs are kept in upper case, so "abc" and "ABC" share one lock.
  return m_folder + "/" + CTaxCID(id.c_str()).GetString().str() + (kind == Kind::Session ? ".lck" : ".std");
}

bool LockStore::Read(const std::string& path, LockInfo* info) const {
  std::ifstream in(path);
  if (!in) return false;
  LockInfo read;
  for (std::string line; std::getline(in, line);) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    const std::string value = line.substr(equals + 1);
    if (key == "owner") read.owner = value;
    else if (key == "reason") read.reason = value;
    else if (key == "host") read.host = value;
    else if (key == "pid") read.pid = std::atol(value.c_str());
    else if (key == "time") read.time = std::atoll(value.c_str());
  }
  *info = read;
  return true;
}

bool LockStore::Create(const std::string& path, const LockInfo& info) const {
  const std::string temp = TempName(path);
  if (!WriteNew(temp, Serialise(info))) return false;
  const bool linked = ::link(temp.c_str(), path.c_str()) == 0;
  ::unlink(temp.c_str());
  return linked;
}

bool LockStore::Replace(const std::string& path, const LockInfo& info) const {
  const std::string temp = TempName(path);
  if (!WriteNew(temp, Serialise(info))) return false;
  if (::rename(temp.c_str(), path.c_str()) == 0) return true;
  ::unlink(temp.c_str());
  return false;
}

bool LockStore::IsOwnProcess(const LockInfo& info) {
  return info.pid == static_cast<long>(::getpid()) && info.host == ThisHostName();
}

bool LockStore::IsStale(const LockInfo& info) {
  if (info.host != ThisHostName() || info.pid <= 0) return false;
  return ::kill(static_cast<pid_t>(info.pid), 0) != 0 && errno == ESRCH;
}

bool LockStore::Query(const std::string& id, LockInfo* info) const {
  if (!CTaxCID::bIsValCID(id.c_str())) return false;
  LockInfo session;
  const bool hasSession = Read(PathOf(id, Kind::Session), &session) && !IsStale(session);
  if (hasSession && !IsOwnProcess(session)) {
    if (info != nullptr) *info = session;
    return true;
  }
  LockInfo standing;
  if (Read(PathOf(id, Kind::Standing), &standing)) {
    if (info != nullptr) *info = standing;
    return true;
  }
  if (hasSession && info != nullptr) *info = session;
  return hasSession;
}

bool LockStore::Lock(const std::string& id, const std::string& owner, const std::string& reason) {
  if (!CTaxCID::bIsValCID(id.c_str())) return false;
  boost::system::error_code error;
  boost::filesystem::create_directories(m_folder, error);
  LockInfo mine;
  mine.owner = OneLine(owner);
  mine.reason = OneLine(reason);
  mine.host = ThisHostName();
  mine.pid = static_cast<long>(::getpid());
  mine.time = static_cast<long long>(std::time(nullptr));
  const Kind kind = reason.empty() ? Kind::Session : Kind::Standing;
  const std::string path = PathOf(id, kind);
  if (Create(path, mine)) return true;

  const GuardLock guard(m_folder);
  if (!guard.Held()) return false;
  LockInfo held;
  if (!Read(path, &held)) return Create(path, mine);  // released meanwhile
  const bool mayReplace = kind == Kind::Session ? IsOwnProcess(held) || IsStale(held) : held.owner == mine.owner;
  return mayReplace && Replace(path, mine);
}

bool LockStore::Unlock(const std::string& id, const std::string& owner) {
  if (!CTaxCID::bIsValCID(id.c_str())) return false;
  const GuardLock guard(m_folder);
  LockInfo held;
  const std::string session = PathOf(id, Kind::Session);
  if (Read(session, &held) && IsOwnProcess(held)) return ::unlink(session.c_str()) == 0;
  const std::string standing = PathOf(id, Kind::Standing);
  if (Read(standing, &held) && held.owner == OneLine(owner)) return ::unlink(standing.c_str()) == 0;
  return false;
}

bool LockStore::UnlockStanding(const std::string& id, const std::string& owner) {
  if (!CTaxCID::bIsValCID(id.c_str())) return false;
  const GuardLock guard(m_folder);
  LockInfo held;
  const std::string standing = PathOf(id, Kind::Standing);
  return Read(standing, &held) && held.owner == OneLine(owner) && ::unlink(standing.c_str()) == 0;
}

bool LockStore::Owner(const std::string& id, std::string* owner) const {
  if (!CTaxCID::bIsValCID(id.c_str())) return false;
  LockInfo held;
  const bool found = Read(PathOf(id, Kind::Standing), &held) ||
                     (Read(PathOf(id, Kind::Session), &held) && !IsStale(held));
  if (found && owner != nullptr) *owner = held.owner;
  return found;
}

}  // namespace host
