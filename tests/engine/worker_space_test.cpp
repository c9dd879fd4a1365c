// The worker's disk-space check: what a client is charged, how the destination is measured, and
// every refusal with its message and code.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <win32/disk.h>
#include <win32/errors.h>
#include <win32/drives.h>
#include <win32/library.h>

#include "engine/ArchCltList.h"
#include "engine/BckupRstrClt.h"
#include "status/CltBRStatus.h"
#include "worker_fixture.h"

namespace worker_test {
namespace {

namespace fs = std::filesystem;

// A worker for one client of the data location on a status dialog that is not shown, as the
// dialog makes it for the client's turn, with the client's files listed.
class ListedWorker {
 public:
  // The client ID and the second data path are set on the dialog's job before the worker is made
  // from that dialog. The files are listed right here, so a test that changes the disk after
  // construction works against a list that is already fixed. The dialog is given no clients of its
  // own; the worker's client comes only from the job.
  ListedWorker(const std::string& id, const std::string& destination, CArchCltList* archList = nullptr)
      : m_dialog(std::deque<CCltRef>(), kData, destination.c_str(), archList, true, MODE_BACKUP,
                 true, CEventIDList::Backup, false, false, false) {
    m_dialog.m_job.m_strDepPath = kSecond;
    m_dialog.m_job.m_cid = CTaxCID(id.c_str());
    m_worker = std::make_unique<CBckupRstrClt>(&m_dialog, true, false, false);
    m_worker->SetCltInfo(m_worker->GetCID(), VEKDataType::CVekDate());
    m_worker->SetUpCltFNms(m_worker->GetCID(), "??");
  }
  CBckupRstrClt& operator*() { return *m_worker; }
  CBckupRstrClt* operator->() { return m_worker.get(); }

 private:
  // The dialog is declared before the worker so that it is built first and destroyed last, because
  // the worker is handed a pointer to it.
  CCltBRStatus m_dialog;
  std::unique_ptr<CBckupRstrClt> m_worker;
};

class WorkerSpaceTest : public WorkerTest {
 protected:
  static constexpr const char* kShare = "\\\\BKSRV\\SHARE";

  // Both switches outlive a single test, so they are turned back on here even when an assertion
  // ended the test early. Otherwise later tests would measure without the call or the library.
  void TearDown() override {
    zd::win32::SetExtendedFreeSpaceAvailable(true);
    zd::win32::SetKernel32Available(true);
    WorkerTest::TearDown();
  }

  // A client of the data location whose one file (its general file) has the size.
  static std::string TinyClient(const std::string& id, std::size_t size) {
    // Pads the start of the name to six characters: GONE gives 4GONE_NG.US9 and T1024 gives
    // 4T1024NG.US9. A longer ID would be cut.
    std::string name = "4" + id;
    name.resize(6, '_');
    WriteFile(std::string(kData) + id + "\\" + name + "NG.US9", std::string(size, 'x'));
    return id;
  }

  // A network share of the capacity, in a new folder.
  std::string MapShare(ULONGLONG capacity) {
    // May be called repeatedly in one test: the folder is reused and the share is set again with
    // the new capacity. The returned path ends in a backslash, which kShare itself does not have.
    const std::string folder = DrivePath("S", "share");
    fs::create_directories(folder);
    zd::win32::Drives().SetShare(kShare, folder, DRIVE_REMOTE, capacity);
    return std::string(kShare) + "\\";
  }

