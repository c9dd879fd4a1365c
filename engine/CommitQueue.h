// CCommitQueue: the commits of a backup's clients, made while the run goes on with the next ones.
// A staged copy handed to it has its files and its commit record made durable on the work pool
// (CCltStaging::RecordingWork), which is most of what a commit waits for; its renames
// (CCltStaging::PutInPlace) and whatever the run does once a client is committed happen on the
// run's own thread, in the order the copies came, when the run takes them.
//
// Invariant: a queued copy's client folders change only when it is taken, on the run's thread,
// and only after its record is on the disk; a copy that is never taken (the queue goes first) is
// discarded, its client folders still the old copies. So every road out of a run, a killed
// process's included, leaves each client the old or the new complete copy.
#pragma once

#include <win32/types.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>

class CCltStaging;

namespace host {
class WorkPool;
}

class CCommitQueue {
 public:
  // Called on the run's thread when the copy has been taken: 0 once it is in place, or the
  // system error that kept it from its place.
  using Finish = std::function<void(DWORD error)>;

  // At most `most` copies wait at once; the next one waits for the oldest.
  explicit CCommitQueue(std::size_t most);
  ~CCommitQueue();
  CCommitQueue(const CCommitQueue&) = delete;
  CCommitQueue& operator=(const CCommitQueue&) = delete;

  // A copy with every file staged, whose commit the queue now owns.
  void Add(std::unique_ptr<CCltStaging> staging, Finish finish);
  // Takes, in order, the copies at the head whose durable half has ended, and the oldest ones
  // while more than `most` wait.
  void TakeReady();
  // Takes every copy, waiting for each.
  void TakeAll();
  bool IsEmpty() const { return m_waiting.empty(); }

 private:
  struct Waiting;
  void TakeOldest();
  // Takes the oldest copy while there is one and `more` says so.
  void TakeWhile(const std::function<bool()>& more);

  std::size_t m_most;
  std::deque<std::unique_ptr<Waiting>> m_waiting;
  bool m_bTaking = false;  // a Finish that asks for the commits again gets nothing more
};
