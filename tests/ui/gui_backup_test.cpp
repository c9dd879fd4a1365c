// A whole backup of two clients through the GUI: the client status dialog runs in a real window,
// the person presses its "&Done" button when the run is over, and the backup location holds the
// same client files as the same run driven by a script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <afx/inspect.h>
#include <ui/gui.h>

#include "engine/ArchCltList.h"
#include "gui_person.h"
#include "host/clients/events.h"
#include "status/CltBRStatus.h"
#include "worker_fixture.h"
#include "xvfb_server.h"

namespace worker_test {
namespace {

constexpr int kStatusList = 9146;

// The GUI, telling once when the status dialog's first client's row is on screen while the run
// goes on.
class FirstRowGui : public zd::ui::GuiBackend {
 public:
  using GuiBackend::GuiBackend;
  std::function<void(HWND dialog)> whenFirstRow;
  std::vector<zd::ui::Action> WhilePumping(HWND dialog) override {
    if (!m_told && zd::ui::Inspect(zd::ui::FindControl(dialog, kStatusList)).rowCount >= 1) {
      m_told = true;
      if (whenFirstRow) whenFirstRow(dialog);
    }
    return GuiBackend::WhilePumping(dialog);
  }

 private:
  bool m_told = false;
};

class GuiBackupTest : public WorkerTest {
 protected:
  void SetUp() override {
    if (!zd::test::SharedXvfb().Available()) GTEST_SKIP() << zd::test::SharedXvfb().Why();
    WorkerTest::SetUp();
  }