  // Answers message boxes only in a test that puts it in a ScopedBackend; other tests install a
  // backend of their own or expect no box.
  zd::ui::ScriptedBackend m_ui{"when message \"*\": answer default"};
};

TEST_F(WorkerSpaceTest, EveryFileIsChargedOneClusterMoreThanTheClustersItFills) {
  struct Case {
    std::size_t size;
    ULONGLONG charged;
  };
  // The charge is (size / 512 + 1) * 512 with whole-number division. An empty file costs one
  // cluster, 512 and 513 bytes both cost two, and 1024 bytes cost three, so an exact multiple
  // still pays for one extra.
  for (const Case& c : {Case{0, 512}, Case{512, 1024}, Case{513, 1024}, Case{1024, 1536}}) {
    const std::string id = TinyClient("T" + std::to_string(c.size), c.size);
    ListedWorker worker(id, kBackup);
    ASSERT_EQ(worker->m_nFileCnt, 1) << id;
    EXPECT_EQ(worker->CalcDiskSpaceNeeded(512), c.charged) << "a file of " << c.size << " bytes";
    // Repeats the padding of TinyClient: T0 takes three underscores and T1024 none. The IDs here
    // must not exceed five characters, or the unsigned subtraction would wrap.
    const std::string expected = "CalcDiskSpaceNeeded(), strFNms file= " + std::string(kData) + id + "\\4" + id +
                                 std::string(5 - id.size(), '_') + "NG.US9, Status= 1, FileSz= " +
                                 std::to_string(c.size) + ", FileSz Calc'd= " + std::to_string(c.charged) +
                                 ", Running Total= " + std::to_string(c.charged);
    EXPECT_TRUE(Logged("::zdbrImport", expected)) << expected;
  }
}

TEST_F(WorkerSpaceTest, AFileGoneSinceTheListWasMadeIsChargedAsAnEmptyFile) {
  // At 5000 bytes the file would be charged 5120. The expected 512 therefore shows that the size
  // is read when the space is calculated, not remembered from the listing.
  const std::string id = TinyClient("GONE", 5000);
  ListedWorker worker(id, kBackup);
  fs::remove(Linux(std::string(kData) + "GONE\\4GONE_NG.US9"));
  EXPECT_EQ(worker->CalcDiskSpaceNeeded(512), 512u);
  EXPECT_TRUE(Logged("::zdbrImport", "CalcDiskSpaceNeeded(), strFNms file= C:\\ZANDREL\\DATA\\GONE\\4GONE_NG.US9, "
                                     "Status= 0, FileSz= 0, FileSz Calc'd= 512, Running Total= 512"));
}

TEST_F(WorkerSpaceTest, InventoryFilesAreChargedTooAfterTheListedFiles) {
  ListedWorker worker("ACME01", kBackup);
  ULONGLONG listed = 0;
  // The rounding is applied to each file before adding, since rounding the total once would come
  // out lower than the worker's sum.
  for (int i = 0; i < worker->m_nFileCnt; ++i) listed += (fs::file_size(Linux(worker->m_strFNms[i].str())) / 512 + 1) * 512;
  ULONGLONG inventory = 0;
  // The files of the inventory's subfolders (a file right inside Inventry is not an inventory).
  for (const fs::directory_entry& sub : fs::directory_iterator(Linux(std::string(kSecond) + "ACME01\\Inventry")))
    if (sub.is_directory())
      for (const fs::directory_entry& file : fs::directory_iterator(sub.path()))
        inventory += (file.file_size() / 512 + 1) * 512;
  // Without inventory files the sum below would hold even if the worker ignored them.
  ASSERT_GT(inventory, 0u);
  EXPECT_EQ(worker->CalcDiskSpaceNeeded(512), listed + inventory);
  const std::vector<std::string> lines = LogLines("::zdbrImport");
  const auto firstInventory = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.rfind("CalcDiskSpaceNeeded(), InvFile= C:\\ZANDREL\\DEPDATA\\ACME01\\Inventry\\", 0) == 0;
  });
  ASSERT_NE(firstInventory, lines.end());
  // Counts listed-file lines from the first inventory line onwards. Zero means that the two groups
  // are not mixed and the listed files come first.
  EXPECT_EQ(std::count_if(firstInventory, lines.end(),
                          [](const std::string& line) { return line.find("strFNms file= ") != std::string::npos; }),
            0);
}

TEST_F(WorkerSpaceTest, ANetworkDestinationMustHaveMoreRoomThanTheClientNeeds) {
  zd::ui::ScopedBackend scoped(m_ui);
  // Measured against the backup drive with the same cluster size of 512, so the figure can be used
  // to size the share in both cases.
  const ULONGLONG needed = ListedWorker("SMITHJ", kBackup)->CalcDiskSpaceNeeded(512);
  struct Case {
    ULONGLONG capacity;
    bool fits;
  };
  // The comparison is strict: a share with exactly the needed bytes is refused, and a single byte
  // more is enough.
  for (const Case& c : {Case{needed, false}, Case{needed + 1, true}}) {
    ListedWorker worker("SMITHJ", MapShare(c.capacity));
    EXPECT_EQ(worker->bEnoughRoomForClt(), c.fits) << c.capacity;
    EXPECT_EQ(worker->m_bUsedDiskFreeEx, 1);
    EXPECT_EQ(worker->m_n64BytesAvail, c.capacity);
    EXPECT_EQ(worker->m_nResult, c.fits ? StatusCode{0} : StatusCode::DiskFull);
  }
  // This line comes from the refused case, where the needed and the available bytes are the same
  // number.
  EXPECT_TRUE(Logged("::zdbrImport", "bEnoughRoomForClt() - dwSpcNeeded.QuadPart: " + std::to_string(needed) +
                                         ", dwSpcAvail.QuadPart: " + std::to_string(needed)));
  EXPECT_TRUE(Logged("::zdbrImport", "bEnoughRoomForClt() - ErrorMsg: There is not enough disk drive space to "
                                     "continue:\\\\BKSRV\\SHARE\\SMITHJ\\"));
}

