// Send To called through the host's service container the way the host calls it, on a copy of the
// demo firm: what the Send To record carries back, and what it keeps.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/ModuleLoader.h"
#include "host/app/app.h"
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
  // The service under the script; the transcript of what showed.
  static ULONG Invoke(const char* service, const void* in, const std::string& script,
                      std::vector<std::string>* transcript = nullptr) {
    zd::ui::ScriptedBackend backend(script);
    zd::ui::ScopedBackend scoped(backend);
    const ULONG answer = wtxGetApp()->Mods()->InvokeService(service, in, nullptr);
    if (transcript != nullptr) *transcript = backend.Transcript();
    return answer;
  }

  static constexpr const char* kWork = "E:\\WORK\\";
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

}  // namespace
}  // namespace worker_test
