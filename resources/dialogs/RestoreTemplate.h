// Template 5443, the Restore dialog (also Receive From). The document lists 9130/9131 lie at the
// places of the client lists 9127/9135; the dialog shows one pair at a time.
#pragma once

#include <iterator>

#include "resources/dialogs/TemplateStyles.h"
#include "resources/resource.h"

namespace zdbr::dialogs {

// The order of the rows is the tab order, so a row moved for neatness changes how the keyboard
// walks the dialog. Every item is created visible, including both pairs of lists, and OnInitDialog
// of the dialog hides the document lists and the office label and combo. Labels that are shown,
// hidden, disabled or rewritten at run time need an ID of their own; those with IDC_STATIC cannot
// be told apart by ID. The list views are owner-drawn, so a row shows what the drawing code
// paints.
inline constexpr zd::res::DialogItem kRestoreItems[] = {
    {IDC_TO_DATA_LOCATION_LABEL, WC_STATIC, "To &data location:", kLabel | WS_GROUP, 0, 8, 8, 60, 8},
    {IDC_RESTORE_DATA_LOCATION, WC_COMBOBOX, "", kSortedDropDown, 0, 72, 6, 154, 63},
    {IDC_TO_OFFICE_LABEL, WC_STATIC, "To &office:", kLabel, 0, 236, 8, 38, 8},
    {IDC_RESTORE_OFFICE, WC_COMBOBOX, "", kSortedDropDown, 0, 278, 6, 100, 63},
    {IDC_RESTORE_CATEGORY, WC_COMBOBOX, "", kOwnerDrawnDropDown, 0, 8, 25, 77, 81},
    {IDC_STATIC, WC_STATIC, "&Available:", kLabel, 0, 91, 30, 32, 8},
    {IDC_RESTORE_AVAILABLE_COUNT, WC_STATIC, "", kLabel, 0, 127, 30, 20, 8},
    {IDC_STATIC, WC_STATIC, "Highlighted:", kLabel, 0, 162, 30, 38, 8},
    {IDC_RESTORE_HIGHLIGHTED_COUNT, WC_STATIC, "", kLabel, 0, 204, 30, 20, 8},
    {IDC_RESTORE_CLIENTS_AVAILABLE, WC_LISTVIEW, "", kReportList, 0, 8, 41, 218, 100},
    {IDC_SELECT_ALL, WC_BUTTON, "Se&lect All >>", kButton, 0, 120, 146, 50, 14},
    {IDC_SELECT, WC_BUTTON, "&Select->", kButton, 0, 177, 146, 49, 14},
    {IDC_STATIC, WC_BUTTON, "Focus", kGroupBox, 0, 8, 164, 218, 102},
    {IDC_FILTER_1040, WC_BUTTON, "10&40", kCheckBox, 0, 14, 176, 32, 10},
    {IDC_FILTER_1120, WC_BUTTON, "11&20", kCheckBox, 0, 54, 176, 32, 10},
    {IDC_FILTER_1065, WC_BUTTON, "10&65", kCheckBox, 0, 94, 176, 32, 10},
    {IDC_FILTER_1041, WC_BUTTON, "104&1", kCheckBox, 0, 134, 176, 32, 10},
    {IDC_FILTER_OTHER, WC_BUTTON, "Ot&her", kCheckBox, 0, 174, 176, 32, 10},
    {IDC_PREPARER_LABEL, WC_STATIC, "Pr&eparer/reviewer/staff:", kLabel, 0, 14, 192, 80, 8},
    {IDC_PREPARER, WC_COMBOBOX, "", kDropDown, 0, 96, 190, 124, 50},
    {IDC_STOWCASE_SOURCE, WC_BUTTON, "Clients with backups in Stowca&se", kCheckBox, 0, 14, 208, 150, 10},
    {IDC_RESTORE_STOWCASE_LOCATION_LABEL, WC_STATIC, "Stowcase:", kLabel, 0, 14, 224, 40, 8},
    {IDC_RESTORE_STOWCASE_LOCATION, WC_COMBOBOX, "", kDropDown, 0, 58, 222, 162, 30},
    {IDC_STOWCASE_VERSION_LABEL, WC_STATIC, "Backup:", kLabel, 0, 14, 242, 40, 8},
    {IDC_STOWCASE_VERSION, WC_COMBOBOX, "", kOwnerDrawnDropList, 0, 58, 240, 162, 30},
    {IDC_STATIC, WC_STATIC, "Selected:", kLabel, 0, 238, 30, 31, 8},
    {IDC_RESTORE_SELECTED_COUNT, WC_STATIC, "", kLabel, 0, 278, 30, 20, 8},
    {IDC_RESTORE_CLIENTS_SELECTED, WC_LISTVIEW, "", kReportList, 0, 236, 41, 218, 100},
    {IDC_REMOVE, WC_BUTTON, "<- &Remove", kButton, 0, 238, 146, 49, 14},
    {IDC_RESTORE_BACKUP_DATA_GROUP, WC_BUTTON, "Backup data", kGroupBox, 0, 236, 164, 218, 78},
    {IDC_RESTORE_BACKUP_LOCATION_LABEL, WC_STATIC, "Bac&kup location:", kLabel, 0, 242, 178, 60, 8},
    {IDC_RESTORE_BACKUP_LOCATION, WC_COMBOBOX, "", kOwnerDrawnDropDown, 0, 242, 190, 206, 30},
    {IDC_CHANGE_BACKUP_LOCATION, WC_BUTTON, "&Change Backup Location...", kButton, 0, 242, 208, 100, 14},
    {IDC_REFRESH, WC_BUTTON, "Re&fresh", kButton, 0, 348, 208, 50, 14},
    {IDC_RESTORE, WC_BUTTON, "Res&tore", kDefaultButton, 0, 348, 250, 50, 14},
    {IDCANCEL, WC_BUTTON, "Cancel", kButton, 0, 404, 250, 50, 14},
    {IDC_RESTORE_DOCUMENTS_AVAILABLE, WC_LISTVIEW, "", kReportList, 0, 8, 41, 218, 100},
    {IDC_RESTORE_DOCUMENTS_SELECTED, WC_LISTVIEW, "", kReportList, 0, 236, 41, 218, 100},
    {IDC_FOCUS_BUTTON, WC_BUTTON, "", kShown | WS_TABSTOP | BS_OWNERDRAW, 0, 211, 169, 14, 13},
};

// The dialog has two columns, 8 to 8 + 218 = 226 and 236 to 236 + 218 = 454, which leaves 11 of
// the 465 units at the right. The lowest edge is that of the Focus group, 164 + 102 = 266 of 274.
// There is no IDOK item: the default button carries IDC_RESTORE, so Enter arrives at the dialog's
// own restore handler and not at the OK handler that would end the dialog.
inline constexpr zd::res::DialogTemplate kRestoreTemplate = {
    IDD_RESTORE, "Restore", kModalDialog, 0, 0, 0, 465, 274, "MS Sans Serif", 8, kRestoreItems, std::size(kRestoreItems)};

// The rows that the category combo 9129 carries in the template; the dialog refills the combo.
inline constexpr const char* kRestoreCategoryRows[] = {"Clients", "Documents", "Updates"};

}  // namespace zdbr::dialogs
