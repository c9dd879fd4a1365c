// A backup's commits that wait (CCommitQueue): a copy comes into its client folder's place only
// when the run takes it, in the order the copies came; a copy never taken, or one whose commit
// cannot be recorded, leaves the old copy and nothing beside it; nothing is asked or told of the
// person while a commit still waits.
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <afx/backend.h>
#include <afx/msgbox.h>
#include <win32/errors.h>

#include "engine/CltStaging.h"
#include "engine/CommitQueue.h"
#include "host/files/files.h"
#include "status/CommitsBeforeQuestions.h"
#include "worker_fixture.h"

namespace worker_test {
namespace {

constexpr const char* kLocation = "E:\\QUEUE\\";

class CommitQueueTest : public WorkerTest {
 protected:
  void SetUp() override {
    WorkerTest::SetUp();
    for (const char* id : {"AAA", "BBB"}) WriteFile(Client(id) + "kept.txt", std::string("old copy of ") + id);
  }
  static std::string Client(const std::string& id) { return kLocation + id + "\\"; }

  // A new copy of the client, staged whole: its one file says so.
  static std::unique_ptr<CCltStaging> Staged(const std::string& id) {
    auto staging = std::make_unique<CCltStaging>(CTaxCID(id.c_str()));
    const CString folder = staging->Folder(Client(id).c_str());
    EXPECT_FALSE(folder.IsEmpty());
    // The staged name shares the old copy's file until it is let go, as a copy lets it go.
    EXPECT_TRUE(staging->RemoveStagedFile(folder + "kept.txt"));
    WriteFile(folder.str() + "kept.txt", "new copy of " + id);
    return staging;
  }
  // The names this program leaves beside client folders while it works.
  static std::vector<std::string> Leftovers() {
    std::vector<std::string> found;
    for (const auto& [path, bytes] : Snapshot(Linux(kLocation)))
      if (path.find(".zdbr-") != std::string::npos) found.push_back(path);
    return found;
  }
  static void WaitUntilRecorded(const CCltStaging& staging) {
    for (int tries = 0; tries < 500 && !Exists(staging.RecordPath().str()); ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
};

TEST_F(CommitQueueTest, ACopyTakesItsPlaceOnlyWhenTakenAndInTheOrderTheCopiesCame) {
  std::vector<std::string> finished;
  CCommitQueue queue(8);
  auto first = Staged("AAA");
  const CCltStaging& watched = *first;
  queue.Add(std::move(first), [&](DWORD error) { finished.push_back("AAA " + std::to_string(error)); });
  queue.Add(Staged("BBB"), [&](DWORD error) { finished.push_back("BBB " + std::to_string(error)); });
  // Recorded on the disk, and still the old copy: the client folder changes only when taken.
  WaitUntilRecorded(watched);
  ASSERT_TRUE(Exists(watched.RecordPath().str()));
  EXPECT_EQ(ReadFile(Client("AAA") + "kept.txt"), "old copy of AAA");
  EXPECT_TRUE(finished.empty());

  queue.TakeAll();
  EXPECT_EQ(finished, (std::vector<std::string>{"AAA 0", "BBB 0"}));
  EXPECT_EQ(ReadFile(Client("AAA") + "kept.txt"), "new copy of AAA");
  EXPECT_EQ(ReadFile(Client("BBB") + "kept.txt"), "new copy of BBB");
  EXPECT_TRUE(queue.IsEmpty());
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(CommitQueueTest, ACopyNeverTakenOrNeverRecordedLeavesTheOldCopyAndNothingBesideIt) {
  DWORD unrecorded = 0;
  {
    CCommitQueue queue(8);
    auto lost = Staged("AAA");
    // Its staging folder is gone before the commit is recorded: there is nothing to commit.
    ASSERT_TRUE(VEKFile::RemoveTree(lost->StagedFolder(Client("AAA").c_str())));
    queue.Add(std::move(lost), [&](DWORD error) { unrecorded = error; });
    queue.TakeReady();
    queue.TakeAll();
    EXPECT_NE(unrecorded, 0u);

    auto waiting = Staged("BBB");
    const CCltStaging& watched = *waiting;
    queue.Add(std::move(waiting), [](DWORD) { ADD_FAILURE() << "a copy never taken is never finished"; });
    WaitUntilRecorded(watched);
  }
  EXPECT_EQ(ReadFile(Client("AAA") + "kept.txt"), "old copy of AAA");
  EXPECT_EQ(ReadFile(Client("BBB") + "kept.txt"), "old copy of BBB");
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// Answers every message box, noting whether the new copy was in place when it came.
class NotingBackend : public zd::ui::Backend {
 public:
  std::vector<zd::ui::Action> NextActions(HWND) override { return {}; }
  int MessageBox(const zd::ui::MessageBoxRequest& request) override {
    seen.push_back(request.text + ": " + ReadFile(Client("AAA") + "kept.txt"));
    return IDOK;
  }
  std::vector<std::string> seen;

 private:
  static std::string Client(const std::string& id) { return kLocation + id + "\\"; }
};

TEST_F(CommitQueueTest, NothingIsToldToThePersonWhileACommitWaits) {
  NotingBackend person;
  const zd::ui::ScopedBackend scoped(person);
  CCommitQueue queue(8);
  std::vector<std::string> finished;
  {
    const CCommitsBeforeQuestions questionsWait(queue);
    queue.Add(Staged("AAA"), [&](DWORD error) { finished.push_back("AAA " + std::to_string(error)); });
    AfxMessageBox("the next client failed", MB_OK);
  }
  EXPECT_EQ(finished, std::vector<std::string>{"AAA 0"});
  EXPECT_EQ(person.seen, std::vector<std::string>{"the next client failed: new copy of AAA"});
  EXPECT_EQ(&zd::ui::CurrentBackend(), &person) << "the backend behind is current again";
}

}  // namespace
}  // namespace worker_test
