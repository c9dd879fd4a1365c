#include "host/clients/locks.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include "host/app/log.h"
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

// A standing lock (a check-out) must outlive a power cut, so it is flushed to the disk. A session
// lock need not: it ends with its process, and what a power cut leaves of it (nothing, or a
// damaged file) names no live process and counts as stale.
bool WriteNew(const std::string& path, const std::string& data, bool durable) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool ok = ::write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size()) && (!durable || ::fsync(fd) == 0);
  ::close(fd);
  if (!ok) ::unlink(path.c_str());
  return ok;
}

constexpr const char* kTempSuffix = ".tmp";

std::string TempName(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + "." + ThisHostName() + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + kTempSuffix;
}

// The host and pid of a temporary name "<ID>.<lck|std>.<host>.<pid>.<n>.tmp"; false for any
// other name.
bool ParseTempName(const std::string& name, std::string* host, long* pid) {
  const std::string suffix = kTempSuffix;
  if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
  const std::string stem = name.substr(0, name.size() - suffix.size());
  const std::size_t counterDot = stem.rfind('.');
  if (counterDot == std::string::npos || counterDot == 0) return false;
  const std::size_t pidDot = stem.rfind('.', counterDot - 1);
  const std::size_t kindDot = stem.find('.');
  const std::size_t hostDot = kindDot == std::string::npos ? std::string::npos : stem.find('.', kindDot + 1);
  if (pidDot == std::string::npos || hostDot == std::string::npos || hostDot >= pidDot) return false;
  const std::string pidText = stem.substr(pidDot + 1, counterDot - pidDot - 1);
  if (pidText.empty() || pidText.find_first_not_of("0123456789") != std::string::npos) return false;
  *host = stem.substr(hostDot + 1, pidDot - hostDot - 1);
  *pid = std::atol(pidText.c_str());
  return true;
}

bool IsNumber(const std::string& text) {
  const std::size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
  return text.size() > digits && text.find_first_not_of("0123456789", digits) == std::string::npos;
}

// Ended and not yet collected by its parent (a zombie): it runs nothing and holds no file. A killed
// run stays one until its parent waits for it, which may be seconds after the kill.
bool IsZombie(long pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  // "<pid> (<name>) <state> ...": the name may hold anything, so the state follows its last ')'.
  const std::size_t nameEnd = line.rfind(')');
  if (nameEnd == std::string::npos || nameEnd + 2 >= line.size()) return false;
  const char state = line[nameEnd + 2];
  return state == 'Z' || state == 'X';
}

bool ProcessIsGone(long pid) {
  if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return true;
  return IsZombie(pid);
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

std::string ThisProcessTag() { return std::to_string(::getpid()) + "_" + ThisHostName(); }

bool ProcessTagHasEnded(const std::string& tag) {
  // "<pid>_<host>": the pid is all digits, so a host with an underscore still reads.
  const std::size_t cut = tag.find('_');
  const std::string pid = tag.substr(0, cut);
  if (cut == std::string::npos || pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) return false;
  if (tag.substr(cut + 1) != ThisHostName()) return false;
  const long number = std::atol(pid.c_str());
  return number > 0 && ProcessIsGone(number);
}

std::string LockStore::PathOf(const std::string& id, Kind kind) const {
  // IDs are kept in upper case, so "abc" and "ABC" share one lock.
  return m_folder + "/" + CTaxCID(id.c_str()).GetString().str() + (kind == Kind::Session ? ".lck" : ".std");
}

bool LockStore::Read(const std::string& path, LockInfo* info) const {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  LockInfo read;
  // A whole lock has each of its five lines, the numbers as numbers; whatever else is damage.
  std::set<std::string> seen;
  bool wellFormed = true;
  for (std::string line; std::getline(in, line);) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) {
      wellFormed = false;
      continue;
    }
    const std::string key = line.substr(0, equals);
    const std::string value = line.substr(equals + 1);
    if (key == "owner") read.owner = value;
    else if (key == "reason") read.reason = value;
    else if (key == "host") read.host = value;
    else if (key == "pid" && IsNumber(value)) read.pid = std::atol(value.c_str());
    else if (key == "time" && IsNumber(value)) read.time = std::atoll(value.c_str());
    else wellFormed = false;
    seen.insert(key);
  }
  read.damaged = !wellFormed || seen.size() != 5 || in.bad();
  if (read.damaged) {
    vek_core_library::dbg::log("::locks")
        << "the lock file " << path << " is damaged; "
        << (IsStale(read) ? std::string("no live process holds it, so it counts as stale")
                          : "it names process " + std::to_string(read.pid) + " on " + read.host + ", which may hold it");
  }
  *info = read;
  return true;
}

bool LockStore::Create(const std::string& path, const LockInfo& info) const {
  const std::string temp = TempName(path);
  if (!WriteNew(temp, Serialise(info), !info.reason.empty())) return false;
  const bool linked = ::link(temp.c_str(), path.c_str()) == 0;
  ::unlink(temp.c_str());
  return linked;
}

bool LockStore::Replace(const std::string& path, const LockInfo& info) const {
  const std::string temp = TempName(path);
  if (!WriteNew(temp, Serialise(info), !info.reason.empty())) return false;
  if (::rename(temp.c_str(), path.c_str()) == 0) return true;
  ::unlink(temp.c_str());
  return false;
}

bool LockStore::IsOwnProcess(const LockInfo& info) {
  return info.pid == static_cast<long>(::getpid()) && info.host == ThisHostName();
}

bool LockStore::IsStale(const LockInfo& info) {
  // A damaged lock that names no process at all has nothing alive behind it.
  if (info.damaged && (info.host.empty() || info.pid <= 0)) return true;
  if (info.host != ThisHostName() || info.pid <= 0) return false;
  return ProcessIsGone(info.pid);
}

void LockStore::RemoveDeadTemporaries() const {
  boost::system::error_code error;
  const std::string self = ThisHostName();
  for (boost::filesystem::directory_iterator it(m_folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::string host;
    long pid = 0;
    if (!ParseTempName(name, &host, &pid) || host != self || pid <= 0 || !ProcessIsGone(pid)) continue;
    ::unlink(it->path().c_str());
  }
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
  if (Read(PathOf(id, Kind::Standing), &standing) && Holds(standing)) {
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
  {
    // What killed processes left half-written is removed once per folder and process.
    static std::mutex sweptGuard;
    static std::set<std::string> swept;
    const std::lock_guard<std::mutex> hold(sweptGuard);
    if (swept.insert(m_folder).second) RemoveDeadTemporaries();
  }
  if (Create(path, mine)) return true;

  const GuardLock guard(m_folder);
  if (!guard.Held()) return false;
  LockInfo held;
  if (!Read(path, &held)) return Create(path, mine);  // released meanwhile
  const bool mayReplace = kind == Kind::Session ? IsOwnProcess(held) || IsStale(held)
                                                : held.owner == mine.owner || !Holds(held);
  if (!mayReplace) return false;
  if (!IsOwnProcess(held)) RemoveDeadTemporaries();  // a take-over clears what the dead left
  return Replace(path, mine);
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
  const bool found = (Read(PathOf(id, Kind::Standing), &held) && Holds(held)) ||
                     (Read(PathOf(id, Kind::Session), &held) && !IsStale(held));
  if (found && owner != nullptr) *owner = held.owner;
  return found;
}

}  // namespace host
