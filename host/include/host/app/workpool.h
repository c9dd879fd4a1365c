// One pool of threads for the whole process, made the first time it is asked for and kept until
// the process ends: the work a run can do beside its main loop (flushing written files, deriving
// archive keys, converting the next clients' archives) shares it, so no thread is made per file,
// per archive or per client.
//
// Invariant: the caller of ForEach takes part in its own work and, before it returns, runs every
// piece that no thread of the pool has begun. Work given from inside the pool's own work, or while
// every thread is busy, therefore always finishes, on the caller's thread if need be; no piece
// waits for a thread that will never come.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace host {

class WorkPool {
 public:
  static WorkPool& Shared();
  // Threads in the pool: the processor count, between 2 and 16.
  std::size_t Size() const { return m_threads; }

  // Calls piece(i) once for every i below count, on up to `width` threads at once (the caller's
  // included), and returns when all have returned. An exception of a piece is thrown here, once
  // the others have ended.
  void ForEach(std::size_t count, std::size_t width, const std::function<void(std::size_t)>& piece);

  // One piece of work started now and taken later.
  class Job {
   public:
    virtual ~Job() = default;
    // Runs the work here when no thread has begun it, else waits for it to end. An exception of
    // the work is thrown here.
    virtual void Wait() = 0;
    // Whether the work has ended (Wait then returns at once).
    virtual bool Ended() const = 0;
  };
  std::shared_ptr<Job> Start(std::function<void()> work);

  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;

 private:
  explicit WorkPool(std::size_t threads);
  ~WorkPool();
  struct Queue;
  std::size_t m_threads;
  Queue* m_queue;
};

}  // namespace host
