// The console backend.
#include <algorithm>
#include <cctype>
#include <istream>
#include <ostream>

#include <afx/commctrl.h>
#include <afx/inspect.h>
#include <afx/msgbox.h>
#include <afx/wnd.h>
#include <ui/console.h>

namespace zd::ui {

namespace {

// After three lines that match no button, AskButton gives up and returns 0, which its callers
// treat like the end of the input.
constexpr int kAttempts = 3;

// A control's text as it reads on screen: "&" marks the next character as the mnemonic and
// "&&" stands for one "&".
std::string Plain(const std::string& text) {
  // A single "&" is dropped, also at the very end; after "&&" the index skips the second one.
  // "R&&D &Log" becomes "R&D Log".
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out.push_back(text[i]);
    } else if (i + 1 < text.size() && text[i + 1] == '&') {
      out.push_back('&');
      ++i;
    }
  }
  return out;
}

// A static with SS_NOPREFIX shows its text as it is.
std::string Shown(const ControlInfo& control) {
  const bool noPrefix = control.windowClass == WC_STATIC && (control.style & SS_NOPREFIX) != 0;
  return noPrefix ? control.text : Plain(control.text);
}

// The letter a person types for a button: the one its "&" marks, else its first (lower case).
char Mnemonic(const std::string& text) {
  // The loop stops one short of the end so that text[i + 1] exists. A "&&" is stepped over as a
  // pair: "A&&B &Copy" gives 'c', not '&'.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
    ++i;
  }
  return text.empty() ? '\0' : static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
}

std::string Lower(std::string text) {
  // tolower is undefined for negative values, so each byte goes through unsigned char first.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool IsInput(const ControlInfo& control) {
  // A disabled or hidden field takes no input, so NextActions can still treat its dialog as one of
  // buttons only.
  if (!control.enabled || !control.visible) return false;
  if (control.windowClass == WC_EDIT) return (control.style & ES_READONLY) == 0;
  if (control.windowClass == WC_COMBOBOX || control.windowClass == WC_LISTBOX) return true;
  return control.kind == "check box" || control.kind == "radio button";
}

bool IsPushButton(const ControlInfo& control) {
  return control.enabled && control.visible && (control.kind == "push button" || control.kind == "default button");
}

// Whether any part of the control lies inside its dialog (a template may park a control outside).
bool OnScreen(HWND dialog, const ControlInfo& control) {
  RECT outer;
  RECT inner;
  // When a rectangle cannot be had, the control counts as on screen, so its text is printed rather
  // than lost. Rectangles that merely touch do not overlap.
  if (!GetWindowRect(dialog, &outer) || !GetWindowRect(control.hwnd, &inner)) return true;
  return inner.right > outer.left && inner.left < outer.right && inner.bottom > outer.top && inner.top < outer.bottom;
}

// The texts a person reads in a dialog: its statics and read-only edits that show, top to bottom.
std::string DialogText(const DialogInfo& info) {
  std::string text;
  for (const ControlInfo& control : info.controls) {
    const bool readable = control.windowClass == WC_STATIC || (control.windowClass == WC_EDIT && !IsInput(control));
    if (!readable || !control.visible || control.text.empty() || !OnScreen(info.hwnd, control)) continue;
    text += (text.empty() ? "" : " ") + Shown(control);
  }
  // Line breaks and runs of blanks read as one blank on one line.
  std::string line;
  // Blanks at the start are dropped because line is still empty; one blank may remain at the end.
  // "a\r\n\r\n b" becomes "a b".
  for (char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
    if (!blank) line.push_back(c);
    else if (!line.empty() && line.back() != ' ') line.push_back(' ');
  }
  return line;
}

// Carriage return, then the terminal's erase to the end of the line: the next text overwrites the
// bar.
constexpr const char* kClearLine = "\r\033[K";

}  // namespace

ConsoleBackend::ConsoleBackend(std::istream& in, std::ostream& out, ConsoleOptions options)
    : m_in(in), m_out(out), m_options(options) {}

void ConsoleBackend::Line(const std::string& text) {
  // The bar has no line end of its own. It is wiped, the text takes its row, and the bar is drawn
  // again below, so it stays the last thing on screen.
  if (!m_bar.empty()) m_out << kClearLine;
  m_out << text << "\n";
  if (!m_bar.empty()) m_out << m_bar;
  m_out.flush();
}

void ConsoleBackend::ShowBar(const std::string& bar) {
  // Without redrawing, m_bar stays empty, so Line, BeginMessage, EndMessage and EndBar find no bar
  // to wipe or restore.
  if (!m_options.redrawProgress) return Line(bar);
  m_bar = bar;
  m_out << kClearLine << m_bar;
  m_out.flush();
}

