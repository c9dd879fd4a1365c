// The worker and the host's locks: a client in use elsewhere is left alone, the worker's own lock
// goes when the client is done, and a lock it did not take is never released by it.
#include <gtest/gtest.h>

#include "host/app/app.h"
#include "host/profile/state.h"
#include "products/depreciation/depreciation_app.h"
#include "worker_fixture.h"

namespace worker_test {
namespace {

// Sets up locks held by another process, by this process with a reason, or through an open client,
// runs a backup or restore over them, and then compares what is left. Each run yields one status
// code per processed client in order, so a skipped client shows between its neighbours' Done
// codes. The two helpers below read the state afterwards: the lock through the host's query, and
// the event numbers from the client's history on disk, oldest first.
bool IsLocked(const char* id) { return wtxGetApp()->QueryClientLock(id, nullptr, nullptr) != FALSE; }

std::vector<int> EventIds(const char* id) {
  std::vector<int> ids;
  for (const CEventData& event : host::ClientHistory::Read(CTaxCID(id))) ids.push_back(event.GetID().GetID());
  return ids;
}

class WorkerLocksTest : public WorkerTest {};

TEST_F(WorkerLocksTest, AClientLockedByAnotherProcessIsCodeSixAndTheRunGoesOn) {
  // The holder lives only inside this lambda, so GREENE is locked for the whole run and released
  // on return. Without that scope the final loop would still find GREENE locked.
  const RunResult run = [&] {
    LockHolder holder(Folder(), "GREENE");
    return Backup({"KLEIN", "GREENE", "JONESR"}, kBackup);
  }();
  EXPECT_EQ(run.codes, (std::vector<StatusCode>{StatusCode::Done, StatusCode::Locked, StatusCode::Done}));
  EXPECT_FALSE(Exists(std::string(kBackup) + "GREENE"));
  for (const char* id : {"KLEIN", "GREENE", "JONESR"}) EXPECT_FALSE(IsLocked(id)) << id;
}

TEST_F(WorkerLocksTest, ALockWithAReasonDoesNotStopTheBackupAndStays) {
  ASSERT_TRUE(wtxGetApp()->LockClient("KLEIN", "checked out"));
  EXPECT_EQ(Backup({"KLEIN"}, kBackup).codes, std::vector<StatusCode>{StatusCode::Done});
  CString reason;
  EXPECT_TRUE(wtxGetApp()->QueryClientLock("KLEIN", nullptr, &reason));
  EXPECT_EQ(reason, "checked out");
}

TEST_F(WorkerLocksTest, AClientOpenInTheDepreciationApplicationIsCodeTwelveWithoutALock) {
  std::string error;
  ASSERT_TRUE(products::depreciation::OpenClient(CTaxCID("SMITHJ"), &error)) << error;
  const RunResult run = Backup({"SMITHJ", "KLEIN"}, kBackup);
  EXPECT_EQ(run.codes, (std::vector<StatusCode>{StatusCode::DepreciationInUse, StatusCode::Done}));
  EXPECT_FALSE(Exists(std::string(kBackup) + "SMITHJ"));
  EXPECT_FALSE(Logged("::locks", "locked SMITHJ"));
  // KLEIN's line proves that lock lines do reach this channel, so the missing line for SMITHJ
  // means that no lock was taken.
  EXPECT_TRUE(Logged("::locks", "locked KLEIN"));
}

TEST_F(WorkerLocksTest, BackingUpTheOpenClientClosesItFirst) {
  ASSERT_TRUE(host::TaxApp::Instance().OpenClient(CTaxCID("KLEIN")));
  EXPECT_EQ(Backup({"KLEIN"}, kBackup).codes, std::vector<StatusCode>{StatusCode::Done});
  EXPECT_FALSE(wtxGetApp()->GetOpenClientID(nullptr));
  EXPECT_FALSE(IsLocked("KLEIN"));
  const std::vector<int> events = EventIds("KLEIN");
  // Guards the index below: with fewer than two events the unsigned size() - 2 would wrap round.
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2], CEventIDList::Closed.GetID());
  EXPECT_EQ(events.back(), CEventIDList::Backup.GetID());
}

TEST_F(WorkerLocksTest, RestoringOverTheOpenClientClosesItOnlyWhenTheOverwriteIsConfirmed) {
  ASSERT_EQ(Backup({"KLEIN"}, kBackup).codes, std::vector<StatusCode>{StatusCode::Done});
  ASSERT_TRUE(host::TaxApp::Instance().OpenClient(CTaxCID("KLEIN")));

  // Button 7 declines the overwrite and the client ends as AlreadyExists; button 6 further down
  // accepts it and the same restore ends as Done.
  EXPECT_EQ(Restore(Catalogued(kBackup), kBackup, "when dialog 5442 waits: click 7").codes,
            std::vector<StatusCode>{StatusCode::AlreadyExists});
  // Still open, and still locked: the worker never took that lock, so it leaves it.
  EXPECT_TRUE(wtxGetApp()->GetOpenClientID(nullptr));
  EXPECT_TRUE(IsLocked("KLEIN"));

  RunOptions options;
  options.openRestored = false;  // no hand-off to the host afterwards
  EXPECT_EQ(Restore(Catalogued(kBackup), kBackup, "when dialog 5442 waits: click 6", options).codes,
            std::vector<StatusCode>{StatusCode::Done});
  EXPECT_FALSE(wtxGetApp()->GetOpenClientID(nullptr));
  EXPECT_FALSE(IsLocked("KLEIN"));
}

}  // namespace
}  // namespace worker_test
