/*
 * Puts the document status dialog through a scripted run and hands back what it showed as a
 * DocRun. Backup and Restore fix the direction and one of the two folders, then go through Run,
 * which installs the backend, opens the dialog modally and fills the result from three sources:
 * the backend's notes, DoModal's return value and the dialog's own members. The backend notes the
 * control texts while the windows still exist. The two remaining methods list and delete the
 * firm's document files, so that tests can compare before and after.
 */
#include "documents_fixture.h"

#include <filesystem>

#include <afx/inspect.h>

#include "documents/DocBckupRstrStatus.h"
#include "resources/resource.h"

namespace documents_test {

namespace {

namespace fs = std::filesystem;

std::string TextOf(HWND dialog, int id) { return zd::ui::Inspect(zd::ui::FindControl(dialog, id)).text; }

std::vector<std::string> Strings(const CStringArray& array) {
  std::vector<std::string> strings;
  for (int i = 0; i < array.GetSize(); ++i) strings.push_back(array[i].str());
  return strings;
}

// The scripted backend, also reading what the document status dialog shows.
class DocumentBackend : public zd::ui::ScriptedBackend {
 public:
  using zd::ui::ScriptedBackend::ScriptedBackend;

  std::vector<zd::ui::Action> WhilePumping(HWND dialog) override {
    if (zd::ui::InspectDialog(dialog).templateId == IDD_RESTORE_STATUS) {
      const std::string documentOf = TextOf(dialog, IDC_DOCUMENT_OF);
      // Pumping happens many times per document, so a text is kept only when it differs from the
      // last one kept.
      if (run.documentOfSeen.empty() || run.documentOfSeen.back() != documentOf) run.documentOfSeen.push_back(documentOf);
    }
    return ScriptedBackend::WhilePumping(dialog);
  }
  // Reads the controls before passing the call on. Other dialogs are told apart by their template
  // id and leave the notes alone.
  void DialogClosed(HWND dialog, INT_PTR result) override {
    const zd::ui::DialogInfo info = zd::ui::InspectDialog(dialog);
    if (info.templateId == IDD_RESTORE_STATUS) {
      run.title = info.title;
      run.documentOf = TextOf(dialog, IDC_DOCUMENT_OF);
      run.copyingFrom = TextOf(dialog, IDC_COPYING_FROM);
      run.copyingTo = TextOf(dialog, IDC_COPYING_TO);
      run.button = TextOf(dialog, IDCANCEL);
      const zd::ui::ControlInfo progress = zd::ui::Inspect(zd::ui::FindControl(dialog, IDC_DOCUMENT_PROGRESS));
      run.progress = progress.position;
      run.rangeHigh = progress.rangeHigh;
      const HWND list = zd::ui::FindControl(dialog, IDC_DOCUMENT_LIST);
      run.columns = zd::ui::ListColumns(list);
      for (int row = 0; row < zd::ui::Inspect(list).rowCount; ++row) {
        std::vector<std::string> cells;
        for (std::size_t column = 0; column < run.columns.size(); ++column)
          cells.push_back(zd::ui::ListCellText(list, row, static_cast<int>(column)));
        run.rows.push_back(cells);
      }
    }
    ScriptedBackend::DialogClosed(dialog, result);
  }
  int MessageBox(const zd::ui::MessageBoxRequest& request) override {
    run.messages.push_back(request.text);
    // Runs ahead of the base class, which picks the scripted answer, so a test can change the
    // drives before the dialog gets its reply.
    if (beforeAnswer) beforeAnswer(request);
    return ScriptedBackend::MessageBox(request);
  }

  DocRun run;
  std::function<void(const zd::ui::MessageBoxRequest&)> beforeAnswer;
};

}  // namespace

// The queue is taken by value and the dialog gets a pointer to this copy, so the caller's
// documents stay as they were.
DocRun DocumentsTest::Run(std::deque<CDocRef> documents, const std::string& source, const std::string& destination,
                          const std::string& script, DocRunOptions options) {
  DocumentBackend backend(script);
  backend.beforeAnswer = options.beforeAnswer;
  // Without this rule nothing would close a finished dialog that waits at "&Done". With auto-close
  // it is left out.
  if (!options.autoClose) backend.Add("when dialog 5446 waits and button 2 reads \"&Done\": click 2");
  zd::ui::ScopedBackend scoped(backend);
  CDocBckupRstrStatus dialog(&documents, source.c_str(), destination.c_str(), nullptr, options.backup ? TRUE : FALSE,
                             options.cabinet, options.category);
  dialog.m_bAutoClose = options.autoClose ? TRUE : FALSE;
  const INT_PTR result = dialog.DoModal();
  DocRun seen = backend.run;
  seen.result = result;
  seen.transcript = backend.Transcript();
  // The dialog's arrays are copied here because the dialog is destroyed on return.
  seen.failures = Strings(dialog.GetFailedFiles());
  seen.products = Strings(dialog.m_products);
  seen.documentNames = Strings(dialog.m_documentNames);
  seen.fileNames = Strings(dialog.m_fileNames);
  return seen;
}

DocRun DocumentsTest::Backup(const std::deque<CDocRef>& documents, const std::string& destination,
                             const std::string& script, DocRunOptions options) {
  options.backup = true;
  return Run(documents, kDocs, destination, script, options);
}

DocRun DocumentsTest::Restore(const std::deque<CDocRef>& documents, const std::string& source,
                              const std::string& script, DocRunOptions options) {
  options.backup = false;
  return Run(documents, source, kDocs, script, options);
}

Tree DocumentsTest::FirmDocumentFiles() const {
  Tree tree;
  // The prefixes keep the two folders apart in one tree, as in "DOCS/LETTERS/ENGAGE.DOC" and
  // "OFFICE/OFFICE.DAT".
  for (const auto& [name, bytes] : worker_test::Snapshot(worker_test::Linux(kDocs))) tree["DOCS/" + name] = bytes;
  for (const auto& [name, bytes] : worker_test::Snapshot(worker_test::Linux(kOffice))) tree["OFFICE/" + name] = bytes;
  return tree;
}

// Files lying directly in the documents folder, and other files of the office, stay.
void DocumentsTest::EmptyDocumentFolders() const {
  for (const char* folder : {"LETTERS", "$SYSDATA", "PRODUCTS", "MINING", "UPDATES"})
    fs::remove_all(worker_test::Linux(std::string(kDocs) + folder));
  fs::remove(worker_test::Linux(std::string(kOffice) + "OFFICE.DAT"));
}

}  // namespace documents_test
