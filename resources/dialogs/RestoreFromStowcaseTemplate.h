// Template 5448, "Restore Client from Stowcase": the versions of one client in the cabinet.
#pragma once

#include <iterator>

#include "resources/dialogs/TemplateStyles.h"
#include "resources/resource.h"

namespace zdbr::dialogs {

// The list box leaves drawing to its owner but keeps the row texts (LBS_HASSTRINGS), so they can
// be read back. Without LBS_SORT rows stay in the order they are added, and LBS_NOINTEGRALHEIGHT
// keeps the height at exactly 90 units.
inline constexpr zd::res::DialogItem kRestoreFromStowcaseItems[] = {
    {IDC_STATIC, WC_STATIC, "Versions &available:", kLabel | WS_GROUP, 0, 10, 10, 70, 8},
    {IDC_VERSION_COUNT, WC_STATIC, "", kLabel, 0, 83, 10, 29, 8},
    {IDC_RESTORE_VERSION, WC_BUTTON, "&Restore", kDefaultButton, 0, 114, 120, 50, 14},
    {IDCANCEL, WC_BUTTON, "Cancel", kButton, 0, 170, 120, 50, 14},
    {IDC_VERSION_LIST, WC_LISTBOX, "",
     kShown | WS_TABSTOP | WS_BORDER | WS_VSCROLL | WS_HSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY |
         LBS_NOINTEGRALHEIGHT,
     0, 10, 23, 210, 90},
};

// List and Cancel share the right edge 10 + 210 = 170 + 50 = 220.
inline constexpr zd::res::DialogTemplate kRestoreFromStowcaseTemplate = {
    IDD_RESTORE_FROM_STOWCASE, "Restore Client from Stowcase", kModalDialog, 0, 0, 0, 232, 148, "MS Sans Serif", 8,
    kRestoreFromStowcaseItems, std::size(kRestoreFromStowcaseItems)};

}  // namespace zdbr::dialogs
