#include "engine/CommitQueue.h"

#include <win32/errors.h>
#include <win32/files.h>

#include <exception>

#include "engine/CltStaging.h"
#include "host/app/log.h"
#include "host/app/workpool.h"

namespace {
constexpr const char* kLogChannel = "::zdbrImport";
}

struct CCommitQueue::Waiting {
  std::unique_ptr<CCltStaging> staging;
  std::shared_ptr<host::WorkPool::Job> durable;
  std::shared_ptr<DWORD> error;  // what the durable half gave, once it has ended
  Finish finish;

  // Waits for the durable half; its error, or 0.
  DWORD Wait() {
    try {
      durable->Wait();
    } catch (const std::exception& failure) {
      vek_core_library::dbg::log(kLogChannel) << "a commit could not be recorded: " << failure.what();
      return ERROR_WRITE_FAULT;
    }
    return *error;
  }
};

CCommitQueue::CCommitQueue(std::size_t most) : m_most(most > 0 ? most : 1) {}

CCommitQueue::~CCommitQueue() {
  // What was never taken is not committed: its work ends first, then its record goes (before
  // its staging folders, so that no record ever stands for a staging folder that is gone).
  for (const std::unique_ptr<Waiting>& waiting : m_waiting) {
    if (waiting->Wait() == 0) DeleteFileA(waiting->staging->RecordPath());
    waiting->staging->Discard();
  }
}

void CCommitQueue::Add(std::unique_ptr<CCltStaging> staging, Finish finish) {
  auto waiting = std::make_unique<Waiting>();
  waiting->error = std::make_shared<DWORD>(0);
  waiting->durable = host::WorkPool::Shared().Start(
      [work = staging->RecordingWork(), error = waiting->error] { *error = work(); });
  waiting->staging = std::move(staging);
  waiting->finish = std::move(finish);
  m_waiting.push_back(std::move(waiting));
}

void CCommitQueue::TakeOldest() {
  std::unique_ptr<Waiting> waiting = std::move(m_waiting.front());
  m_waiting.pop_front();
  DWORD error = waiting->Wait();
  if (error == 0 && !waiting->staging->PutInPlace()) {
    error = GetLastError();
    if (error == 0) error = ERROR_WRITE_FAULT;
  }
  if (error != 0) waiting->staging->Discard();
  waiting->finish(error);
}

void CCommitQueue::TakeWhile(const std::function<bool()>& more) {
  if (m_bTaking) return;
  m_bTaking = true;
  struct Done {
    bool& taking;
    ~Done() { taking = false; }
  } done{m_bTaking};
  while (!m_waiting.empty() && more()) TakeOldest();
}

void CCommitQueue::TakeReady() {
  TakeWhile([this] { return m_waiting.size() > m_most || m_waiting.front()->durable->Ended(); });
}

void CCommitQueue::TakeAll() {
  TakeWhile([] { return true; });
}
