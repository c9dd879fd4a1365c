// What the host's small prompts share: their template styles and the reading of a path a person
// typed.
#pragma once

#include <afx/resources.h>
#include <afx/string.h>

namespace host::ui {

inline constexpr DWORD kPromptStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
inline constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
inline constexpr DWORD kLabel = kShown | SS_LEFT;
inline constexpr DWORD kEdit = kShown | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
inline constexpr DWORD kButton = kShown | WS_TABSTOP | BS_PUSHBUTTON;
inline constexpr DWORD kDefaultButton = kShown | WS_TABSTOP | BS_DEFPUSHBUTTON;

// The DOS path of a path a person typed: a DOS path made full, or an absolute Linux path converted
// to the drive that holds it (a person's input is converted at this boundary). Empty when it names
// no place the drive table knows.
CString PersonPathToDos(const CString& typed);

}  // namespace host::ui