void ConsoleBackend::EndBar() {
  // The line end leaves the bar standing as last drawn; clearing m_bar keeps later lines from
  // drawing it again.
  if (m_bar.empty()) return;
  m_out << "\n";
  m_out.flush();
  m_bar.clear();
}

std::ostream& ConsoleBackend::BeginMessage() {
  // The bar is on m_out even when messages go to another stream, so it is wiped there, and flushed
  // before the message in case both reach the same terminal. m_bar keeps its text for EndMessage,
  // which must follow.
  if (!m_bar.empty()) {
    m_out << kClearLine;
    m_out.flush();
  }
  return m_options.messages != nullptr ? *m_options.messages : m_out;
}

void ConsoleBackend::EndMessage() {
  std::ostream& messages = m_options.messages != nullptr ? *m_options.messages : m_out;
  // The message is flushed before the bar returns; otherwise the bar could show up ahead of
  // buffered message text.
  messages.flush();
  if (!m_bar.empty()) m_out << m_bar;
  m_out.flush();
}

void ConsoleBackend::DialogOpened(HWND dialog) {
  // Registers what WindowChanged will report on. A static counts as a caption only if it has text
  // now, and that first text is not printed; changes of lists that are not registered here are
  // ignored.
  const DialogInfo info = InspectDialog(dialog);
  m_titles[dialog] = info.title;
  Line("== " + info.title + " ==");
  for (const ControlInfo& control : info.controls) {
    if (control.windowClass == WC_STATIC && !control.text.empty()) m_captions.insert(control.hwnd);
    if (control.windowClass == WC_LISTVIEW) m_lists[control.hwnd] = ListState();
  }
}

void ConsoleBackend::WindowChanged(HWND window, UINT message) {
  // PrintRows sets m_inside while it prints, so changes reported meanwhile do not queue the list
  // again.
  if (m_inside) return;
  const ControlInfo control = Inspect(window);
  if (message == LVM_INSERTITEM || message == LVM_DELETEITEM || message == LVM_DELETEALLITEMS) {
    if (m_lists.count(window) == 0) return;
    // Rows printed earlier may be gone. With 5 printed and rowCount now 0, printed drops to 0 and
    // the next rows print from the top; left at 5, it would hide them until a sixth arrived.
    if (message != LVM_INSERTITEM && control.rowCount < m_lists[window].printed) m_lists[window].printed = control.rowCount;
    // The list is only queued: an inserted row usually gets its other columns by later messages,
    // so its cells are read at the next FlushRows.
    m_pendingLists.insert(window);
    return;
  }
  if (message == WM_SETTEXT && control.windowClass == "#32770") {
    // The count is checked first so that operator[] makes no entry for a dialog that was not
    // opened here. Queued rows are flushed before the new title, which keeps the output in order.
    if (m_titles.count(window) != 0 && m_titles[window] != control.text) {
      m_titles[window] = control.text;
      FlushRows();
      Line("== " + control.text + " ==");
    }
    return;
  }
  if (message == WM_SETTEXT && m_captions.count(window) != 0 && !control.text.empty()) {
    // A dialog that refreshes its controls sets the same text again: only a change is news.
    std::string& shown = m_captionsShown[window];
    if (shown == control.text) return;
    shown = control.text;
    FlushRows();
    Line(Shown(control));
    return;
  }
  if ((message == PBM_SETPOS || message == PBM_SETRANGE) && control.windowClass == PROGRESS_CLASS) {
    auto printed = m_progress.find(window);
    // A bar's first report counts only once it has left its low end, later ones only if the
    // position differs from the last. With range 0 to 100, position 0 prints nothing, 10 prints,
    // and another 10 prints nothing.
    if (printed != m_progress.end() ? printed->second == control.position : control.position == control.rangeLow)
      return;
    m_progress[window] = control.position;
    FlushRows();
    ShowBar(ProgressBarText(control.position, control.rangeLow, control.rangeHigh, m_options.barWidth));
  }
}

