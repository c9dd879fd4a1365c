// Template 5441, the Backup dialog (also Send To). The client lists 9104/9105 and the document
// lists 9111/9112 share one place; the dialog shows one pair at a time, and likewise the data
// location (9185/9113) and office (9192/9114) controls.
#pragma once

#include <iterator>

#include "resources/dialogs/TemplateStyles.h"
#include "resources/resource.h"

namespace zdbr::dialogs {

// The order of the rows matters: Windows takes the tab order from it, and a label's mnemonic moves
// the focus to the next control that can take it, so "&Password:" has to stay directly before
// IDC_PASSWORD. WS_GROUP on IDC_BACKUP_LOCATION ends the group of radios before it. The four
// numbers that end a row are x, y, width and height in dialog units; a drop-down combo's height
// includes its opened list. IDC_BACKUP_LOCATION_LABEL and IDC_BACKUP_LOCATION_RADIO both start at
// 242, 204, so showing the two together would draw one over the other.
inline constexpr zd::res::DialogItem kBackupItems[] = {
    {IDC_FROM_DATA_LOCATION_LABEL, WC_STATIC, "&From data location:", kLabel | WS_GROUP, 0, 8, 8, 63, 8},
    {IDC_DATA_LOCATION, WC_COMBOBOX, "", kSortedDropDown, 0, 75, 6, 206, 63},
    {IDC_FROM_OFFICE_LABEL, WC_STATIC, "From &office:", kLabel, 0, 8, 8, 40, 8},
    {IDC_OFFICE, WC_COMBOBOX, "", kSortedDropDown, 0, 52, 6, 82, 63},
    {IDC_CATEGORY, WC_COMBOBOX, "", kOwnerDrawnDropDown, 0, 8, 25, 77, 81},
    {IDC_STATIC, WC_STATIC, "&Available:", kLabel, 0, 91, 30, 32, 8},
    {IDC_AVAILABLE_COUNT, WC_STATIC, "", kLabel, 0, 127, 30, 20, 8},
    {IDC_STATIC, WC_STATIC, "Highlighted:", kLabel, 0, 162, 30, 38, 8},
    {IDC_HIGHLIGHTED_COUNT, WC_STATIC, "", kLabel, 0, 204, 30, 20, 8},
    {IDC_CLIENTS_AVAILABLE, WC_LISTVIEW, "", kReportList, 0, 8, 41, 218, 110},
    {IDC_SELECT_ALL, WC_BUTTON, "Se&lect All >>", kButton, 0, 120, 157, 50, 14},
    {IDC_SELECT, WC_BUTTON, "&Select->", kButton, 0, 177, 157, 49, 14},
    {IDC_STATIC, WC_BUTTON, "Focus", kGroupBox, 0, 8, 174, 218, 111},
    {IDC_FILTER_1040, WC_BUTTON, "10&40", kCheckBox, 0, 14, 187, 32, 10},
    {IDC_FILTER_1120, WC_BUTTON, "11&20", kCheckBox, 0, 54, 187, 32, 10},
    {IDC_FILTER_1065, WC_BUTTON, "10&65", kCheckBox, 0, 94, 187, 32, 10},
    {IDC_FILTER_1041, WC_BUTTON, "104&1", kCheckBox, 0, 134, 187, 32, 10},
    {IDC_FILTER_OTHER, WC_BUTTON, "Ot&her", kCheckBox, 0, 174, 187, 32, 10},
    {IDC_STATIC, WC_STATIC, "Pr&eparer/reviewer/staff:", kLabel, 0, 14, 204, 80, 8},
    {IDC_PREPARER, WC_COMBOBOX, "", kDropDown, 0, 96, 202, 124, 50},
    {IDC_STATIC, WC_STATIC, "Event:", kLabel, 0, 14, 218, 22, 8},
    {IDC_EVENT_DESCRIPTION, WC_EDIT, "", kShown | WS_BORDER | ES_MULTILINE | ES_READONLY, 0, 14, 227, 158, 20},
    {IDC_MODIFY_EVENT, WC_BUTTON, "M&odify...", kButton, 0, 177, 227, 43, 14},
    {IDC_EXCLUDE_UNCHANGED, WC_BUTTON, "E&xclude clients unchanged since their last backup.", kCheckBox, 0, 14, 254,
     183, 10},
    {IDC_STATIC, WC_STATIC, "Selected:", kLabel, 0, 238, 30, 31, 8},
    {IDC_SELECTED_COUNT, WC_STATIC, "", kLabel, 0, 278, 30, 20, 8},
    {IDC_CLIENTS_SELECTED, WC_LISTVIEW, "", kReportList, 0, 236, 41, 218, 110},
    {IDC_REMOVE, WC_BUTTON, "<- &Remove", kButton, 0, 238, 157, 49, 14},
    {IDC_BACKUP_DATA_GROUP, WC_BUTTON, "Backup data", kGroupBox, 0, 236, 174, 218, 112},
    {IDC_PASSWORD_LABEL, WC_STATIC, "&Password:", kLabel, 0, 242, 187, 34, 8},
    {IDC_PASSWORD, WC_EDIT, "", kPasswordEdit, 0, 282, 185, 48, 14},
    {IDC_VERIFY_LABEL, WC_STATIC, "&Verify:", kLabel, 0, 346, 187, 20, 8},
    {IDC_VERIFY, WC_EDIT, "", kPasswordEdit, 0, 373, 185, 48, 14},
    {IDC_BACKUP_LOCATION_LABEL, WC_STATIC, "Backup location:", kLabel, 0, 242, 204, 54, 8},
    // The three destination radios follow each other so that they form one group.
    {IDC_BACKUP_LOCATION_RADIO, WC_BUTTON, "Ba&ckup location:", kFirstRadio, 0, 242, 204, 68, 10},
    {IDC_STOWCASE_RADIO, WC_BUTTON, "&Stowcase:", kRadio, 0, 242, 237, 64, 10},
    {IDC_XML_RADIO, WC_BUTTON, "XML", kRadio, 0, 241, 252, 68, 10},
    {IDC_BACKUP_LOCATION, WC_COMBOBOX, "", kOwnerDrawnDropDown | WS_GROUP, 0, 312, 202, 131, 30},
    {IDC_MODIFY_BACKUP_LOCATION, WC_BUTTON, "&Modify Backup Location...", kButton, 0, 355, 218, 88, 14},
    {IDC_STOWCASE_LOCATION, WC_COMBOBOX, "", kDropDown, 0, 312, 236, 131, 30},
    {IDC_XML_LOCATION, WC_COMBOBOX, "", kSortedDropDown, 0, 311, 252, 132, 30},
    {IDC_MODIFY_XML_LOCATION, WC_BUTTON, "Modify XML Location...", kButton, 0, 355, 268, 88, 14},
    {IDC_ENCRYPT, WC_BUTTON, "Encrypt client backup", kCheckBox, 0, 254, 218, 85, 10},
    {IDC_CHECK_OUT, WC_BUTTON, "\"Chec&k out\" selected clients", kCheckBox | BS_MULTILINE, 0, 238, 289, 107, 10},
    {IDOK, WC_BUTTON, "&Backup", kDefaultButton, 0, 348, 301, 50, 14},
    {IDCANCEL, WC_BUTTON, "Cancel", kButton, 0, 404, 301, 50, 14},
    {IDC_DOCUMENTS_AVAILABLE, WC_LISTVIEW, "", kReportList, 0, 8, 41, 218, 110},
    {IDC_DOCUMENTS_SELECTED, WC_LISTVIEW, "", kReportList, 0, 236, 41, 218, 110},
    {IDC_FOCUS_BUTTON, WC_BUTTON, "", kShown | WS_TABSTOP | BS_OWNERDRAW, 0, 211, 179, 14, 13},
};

// The frame has to hold the rows above: the right-hand list ends at 236 + 218 = 454 of 463 across,
// and the bottom buttons end at 301 + 14 = 315 of 326 down, so a control placed lower or further
// right needs a larger frame. Dialog units scale with the font, so another face or size changes
// the size of the whole dialog, not just its text. The item count is taken from the array, so
// adding or removing a row needs no change here.
inline constexpr zd::res::DialogTemplate kBackupTemplate = {
    IDD_BACKUP, "Backup", kModalDialog, 0, 0, 0, 463, 326, "MS Shell Dlg", 8, kBackupItems, std::size(kBackupItems)};

}  // namespace zdbr::dialogs
