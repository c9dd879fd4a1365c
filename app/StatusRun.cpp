/*
 * Runs a piece of work while a user interface backend answers its dialogs, and collects what the
 * two status dialogs showed. RunStatusDialog picks the GUI, script or console backend, wraps it in
 * a RowsWatch and installs that watch for as long as the work runs. The watch forwards each call
 * to the backend and notes rows, message texts and the closing result in the StatusRunResult that
 * goes back to the caller.
 */
#include "app/StatusRun.h"

#include <unistd.h>

#include <array>
#include <iostream>
#include <memory>

#include <afx/inspect.h>
#include <ui/console.h>
#include <ui/gui.h>
#include <ui/scripted.h>

#include "app/AbortableConsole.h"
#include "app/UserInterface.h"

namespace zdhost {

namespace {

// The two dialog ids also stand as plain text in the kPressDone rules, so a changed id has to be
// changed in both places.
constexpr UINT kStatusDialog = 5444;
constexpr int kResultList = 9146;
constexpr UINT kDocumentStatusDialog = 5446;
constexpr int kDocumentList = 9153;
constexpr int kColumns = 3;  // client ID, client name, completion status; product, document, file
// The status dialogs of a backup or restore stay open when the run ends; a script need not say
// that their "&Done" is pressed.
constexpr const char* kPressDone[] = {"when dialog 5444 waits and button 2 reads \"&Done\": click 2",
                                      "when dialog 5446 waits and button 2 reads \"&Done\": click 2"};

// Passes everything on to the backend that answers, and keeps the status dialog's rows as the
// dialog closes.
class RowsWatch : public zd::ui::Backend {
 public:
  RowsWatch(zd::ui::Backend& inner, StatusRunResult& result) : m_inner(inner), m_result(result) {}

  void DialogOpened(HWND dialog) override {
    if (zd::ui::InspectDialog(dialog).templateId == kStatusDialog) m_result.opened = true;
    m_inner.DialogOpened(dialog);
  }
  void WindowChanged(HWND window, UINT message) override { m_inner.WindowChanged(window, message); }
  void DialogClosed(HWND dialog, INT_PTR result) override {
    m_inner.DialogClosed(dialog, result);
    const UINT templateId = zd::ui::InspectDialog(dialog).templateId;
    if (templateId == kStatusDialog) {
      m_result.dialogResult = result;
      // Rows are appended, so a second status dialog in the same run adds to the list, while
      // dialogResult keeps only the result of the last one closed.
      for (const auto& cells : Rows(dialog, kResultList)) m_result.rows.push_back({cells[0], cells[1], cells[2]});
    } else if (templateId == kDocumentStatusDialog) {
      for (const auto& cells : Rows(dialog, kDocumentList))
        m_result.documentRows.push_back({cells[0], cells[1], cells[2]});
    }
  }
  std::vector<zd::ui::Action> NextActions(HWND dialog) override { return m_inner.NextActions(dialog); }
  std::vector<zd::ui::Action> WhilePumping(HWND dialog) override { return m_inner.WhilePumping(dialog); }
  int MessageBox(const zd::ui::MessageBoxRequest& request) override {
    m_result.messages.push_back(request.text);
    return m_inner.MessageBox(request);
  }
  void WaitCursorChanged(int depth) override { m_inner.WaitCursorChanged(depth); }

 private:
  // The cells of a list's rows, as the list shows them.
  static std::vector<std::array<std::string, kColumns>> Rows(HWND dialog, int listId) {
    std::vector<std::array<std::string, kColumns>> rows;
    const HWND list = zd::ui::FindControl(dialog, listId);
    // A dialog without this list simply adds no rows; it is not an error.
    if (list == nullptr) return rows;
    for (int row = 0; row < zd::ui::Inspect(list).rowCount; ++row) {
      std::array<std::string, kColumns> cells;
      for (int column = 0; column < kColumns; ++column) cells[column] = zd::ui::ListCellText(list, row, column);
      rows.push_back(cells);
    }
    return rows;
  }

  zd::ui::Backend& m_inner;
  StatusRunResult& m_result;
};

void PrintRows(const std::vector<StatusRow>& rows, std::ostream& out) {
  // With no rows even the heading is left out, so a run that opened only one of the dialogs prints
  // only that one's table.
  if (rows.empty()) return;
  out << "  Client ID | Client Name | Completion Status\n";
  for (const StatusRow& row : rows) out << "  " << row.id << " | " << row.name << " | " << row.status << "\n";
}

void PrintDocumentRows(const std::vector<DocumentRow>& rows, std::ostream& out) {
  if (rows.empty()) return;
  out << "  Product | Document | File\n";
  for (const DocumentRow& row : rows) out << "  " << row.product << " | " << row.document << " | " << row.file << "\n";
}

}  // namespace

StatusRunResult RunStatusDialog(const HostOptions& options, const StatusRunSettings& settings, std::ostream& out,
                                std::ostream& err, const std::function<void()>& work) {
  StatusRunResult result;
  // A choice that does not go together throws SessionError here, before a backend is made or the
  // work starts.
  const UiKind ui = ChooseUi(options.ui, !settings.script.empty());
  if (ui == UiKind::Gui) {
    // The person answers the dialog's questions and presses its buttons.
    zd::ui::GuiBackend gui;
    RowsWatch watch(gui, result);
    // The declaration order matters: locals are destroyed in reverse, so the watch stops being the
    // installed backend before it and the backend it refers to go away.
    const zd::ui::ScopedBackend scoped(watch);
    work();
    return result;
  }
  if (ui == UiKind::Script) {
    zd::ui::ScriptedBackend backend;
    backend.LoadFile(settings.script);
    for (const char* rule : kPressDone) backend.Add(rule);
    RowsWatch watch(backend, result);
    {
      // The inner block takes the watch out of service as soon as the work is over, before the
      // transcript is read and printed.
      const zd::ui::ScopedBackend scoped(watch);
      work();
    }
    // Quiet drops only the printing; the rows are in the result either way.
    if (!options.quiet) {
      for (const std::string& line : backend.Transcript()) out << line << '\n';
      PrintRows(result.rows, out);
      PrintDocumentRows(result.documentRows, out);
    }
    return result;
  }

  // A stream without a buffer discards what is written to it, so a quiet run can use the same
  // console backend. Message boxes are still directed to err.
  std::ostream silent(nullptr);
  zd::ui::ConsoleOptions console;
  console.interactive = ::isatty(STDIN_FILENO) != 0;
  // Redrawing needs both: out must be std::cout itself and standard output a terminal. Output into
  // another stream or a redirected file gets no redrawn progress.
  console.redrawProgress = &out == &std::cout && ::isatty(STDOUT_FILENO) != 0;
  console.messages = &err;
  AbortableConsole backend(std::cin, options.quiet ? silent : out, console, TerminalKeyPressed);
  backend.SetYesToAll(settings.yesToAll);
  RowsWatch watch(backend, result);
  {
    const zd::ui::ScopedBackend scoped(watch);
    const InterruptWatch interrupts;
    work();
  }
  // Set on the console path only; the GUI and script paths return with interrupted still false.
  result.interrupted = backend.Interrupted();
  return result;
}

}  // namespace zdhost
