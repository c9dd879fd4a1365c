// Style bits shared by the module's dialog templates.
//
// A radio group runs from a control with WS_GROUP up to the next control with WS_GROUP, as in
// Windows; the control after a group's last radio button therefore carries WS_GROUP.
#pragma once

#include <afx/resources.h>

namespace zdbr::dialogs {

inline constexpr DWORD kModalDialog = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;

inline constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
inline constexpr DWORD kLabel = kShown | SS_LEFT;
inline constexpr DWORD kRightLabel = kShown | SS_RIGHT;
inline constexpr DWORD kValueText = kShown | SS_LEFTNOWORDWRAP;
inline constexpr DWORD kFrame = kShown | SS_ETCHEDFRAME;
inline constexpr DWORD kGroupBox = kShown | BS_GROUPBOX;
inline constexpr DWORD kButton = kShown | WS_TABSTOP | BS_PUSHBUTTON;
inline constexpr DWORD kDefaultButton = kShown | WS_TABSTOP | BS_DEFPUSHBUTTON;
inline constexpr DWORD kCheckBox = kShown | WS_TABSTOP | BS_AUTOCHECKBOX;
inline constexpr DWORD kRadio = kShown | BS_AUTORADIOBUTTON;
inline constexpr DWORD kFirstRadio = kRadio | WS_GROUP | WS_TABSTOP;
inline constexpr DWORD kDropDown = kShown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL;
inline constexpr DWORD kSortedDropDown = kDropDown | CBS_SORT;
// The host's enhanced combos draw their rows themselves and keep the row texts.
inline constexpr DWORD kOwnerDrawnDropDown = kDropDown | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
inline constexpr DWORD kOwnerDrawnDropList =
    kShown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
inline constexpr DWORD kReportList = kShown | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_OWNERDRAWFIXED;
inline constexpr DWORD kReadOnlyEdit = kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY;
inline constexpr DWORD kPasswordEdit = kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_PASSWORD;
inline constexpr DWORD kProgressBar = kShown | WS_BORDER;

}  // namespace zdbr::dialogs
