// The process's one pool of threads: every piece runs once, work given from inside the pool's own
// work finishes, and exceptions reach the caller.
#include <atomic>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "host/app/workpool.h"

namespace host::test {
namespace {

TEST(WorkPool, EveryPieceRunsExactlyOnce) {
  struct Case {
    std::size_t count;
    std::size_t width;
  };
  for (const Case c : {Case{0, 4}, Case{1, 4}, Case{7, 1}, Case{1000, 4}, Case{1000, 64}}) {
    std::vector<std::atomic<int>> runs(c.count);
    WorkPool::Shared().ForEach(c.count, c.width, [&](std::size_t i) { ++runs[i]; });
    for (std::size_t i = 0; i < c.count; ++i)
      ASSERT_EQ(runs[i].load(), 1) << "piece " << i << " of " << c.count << " at width " << c.width;
  }
}

// Every thread of the pool busy with work that itself waits for the pool: the callers run what no
// thread takes, so nothing waits forever.
TEST(WorkPool, WorkGivenFromInsideThePoolFinishes) {
  WorkPool& pool = WorkPool::Shared();
  const std::size_t outer = pool.Size() * 3;
  std::atomic<std::size_t> inner{0};
  std::vector<std::shared_ptr<WorkPool::Job>> jobs;
  for (std::size_t j = 0; j < outer; ++j)
    jobs.push_back(pool.Start([&] { pool.ForEach(50, 8, [&](std::size_t) { ++inner; }); }));
  pool.ForEach(outer, 16, [&](std::size_t) { pool.ForEach(10, 4, [&](std::size_t) { ++inner; }); });
  for (const auto& job : jobs) job->Wait();
  EXPECT_EQ(inner.load(), outer * 50 + outer * 10);
}

TEST(WorkPool, AnExceptionReachesTheCallerOnceTheOtherPiecesHaveEnded) {
  std::atomic<int> ran{0};
  EXPECT_THROW(WorkPool::Shared().ForEach(100, 8,
                                          [&](std::size_t i) {
                                            ++ran;
                                            if (i == 17) throw std::runtime_error("piece 17");
                                          }),
               std::runtime_error);
  EXPECT_EQ(ran.load(), 100);

  auto job = WorkPool::Shared().Start([] { throw std::runtime_error("started"); });
  EXPECT_THROW(job->Wait(), std::runtime_error);
}

TEST(WorkPool, AStartedJobsResultIsThereAfterWait) {
  std::vector<std::shared_ptr<WorkPool::Job>> jobs;
  std::vector<int> results(64, 0);
  for (int i = 0; i < 64; ++i) jobs.push_back(WorkPool::Shared().Start([&results, i] { results[i] = i * i; }));
  for (int i = 63; i >= 0; --i) {
    jobs[i]->Wait();
    EXPECT_EQ(results[i], i * i);
  }
}

}  // namespace
}  // namespace host::test
