// The small prompts: 5445 "Clients Not Found" and 5449 "Cannot Access Drive" (one dialog class),
// 5442 "Overwrite Client Data" and 5450 "Check Client Drawer In" (another).
#pragma once

#include <array>
#include <iterator>

#include "resources/dialogs/TemplateStyles.h"
#include "resources/resource.h"

namespace zdbr::dialogs {

// The two statics start the radio groups: 9194-9198 is one group, 9200-9201 the other.
inline constexpr zd::res::DialogItem kClientsNotFoundItems[] = {
    {IDC_NOT_FOUND_MESSAGE, WC_STATIC,
     "Restore did not find any clients at the specified location.\n\nWhat would you like to restore?",
     kLabel | WS_GROUP, 0, 7, 7, 185, 27},
    {IDC_RESTORE_CLIENTS_RADIO, WC_BUTTON, "&Clients", kRadio | WS_TABSTOP, 0, 27, 33, 37, 10},
    {IDC_RESTORE_DOCUMENTS_RADIO, WC_BUTTON, "&Documents", kRadio, 0, 27, 44, 52, 10},
    {IDC_RESTORE_SYSTEM_SETTINGS_RADIO, WC_BUTTON, "&System settings", kRadio, 0, 27, 55, 65, 10},
    {IDC_RESTORE_PRODUCT_SETTINGS_RADIO, WC_BUTTON, "&Product settings", kRadio, 0, 27, 66, 67, 10},
    {IDC_RESTORE_DATA_MINING_RADIO, WC_BUTTON, "&Data Mining", kRadio, 0, 27, 77, 54, 10},
    {IDC_WHERE_LABEL, WC_STATIC, "Where is the backup located?", kLabel | WS_GROUP, 0, 7, 95, 96, 8},
    {IDC_FROM_STOWCASE_RADIO, WC_BUTTON, "&Stowcase", kRadio | WS_TABSTOP, 0, 27, 106, 62, 10},
    {IDC_FROM_ZANDREL_RADIO, WC_BUTTON, "Zandre&l", kRadio, 0, 27, 117, 54, 10},
    {IDC_PROMPT_LOCATION, WC_COMBOBOX, "", kOwnerDrawnDropDown | WS_GROUP, 0, 39, 129, 175, 30},
    {IDC_CHANGE_LOCATION, WC_BUTTON, "Change &Backup Location...", kDefaultButton, 0, 38, 146, 101, 14},
    {IDOK, WC_BUTTON, "Con&tinue...", kButton, 0, 106, 171, 50, 14},
    {IDCANCEL, WC_BUTTON, "Cancel", kButton, 0, 164, 171, 50, 14},
};

// Positions and sizes are in dialog units, which scale with the 8-point font named here, so
// another font would resize the whole prompt. The count is taken from the table, so a new row
// needs no second edit, but it has to fit into 221 by 196: the combo ends at 39 + 175 = 214 and
// the bottom buttons at 171 + 14 = 185.
inline constexpr zd::res::DialogTemplate kClientsNotFoundTemplate = {
    IDD_CLIENTS_NOT_FOUND, "Clients Not Found", kModalDialog, 0, 0, 0, 221, 196, "MS Sans Serif", 8,
    kClientsNotFoundItems, std::size(kClientsNotFoundItems)};

// No OK button: the prompt ends with IDOK only through the OK command (Enter).
inline constexpr zd::res::DialogItem kCannotAccessDriveItems[] = {
    {IDC_DRIVE_MESSAGE, WC_STATIC, "Backup was unable to access the specified drive:", kLabel | WS_GROUP, 0, 13, 6,
     167, 11},
    {IDC_PROMPT_LOCATION, WC_COMBOBOX, "", kOwnerDrawnDropDown, 0, 28, 22, 175, 30},
    {IDC_DRIVE_HINT, WC_STATIC,
     "Click the \"Change Backup Location\" button and correct the data path of your archived clients.", kLabel, 0, 13,
     48, 212, 17},
    {IDC_CHANGE_LOCATION, WC_BUTTON, "&Change Backup Location...", kDefaultButton, 0, 39, 74, 101, 14},
    {IDCANCEL, WC_BUTTON, "Cancel", kButton, 0, 149, 74, 50, 14},
    {IDC_DONT_REMOVE, WC_BUTTON, "Don't Remove", WS_CHILD | WS_DISABLED | WS_TABSTOP | BS_PUSHBUTTON, 0, 183, 0, 48, 14},
    {IDC_DONT_REMOVE_LABEL, WC_STATIC, "don't remove", WS_CHILD | WS_DISABLED | SS_LEFT, 0, 135, 0, 48, 8},
};

// The two disabled "don't remove" rows lack WS_VISIBLE, so they exist as child windows without
// being seen. The location combo, the change button and Cancel keep the IDs they have in the
// Clients Not Found table, which lets one class serve both prompts. The radio buttons have no
// counterpart here, so code that looks them up must allow for their absence.
inline constexpr zd::res::DialogTemplate kCannotAccessDriveTemplate = {
    IDD_CANNOT_ACCESS_DRIVE, "Cannot Access Drive", kModalDialog, 0, 0, 0, 238, 95, "MS Sans Serif", 8,
    kCannotAccessDriveItems, std::size(kCannotAccessDriveItems)};

// 5442 and 5450 differ only in title and message. The last static lies left of the dialog, out
// of sight, as it always has.
constexpr std::array<zd::res::DialogItem, 7> YesToAllPromptItems(const char* message) {
  // The outer braces open the std::array and the inner ones the array it holds; the rows are
  // braced lists themselves and need both. Both statics carry IDC_STATIC, so a lookup by ID cannot
  // tell them apart. The last one runs from -147 to -147 + 18 = -129, wholly left of the dialog's
  // edge.
  return {{
      {IDC_OVERWRITE_CLIENT_ID, WC_EDIT, "", kReadOnlyEdit | WS_GROUP, 0, 8, 11, 163, 14},
      {IDC_STATIC, WC_STATIC, message, kLabel, 0, 8, 30, 204, 28},
      {IDYES, WC_BUTTON, "&Yes", kDefaultButton, 0, 6, 60, 50, 14},
      {IDC_YES_TO_ALL, WC_BUTTON, "Yes To &All", kButton, 0, 62, 60, 50, 14},
      {IDNO, WC_BUTTON, "&No", kButton, 0, 118, 60, 50, 14},
      {IDCANCEL, WC_BUTTON, "Cancel", kButton, 0, 174, 60, 50, 14},
      {IDC_STATIC, WC_STATIC, "Static", kLabel, 0, -147, 75, 18, 8},
  }};
}

// A named constant rather than a temporary, because the template below points at these rows. The
// message takes three lines of 8 units (sentence, blank, question), 24 of the 28 units its static
// is high.
inline constexpr auto kOverwriteClientDataItems = YesToAllPromptItems(
    "Client already exists on the destination drive.  \n\nDo you want to overwrite the existing client data?");

// Cancel ends at 174 + 50 = 224 and the button row at 60 + 14 = 74, inside 234 by 83.
inline constexpr zd::res::DialogTemplate kOverwriteClientDataTemplate = {
    IDD_OVERWRITE_CLIENT_DATA, "Overwrite Client Data", kModalDialog, 0, 0, 0, 234, 83, "MS Sans Serif", 8,
    kOverwriteClientDataItems.data(), kOverwriteClientDataItems.size()};

// A second table with the same IDs and the same default button, so Enter means Yes here too.
inline constexpr auto kCheckDrawerInItems = YesToAllPromptItems(
    "Client drawer is currently checked out in Stowcase.\n\nDo you want to proceed and check the drawer in?");

// The size matches the overwrite prompt because the layout is shared; a change to
// YesToAllPromptItems must suit both dialogs.
inline constexpr zd::res::DialogTemplate kCheckDrawerInTemplate = {
    IDD_CHECK_DRAWER_IN, "Check Client Drawer In", kModalDialog, 0, 0, 0, 234, 83, "MS Sans Serif", 8,
    kCheckDrawerInItems.data(), kCheckDrawerInItems.size()};

}  // namespace zdbr::dialogs