TEST_F(WorkerSpaceTest, NotEnoughRoomShowsWhereAndEndsWithCodeSeven) {
  struct Case {
    std::string destination;  // "" for the share
    std::string message;
  };
  // The wording depends on the destination: a share is named with the client's folder below it, a
  // local drive only by its root.
  const std::vector<Case> cases = {
      {"", "There is not enough disk drive space to continue:\n\\\\BKSRV\\SHARE\\KLEIN\\"},
      {"E:\\BACKUP\\", "There is not enough disk drive space on drive E:\\ to continue"},
  };
  for (const Case& c : cases) {
    // A new backend for each case, so its list of messages holds that case's box alone.
    RecordingBackend backend("when message \"There is not enough*\": answer IDOK");
    zd::ui::ScopedBackend scoped(backend);
    std::string destination = c.destination;
    if (destination.empty())
      destination = MapShare(4096);
    else
      zd::win32::Drives().SetDrive("E", DrivePath("E", ""), DRIVE_FIXED, 4096);
    ListedWorker worker("KLEIN", destination);
    EXPECT_FALSE(worker->bEnoughRoomForClt());
    EXPECT_EQ(worker->m_nResult, StatusCode::DiskFull);
    EXPECT_EQ(backend.messages, std::vector<std::string>{c.message});
  }
}

TEST_F(WorkerSpaceTest, ANetworkDestinationWithoutTheExtendedCallPassesUnmeasured) {
  zd::win32::SetExtendedFreeSpaceAvailable(false);
  // Sixteen bytes could not hold any client, since even an empty file costs a cluster. Passing
  // here shows that the capacity was not consulted.
  ListedWorker worker("SMITHJ", MapShare(16));
  EXPECT_TRUE(worker->bEnoughRoomForClt());
  EXPECT_EQ(worker->m_bUsedDiskFreeEx, 0);
  EXPECT_EQ(worker->m_nResult, StatusCode{0});
  EXPECT_TRUE(Logged("::zdbrImport", "bEnoughRoomForClt() - Can't determine disk space, so return TRUE "));
}

TEST_F(WorkerSpaceTest, ANetworkVolumeThatReportsNoSizePassesUnmeasured) {
  // /proc reports no size at all, as an SMB share mounted through a FUSE client does.
  ASSERT_EQ(std::filesystem::space("/proc").capacity, 0u);
  // No capacity is given, so the size has to come from the folder itself.
  zd::win32::Drives().SetShare(kShare, "/proc", DRIVE_REMOTE);
  ListedWorker worker("SMITHJ", std::string(kShare) + "\\");
  EXPECT_TRUE(worker->bEnoughRoomForClt());
  // Unlike in the test before, the extended call was made here; it is the zero size it reports
  // that makes the worker skip the check.
  EXPECT_EQ(worker->m_bUsedDiskFreeEx, 1);
  EXPECT_EQ(worker->m_nResult, StatusCode{0});
  EXPECT_TRUE(Logged("::zdbrImport", "bEnoughRoomForClt() - Can't determine disk space, so return TRUE "));
}

TEST_F(WorkerSpaceTest, AFailingMeasurementShowsTheSystemsTextWithCodeFive) {
  struct Case {
    const char* what;
    // A function and not a plain string because making the destination also changes the drives or
    // the library. It must run only on its own turn, or the missing library of the first case
    // would spoil the second.
    std::function<std::string()> destination;
    std::string message;
    DWORD error;
  };
  const std::vector<Case> cases = {
      {"no KERNEL32.DLL",
       [this] {
         zd::win32::SetKernel32Available(false);
         return MapShare(1 << 20);
       },
       "The specified module could not be found.\r\n", ERROR_MOD_NOT_FOUND},
      {"a removable drive without a disk",
       [this] {
         // The drive points to a folder that this test does not create, which stands for an empty
         // drive.
         zd::win32::Drives().SetDrive("A", DrivePath("A", "no disk"), DRIVE_REMOVABLE, 1 << 20);
         return std::string("A:\\BK\\");
       },
       "The device is not ready.\r\n", ERROR_NOT_READY},
  };
  for (const Case& c : cases) {
    RecordingBackend backend("when message \"*\": answer IDOK");
    zd::ui::ScopedBackend scoped(backend);
    ListedWorker worker("KLEIN", c.destination());
    EXPECT_FALSE(worker->bEnoughRoomForClt()) << c.what;
    EXPECT_EQ(worker->m_nResult, StatusCode::Failed) << c.what;
    EXPECT_EQ(backend.messages, std::vector<std::string>{c.message}) << c.what;
    // The system's text ends the log line with its own line break.
    EXPECT_TRUE(Logged("::zdbrImport", "GetDiskInfo() - !bResult, GetLastError(): " + std::to_string(c.error) +
                                           ", errMsg: " + c.message.substr(0, c.message.size() - 1)))
        << c.what;
    // Undone inside the loop, not only in TearDown, because the next case needs the library to
    // reach its own error.
    zd::win32::SetKernel32Available(true);
  }
}

