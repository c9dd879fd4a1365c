// The console backend of a run of the status dialog that the person at the terminal can stop:
// Ctrl-C, or a key (Enter) on the terminal, presses the status dialog's Abort button at its next
// look at the messages (between two clients), and the dialog asks its question through the
// console's message box. Without a terminal to answer it, the question that follows a Ctrl-C is
// answered Yes: the interrupt was the answer; a Ctrl-C while a question waits answers it too.
//
// A message box that comes while the status dialog copies a file is preceded by the file's Linux
// paths, as the system's text names no file.
//
// The yes-to-all prompts (Overwrite Client Data, Check Client Drawer In) are asked at the terminal;
// with yes-to-all set they are answered Yes To All, and without a terminal No, which keeps the
// client's existing data and lets the run go on.
#pragma once

#include <atomic>
#include <csignal>
#include <functional>

#include <ui/console.h>

namespace zdhost {

// Catches SIGINT for its lifetime; the signal only sets a flag.
class InterruptWatch {
 public:
  InterruptWatch();
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  // Whether an interrupt arrived since the last call (and forgets it).
  static bool Take();

 private:
  struct sigaction m_previous {};
};

class AbortableConsole : public zd::ui::ConsoleBackend {
 public:
  // keyPressed: whether the person pressed a key since it was last asked.
  AbortableConsole(std::istream& in, std::ostream& out, zd::ui::ConsoleOptions options, std::function<bool()> keyPressed);

  // The yes-to-all prompts are answered Yes To All without asking.
  void SetYesToAll(bool yesToAll) { m_yesToAll = yesToAll; }
  // Whether an interrupt stopped the run: it pressed Abort and the abort was confirmed, or it came
  // while a question waited.
  bool Interrupted() const { return m_interrupted; }

  void WindowChanged(HWND window, UINT message) override;
  std::vector<zd::ui::Action> NextActions(HWND dialog) override;
  std::vector<zd::ui::Action> WhilePumping(HWND dialog) override;
  int MessageBox(const zd::ui::MessageBoxRequest& request) override;

 private:
  bool m_interactive = false;
  std::function<bool()> m_keyPressed;
  bool m_yesToAll = false;
  bool m_abortPressed = false;        // the next message box is the abort question
  bool m_abortByInterrupt = false;    // and an interrupt pressed Abort
  bool m_interrupted = false;
  bool m_copying = false;  // the status dialog names the file it copies: a failure now is about it
};

// Whether a line waits on the terminal at standard input (it is read, so that it is not taken for
// an answer later). Always false when standard input is no terminal.
bool TerminalKeyPressed();

}  // namespace zdhost
