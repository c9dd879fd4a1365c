// Client locks that hold against other processes (docs/host.md, "Locks").
//
// A client has at most two locks, each a file in the lock folder:
// - the session lock (<ID>.lck): the client is in use by a process. It carries no reason and is
//   stale once its process has died on this host; a stale lock counts as absent and is taken over.
// - the standing lock (<ID>.std): a lock with a reason ("checked out"). It belongs to its owner,
//   not to a process, and lasts until the owner releases it.
// A lock file appears whole: it is written under a unique temporary name and linked to its name,
// which fails when the name exists (exclusive creation).
#pragma once

#include <string>

namespace host {

struct LockInfo {
  std::string owner;   // the user
  std::string reason;  // empty for a session lock
  std::string host;
  long pid = 0;
  long long time = 0;  // seconds since 1970
};

class LockStore {
 public:
  // folder: a Linux folder, made when the first lock is taken.
  explicit LockStore(std::string folder) : m_folder(std::move(folder)) {}

  // Whether the client is locked: another process's live session lock first, then a standing
  // lock, then this process's own session lock. *info receives the lock that answers.
  bool Query(const std::string& id, LockInfo* info) const;
  // reason empty: the session lock of this process (true again when this process holds it
  // already; a stale one is taken over; false when another live process holds it). reason set: the
  // standing lock for owner (false when another owner holds it; the owner's own is renewed).
  bool Lock(const std::string& id, const std::string& owner, const std::string& reason);
  // Releases this process's session lock when it has one, otherwise owner's standing lock;
  // false when neither was there.
  bool Unlock(const std::string& id, const std::string& owner);
  // Releases owner's standing lock only.
  bool UnlockStanding(const std::string& id, const std::string& owner);
  // The standing lock's owner, or the session lock's when there is no standing lock.
  bool Owner(const std::string& id, std::string* owner) const;

  const std::string& Folder() const { return m_folder; }

 private:
  enum class Kind { Session, Standing };
  std::string PathOf(const std::string& id, Kind kind) const;
  bool Read(const std::string& path, LockInfo* info) const;
  bool Create(const std::string& path, const LockInfo& info) const;
  bool Replace(const std::string& path, const LockInfo& info) const;
  static bool IsOwnProcess(const LockInfo& info);
  static bool IsStale(const LockInfo& info);

  std::string m_folder;
};

// The name of this machine, as locks record it.
std::string ThisHostName();

}  // namespace host
