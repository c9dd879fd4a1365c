/*
 * Gathers the module's dialog templates and strings into one constant table and answers which rows
 * a template gives a combo box. The data is fixed at build time, so the returned references and
 * spans stay valid while the module is loaded.
 */
#include "resources/ModuleResources.h"

#include <iterator>
#include <span>

#include "resources/StringTable.h"
#include "resources/dialogs/BackupTemplate.h"
#include "resources/dialogs/PromptTemplates.h"
#include "resources/dialogs/RestoreFromStowcaseTemplate.h"
#include "resources/dialogs/RestoreTemplate.h"
#include "resources/dialogs/StatusTemplates.h"

namespace zdbr {
namespace {

constexpr zd::res::DialogTemplate kDialogs[] = {
    dialogs::kBackupTemplate,           dialogs::kOverwriteClientDataTemplate, dialogs::kRestoreTemplate,
    dialogs::kBackupStatusTemplate,     dialogs::kClientsNotFoundTemplate,     dialogs::kRestoreStatusTemplate,
    dialogs::kRestoreFromStowcaseTemplate, dialogs::kCannotAccessDriveTemplate, dialogs::kCheckDrawerInTemplate,
};

// constinit makes the compiler refuse a table that needs start-up code, so other static
// initializers can already use it.
constinit const zd::res::ModuleResourceTable kTable = {
    "zdbr", kDialogs, std::size(kDialogs), kStringTable, std::size(kStringTable), nullptr, 0,
};

// Combo rows that the templates carry, keyed by (template, control).
struct InitialRows {
  UINT dialogId = 0;
  int controlId = 0;
  std::span<const char* const> rows;
};

constexpr InitialRows kInitialRows[] = {
    {IDD_RESTORE, IDC_RESTORE_CATEGORY, dialogs::kRestoreCategoryRows},
};

}  // namespace

const zd::res::ModuleResourceTable& ResourceTable() { return kTable; }

std::span<const char* const> InitialComboRows(UINT dialogId, int controlId) {
  // Both IDs must match, since a control ID is only meaningful within its dialog.
  for (const InitialRows& entry : kInitialRows)
    if (entry.dialogId == dialogId && entry.controlId == controlId) return entry.rows;
  return {};
}

}  // namespace zdbr
