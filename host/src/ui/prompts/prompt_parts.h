// What the host's small prompts share: their template styles.
#pragma once

#include <afx/resources.h>

namespace host::ui {

inline constexpr DWORD kPromptStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
inline constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
inline constexpr DWORD kLabel = kShown | SS_LEFT;
inline constexpr DWORD kEdit = kShown | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
inline constexpr DWORD kButton = kShown | WS_TABSTOP | BS_PUSHBUTTON;
inline constexpr DWORD kDefaultButton = kShown | WS_TABSTOP | BS_DEFPUSHBUTTON;

}  // namespace host::ui
