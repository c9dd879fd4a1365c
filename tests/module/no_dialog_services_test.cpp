// The unattended backup and the file listing, called through the host's service container the way
// another host component calls them, on a copy of the demo firm.
#include <algorithm>

#include <gtest/gtest.h>

#include "app/ModuleLoader.h"
#include "host/app/app.h"
#include "host/clients/cltkey.h"
#include "module/ServiceRecords.h"
#include "worker_fixture.h"

namespace worker_test {
namespace {

// Calls the unattended client backup and the file listing by name through the host's service
// container, and checks the answer, the out value and the files on the drives. SetUp loads the
// module into the container once the worker fixture is ready; before that the names would not be
// found. BackUp and List expect the service's normal answer and return what it wrote, while the
// tests of bad pointers and of appending use Invoke directly. Input puts together the record that
// a backup takes.
class NoDialogServicesTest : public WorkerTest {
 protected:
  void SetUp() override {
    WorkerTest::SetUp();
    zdhost::LoadModule(zdhost::ModulePath(), *wtxGetApp()->Mods());
  }

  // Both pointers lose their type here, so the caller has to pair them correctly: a BackupNoDlgIn
  // with a DWORD, or a CTaxCltKey with a deque of strings.
  static ULONG Invoke(const char* service, const void* in, void* out) {
    return wtxGetApp()->Mods()->InvokeService(service, in, out);
  }

  // The unattended backup of the clients, answered by the script; the failure count.
  DWORD BackUp(const BackupNoDlgIn& input, const std::string& script = "", std::vector<std::string>* transcript = nullptr) {
    zd::ui::ScriptedBackend backend(script);
    zd::ui::ScopedBackend scoped(backend);
    // A starting value that no test expects, so a count the service failed to write would show.
    DWORD failures = 99;
    // The answer is 2 even when the count of failures isn't 0: it tells that the service ran, and
    // failures tells how the backup went.
    EXPECT_EQ(Invoke("RunBackupClientsNoDialog", &input, &failures), 2u);
    if (transcript != nullptr) *transcript = backend.Transcript();
    return failures;
  }

