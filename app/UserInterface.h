// Which user interface shows the module's dialogs when zdhost runs a service: `--ui gui` (windows
// on the desktop), `--ui console` (lines on the terminal, for unattended runs) or `--ui script`
// (a script file answers, with --script FILE). Without --ui: the script when one is given, else
// the GUI when a display is available, else the console.
#pragma once

#include <string>
#include <vector>

namespace zdhost {

enum class UiKind { Gui, Console, Script };

// The names --ui takes.
const std::vector<std::string>& UiNames();
// The interface for the --ui value (empty when not given) and whether --script was given;
// SessionError for a choice that does not go together.
UiKind ChooseUi(const std::string& option, bool haveScript);

}  // namespace zdhost
