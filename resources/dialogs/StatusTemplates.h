// Templates 5444 ("Backup Status", the client status dialog) and 5446 ("Restore Status", the
// document status dialog). Both end with the default button 2, "&Abort", which the run turns into
// "&Done".
#pragma once

#include <iterator>

#include "resources/dialogs/TemplateStyles.h"
#include "resources/resource.h"

namespace zdbr::dialogs {

// Fields that change during a run have their own IDs, while fixed labels share IDC_STATIC. The
// file names use a style without word wrap, so a long path is cut at the end of its 308 units and
// does not wrap out of its single line. SS_NOPREFIX lets the header show an ampersand as it is.
inline constexpr zd::res::DialogItem kBackupStatusItems[] = {
    {IDC_STATIC, WC_STATIC, "", kFrame, 0, 7, 7, 386, 80},
    {IDC_CLIENT_HEADER, WC_STATIC, " Client ID      Client Name", kShown | SS_CENTER | SS_NOPREFIX, 0, 14, 12, 372, 8},
    // Disabled and without ACS_AUTOPLAY: the dialog opens, plays and stops the clip itself.
    {IDC_ANIMATION, ANIMATE_CLASS, "", kShown | WS_DISABLED | ACS_CENTER | ACS_TRANSPARENT, 0, 14, 24, 372, 26},
    {IDC_STATIC, WC_STATIC, "Source File:", kLabel, 0, 14, 56, 60, 8},
    {IDC_SOURCE_FILE, WC_STATIC, "", kValueText, 0, 78, 56, 308, 8},
    {IDC_STATIC, WC_STATIC, "Destination File:", kLabel, 0, 14, 70, 60, 8},
    {IDC_DESTINATION_FILE, WC_STATIC, "", kValueText, 0, 78, 70, 308, 8},
    {IDC_STATUS_LIST, WC_LISTVIEW, "", kReportList, 0, 7, 94, 386, 110},
    {IDC_CLIENT_OF, WC_STATIC, "Client xxx of xxx:", kRightLabel, 0, 7, 210, 90, 8},
    {IDC_PROGRESS, PROGRESS_CLASS, "", kProgressBar, 0, 102, 209, 291, 10},
    {IDCANCEL, WC_BUTTON, "&Abort", kDefaultButton | WS_GROUP, 0, 175, 225, 50, 14},
};

// Abort is centred: 175 + 50 / 2 = 200, half of 400.
inline constexpr zd::res::DialogTemplate kBackupStatusTemplate = {
    IDD_BACKUP_STATUS, "Backup Status", kModalDialog, 0, 0, 0, 400, 245, "MS Sans Serif", 8, kBackupStatusItems,
    std::size(kBackupStatusItems)};

// The two paths are read-only edits and not statics, so a path longer than its 285 units can be
// scrolled, selected and copied. The one button has the ID IDCANCEL, so Esc and Enter both reach
// the same handler.
inline constexpr zd::res::DialogItem kRestoreStatusItems[] = {
    {IDC_STATIC, WC_STATIC, "", kFrame, 0, 7, 5, 351, 45},
    {IDC_STATIC, WC_STATIC, "Copying from:", kLabel, 0, 14, 14, 50, 8},
    {IDC_COPYING_FROM, WC_EDIT, "", kReadOnlyEdit, 0, 66, 12, 285, 12},
    {IDC_STATIC, WC_STATIC, "Copying to:", kLabel, 0, 14, 32, 50, 8},
    {IDC_COPYING_TO, WC_EDIT, "", kReadOnlyEdit, 0, 66, 30, 285, 12},
    {IDC_DOCUMENT_LIST, WC_LISTVIEW, "", kReportList, 0, 7, 58, 351, 140},
    {IDC_DOCUMENT_OF, WC_STATIC, "Document xxx of xxx:", kLabel, 0, 7, 206, 90, 8},
    {IDC_DOCUMENT_PROGRESS, PROGRESS_CLASS, "", kProgressBar, 0, 102, 205, 256, 10},
    {IDCANCEL, WC_BUTTON, "&Abort", kDefaultButton | WS_GROUP, 0, 157, 222, 50, 14},
};

// The button ends at 222 + 14 = 236 of 244 units.
inline constexpr zd::res::DialogTemplate kRestoreStatusTemplate = {
    IDD_RESTORE_STATUS, "Restore Status", kModalDialog, 0, 0, 0, 365, 244, "MS Sans Serif", 8, kRestoreStatusItems,
    std::size(kRestoreStatusItems)};

}  // namespace zdbr::dialogs
