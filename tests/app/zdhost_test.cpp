// zdhost as a person runs it: `zdhost services` on the fresh build, and with the module file
// missing, broken or not a module (zdhost staged in a folder of its own beside the other
// libraries); the firm commands it carries still work.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zdhost_process.h"

namespace {

namespace fs = std::filesystem;
using zdhost_test::BinaryFolder;
using zdhost_test::Lines;
using zdhost_test::Outcome;
using zdhost_test::ReadFile;

// Whether the text matches the pattern, where '*' stands for any run of characters.
bool Matches(const std::string& text, const std::string& pattern) {
  if (pattern.empty()) return text.empty();
  if (pattern[0] == '*')
    return Matches(text, pattern.substr(1)) || (!text.empty() && Matches(text.substr(1), pattern));
  return !text.empty() && text[0] == pattern[0] && Matches(text.substr(1), pattern.substr(1));
}

class Zdhost : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = fs::path(::testing::TempDir()) / ("zdhost-app-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
  }
  void TearDown() override { fs::remove_all(m_folder); }

  Outcome Run(const fs::path& program, const std::vector<std::string>& args) {
    return zdhost_test::RunProgram(program, args, m_folder);
  }

  // A folder with zdhost and links to everything beside it but the module: zdhost looks for the
  // module in its own folder.
  fs::path StageWithoutModule() {
    const fs::path stage = m_folder / "bin";
    fs::create_directories(stage);
    for (const fs::directory_entry& entry : fs::directory_iterator(BinaryFolder())) {
      const std::string name = entry.path().filename().string();
      if (name == "libzdbr.so" || name == "zdhost") continue;
      fs::create_symlink(entry.path(), stage / name);
    }
    fs::copy_file(BinaryFolder() / "zdhost", stage / "zdhost");
    return stage;
  }

  fs::path m_folder;
};

TEST_F(Zdhost, ServicesListsWhatTheModuleRegisteredInOrder) {
  const Outcome outcome = Run(BinaryFolder() / "zdhost", {"services"});
  EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_EQ(Lines(outcome.out), (std::vector<std::string>{"RunBackupClientsDialog", "RunRestoreClientsDialog",
                                                          "RunSendToClientsDialog", "RunReceiveFromClientsDialog",
                                                          "RunBackupClientsNoDialog", "GetListOfClientFiles"}));
  EXPECT_EQ(outcome.err, "");
}

TEST_F(Zdhost, AModuleFileThatCannotBeTakenInIsOneClearLine) {
  struct Case {
    const char* what;
    const char* content;  // the module file's bytes; null: no file
    const char* linkTo;   // or a link to another shared object of the build
    const char* message;
  };
  const Case cases[] = {
      {"missing", nullptr, nullptr, "zdhost: the module */bin/libzdbr.so is missing"},
      {"not a shared object", "MZ this is no module\n", nullptr, "zdhost: cannot load the module */bin/libzdbr.so: *"},
      {"empty", "", nullptr, "zdhost: cannot load the module */bin/libzdbr.so: *"},
      {"a library without RegVEKServices", nullptr, "libzd_win32.so",
       "zdhost: the file */bin/libzdbr.so is not a module: it has no RegVEKServices"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(m_folder / "bin");
    const fs::path stage = StageWithoutModule();
    if (c.content != nullptr) std::ofstream(stage / "libzdbr.so", std::ios::binary) << c.content;
    if (c.linkTo != nullptr) fs::create_symlink(BinaryFolder() / c.linkTo, stage / "libzdbr.so");
    const Outcome outcome = Run(stage / "zdhost", {"services"});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, "");
    const std::vector<std::string> lines = Lines(outcome.err);
    ASSERT_EQ(lines.size(), 1u) << outcome.err;
    EXPECT_TRUE(Matches(lines[0], c.message)) << lines[0];
  }
}

TEST_F(Zdhost, TheFirmCommandsStillWork) {
  const fs::path profile = m_folder / "profile";
  const Outcome demo = Run(BinaryFolder() / "zdhost", {"demo", profile.string()});
  ASSERT_EQ(demo.exitCode, 0) << demo.err;
  const Outcome clients = Run(BinaryFolder() / "zdhost", {"--profile", profile.string(), "clients"});
  EXPECT_EQ(clients.exitCode, 0) << clients.err;
  const std::vector<std::string> lines = Lines(clients.out);
  ASSERT_GT(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("ID", 0), 0u);
  const Outcome help = Run(BinaryFolder() / "zdhost", {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  for (const char* command : {"demo", "clients", "services", "decrypt", "depreciation"})
    EXPECT_NE(help.out.find(command), std::string::npos) << command;
}

}  // namespace
