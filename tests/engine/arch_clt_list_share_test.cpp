// The list file's share modes between two processes: another process stands for a second
// workstation saving or loading the same backup location's catalogue.
#include <afx/file.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/ArchCltList.h"
#include "engine_fixture.h"
#include "list_bytes.h"

// Starts a second process that opens the list file with chosen share flags, while this process
// saves, loads or rebuilds the same catalogue, and checks which side is turned away and with what
// cause. Two pipes replace any waiting by time: the Holder constructor returns once the other
// process has reported its open or ended without an answer, and the destructor returns once it has
// exited. A Holder's scope is therefore the span in which the file may be held.
extern char** environ;

namespace engine::test {
namespace {

// engine_list_file_holder, holding the backup folder's list file with the given flags until the
// object goes.
class Holder {
 public:
  Holder(const std::string& folder, UINT flags) {
    int input[2];
    int output[2];
    if (pipe(input) != 0 || pipe(output) != 0) throw std::runtime_error("no pipes");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    // The child must not keep the writing end of its own input, or it would not see the end of
    // input when the destructor closes the parent's end.
    posix_spawn_file_actions_addclose(&actions, input[1]);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", flags);
    std::string program = ZD_LIST_FILE_HOLDER;
    std::string folderArg = folder;
    char* argv[] = {program.data(), folderArg.data(), hex, nullptr};
    const int spawned = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    // With the parent's copy closed, the read below gets an end of file if the child dies without
    // answering, where it would otherwise wait on.
    close(output[1]);
    m_input = input[1];
    if (spawned != 0) {
      close(output[0]);
      throw std::runtime_error("cannot start " + program);
    }
    FILE* answer = fdopen(output[0], "r");
    // Waits for the child's one number; -1 stands for no answer and differs from 0, the file being
    // held.
    if (answer == nullptr || std::fscanf(answer, "%d", &m_cause) != 1) m_cause = -1;
    if (answer != nullptr) std::fclose(answer);
  }
  ~Holder() {
    // Closing comes first, as it is the signal to exit; waiting before it would not end.
    close(m_input);
    int status = 0;
    waitpid(m_pid, &status, 0);
  }
  // A copy would close the same descriptor and wait for the same process a second time.
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;

  // The CFileException cause of its open; 0 when it holds the file.
  int Cause() const { return m_cause; }

 private:
  pid_t m_pid = -1;
  int m_input = -1;
  int m_cause = -1;
};

class ListFileShareTest : public EngineTest {};

TEST_F(ListFileShareTest, ASaveFailsWhileAnotherProcessHoldsTheListFile) {
  struct Case {
    const char* what;
    UINT flags;
  } cases[] = {
      {"another workstation saving", CArchCltList::kWriteFlags},
      {"another workstation loading", CArchCltList::kReadFlags},
  };
  const std::string before = ListBytes(1, Record("ACME01"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(ListFile(), before);
    CArchCltList list(kBackup, FALSE, FALSE, TRUE);
    ASSERT_EQ(list.GetCount(), 1);
    {
      Holder holder(Linux(kBackup), c.flags);
      ASSERT_EQ(holder.Cause(), 0);
      list.AddClt(MakeRef("BAKER"));
      try {
        // Even a process that is just reading blocks the save, which has to throw and leave the
        // bytes on disk alone.
        list.SaveList();
        ADD_FAILURE() << "saved while the file was held";
      } catch (const CFileException& error) {
        EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
      }
      EXPECT_EQ(ReadBytes(ListFile()), before);
    }
    // BAKER stayed in the list through the failed save, so writing again now brings the file to
    // two records.
    list.Flush();  // held no longer
    CArchCltList reread(kBackup, FALSE, FALSE, FALSE);
    EXPECT_EQ(reread.GetCount(), 2);
  }
}

TEST_F(ListFileShareTest, ReadersShareTheListFile) {
  WriteBytes(ListFile(), ListBytes(1, Record("ACME01")));
  Holder holder(Linux(kBackup), CArchCltList::kReadFlags);
  ASSERT_EQ(holder.Cause(), 0);
  CArchCltList list(kBackup, FALSE, FALSE, FALSE);
  EXPECT_TRUE(list.LoadList());
  EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(ListFileShareTest, ARebuildOfALocationWithoutAListFileLocksOthersOut) {
  CArchCltList list(kBackup, FALSE, FALSE, TRUE);
  // Opens the file although none exists yet, and the list keeps it open until CloseListFile.
  ASSERT_NE(list.OpenListFile(true), nullptr);  // the rebuild's first step
  for (const UINT flags : {CArchCltList::kReadFlags, CArchCltList::kWriteFlags}) {
    Holder other(Linux(kBackup), flags);
    EXPECT_EQ(other.Cause(), CFileException::sharingViolation) << std::hex << flags;
  }
  list.CloseListFile();
  EXPECT_FALSE(Exists(ListFile())) << "the empty list file goes";
  Holder after(Linux(kBackup), CArchCltList::kReadFlags);
  // Not found, rather than a sharing violation, shows that the lock and the file are both gone.
  EXPECT_EQ(after.Cause(), CFileException::fileNotFound);
}

}  // namespace
}  // namespace engine::test