void ConsoleBackend::PrintRows(HWND list) {
  ListState& state = m_lists[list];
  const int rows = Inspect(list).rowCount;
  const std::vector<std::string> columns = ListColumns(list);
  m_inside = true;
  // The header waits for the first row to print, so a list that stays empty shows none.
  if (!state.headerPrinted && rows > state.printed && !columns.empty()) {
    std::string header;
    for (const std::string& title : columns) header += (header.empty() ? "  " : " | ") + title;
    Line(header);
    state.headerPrinted = true;
  }
  const ControlInfo listInfo = Inspect(list);
  const UINT dialogTemplate = InspectDialog(::GetParent(list)).templateId;
  // The count lives in the list's state, so each call resumes where the last stopped: with printed
  // 2 and rows 5, rows 2, 3 and 4 are printed.
  for (; state.printed < rows; ++state.printed) {
    PrintedRow row{dialogTemplate, listInfo.id, {}};
    std::string line;
    // A list without columns still gives one cell a row, from column 0.
    const std::size_t count = std::max<std::size_t>(columns.size(), 1);
    for (std::size_t column = 0; column < count; ++column) {
      row.cells.push_back(ListCellText(list, state.printed, static_cast<int>(column)));
      line += (column == 0 ? "  " : " | ") + row.cells.back();
    }
    Line(line);
    m_printedRows.push_back(std::move(row));
  }
  m_inside = false;
}

void ConsoleBackend::FlushRows() {
  std::set<HWND> lists;
  // The swap empties m_pendingLists before printing, so the loop walks a set that nothing else
  // changes. A list destroyed since it was queued is skipped.
  lists.swap(m_pendingLists);
  for (HWND list : lists)
    if (IsWindow(list)) PrintRows(list);
  m_out.flush();
}

void ConsoleBackend::DialogClosed(HWND dialog, INT_PTR result) {
  // Rows still queued must be printed before the entries below are erased. The controls must still
  // exist too, as their handles are looked up through InspectDialog.
  FlushRows();
  const DialogInfo info = InspectDialog(dialog);
  // The bar stays on screen as it ended, once its dialog has gone.
  for (const ControlInfo& control : info.controls)
    if (m_progress.count(control.hwnd) != 0) EndBar();
  Line("== " + info.title + " closed (" +
       (result == IDOK ? "OK" : result == IDCANCEL ? "Cancel" : std::to_string(result)) + ") ==");
  // Window handles can be reused, so an entry left behind could be taken for a later window's
  // state.
  for (const ControlInfo& control : info.controls) {
    m_captions.erase(control.hwnd);
    m_captionsShown.erase(control.hwnd);
    m_progress.erase(control.hwnd);
    m_lists.erase(control.hwnd);
    m_pendingLists.erase(control.hwnd);
  }
  m_titles.erase(dialog);
}

std::vector<Action> ConsoleBackend::NextActions(HWND dialog) {
  FlushRows();
  // A dialog that waits only for its one button (a finished run's "&Done") has it pressed.
  const DialogInfo info = InspectDialog(dialog);
  const ControlInfo* button = nullptr;
  int buttons = 0;
  bool input = false;
  for (const ControlInfo& control : info.controls) {
    input = input || IsInput(control);
    if (IsPushButton(control)) {
      ++buttons;
      button = &control;
    }
  }
  // Any usable input rules out the automatic press, even beside a single button. The pointer leads
  // into info.controls, so it is valid only while info lives.
  if (!input && buttons == 1) {
    Line("  [" + Plain(button->text) + "]");
    return {Action::Click(button->id)};
  }
  if (!input && buttons > 1 && m_options.interactive) return AskButtonDialog(info);
  // Reached with an input to fill in, with no usable button, or with several buttons when nobody
  // can be asked.
  throw Unanswered("the console cannot answer " + Describe(dialog));
}

