/*
 * Runs the Backup dialog under a script and collects what each run showed and left behind. Both
 * ways of running it install a ScreenBackend for the length of the call, and that backend stores a
 * Screen at every wait before handing out the script's next actions. The screens, transcript and
 * messages are then copied into a DialogRun, which the tests query by dialog number. The remaining
 * helpers prepare remembered folders, switches and clients before a run, or read a client's
 * history after it.
 */
#include "backup_dialog_fixture.h"

#include <filesystem>

#include "app/ModuleLoader.h"
#include "backup/CltBackUp.h"
#include "host/app/app.h"
#include "host/profile/profile.h"
#include "host/profile/state.h"
#include "host/profile/tax.h"
#include "module/ZeroFilled.h"
#include "resources/resource.h"

namespace backup_test {

std::vector<zd::ui::Action> ScreenBackend::NextActions(HWND dialog) {
  const zd::ui::DialogInfo info = zd::ui::InspectDialog(dialog);
  Screen screen;
  screen.templateId = info.templateId;
  screen.title = info.title;
  screen.defaultId = info.defaultId;
  for (const zd::ui::ControlInfo& control : info.controls) {
    // Controls without a positive ID cannot be looked up by a test, so they are left out.
    if (control.id <= 0) continue;
    screen.controls.emplace(control.id, control);
    if (control.kind != "list view") continue;
    for (int row = 0; row < control.rowCount; ++row) {
      // The column entries come into being with the first row, so an empty list view has none and
      // at() on its ID throws.
      screen.column0[control.id].push_back(zd::ui::ListCellText(control.hwnd, row, 0));
      screen.column1[control.id].push_back(zd::ui::ListCellText(control.hwnd, row, 1));
    }
  }
  // The screen is kept before the script acts, so it shows the result of the previous wait's
  // actions.
  screens.push_back(std::move(screen));
  return RecordingBackend::NextActions(dialog);
}

std::vector<Screen> DialogRun::Of(UINT templateId) const {
  std::vector<Screen> found;
  for (const Screen& screen : screens)
    if (screen.templateId == templateId) found.push_back(screen);
  return found;
}

void BackupDialogTest::SetUp() {
  WorkerTest::SetUp();
  // The service is invoked through the same Mods() object, so the module has to be loaded before a
  // test body runs.
  zdhost::LoadModule(zdhost::ModulePath(), *wtxGetApp()->Mods());
}

DialogRun BackupDialogTest::RunBackupCommand(const std::string& script) {
  ScreenBackend backend(script);
  // Declared after the backend, so it is destroyed first and does not outlive the backend it
  // refers to.
  zd::ui::ScopedBackend scoped(backend);
  DialogRun run;
  run.answer = wtxGetApp()->Mods()->InvokeService("RunBackupClientsDialog", nullptr, nullptr);
  run.screens = backend.screens;
  run.transcript = backend.Transcript();
  run.messages = backend.messages;
  return run;
}

DialogRun BackupDialogTest::RunSendTo(BRMode mode, const std::string& folder, const std::string& script) {
  ScreenBackend backend(script);
  zd::ui::ScopedBackend scoped(backend);
  zdbr::ZeroFilled<CCltBackUp> dialog;
  // The mode and the folder are set before DoModal so that the dialog already has them when it
  // opens.
  dialog->SetSendToMode(mode);
  dialog->m_strSendToFolder = folder.c_str();
  DialogRun run;
  run.result = dialog->DoModal();
  run.screens = backend.screens;
  run.transcript = backend.Transcript();
  run.messages = backend.messages;
  run.description = dialog->m_strDescription.str();
  run.dataFile = dialog->m_strDataFile.str();
  run.password = dialog->m_strPassword.str();
  run.category = dialog->m_categoryText.str();
  // The qualified name calls the base class's version without an argument; the next line uses the
  // one that takes a control ID.
  run.helpId = dialog->CVekDialog::GetHelpID();
  run.categoryHelpId = dialog->GetHelpID(IDC_CATEGORY);
  return run;
}

void BackupDialogTest::RememberFolders(const std::string& key, const std::vector<std::string>& folders) {
  std::string joined;
  for (const std::string& folder : folders) {
    std::filesystem::create_directories(Linux(folder));
    // Folders are joined with a bar and no trailing one: A and B become "A|B".
    joined += (joined.empty() ? "" : "|") + folder;
  }
  CUsrMisc* settings = CTax::inst().UsrMisc();
  settings->PutFocusOption(key.c_str(), joined.c_str());
  settings->FlushUMSC();
}

void BackupDialogTest::OfferXml(const std::string& forceOn, const std::string& forceOff) {
  TaxConfigIO* config = CTax::inst().config(99999, "SU");
  config->set("backupRestoreXML:forceOn", forceOn);
  config->set("backupRestoreXML:forceOff", forceOff);
}

void BackupDialogTest::ListClient(const std::string& id, const std::string& name, TaxSys sys) {
  CCltRef ref;
  ref.SetCltID(CTaxCID(id.c_str()));
  ref.SetName(name.c_str());
  ref.SetSys(sys);
  // A failed assertion leaves only this helper; the calling test goes on.
  ASSERT_TRUE(CTax::inst().CltList()->SetClt(ref)) << id;
}

std::vector<std::string> BackupDialogTest::Events(const std::string& id) {
  std::vector<std::string> lines;
  for (const CEventData& event : host::ClientHistory::Read(CTaxCID(id.c_str()))) {
    std::string line = event.GetID().GetName().str();
    // Each text follows a blank, giving lines such as "Backup To E:\BK\".
    for (const CEventData::What& what : event.GetWhats()) line += " " + what.m_strText.str();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace backup_test
