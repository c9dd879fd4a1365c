#include "app/AbortableConsole.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <string>

#include <afx/inspect.h>
#include <afx/msgbox.h>

namespace zdhost {

namespace {

constexpr int kAbortButton = IDCANCEL;

std::atomic<bool> g_interrupted{false};

void OnInterrupt(int) { g_interrupted = true; }

// The run's Abort button, when it can still be pressed.
bool CanAbort(HWND dialog) {
  const HWND button = zd::ui::FindControl(dialog, kAbortButton);
  if (button == nullptr) return false;
  const zd::ui::ControlInfo info = zd::ui::Inspect(button);
  return info.enabled && info.visible && info.text == "&Abort";
}

}  // namespace

InterruptWatch::InterruptWatch() {
  g_interrupted = false;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &m_previous);
}

InterruptWatch::~InterruptWatch() { sigaction(SIGINT, &m_previous, nullptr); }

bool InterruptWatch::Take() { return g_interrupted.exchange(false); }

AbortableConsole::AbortableConsole(std::istream& in, std::ostream& out, zd::ui::ConsoleOptions options,
                                   std::function<bool()> keyPressed)
    : ConsoleBackend(in, out, options), m_screen(out), m_interactive(options.interactive),
      m_keyPressed(std::move(keyPressed)) {}

std::vector<zd::ui::Action> AbortableConsole::WhilePumping(HWND dialog) {
  std::vector<zd::ui::Action> actions = ConsoleBackend::WhilePumping(dialog);
  const bool interrupted = InterruptWatch::Take();
  const bool key = m_keyPressed && m_keyPressed();
  if ((interrupted || key) && CanAbort(dialog)) {
    m_confirmedByInterrupt = interrupted && !m_interactive;
    actions.push_back(zd::ui::Action::Click(kAbortButton));
  }
  return actions;
}

int AbortableConsole::MessageBox(const zd::ui::MessageBoxRequest& request) {
  const std::vector<int> buttons = zd::ui::MessageBoxButtons(request.flags);
  if (!m_confirmedByInterrupt || std::find(buttons.begin(), buttons.end(), IDYES) == buttons.end())
    return ConsoleBackend::MessageBox(request);
  m_confirmedByInterrupt = false;
  m_screen << "[" << request.caption << "] " << request.text << "\n  -> Yes (interrupted)\n";
  m_screen.flush();
  return IDYES;
}

bool TerminalKeyPressed() {
  if (::isatty(STDIN_FILENO) == 0) return false;
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (::poll(&input, 1, 0) <= 0 || (input.revents & POLLIN) == 0) return false;
  std::string line;
  std::getline(std::cin, line);
  return true;
}

}  // namespace zdhost