std::vector<Action> ConsoleBackend::AskButtonDialog(const DialogInfo& info) {
  // The two vectors share their index. NextActions calls this only with more than one push button,
  // by the same test, so ids.front() exists.
  std::vector<int> ids;
  std::vector<std::string> texts;
  for (const ControlInfo& control : info.controls) {
    if (!IsPushButton(control)) continue;
    ids.push_back(control.id);
    texts.push_back(control.text);
  }
  std::ostream& messages = BeginMessage();
  messages << "[" << info.title << "] " << DialogText(info) << "\n  (";
  for (std::size_t i = 0; i < texts.size(); ++i) messages << (i == 0 ? "" : " / ") << Plain(texts[i]);
  messages << ")\n";
  // The dialog's default button may be disabled, hidden or absent; the first usable button then
  // stands in.
  const int defaultId = std::find(ids.begin(), ids.end(), info.defaultId) != ids.end() ? info.defaultId : ids.front();
  int answer = AskButton(ids, texts, defaultId);
  const bool answered = answer != 0;
  if (!answered) {
    // The input ended: the policy's choice among the dialog's buttons.
    auto has = [&](int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    answer = m_options.policy == AnswerPolicy::CancelOrNo && has(IDCANCEL) ? IDCANCEL
             : m_options.policy == AnswerPolicy::CancelOrNo && has(IDNO)   ? IDNO
                                                                          : defaultId;
  }
  // The answer was taken from ids on every path, so the search finds it and texts[at] exists.
  const std::size_t at = static_cast<std::size_t>(std::find(ids.begin(), ids.end(), answer) - ids.begin());
  messages << "  -> " << Plain(texts[at]) << (answered ? "" : std::string(" (policy: ") + PolicyName(m_options.policy) + ")")
           << "\n";
  EndMessage();
  return {Action::Click(answer)};
}

std::vector<Action> ConsoleBackend::WhilePumping(HWND) {
  // Prints rows queued while the dialog works, without acting on it.
  FlushRows();
  return {};
}

int ConsoleBackend::PolicyAnswer(UINT flags) const {
  const std::vector<int> buttons = MessageBoxButtons(flags);
  auto has = [&](int id) { return std::find(buttons.begin(), buttons.end(), id) != buttons.end(); };
  // Cancel comes before No: Yes/No/Cancel gives Cancel, Yes/No gives No, and a box with neither
  // falls through to its default button.
  if (m_options.policy == AnswerPolicy::CancelOrNo) {
    if (has(IDCANCEL)) return IDCANCEL;
    if (has(IDNO)) return IDNO;
  }
  return MessageBoxDefault(flags);
}

std::vector<Action> ConsoleBackend::AnswerButtonDialog(HWND dialog, int button, const std::string& why) {
  FlushRows();
  const DialogInfo info = InspectDialog(dialog);
  // If the dialog has no such control, its number is printed in place of the text; the click is
  // returned either way.
  const HWND control = FindControl(dialog, button);
  std::ostream& messages = BeginMessage();
  messages << "[" << info.title << "] " << DialogText(info) << "\n  -> "
           << (control != nullptr ? Plain(Inspect(control).text) : std::to_string(button)) << " (" << why << ")\n";
  EndMessage();
  return {Action::Click(button)};
}

int ConsoleBackend::AskButton(const std::vector<int>& ids, const std::vector<std::string>& texts, int defaultId) {
  // Writes without handling the progress bar, so the caller must have called BeginMessage. A
  // result of 0 means that no answer was given.
  std::ostream& messages = m_options.messages != nullptr ? *m_options.messages : m_out;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    messages << "Answer (";
    for (std::size_t i = 0; i < texts.size(); ++i) messages << (i == 0 ? "" : "/") << Plain(texts[i]);
    messages << "): ";
    messages.flush();
    std::string line;
    if (!std::getline(m_in, line)) {
      m_in.clear();  // an interrupted read is no end of the input for the next question
      return 0;
    }
    // For a line of blanks find_last_not_of returns npos, and npos + 1 wraps to 0, so the answer
    // is empty and picks the default. Leading blanks are kept.
    const std::string answer = Lower(line.substr(0, line.find_last_not_of(" \t\r") + 1));
    if (answer.empty()) return defaultId;
    // The whole text or the one mnemonic letter matches, in any case, and the first match wins:
    // with "Stop" before "Skip", "s" gives Stop.
    for (std::size_t i = 0; i < ids.size(); ++i)
      if (answer == Lower(Plain(texts[i])) || (answer.size() == 1 && answer[0] == Mnemonic(texts[i]))) return ids[i];
    messages << "That is not one of the buttons.\n";
  }
  return 0;
}

int ConsoleBackend::MessageBox(const MessageBoxRequest& request) {
  FlushRows();
  std::ostream& messages = BeginMessage();
  messages << "[" << request.caption << "] " << request.text << "\n  (";
  const std::vector<int> buttons = MessageBoxButtons(request.flags);
  std::vector<std::string> texts;
  for (int button : buttons) texts.emplace_back(AnswerText(button));
  for (std::size_t i = 0; i < texts.size(); ++i) messages << (i == 0 ? "" : " / ") << Plain(texts[i]);
  messages << ")\n";
  // When not interactive the input is not read at all; the 0 then takes the same path as ended
  // input or three wrong answers, and the policy decides.
  int answer = m_options.interactive ? AskButton(buttons, texts, MessageBoxDefault(request.flags)) : 0;
  if (answer != 0) {
    messages << "  -> " << Plain(AnswerText(answer)) << "\n";
  } else {
    answer = PolicyAnswer(request.flags);
    messages << "  -> " << Plain(AnswerText(answer)) << " (policy: " << PolicyName(m_options.policy) << ")\n";
  }
  EndMessage();
  return answer;
}

}  // namespace zd::ui
