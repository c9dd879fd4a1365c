#include "app/AbortableConsole.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <utility>

#include <afx/inspect.h>
#include <afx/msgbox.h>

#include "app/ServiceSession.h"

namespace zdhost {

namespace {

constexpr int kAbortButton = IDCANCEL;
// The module's yes-to-all prompts (templates 5442 and 5450) and their Yes To All button.
constexpr UINT kOverwritePrompt = 5442;
constexpr UINT kCheckInPrompt = 5450;
constexpr int kYesToAllButton = 1015;
// The status dialog's "Source File" and "Destination File" values: the file being copied.
constexpr int kSourceFile = 9144;
constexpr int kDestinationFile = 9145;
constexpr int kClientOf = 9147;  // "Client n of m": a new client, nothing copied yet

std::atomic<bool> g_interrupted{false};

void OnInterrupt(int) { g_interrupted = true; }

// The run's Abort button, when it can still be pressed.
bool CanAbort(HWND dialog) {
  const HWND button = zd::ui::FindControl(dialog, kAbortButton);
  if (button == nullptr) return false;
  const zd::ui::ControlInfo info = zd::ui::Inspect(button);
  return info.enabled && info.visible && info.text == "&Abort";
}

std::string ControlText(HWND dialog, int id) {
  const HWND control = dialog != nullptr ? zd::ui::FindControl(dialog, id) : nullptr;
  return control != nullptr ? zd::ui::Inspect(control).text : std::string();
}

bool HasButton(UINT flags, int button) {
  const std::vector<int> buttons = zd::ui::MessageBoxButtons(flags);
  return std::find(buttons.begin(), buttons.end(), button) != buttons.end();
}

}  // namespace

InterruptWatch::InterruptWatch() {
  g_interrupted = false;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);  // no SA_RESTART: a question waiting at the terminal sees the interrupt
  sigaction(SIGINT, &action, &m_previous);
}

InterruptWatch::~InterruptWatch() { sigaction(SIGINT, &m_previous, nullptr); }

bool InterruptWatch::Take() { return g_interrupted.exchange(false); }

AbortableConsole::AbortableConsole(std::istream& in, std::ostream& out, zd::ui::ConsoleOptions options,
                                   std::function<bool()> keyPressed)
    : ConsoleBackend(in, out, options), m_interactive(options.interactive), m_keyPressed(std::move(keyPressed)) {}

std::vector<zd::ui::Action> AbortableConsole::NextActions(HWND dialog) {
  const UINT templateId = zd::ui::InspectDialog(dialog).templateId;
  if (templateId == kOverwritePrompt || templateId == kCheckInPrompt) {
    if (m_yesToAll) return AnswerButtonDialog(dialog, kYesToAllButton, "--yes-to-all");
    if (!m_interactive) return AnswerButtonDialog(dialog, IDNO, "no terminal to ask; --yes-to-all answers Yes To All");
  }
  std::vector<zd::ui::Action> actions = ConsoleBackend::NextActions(dialog);
  if (InterruptWatch::Take()) m_interrupted = true;  // it came while the question waited
  return actions;
}

void AbortableConsole::WindowChanged(HWND window, UINT message) {
  ConsoleBackend::WindowChanged(window, message);
  if (message != WM_SETTEXT) return;
  const int id = zd::ui::Inspect(window).id;
  if (id == kSourceFile) m_copying = !zd::ui::Inspect(window).text.empty();
  if (id == kClientOf) m_copying = false;
}

std::vector<zd::ui::Action> AbortableConsole::WhilePumping(HWND dialog) {
  std::vector<zd::ui::Action> actions = ConsoleBackend::WhilePumping(dialog);
  const bool interrupted = InterruptWatch::Take();
  const bool key = m_keyPressed && m_keyPressed();
  if ((interrupted || key) && CanAbort(dialog)) {
    m_abortPressed = true;
    m_abortByInterrupt = interrupted;
    actions.push_back(zd::ui::Action::Click(kAbortButton));
  }
  return actions;
}

int AbortableConsole::MessageBox(const zd::ui::MessageBoxRequest& request) {
  const bool abortQuestion = std::exchange(m_abortPressed, false);
  const bool byInterrupt = std::exchange(m_abortByInterrupt, false);
  const bool canSayYes = HasButton(request.flags, IDYES);
  if (abortQuestion && byInterrupt && !m_interactive && canSayYes) {
    m_interrupted = true;
    std::ostream& messages = BeginMessage();
    messages << "[" << request.caption << "] " << request.text << "\n  -> Yes (interrupted)\n";
    EndMessage();
    return IDYES;
  }
  // A failure while a file is copied names no file of its own: say which one it was.
  if (std::exchange(m_copying, false) && !abortQuestion) {
    BeginMessage() << "While copying " << LinuxPath(ControlText(request.owner, kSourceFile)) << " to "
                   << LinuxPath(ControlText(request.owner, kDestinationFile)) << ":\n";
    EndMessage();
  }
  int answer = ConsoleBackend::MessageBox(request);
  if (InterruptWatch::Take()) {
    // Ctrl-C while the question waited: the run is to stop.
    m_interrupted = true;
    if (abortQuestion && canSayYes && answer != IDYES) {
      BeginMessage() << "  -> Yes (interrupted)\n";
      EndMessage();
      answer = IDYES;
    }
  } else if (abortQuestion && byInterrupt && answer == IDYES) {
    m_interrupted = true;
  }
  return answer;
}

bool TerminalKeyPressed() {
  if (::isatty(STDIN_FILENO) == 0) return false;
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (::poll(&input, 1, 0) <= 0 || (input.revents & POLLIN) == 0) return false;
  // The end of the input (Ctrl-D) is no key.
  std::string line;
  return static_cast<bool>(std::getline(std::cin, line));
}

}  // namespace zdhost
