#include "host/app/workpool.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace host {

namespace {

constexpr int kAllocatorArenas = 4;

// A piece of queued work that either a thread of the pool or the one waiting for it runs: who
// moves it from Pending to Running first runs it.
class Piece {
 public:
  explicit Piece(std::function<void()> work) : m_work(std::move(work)) {}

  // Runs the work when nobody has begun it; false when somebody has.
  bool RunIfPending() {
    int pending = kPending;
    if (!m_state.compare_exchange_strong(pending, kRunning)) return false;
    try {
      m_work();
    } catch (...) {
      m_error = std::current_exception();
    }
    m_work = nullptr;
    {
      const std::lock_guard<std::mutex> hold(m_mutex);
      m_state = kDone;
    }
    m_ended.notify_all();
    return true;
  }

  // Runs the work here, or waits until whoever began it is done; throws what it threw.
  void RunOrWait() {
    if (!RunIfPending()) {
      std::unique_lock<std::mutex> hold(m_mutex);
      m_ended.wait(hold, [this] { return m_state == kDone; });
    }
    if (m_error) std::rethrow_exception(m_error);
  }

  bool Ended() const { return m_state.load() == kDone; }

 private:
  static constexpr int kPending = 0;
  static constexpr int kRunning = 1;
  static constexpr int kDone = 2;
  std::function<void()> m_work;
  std::atomic<int> m_state{kPending};
  std::exception_ptr m_error;
  std::mutex m_mutex;
  std::condition_variable m_ended;
};

class StartedJob : public WorkPool::Job {
 public:
  explicit StartedJob(std::shared_ptr<Piece> piece) : m_piece(std::move(piece)) {}
  void Wait() override { m_piece->RunOrWait(); }
  bool Ended() const override { return m_piece->Ended(); }

 private:
  std::shared_ptr<Piece> m_piece;
};

}  // namespace

struct WorkPool::Queue {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<std::shared_ptr<Piece>> pieces;

  void Push(std::shared_ptr<Piece> piece) {
    {
      const std::lock_guard<std::mutex> hold(mutex);
      pieces.push_back(std::move(piece));
    }
    ready.notify_one();
  }

  void Serve() {
    for (;;) {
      std::shared_ptr<Piece> piece;
      {
        std::unique_lock<std::mutex> hold(mutex);
        ready.wait(hold, [this] { return !pieces.empty(); });
        piece = std::move(pieces.front());
        pieces.pop_front();
      }
      piece->RunIfPending();
    }
  }
};

WorkPool& WorkPool::Shared() {
  // Never destroyed: its threads wait for work until the process ends.
  static WorkPool* const pool = new WorkPool(std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 16));
  return *pool;
}

WorkPool::WorkPool(std::size_t threads) : m_threads(0), m_queue(new Queue) {
  // Each thread would get an allocator arena of its own, which keeps much of what the thread
  // freed: with four shared by all, a backup of 4000 clients holds 59 MiB instead of 71 MiB, and
  // runs no slower (docs/benchmarks.md, "Memory").
  mallopt(M_ARENA_MAX, kAllocatorArenas);
  for (std::size_t i = 0; i < threads; ++i) {
    try {
      std::thread([queue = m_queue] { queue->Serve(); }).detach();
      ++m_threads;
    } catch (const std::system_error&) {
      break;  // fewer threads; the callers do the rest themselves
    }
  }
}

WorkPool::~WorkPool() = default;

std::shared_ptr<WorkPool::Job> WorkPool::Start(std::function<void()> work) {
  auto piece = std::make_shared<Piece>(std::move(work));
  if (m_threads > 0) m_queue->Push(piece);
  return std::make_shared<StartedJob>(std::move(piece));
}

void WorkPool::ForEach(std::size_t count, std::size_t width, const std::function<void(std::size_t)>& piece) {
  if (count == 0) return;
  struct Shared {
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::exception_ptr error;
  };
  auto shared = std::make_shared<Shared>();
  // Each helper takes indices until none is left; a helper that begins late finds none.
  auto work = [shared, count, &piece] {
    for (std::size_t i = shared->next++; i < count; i = shared->next++) {
      try {
        piece(i);
      } catch (...) {
        const std::lock_guard<std::mutex> hold(shared->mutex);
        if (!shared->error) shared->error = std::current_exception();
      }
    }
  };
  const std::size_t helpers = std::min({width > 0 ? width - 1 : 0, count - 1, m_threads});
  std::vector<std::shared_ptr<Piece>> started;
  started.reserve(helpers);
  for (std::size_t h = 0; h < helpers; ++h) {
    started.push_back(std::make_shared<Piece>(work));
    m_queue->Push(started.back());
  }
  work();
  // Every index is taken; what a helper has begun ends before `piece` goes out of scope.
  for (const std::shared_ptr<Piece>& helper : started) helper->RunOrWait();
  if (shared->error) std::rethrow_exception(shared->error);
}

}  // namespace host
