/*
 * Drives the Restore dialog, another modal dialog or the Restore service with a script and gathers
 * what the run left into a DialogRun. A ViewingBackend, installed for the length of one run, takes
 * a snapshot whenever the watched template waits and notes the templates that open. The run
 * helpers copy these records out once the modal call has returned, so tests can question controls
 * whose windows are gone.
 */
#include "restore_dialog_fixture.h"

#include <algorithm>
#include <stdexcept>

#include <gtest/gtest.h>

#include "host/app/app.h"
#include "module/ModuleEntry.h"
#include "host/profile/tax.h"
#include "resources/resource.h"
#include "restore/CltRestore.h"

namespace restore_test {

namespace {

// Records the Restore dialog at every wait, and every dialog and message box.
class ViewingBackend : public worker_test::RecordingBackend {
 public:
  explicit ViewingBackend(const std::string& script, UINT viewed = IDD_RESTORE)
      : RecordingBackend(script), m_viewed(viewed) {}

  void DialogOpened(HWND dialog) override {
    opened.push_back(zd::ui::InspectDialog(dialog).templateId);
    RecordingBackend::DialogOpened(dialog);
  }
  std::vector<zd::ui::Action> NextActions(HWND dialog) override {
    const zd::ui::DialogInfo info = zd::ui::InspectDialog(dialog);
    // The view is taken before the script's next actions are fetched, so it shows what those
    // actions were chosen on. The last view is the state before the closing click, not after it.
    if (info.templateId == m_viewed) views.push_back(ViewOf(info));
    return RecordingBackend::NextActions(dialog);
  }

  std::vector<View> views;
  std::vector<UINT> opened;

 private:
  UINT m_viewed;
  static View ViewOf(const zd::ui::DialogInfo& info) {
    View view;
    view.defaultId = info.defaultId;
    for (const zd::ui::ControlInfo& control : info.controls) {
      view.controls[control.id] = control;
      if (control.windowClass != "SysListView32") continue;
      const int columns = static_cast<int>(zd::ui::ListColumns(control.hwnd).size());
      // Taking the reference creates the entry, so a list view without rows is still present, with
      // no rows.
      auto& rows = view.cells[control.id];
      for (int row = 0; row < control.rowCount; ++row) {
        std::vector<std::string> cells;
        for (int column = 0; column < columns; ++column)
          cells.push_back(zd::ui::ListCellText(control.hwnd, row, column));
        rows.push_back(cells);
      }
    }
    return view;
  }
};

}  // namespace

const zd::ui::ControlInfo& View::operator[](int id) const {
  const auto found = controls.find(id);
  // Unlike a map's own operator[], an unknown ID throws instead of yielding a blank control that a
  // test could mistake for a disabled one.
  if (found == controls.end()) throw std::out_of_range("no control " + std::to_string(id));
  return found->second;
}

// Gives one text per row, so positions match the list: rows of two cells and one cell, asked for
// column 1, give the second cell and then "". An ID without recorded cells gives an empty vector.
std::vector<std::string> View::Column(int id, int column) const {
  std::vector<std::string> texts;
  const auto found = cells.find(id);
  if (found == cells.end()) return texts;
  for (const std::vector<std::string>& row : found->second)
    texts.push_back(column < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(column)] : "");
  return texts;
}

std::string View::Selected(int id) const {
  const zd::ui::ControlInfo& combo = (*this)[id];
  return combo.currentRow >= 0 && combo.currentRow < static_cast<int>(combo.rows.size())
             ? combo.rows[static_cast<std::size_t>(combo.currentRow)]
             : "";
}

bool DialogRun::Opened(UINT templateId) const {
  return std::find(dialogsOpened.begin(), dialogsOpened.end(), templateId) != dialogsOpened.end();
}

DialogRun RestoreDialogTest::RunDialog(const std::string& script, const std::function<void(CCltRestore&)>& setup,
                                       const std::function<void(CCltRestore&)>& inspect) {
  ViewingBackend backend(script);
  zd::ui::ScopedBackend scoped(backend);
  DialogRun run;
  {
    CCltRestore dialog(nullptr);
    if (setup) setup(dialog);
    run.result = dialog.DoModal();
    // The dialog object outlives its window here; inspect must copy what it needs, as the object
    // is destroyed at the end of this block.
    if (inspect) inspect(dialog);
  }
  run.views = backend.views;
  run.transcript = backend.Transcript();
  run.messages = backend.messages;
  run.dialogsOpened = backend.opened;
  return run;
}

DialogRun RestoreDialogTest::RunModal(const std::string& script, UINT viewed, const std::function<INT_PTR()>& modal) {
  ViewingBackend backend(script, viewed);
  zd::ui::ScopedBackend scoped(backend);
  DialogRun run;
  run.result = modal();
  run.views = backend.views;
  run.transcript = backend.Transcript();
  run.messages = backend.messages;
  run.dialogsOpened = backend.opened;
  return run;
}

// The service's outcome goes to answer; result keeps its 0.
DialogRun RestoreDialogTest::RunService(const std::string& script, ULONG* answer) {
  ViewingBackend backend(script);
  zd::ui::ScopedBackend scoped(backend);
  DialogRun run;
  *answer = RunRestoreClientsDialog(nullptr, nullptr);
  run.views = backend.views;
  run.transcript = backend.Transcript();
  run.messages = backend.messages;
  run.dialogsOpened = backend.opened;
  return run;
}

void RestoreDialogTest::RememberLocations(const std::vector<std::string>& locations) {
  std::string joined;
  for (const std::string& location : locations) joined += (joined.empty() ? "" : "|") + location;
  CTax::inst().UsrMisc()->PutFocusOption("userPaths1", joined.c_str());
  CTax::inst().UsrMisc()->FlushUMSC();
}

void RestoreDialogTest::BackUp(const std::vector<std::string>& ids, const std::string& folder) {
  const worker_test::RunResult run = Backup(ids, folder);
  // Comparing whole vectors catches a missing code as well as one that is not Done.
  ASSERT_EQ(run.codes, std::vector<StatusCode>(ids.size(), StatusCode::Done));
}

std::vector<std::string> RestoreDialogTest::DemoIds() {
  std::vector<std::string> ids;
  for (const host::firm::ClientSpec& client : host::firm::FirmBuilder::DemoClients()) ids.push_back(client.id);
  return ids;
}

std::string Quoted(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace restore_test
