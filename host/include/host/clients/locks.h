// Client locks that hold against other processes (docs/host.md, "Locks").
//
// A client has at most two locks, each a file in the lock folder:
// - the session lock (<ID>.lck): the client is in use by a process. It carries no reason and is
//   stale once its process has died on this host; a stale lock counts as absent and is taken over.
// - the standing lock (<ID>.std): a lock with a reason ("checked out"). It belongs to its owner,
//   not to a process, and lasts until the owner releases it.
// A lock file appears whole: it is written under a unique temporary name and linked to its name,
// which fails when the name exists (exclusive creation).
//
// Invariant: a lock blocks only while something can still hold it. A lock file that cannot be read
// (garbage, cut short) is damaged: it is reported on the debug log with its path and counts as
// stale unless it names a live process of this host, or another host, which cannot be asked. A
// temporary file that a dead process of this host left beside a lock is removed by the next
// process that takes a lock in the folder, and by every take-over.
#pragma once

#include <string>

namespace host {

struct LockInfo {
  std::string owner;   // the user
  std::string reason;  // empty for a session lock
  std::string host;
  long pid = 0;
  long long time = 0;  // seconds since 1970
  bool damaged = false;  // the file did not read as a lock; the fields hold what could be read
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
  // False when there is no lock file; a file that does not read as a lock is damaged (and logged).
  bool Read(const std::string& path, LockInfo* info) const;
  bool Create(const std::string& path, const LockInfo& info) const;
  bool Replace(const std::string& path, const LockInfo& info) const;
  // Removes the temporary files that dead processes of this host left in the folder.
  void RemoveDeadTemporaries() const;
  static bool IsOwnProcess(const LockInfo& info);
  // A session lock of a dead process of this host, or a damaged lock that names no live process.
  static bool IsStale(const LockInfo& info);
  // Whether a standing lock holds: a whole one always, a damaged one unless it is stale.
  static bool Holds(const LockInfo& standing) { return !standing.damaged || !IsStale(standing); }

  std::string m_folder;
};

// The name of this machine, as locks record it.
std::string ThisHostName();

// This process as what it leaves on disk names it: "<pid>_<host>" (characters that every file
// server keeps in a name as they are).
std::string ThisProcessTag();
// Whether the process a tag names has ended. False for a process of another host, which cannot be
// asked, and for a tag that does not read as one (what may be a live run's is never taken).
bool ProcessTagHasEnded(const std::string& tag);

}  // namespace host
