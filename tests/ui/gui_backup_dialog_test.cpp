// The Backup command in the GUI, as a person uses it: the Backup dialog opens as a real window,
// the person picks a client in the list, moves it to the chosen ones, types the backup location
// and presses "&Backup"; the status dialog runs the backup and the person presses its "&Done".
#include <gtest/gtest.h>

#include <wx/listctrl.h>

#include <filesystem>
#include <string>
#include <vector>

#include <afx/inspect.h>
#include <ui/gui.h>

#include "gui_person.h"
#include "module/ModuleEntry.h"
#include "worker_fixture.h"
#include "xvfb_server.h"

namespace worker_test {
namespace {

// Drives a backup dialog and then its status dialog from a callback that runs whenever a dialog
// waits for input. A call looks at the model's current state, makes one move and returns, so the
// sequence of calls carries the run from picking a client to closing the status dialog. What the
// callback sees goes into locals captured by reference, which the test checks together with the
// files on disk once the dialog call has returned.
constexpr UINT kBackupDialog = 5441;
constexpr UINT kStatusDialog = 5444;
constexpr int kAvailable = 9104;
constexpr int kChosen = 9105;
constexpr int kSelect = 1013;
constexpr int kLocation = 9115;
constexpr int kStatusList = 9146;
constexpr const char* kLocationTyped = "E:\\GUIBK\\";

class GuiBackupDialogTest : public WorkerTest {
 protected:
  void SetUp() override {
    // A skip here returns before the base set-up, and the test body is then not run.
    if (!zd::test::SharedXvfb().Available()) GTEST_SKIP() << zd::test::SharedXvfb().Why();
    WorkerTest::SetUp();
  }
};

// The row of the list that shows the client, or -1.
int RowOf(HWND list, const std::string& id) {
  // Column 0 holds the client's id; the first matching row wins.
  for (int row = 0; row < zd::ui::Inspect(list).rowCount; ++row)
    if (zd::ui::ListCellText(list, row, 0) == id) return row;
  return -1;
}

TEST_F(GuiBackupDialogTest, APersonChoosesAClientAndALocationPressesBackupAndSeesItDone) {
  std::filesystem::create_directories(Linux(kLocationTyped));
  zd::ui::GuiBackend* gui = nullptr;
  // Holds a reference to the pointer, still null here, so the person acts on the backend assigned
  // further down.
  const gui_test::Person person(gui);
  zd::ui::GuiOptions options;
  options.patience = std::chrono::seconds(60);
  std::vector<UINT> waited;
  std::vector<std::string> rows;
  bool typed = false;
  options.whenWaiting = [&](HWND dialog) {
    const UINT shown = zd::ui::InspectDialog(dialog).templateId;
    // Consecutive calls for the same dialog count once, so several steps in one dialog leave a
    // single entry.
    if (waited.empty() || waited.back() != shown) waited.push_back(shown);
    auto widget = [&](int id) { return gui->WidgetOf(zd::ui::FindControl(dialog, id)); };
    if (shown == kStatusDialog) {
      const HWND list = zd::ui::FindControl(dialog, kStatusList);
      for (int row = 0; row < zd::ui::Inspect(list).rowCount; ++row)
        rows.push_back(zd::ui::ListCellText(list, row, 0) + " " + zd::ui::ListCellText(list, row, 2));
      // Taken before the click, which ends the dialog.
      EXPECT_TRUE(gui->SaveScreenshot(dialog, gui_test::ScreenshotPath("backup-dialog-status-done")));
      return person.ClickOn(widget(IDCANCEL));
    }
    ASSERT_EQ(shown, kBackupDialog);
    const HWND available = zd::ui::FindControl(dialog, kAvailable);
    // With nothing chosen yet, one call selects the client's row and a later one presses the
    // select button; once the chosen list has a row, this block is passed over.
    if (zd::ui::Inspect(zd::ui::FindControl(dialog, kChosen)).rowCount == 0) {
      const int klein = RowOf(available, "KLEIN");
      ASSERT_GE(klein, 0);
      if (zd::ui::Inspect(available).selectedCount != 1) {
        auto* list = static_cast<wxListCtrl*>(widget(kAvailable));
        wxRect row;
        // The row is scrolled into view first, so that its rectangle is a place the pointer can
        // hit.
        list->EnsureVisible(klein);
        list->GetItemRect(klein, row);
        return person.ClickOn(list, row.GetPosition() + wxPoint(20, row.height / 2));
      }
      return person.ClickOn(widget(kSelect));
    }
    if (!typed) {
      // Keys go to the focused control, so the edit is clicked first and the typing waits for a
      // later call.
      if (!zd::ui::Inspect(zd::ui::FindControl(dialog, kLocation)).focused) return person.ClickOn(widget(kLocation));
      typed = true;
      return person.Type(kLocationTyped);
    }
    EXPECT_TRUE(gui->SaveScreenshot(dialog, gui_test::ScreenshotPath("backup-dialog-chosen")));
    person.ClickOn(widget(IDOK));
  };
  zd::ui::GuiBackend shown(options);
  gui = &shown;
  zd::ui::ScopedBackend scoped(shown);
  EXPECT_EQ(RunBackupClientsDialog(nullptr, nullptr), 2u);

  EXPECT_EQ(waited, (std::vector<UINT>{kBackupDialog, kStatusDialog}));
  EXPECT_EQ(rows, std::vector<std::string>{"KLEIN Done"});
  // Both files are read after the run and must match byte for byte.
  EXPECT_EQ(ReadFile(std::string(kLocationTyped) + "KLEIN\\8KLEINRT.US9"),
            ReadFile(std::string(kData) + "KLEIN\\8KLEINRT.US9"));
  std::vector<std::string> catalogued;
  for (const CCltRef& ref : Catalogued(kLocationTyped)) catalogued.push_back(ref.GetCltID().GetData());
  EXPECT_EQ(catalogued, std::vector<std::string>{"KLEIN"});
}

}  // namespace
}  // namespace worker_test
