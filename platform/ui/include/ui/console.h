// The console backend, for unattended runs from a terminal.
//
// What a status dialog shows becomes lines on the output stream: the dialog's title, the texts
// of its captions as they change (statics that the template gives a text, such as "Client 1 of
// 3" and the client header), its progress bar as a text bar, and each row of its lists once,
// with its cells (asked of the dialog through LVN_GETDISPINFO). On a terminal the progress bar can
// stay on the last line and be redrawn there. A message box is printed with its buttons (on the
// message stream, which may be another one than the progress) and answered from the input when the
// console is interactive, else by the stated policy, which is printed with the answer. A dialog
// that only waits for its one button (a finished status dialog's "&Done") has it pressed; a dialog
// of texts and several buttons (a yes-to-all prompt) is asked like a message box when the console
// is interactive; any other modal wait fails clearly: the console cannot choose in a selection
// dialog.
#pragma once

#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <afx/backend.h>
#include <afx/inspect.h>

namespace zd::ui {

enum class AnswerPolicy {
  DefaultButton,  // the box's default button
  CancelOrNo,     // Cancel when the box has it, else No, else its default button
};

const char* PolicyName(AnswerPolicy policy);

struct ConsoleOptions {
  bool interactive = false;  // message boxes are answered from the input
  AnswerPolicy policy = AnswerPolicy::CancelOrNo;
  int barWidth = 30;  // characters of the text progress bar
  bool redrawProgress = false;  // the bar is redrawn in place on the last line (a terminal)
  std::ostream* messages = nullptr;  // where message boxes and questions go; null: the output
};

// "[##########----------] 1/2" for a position in a range.
std::string ProgressBarText(int position, int low, int high, int width);

class ConsoleBackend : public Backend {
 public:
  ConsoleBackend(std::istream& in, std::ostream& out, ConsoleOptions options = {});

  void DialogOpened(HWND dialog) override;
  void WindowChanged(HWND window, UINT message) override;
  void DialogClosed(HWND dialog, INT_PTR result) override;
  std::vector<Action> NextActions(HWND dialog) override;
  std::vector<Action> WhilePumping(HWND dialog) override;
  int MessageBox(const MessageBoxRequest& request) override;

  // Every list row printed so far, with the dialog and list it belongs to, so that whoever runs
  // the console can tell what the person was shown (for example, each client's outcome).
  struct PrintedRow {
    UINT dialogTemplate = 0;
    int listId = 0;
    std::vector<std::string> cells;
  };
  const std::vector<PrintedRow>& PrintedRows() const { return m_printedRows; }

 protected:
  // The stream of message boxes and questions, with the progress bar's line cleared first while
  // it is the same screen; EndMessage redraws the bar.
  std::ostream& BeginMessage();
  void EndMessage();
  const ConsoleOptions& Options() const { return m_options; }
  // Asks the person which of the buttons (ids, with their texts and "&" mnemonics) to press: a
  // button's text or its mnemonic letter; an empty answer is defaultId. 0 when the input ends or
  // three answers name none.
  int AskButton(const std::vector<int>& ids, const std::vector<std::string>& texts, int defaultId);
  // Presses a button of a dialog of texts and buttons for the person, saying so on the message
  // stream: the dialog's texts and "-> <button> (<why>)".
  std::vector<Action> AnswerButtonDialog(HWND dialog, int button, const std::string& why);

 private:
  struct ListState {
    int printed = 0;
    bool headerPrinted = false;
  };
  void FlushRows();
  void PrintRows(HWND list);
  int PolicyAnswer(UINT flags) const;
  // One line of output above the progress bar.
  void Line(const std::string& text);
  void ShowBar(const std::string& bar);
  void EndBar();
  std::vector<Action> AskButtonDialog(const DialogInfo& info);

  std::istream& m_in;
  std::ostream& m_out;
  ConsoleOptions m_options;
  std::set<HWND> m_captions;  // statics that started with a text
  std::map<HWND, std::string> m_captionsShown;  // the text each caption was last printed with
  std::map<HWND, int> m_progress;  // last position printed
  std::map<HWND, ListState> m_lists;
  std::set<HWND> m_pendingLists;
  std::map<HWND, std::string> m_titles;
  bool m_inside = false;  // printing (cells are asked of the dialog; its changes are not news)
  std::vector<PrintedRow> m_printedRows;
  std::string m_bar;  // the bar on the last line while it is redrawn in place; empty otherwise
};

}  // namespace zd::ui
