// Stopping an unattended backup from the terminal: Ctrl-C or a key presses the status dialog's
// Abort button between two clients, and the dialog's question decides.
#include <csignal>
#include <sstream>

#include <gtest/gtest.h>

#include "app/AbortableConsole.h"
#include "app/ModuleLoader.h"
#include "host/app/app.h"
#include "module/ServiceRecords.h"
#include "worker_fixture.h"

namespace worker_test {
namespace {

class AbortableConsoleTest : public WorkerTest {
 protected:
  void SetUp() override {
    WorkerTest::SetUp();
    zdhost::LoadModule(zdhost::ModulePath(), *wtxGetApp()->Mods());
  }

  // The unattended backup of KLEIN and GREENE on the console; the failure count.
  DWORD BackUp(zdhost::AbortableConsole& console) {
    zd::ui::ScopedBackend scoped(console);
    BackupNoDlgIn input;
    input.clients = {{CTaxCID("KLEIN"), teGift}, {CTaxCID("GREENE"), teFiduciary}};
    input.destination = "E:\\CONSOLE";
    DWORD failures = 99;
    EXPECT_EQ(wtxGetApp()->Mods()->InvokeService("RunBackupClientsNoDialog", &input, &failures), 2u);
    return failures;
  }

  std::istringstream m_input;
  std::ostringstream m_screen;
};

TEST_F(AbortableConsoleTest, WithoutATerminalAnInterruptIsItsOwnYes) {
  zdhost::InterruptWatch watch;
  zdhost::AbortableConsole console(m_input, m_screen, zd::ui::ConsoleOptions{}, [] { return false; });
  std::raise(SIGINT);  // pressed while the first client is copied
  EXPECT_EQ(BackUp(console), 1u);
  EXPECT_NE(m_screen.str().find("Are you sure you want to ABORT the backup process?\n  -> Yes (interrupted)\n"),
            std::string::npos)
      << m_screen.str();
  EXPECT_TRUE(Exists("E:\\CONSOLE\\KLEIN"));
  EXPECT_FALSE(Exists("E:\\CONSOLE\\GREENE"));
}

TEST_F(AbortableConsoleTest, AKeyOnTheTerminalAsksThePersonWhoMayGoOn) {
  m_input.str("n\n");
  zd::ui::ConsoleOptions options;
  options.interactive = true;
  bool pressed = true;  // once
  zdhost::AbortableConsole console(m_input, m_screen, options, [&pressed] { return std::exchange(pressed, false); });
  EXPECT_EQ(BackUp(console), 0u);
  EXPECT_NE(m_screen.str().find("Are you sure you want to ABORT the backup process?\n  (Yes / No)\nAnswer (Yes/No): "
                                "  -> No\n"),
            std::string::npos)
      << m_screen.str();
  EXPECT_TRUE(Exists("E:\\CONSOLE\\GREENE"));
}

}  // namespace
}  // namespace worker_test