// A removable disk that is too full: the user is asked for a new disk until the client fits, or
// cancels.
class RemovableDiskTest : public WorkerSpaceTest {
 protected:
  // Starts with a roomy disk only to read its cluster size and work out both clients' charges,
  // then sets the drive again with the small capacity the tests need. The order matters, as the
  // capacity is derived from those charges.
  void SetUp() override {
    WorkerSpaceTest::SetUp();
    fs::create_directories(DrivePath("A", "disk1"));
    zd::win32::Drives().SetDrive("A", DrivePath("A", "disk1"), DRIVE_REMOVABLE, 1 << 20);
    DWORD sectors = 0, bytes = 0, free = 0, total = 0;
    // A failure here is fatal, so the test body does not run with a cluster size of zero.
    ASSERT_TRUE(GetDiskFreeSpaceA("A:\\", &sectors, &bytes, &free, &total));
    const DWORD cluster = sectors * bytes;
    // KLEIN fits on the first disk; GREENE does not fit in what KLEIN leaves.
    const ULONGLONG klein = ListedWorker("KLEIN", "A:\\BK\\")->CalcDiskSpaceNeeded(cluster);
    m_greene = ListedWorker("GREENE", "A:\\BK\\")->CalcDiskSpaceNeeded(cluster);
    // One cluster above KLEIN's charge, because a charge equal to the free space may not count as
    // fitting. With a cluster of 512 and a charge of 10240, the disk would get 10752 bytes.
    zd::win32::Drives().SetDrive("A", DrivePath("A", "disk1"), DRIVE_REMOVABLE, klein + cluster);
  }
  ULONGLONG m_greene = 0;
};

TEST_F(RemovableDiskTest, CancellingTheNewDiskPromptEndsTheRunWithCodeSeven) {
  const RunResult run = Backup({"KLEIN", "GREENE", "JONESR"}, "A:\\BK\\",
                               "when message \"Disk full*\": answer IDCANCEL");
  // Two codes for three clients: cancelling stops the whole run, so JONESR is never processed and
  // has no entry. KLEIN, already copied, keeps its Done.
  EXPECT_EQ(run.codes, (std::vector<StatusCode>{StatusCode::Done, StatusCode::DiskFull}));
  EXPECT_EQ(run.messages,
            std::vector<std::string>{"Disk full: Please insert a new disk into the drive, then press OK to continue."});
  EXPECT_FALSE(fs::exists(DrivePath("A", "disk1/BK/GREENE/FGREENNG.US9")));
  EXPECT_EQ(Catalogued("A:\\BK\\").size(), 1u);  // the full disk's catalogue lists what it holds
}

TEST_F(RemovableDiskTest, ANewDiskWithRoomTakesTheClient) {
  fs::create_directories(DrivePath("A", "disk2"));
  // The person puts another full disk in first, then an empty one, each before pressing OK.
  int prompts = 0;
  RunOptions options;
  options.beforeAnswer = [&](const zd::ui::MessageBoxRequest& request) {
    // Other message boxes must not change the disk or count as a prompt.
    if (request.text.rfind("Disk full", 0) != 0) return;
    // The first prompt gives false, so disk1 returns with a capacity of one byte and the worker
    // has to ask again. The second gives true, and disk2 offers four times GREENE's charge.
    const bool roomy = ++prompts > 1;
    zd::win32::Drives().SetDrive("A", DrivePath("A", roomy ? "disk2" : "disk1"), DRIVE_REMOVABLE,
                                 roomy ? m_greene * 4 : 1);
  };
  const RunResult run = Backup({"KLEIN", "GREENE"}, "A:\\BK\\", "when message \"Disk full*\": answer IDOK", options);
  // Exactly two prompts: the room was measured again after the first OK, and no further question
  // followed once the client fitted.
  EXPECT_EQ(prompts, 2);
  EXPECT_EQ(run.codes, (std::vector<StatusCode>{StatusCode::Done, StatusCode::Done}));
  EXPECT_TRUE(fs::exists(DrivePath("A", "disk1/BK/KLEIN/8KLEINNG.US9")));
  // The refused client must not leave even an empty folder on the first disk.
  EXPECT_FALSE(fs::exists(DrivePath("A", "disk1/BK/GREENE")));
  // The copy is read from disk2's own folder, so the check does not depend on which disk the drive
  // letter points to by now.
  EXPECT_EQ(ReadFile(std::string(kData) + "GREENE\\FGREENRT.US9"),
            host::test::ReadLinuxFile(DrivePath("A", "disk2/BK/GREENE/FGREENRT.US9")));
}

}  // namespace
}  // namespace worker_test
