// Send To and Receive From called through the host's service container the way the host calls
// them, on a copy of the demo firm: what the Send To record carries back (and what it keeps), and
// the received folder, which the host's busy states leave alone and which is emptied and removed
// after the Restore dialog, whatever closed it.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/ModuleLoader.h"
#include "host/app/app.h"
#include "host/profile/tax.h"
#include "module/ServiceRecords.h"
#include "worker_fixture.h"

namespace worker_test {
namespace {

namespace fs = std::filesystem;

class SendReceiveServicesTest : public WorkerTest {
 protected:
  void SetUp() override {
    WorkerTest::SetUp();
    zdhost::LoadModule(zdhost::ModulePath(), *wtxGetApp()->Mods());
    fs::create_directories(Linux(kWork));
  }
  void TearDown() override {
    host::TaxApp::Instance().Reset();
    WorkerTest::TearDown();
  }

  // The service under the script; the transcript of what showed.
  static ULONG Invoke(const char* service, const void* in, const std::string& script,
                      std::vector<std::string>* transcript = nullptr) {
    zd::ui::ScriptedBackend backend(script);
    zd::ui::ScopedBackend scoped(backend);
    const ULONG answer = wtxGetApp()->Mods()->InvokeService(service, in, nullptr);
    if (transcript != nullptr) *transcript = backend.Transcript();
    return answer;
  }

  // A received folder as the host unpacks one: two clients as a backup holds them, info.dat, a
  // read-only file and nested folders. Beside it a folder whose name begins the same.
  void MakeReceived() {
    Backup({"SMITHJ", "KLEIN"}, kReceived);
    WriteFile(std::string(kReceived) + "info.dat", "contents-hint:Clients\n");
    WriteFile(std::string(kReceived) + "SMITHJ\\deep\\er\\NOTE.TXT", "nested");
    ::chmod(Linux(std::string(kReceived) + "SMITHJ\\deep\\er\\NOTE.TXT").c_str(), 0444);
    ::chmod(Linux(std::string(kReceived) + "SMITHJ\\deep").c_str(), 0555);
    WriteFile("E:\\RECV2\\KEEP.DAT", "the sibling's");
  }

  static constexpr const char* kWork = "E:\\WORK\\";
  static constexpr const char* kReceived = "E:\\RECV\\";
};

TEST_F(SendReceiveServicesTest, SendToFileWithOkHandsBackTheFourTextsAndLeavesTheFifthMember) {
  fs::create_directories(Linux("E:\\OUT\\"));
  int marker = 0;
  SendToSvcRec record;
  record.sendToFolder = kWork;
  record.toFile = true;
  record.unused = &marker;
  const ULONG answer =
      Invoke("RunSendToClientsDialog", &record,
             "once when dialog 5441 waits:\n"
             "    select 9104 0,9\n    click 1013\n"
             "    type 9115 \"E:\\\\OUT\\\\\"\n    type 9160 \"pw\"\n    type 9162 \"pw\"\n    click 1\n");
  EXPECT_EQ(answer, 1u);
  EXPECT_EQ(record.description, "Zandrel 2019 clients: ACME01 (Acme Manufacturing Inc), SMITHJ (John & Mary Smith)");
  EXPECT_EQ(record.dataFile, "E:\\OUT\\ACME01.zpk");
  EXPECT_EQ(record.password, "pw");
  EXPECT_EQ(record.category, "Clients");
  EXPECT_EQ(record.unused, &marker) << "the fifth member is neither read nor written";
  EXPECT_TRUE(Exists(std::string(kWork) + "SMITHJ\\") && Exists(std::string(kWork) + "ACME01\\"))
      << "the copies are in the working folder";
  EXPECT_FALSE(Exists("E:\\OUT\\ACME01.zpk")) << "the module writes no data file";
}

TEST_F(SendReceiveServicesTest, SendToEmailCancelledAnswersTwoAndWritesNoMember) {
  SendToSvcRec record;
  record.sendToFolder = kWork;
  for (CString* text : {&record.description, &record.dataFile, &record.password, &record.category}) *text = "kept";
  std::vector<std::string> transcript;
  EXPECT_EQ(Invoke("RunSendToClientsDialog", &record,
                   "once when dialog 5441 waits: select 9104 0\nonce when dialog 5441 waits: click 2\n", &transcript),
            2u);
  for (const CString* text : {&record.description, &record.dataFile, &record.password, &record.category})
    EXPECT_EQ(*text, "kept");
  ASSERT_FALSE(transcript.empty());
  EXPECT_EQ(transcript.front(), "open 5441 \"Backup\"");
  EXPECT_TRUE(fs::is_empty(Linux(kWork)));
}

TEST_F(SendReceiveServicesTest, ABusyHostGetsTheMessageAndTheFolderIsLeftAlone) {
  MakeReceived();
  const Tree before = Snapshot(Linux(kReceived));
  host::TaxApp& app = host::TaxApp::Instance();
  struct Case {
    const char* what;
    std::function<void(bool)> set;
  };
  const Case cases[] = {
      {"a modal dialog of the host", [&](bool on) { app.SetModalState(on); }},
      {"a print job", [&](bool on) { app.SetPrinting(on); }},
      {"a letter view", [&](bool on) { app.SetLetterViewPresent(on); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set(true);
    std::vector<std::string> transcript;
    EXPECT_EQ(Invoke("RunReceiveFromClientsDialog", kReceived,
                     "when message \"Please return to the main Zandrel screen\\nbefore performing this restore "
                     "operation.\": answer IDOK\n",
                     &transcript),
              0u);
    c.set(false);
    EXPECT_EQ(transcript.size(), 1u) << "only the message shows";
    EXPECT_EQ(Snapshot(Linux(kReceived)), before);
  }
}

TEST_F(SendReceiveServicesTest, TheReceivedFolderIsEmptiedAndRemovedAfterTheDialogAndNothingBesideIt) {
  MakeReceived();
  // The Restore dialog would open on the cabinet that this user looked at last.
  CTax::inst().UsrMisc()->PutFocusBySW(true);
  const Tree sibling = Snapshot(Linux("E:\\RECV2\\"));
  std::vector<std::string> transcript;
  const std::string folder = "E:\\RECV";  // given without its trailing backslash
  ASSERT_NO_THROW(EXPECT_EQ(Invoke("RunReceiveFromClientsDialog", folder.c_str(),
                                   "once when dialog 5443 waits and combo 9138 reads \"E:\\\\RECV*\" and check 9132 "
                                   "unchecked and list 9135 rows = 2: click 2\n",
                                   &transcript),
                            1u));
  EXPECT_FALSE(fs::exists(Linux("E:\\RECV")));
  EXPECT_EQ(Snapshot(Linux("E:\\RECV2\\")), sibling);
  EXPECT_TRUE(Exists("C:\\ZANDREL\\DATA\\SMITHJ\\")) << "the data location keeps its clients";
}

}  // namespace
}  // namespace worker_test