  // paths is the function's own copy, so each call starts from an empty queue unless the caller
  // passes one.
  static std::vector<std::string> List(const CTaxCltKey& key, std::deque<std::string> paths = {}) {
    EXPECT_EQ(Invoke("GetListOfClientFiles", &key, &paths), 1u);
    return {paths.begin(), paths.end()};
  }
};

BackupNoDlgIn Input(std::initializer_list<std::pair<const char*, TaxEnt>> clients, const std::string& destination) {
  BackupNoDlgIn input;
  for (const auto& [id, entity] : clients) input.clients.push_back({CTaxCID(id), entity});
  input.destination = destination;
  return input;
}

// Each call lacks one pointer. Without a record the count keeps its 77, and without a place for
// the count the backup must not even create its destination.
TEST_F(NoDialogServicesTest, ABackupWithoutARecordTouchesNothing) {
  DWORD failures = 77;
  EXPECT_EQ(Invoke("RunBackupClientsNoDialog", nullptr, &failures), SVC_ERR_BAD_INPUT);
  EXPECT_EQ(failures, 77u);
  const BackupNoDlgIn input = Input({{"KLEIN", teGift}}, "E:\\NODLG");
  EXPECT_EQ(Invoke("RunBackupClientsNoDialog", &input, nullptr), SVC_ERR_BAD_OUTPUT);
  EXPECT_FALSE(Exists("E:\\NODLG"));
}

TEST_F(NoDialogServicesTest, NoDestinationIsAFailureThatShowsAndWritesNothing) {
  const std::string drives = Folder() + "/drives";
  // The whole tree of drives is compared before and after, so a stray file anywhere on them is
  // noticed, not only one at a destination.
  const Tree before = Snapshot(drives);
  std::vector<std::string> transcript;
  EXPECT_EQ(BackUp(Input({{"KLEIN", teGift}}, ""), "", &transcript), 1u);
  EXPECT_TRUE(transcript.empty());
  EXPECT_EQ(Snapshot(drives), before);
}

TEST_F(NoDialogServicesTest, AnEmptyQueueStillShowsTheDialogWhichClosesByItself) {
  std::vector<std::string> transcript;
  EXPECT_EQ(BackUp(Input({}, "E:\\NODLG"), "", &transcript), 0u);
  // The script is empty, so nothing in it closed the dialog. It ended by itself with result 1 and
  // no failures.
  EXPECT_EQ(transcript, (std::vector<std::string>{"open 5444 \"Backup Status\"", "close 5444 \"Backup Status\" -> 1"}));
}

TEST_F(NoDialogServicesTest, TheClientsTheHostKnowsAreBackedUpAndOverwrittenUnasked) {
  // NOPE is no client. PAYROL1 is a payroll client, a system no entity names; KLEIN is given as an
  // individual, which it is not: both are still the clients asked for.
  const BackupNoDlgIn input = Input({{"SMITHJ", teIndividual},
                                     {"NOPE", teIndividual},
                                     {"PAYROL1", teCorporation},
                                     {"KLEIN", teIndividual},
                                     {"GREENE", teFiduciary}},
                                    "E:\\NODLG");
  for (int run = 0; run < 2; ++run) {
    // The source file gets new content for each run. On the second run the copy must read "run 1",
    // which proves that the existing backup was overwritten.
    WriteFile(std::string(kData) + "GREENE\\FGREENRT.US9", "run " + std::to_string(run));
    EXPECT_EQ(BackUp(input), 0u) << run;  // no rule answers an overwrite prompt: none may come
    EXPECT_EQ(ReadFile("E:\\NODLG\\GREENE\\FGREENRT.US9"), "run " + std::to_string(run));
  }
  std::vector<std::string> catalogued;
  for (const CCltRef& client : Catalogued("E:\\NODLG\\")) catalogued.push_back(client.GetCltID().GetString().str());
  // NOPE is left out without counting as a failure, since BackUp returned 0 above. The names come
  // back in alphabetical order, not in the order of the input.
  EXPECT_EQ(catalogued, (std::vector<std::string>{"GREENE", "KLEIN", "PAYROL1", "SMITHJ"}));
  EXPECT_FALSE(Exists("E:\\NODLG\\NOPE"));
}

TEST_F(NoDialogServicesTest, AnAbortCountsAsAFailure) {
  // Cancel is clicked and confirmed while the status dialog is pumping. KLEIN's folder is there by
  // then and GREENE is never begun; the abort adds the single failure.
  EXPECT_EQ(BackUp(Input({{"KLEIN", teGift}, {"GREENE", teFiduciary}}, "E:\\NODLG"),
                   "once when dialog 5444 pumps: click 2\nwhen message \"Are you sure*\": answer IDYES"),
            1u);
  EXPECT_TRUE(Exists("E:\\NODLG\\KLEIN"));
  EXPECT_FALSE(Exists("E:\\NODLG\\GREENE"));
}

TEST_F(NoDialogServicesTest, AKeyAndAWholeClientListTheSameFilesWithoutTheInventory) {
  CTaxCltKey key;
  ASSERT_TRUE(key.bAttach(CTaxCID("ACME01"), false));
  CTaxClt client;
  ASSERT_TRUE(client.bAttach(CTaxCID("ACME01"), false));
  const std::vector<std::string> listed = List(key);
  // List takes a CTaxCltKey, so the client is passed as its key before the address becomes a void
  // pointer.
  EXPECT_EQ(List(client), listed);
  ASSERT_FALSE(listed.empty());
  EXPECT_EQ(listed.front(), std::string(kData) + "ACME01\\1ACME0NG.US9");
  EXPECT_TRUE(std::none_of(listed.begin(), listed.end(),
                           [](const std::string& path) { return path.find("Inventry") != std::string::npos; }));
  // The listing isn't confined to one folder: it starts under kData and also holds a file under
  // kSecond.
  EXPECT_NE(std::find(listed.begin(), listed.end(), std::string(kSecond) + "ACME01\\DACME0GT.DEP"), listed.end());
}

TEST_F(NoDialogServicesTest, PathsAreAppendedToWhatTheQueueHolds) {
  CTaxCltKey key;
  ASSERT_TRUE(key.bAttach(CTaxCID("KLEIN"), false));
  const std::vector<std::string> once = List(key);
  // The expected queue is "kept" followed by the same listing twice: the service neither clears
  // the queue nor drops duplicates.
  std::vector<std::string> twice = {"kept"};
  twice.insert(twice.end(), once.begin(), once.end());
  twice.insert(twice.end(), once.begin(), once.end());
  std::deque<std::string> queue = {"kept"};
  ASSERT_EQ(Invoke("GetListOfClientFiles", &key, &queue), 1u);
  ASSERT_EQ(Invoke("GetListOfClientFiles", &key, &queue), 1u);
  EXPECT_EQ(std::vector<std::string>(queue.begin(), queue.end()), twice);
}

TEST_F(NoDialogServicesTest, AClientTheHostCannotFindListsNothing) {
  CTaxCltKey key;
  // The id is set without bAttach because the host has no such client. List still expects the
  // normal answer 1, so an unknown client is an empty result, not an error.
  key.SetCltID(CTaxCID("NOPE"));
  EXPECT_TRUE(List(key).empty());
}

}  // namespace
}  // namespace worker_test
