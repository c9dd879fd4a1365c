// The Restore dialog on a fresh copy of the demo firm with the real products, driven by the
// scripted backend the way the Restore service runs it. Each time the dialog waits for the
// person, the backend records what is on screen (a View); what a run left behind is read from the
// views, the transcript, the message boxes and the disk.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <afx/inspect.h>

#include "worker_fixture.h"

class CCltRestore;

namespace restore_test {

using worker_test::Tree;

// What the person sees of the Restore dialog at one wait.
struct View {
  std::map<int, zd::ui::ControlInfo> controls;
  std::map<int, std::vector<std::vector<std::string>>> cells;  // list views: rows of cell texts
  int defaultId = 0;

  const zd::ui::ControlInfo& operator[](int id) const;
  // One column of a list view's rows.
  std::vector<std::string> Column(int id, int column = 0) const;
  bool Enabled(int id) const { return (*this)[id].enabled; }
  bool Visible(int id) const { return (*this)[id].visible; }
  // The selected row's text of a combo box; "" for none.
  std::string Selected(int id) const;
};

struct DialogRun {
  INT_PTR result = 0;
  std::vector<View> views;             // of the Restore dialog, one per wait
  std::vector<std::string> transcript;
  std::vector<std::string> messages;   // texts of the message boxes, in order
  std::vector<UINT> dialogsOpened;     // template ids, in order
  const View& Last() const { return views.back(); }
  bool Opened(UINT templateId) const;
};

class RestoreDialogTest : public worker_test::WorkerTest {
 protected:
  // Runs the Restore dialog (mode 3 unless setup changes it) with the script; setup may change the
  // dialog before DoModal, inspect reads it after.
  DialogRun RunDialog(const std::string& script, const std::function<void(CCltRestore&)>& setup = {},
                      const std::function<void(CCltRestore&)>& inspect = {});
  // Runs any modal dialog (modal shows it), recording the views of the template viewed.
  DialogRun RunModal(const std::string& script, UINT viewed, const std::function<INT_PTR()>& modal);
  // Runs the Restore service itself, as the host invokes it.
  DialogRun RunService(const std::string& script, ULONG* answer);

  // The user's remembered backup locations, the latest first (what the backup location combo lists).
  static void RememberLocations(const std::vector<std::string>& locations);
  // Backs the clients up into the folder (a DOS path ending with a backslash) through the status
  // dialog; every one must be done.
  void BackUp(const std::vector<std::string>& ids, const std::string& folder);
  // Every client ID of the demo firm.
  static std::vector<std::string> DemoIds();
};

// A script text's quoting of a DOS path.
std::string Quoted(const std::string& text);

}  // namespace restore_test