  // Every file of a backup location but its list file (which records each client's previous
  // backup, and so differs between a first run and a second one), with the time of the run that
  // each general file records as its last backup left out (docs/host.md).
  static Tree ClientFiles(const std::string& location) {
    constexpr std::size_t kLastBackup = 7626 + 8;
    Tree files = Snapshot(Linux(location));
    files.erase("CltBKLst.TV9");
    for (auto& [path, bytes] : files)
      if (path.ends_with("NG.US9") && bytes.size() >= kLastBackup + 8) bytes.replace(kLastBackup, 8, 8, '\0');
    return files;
  }
  static void WriteLinuxFile(const std::string& path, const std::string& bytes) {
    std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  static std::vector<std::string> CataloguedIds(const std::string& location) {
    std::vector<std::string> ids;
    for (const CCltRef& ref : Catalogued(location)) ids.push_back(ref.GetCltID().GetData());
    return ids;
  }
};

TEST_F(GuiBackupTest, TwoClientsBackedUpThroughTheGuiEndWithTheFilesOfTheScriptedRun) {
  // A backup marks its clients backed up in their own files: the second run starts from the
  // clients as the first one found them.
  const std::vector<std::string> folders = {Linux(kData), Linux(kSecond)};
  std::vector<Tree> before;
  for (const std::string& folder : folders) before.push_back(Snapshot(folder));
  const RunResult scripted = Backup({"KLEIN", "GREENE"}, "E:\\SCRIPTED\\");
  ASSERT_EQ(scripted.codes, (std::vector<StatusCode>{StatusCode::Done, StatusCode::Done}));
  for (std::size_t i = 0; i < folders.size(); ++i)
    for (const auto& [path, bytes] : before[i]) WriteLinuxFile(folders[i] + "/" + path, bytes);

  zd::ui::GuiBackend* gui = nullptr;
  const gui_test::Person person(gui);
  zd::ui::GuiOptions options;
  options.patience = std::chrono::seconds(60);
  std::vector<std::string> rows;
  options.whenWaiting = [&](HWND dialog) {
    ASSERT_EQ(zd::ui::InspectDialog(dialog).templateId, 5444u);
    const HWND button = zd::ui::FindControl(dialog, IDCANCEL);
    ASSERT_EQ(zd::ui::Inspect(button).text, "&Done");
    const HWND list = zd::ui::FindControl(dialog, kStatusList);
    for (int row = 0; row < zd::ui::Inspect(list).rowCount; ++row)
      rows.push_back(zd::ui::ListCellText(list, row, 0) + " " + zd::ui::ListCellText(list, row, 2));
    EXPECT_TRUE(gui->SaveScreenshot(dialog, gui_test::ScreenshotPath("backup-status-done")));
    person.ClickOn(gui->WidgetOf(button));
  };
  FirstRowGui shown(options);
  shown.whenFirstRow = [&](HWND dialog) {
    EXPECT_TRUE(shown.SaveScreenshot(dialog, gui_test::ScreenshotPath("backup-status-running")));
  };
  gui = &shown;
  zd::ui::ScopedBackend scoped(shown);
  CArchCltList catalogue("E:\\GUI\\", FALSE, FALSE, TRUE);
  CCltBRStatus dialog(DataClients({"KLEIN", "GREENE"}), kData, "E:\\GUI\\", &catalogue, true, MODE_BACKUP, true,
                      CEventIDList::Backup, false, false, false);
  EXPECT_EQ(dialog.DoModal(), IDOK);

  EXPECT_EQ(rows, (std::vector<std::string>{"KLEIN Done", "GREENE Done"}));
  EXPECT_FALSE(ClientFiles("E:\\SCRIPTED\\").empty());
  EXPECT_EQ(ClientFiles("E:\\GUI\\"), ClientFiles("E:\\SCRIPTED\\"));
  EXPECT_EQ(CataloguedIds("E:\\GUI\\"), CataloguedIds("E:\\SCRIPTED\\"));
}

TEST_F(GuiBackupTest, TheAbortButtonStopsALongRunBetweenTwoClientsOnceThePersonSaysYes) {
  zd::ui::GuiBackend* gui = nullptr;
  const gui_test::Person person(gui);
  zd::ui::GuiOptions options;
  options.patience = std::chrono::seconds(60);
  std::vector<std::string> questions;
  options.whenMessageBoxShown = [&](const zd::ui::MessageBoxRequest& request) {
    questions.push_back(request.text);
    EXPECT_TRUE(gui->SaveScreenshot(nullptr, gui_test::ScreenshotPath("backup-status-abort-question")));
    person.Press('y', wxMOD_ALT);
  };
  options.whenWaiting = [&](HWND dialog) { person.ClickOn(gui->WidgetOf(zd::ui::FindControl(dialog, IDCANCEL))); };
  FirstRowGui shown(options);
  shown.whenFirstRow = [&](HWND dialog) { person.ClickOn(shown.WidgetOf(zd::ui::FindControl(dialog, IDCANCEL))); };
  gui = &shown;
  zd::ui::ScopedBackend scoped(shown);
  const std::deque<CCltRef> clients = DataClients({"KLEIN", "GREENE", "SMITHJ"});
  CArchCltList catalogue("E:\\GUI\\", FALSE, FALSE, TRUE);
  CCltBRStatus dialog(clients, kData, "E:\\GUI\\", &catalogue, true, MODE_BACKUP, true, CEventIDList::Backup, false,
                      false, false);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(questions, (std::vector<std::string>{"Are you sure you want to ABORT the backup process?"}));
  EXPECT_TRUE(Exists("E:\\GUI\\KLEIN"));
  EXPECT_FALSE(Exists("E:\\GUI\\GREENE"));
  EXPECT_FALSE(Exists("E:\\GUI\\SMITHJ"));
}

TEST_F(GuiBackupTest, AnOverwritePromptOpensOverTheRunningStatusDialogAndTheRunGoesOnWithTheAnswer) {
  ASSERT_EQ(Backup({"KLEIN"}, "E:\\GUI\\").codes, std::vector<StatusCode>{StatusCode::Done});
  zd::ui::GuiBackend* gui = nullptr;
  const gui_test::Person person(gui);
  zd::ui::GuiOptions options;
  options.patience = std::chrono::seconds(60);
  std::vector<UINT> waited;
  options.whenWaiting = [&](HWND dialog) {
    waited.push_back(zd::ui::InspectDialog(dialog).templateId);
    if (waited.back() == 5442) {
      // The prompt is in front of the status dialog, which waits under it.
      EXPECT_FALSE(::IsWindowEnabled(::GetParent(dialog)));
      EXPECT_TRUE(gui->SaveScreenshot(dialog, gui_test::ScreenshotPath("overwrite-prompt")));
      return person.ClickOn(gui->WidgetOf(zd::ui::FindControl(dialog, IDYES)));
    }
    person.ClickOn(gui->WidgetOf(zd::ui::FindControl(dialog, IDCANCEL)));
  };
  zd::ui::GuiBackend shown(options);
  gui = &shown;
  zd::ui::ScopedBackend scoped(shown);
  CArchCltList catalogue("E:\\GUI\\", FALSE, FALSE, TRUE);
  CCltBRStatus dialog(DataClients({"KLEIN"}), kData, "E:\\GUI\\", &catalogue, true, MODE_BACKUP, true,
                      CEventIDList::Backup, false, false, false);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(waited, (std::vector<UINT>{5442, 5444}));
  EXPECT_EQ(dialog.GetStatusList().GetStatusText(0), "Done");
}

}  // namespace
}  // namespace worker_test
