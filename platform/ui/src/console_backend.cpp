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

constexpr int kAttempts = 3;

// A control's text as it reads on screen: "&" marks the next character as the mnemonic and
// "&&" stands for one "&".
std::string Plain(const std::string& text) {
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

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool IsInput(const ControlInfo& control) {
  if (!control.enabled || !control.visible) return false;
  if (control.windowClass == WC_EDIT) return (control.style & ES_READONLY) == 0;
  if (control.windowClass == WC_COMBOBOX || control.windowClass == WC_LISTBOX) return true;
  return control.kind == "check box" || control.kind == "radio button";
}

bool IsPushButton(const ControlInfo& control) {
  return control.enabled && control.visible && (control.kind == "push button" || control.kind == "default button");
}

}  // namespace

ConsoleBackend::ConsoleBackend(std::istream& in, std::ostream& out, ConsoleOptions options)
    : m_in(in), m_out(out), m_options(options) {}

void ConsoleBackend::DialogOpened(HWND dialog) {
  const DialogInfo info = InspectDialog(dialog);
  m_titles[dialog] = info.title;
  m_out << "== " << info.title << " ==\n";
  for (const ControlInfo& control : info.controls) {
    if (control.windowClass == WC_STATIC && !control.text.empty()) m_captions.insert(control.hwnd);
    if (control.windowClass == WC_LISTVIEW) m_lists[control.hwnd] = ListState();
  }
  m_out.flush();
}

void ConsoleBackend::WindowChanged(HWND window, UINT message) {
  if (m_inside) return;
  const ControlInfo control = Inspect(window);
  if (message == LVM_INSERTITEM || message == LVM_DELETEITEM || message == LVM_DELETEALLITEMS) {
    if (m_lists.count(window) == 0) return;
    if (message != LVM_INSERTITEM && control.rowCount < m_lists[window].printed) m_lists[window].printed = control.rowCount;
    m_pendingLists.insert(window);
    return;
  }
  if (message == WM_SETTEXT && control.windowClass == "#32770") {
    if (m_titles.count(window) != 0 && m_titles[window] != control.text) {
      m_titles[window] = control.text;
      FlushRows();
      m_out << "== " << control.text << " ==\n";
      m_out.flush();
    }
    return;
  }
  if (message == WM_SETTEXT && m_captions.count(window) != 0 && !control.text.empty()) {
    // A dialog that refreshes its controls sets the same text again: only a change is news.
    std::string& shown = m_captionsShown[window];
    if (shown == control.text) return;
    shown = control.text;
    FlushRows();
    m_out << Shown(control) << "\n";
    m_out.flush();
    return;
  }
  if ((message == PBM_SETPOS || message == PBM_SETRANGE) && control.windowClass == PROGRESS_CLASS) {
    auto printed = m_progress.find(window);
    if (printed != m_progress.end() ? printed->second == control.position : control.position == control.rangeLow)
      return;
    m_progress[window] = control.position;
    FlushRows();
    m_out << ProgressBarText(control.position, control.rangeLow, control.rangeHigh, m_options.barWidth) << "\n";
    m_out.flush();
  }
}

void ConsoleBackend::PrintRows(HWND list) {
  ListState& state = m_lists[list];
  const int rows = Inspect(list).rowCount;
  const std::vector<std::string> columns = ListColumns(list);
  m_inside = true;
  if (!state.headerPrinted && rows > state.printed && !columns.empty()) {
    std::string header;
    for (const std::string& title : columns) header += (header.empty() ? "  " : " | ") + title;
    m_out << header << "\n";
    state.headerPrinted = true;
  }
  const ControlInfo listInfo = Inspect(list);
  const UINT dialogTemplate = InspectDialog(::GetParent(list)).templateId;
  for (; state.printed < rows; ++state.printed) {
    PrintedRow row{dialogTemplate, listInfo.id, {}};
    std::string line;
    const std::size_t count = std::max<std::size_t>(columns.size(), 1);
    for (std::size_t column = 0; column < count; ++column) {
      row.cells.push_back(ListCellText(list, state.printed, static_cast<int>(column)));
      line += (column == 0 ? "  " : " | ") + row.cells.back();
    }
    m_out << line << "\n";
    m_printedRows.push_back(std::move(row));
  }
  m_inside = false;
}

void ConsoleBackend::FlushRows() {
  std::set<HWND> lists;
  lists.swap(m_pendingLists);
  for (HWND list : lists)
    if (IsWindow(list)) PrintRows(list);
  m_out.flush();
}

void ConsoleBackend::DialogClosed(HWND dialog, INT_PTR result) {
  FlushRows();
  m_out << "== " << InspectDialog(dialog).title << " closed (" << (result == IDOK ? "OK" : result == IDCANCEL ? "Cancel" : std::to_string(result)) << ") ==\n";
  m_out.flush();
  for (const ControlInfo& control : InspectDialog(dialog).controls) {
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
  if (!input && buttons == 1) {
    m_out << "  [" << Plain(button->text) << "]\n";
    m_out.flush();
    return {Action::Click(button->id)};
  }
  throw Unanswered("the console cannot answer " + Describe(dialog));
}

std::vector<Action> ConsoleBackend::WhilePumping(HWND) {
  FlushRows();
  return {};
}

int ConsoleBackend::PolicyAnswer(UINT flags) const {
  const std::vector<int> buttons = MessageBoxButtons(flags);
  auto has = [&](int id) { return std::find(buttons.begin(), buttons.end(), id) != buttons.end(); };
  if (m_options.policy == AnswerPolicy::CancelOrNo) {
    if (has(IDCANCEL)) return IDCANCEL;
    if (has(IDNO)) return IDNO;
  }
  return MessageBoxDefault(flags);
}

int ConsoleBackend::AskAnswer(const MessageBoxRequest& request) {
  const std::vector<int> buttons = MessageBoxButtons(request.flags);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    m_out << "Answer (";
    for (std::size_t i = 0; i < buttons.size(); ++i) m_out << (i == 0 ? "" : "/") << Plain(AnswerText(buttons[i]));
    m_out << "): ";
    m_out.flush();
    std::string line;
    if (!std::getline(m_in, line)) return 0;
    const std::string answer = Lower(line.substr(0, line.find_last_not_of(" \t\r") + 1));
    if (answer.empty()) return MessageBoxDefault(request.flags);
    for (int button : buttons) {
      const std::string name = Lower(Plain(AnswerText(button)));
      if (answer == name || (answer.size() == 1 && answer[0] == name[0])) return button;
    }
    m_out << "That is not one of the buttons.\n";
  }
  return 0;
}

int ConsoleBackend::MessageBox(const MessageBoxRequest& request) {
  FlushRows();
  m_out << "[" << request.caption << "] " << request.text << "\n  (";
  const std::vector<int> buttons = MessageBoxButtons(request.flags);
  for (std::size_t i = 0; i < buttons.size(); ++i) m_out << (i == 0 ? "" : " / ") << Plain(AnswerText(buttons[i]));
  m_out << ")\n";
  int answer = m_options.interactive ? AskAnswer(request) : 0;
  if (answer != 0) {
    m_out << "  -> " << Plain(AnswerText(answer)) << "\n";
  } else {
    answer = PolicyAnswer(request.flags);
    m_out << "  -> " << Plain(AnswerText(answer)) << " (policy: " << PolicyName(m_options.policy) << ")\n";
  }
  m_out.flush();
  return answer;
}

}  // namespace zd::ui
