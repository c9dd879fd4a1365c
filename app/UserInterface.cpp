/*
 * Turns the --ui value and the presence of a script into one UiKind. Without a value a script
 * wins, then the display decides; with a value, the two must agree or SessionError is thrown.
 */
#include "app/UserInterface.h"

#include <ui/gui.h>

#include "app/ServiceSession.h"

namespace zdhost {

const std::vector<std::string>& UiNames() {
  static const std::vector<std::string> names = {"gui", "console", "script"};
  return names;
}

UiKind ChooseUi(const std::string& option, bool haveScript) {
  if (option.empty()) {
    if (haveScript) return UiKind::Script;
    return zd::ui::DisplayAvailable() ? UiKind::Gui : UiKind::Console;
  }
  if (option == "script") {
    if (!haveScript) throw SessionError("--ui script needs the script file (--script FILE)");
    return UiKind::Script;
  }
  // Checked before the name itself, so an unknown --ui value given along with a script reports
  // this conflict.
  if (haveScript) throw SessionError("--script goes with --ui script, not with --ui " + option);
  if (option == "gui") return UiKind::Gui;
  if (option == "console") return UiKind::Console;
  throw SessionError("'" + option + "' is not a user interface (gui, console or script)");
}

}  // namespace zdhost
