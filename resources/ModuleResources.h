// The module's resources as one table: every dialog template and the string table. The module's
// instance handle is zd::res::InstanceOf(zdbr::ResourceTable()); it joins the resource chain with
// that handle. The animation clip is not compiled in: the status dialog opens "filecopy.avi" from
// the application folder, so the table holds no raw resource.
#pragma once

#include <span>

#include <afx/resources.h>

namespace zdbr {

const zd::res::ModuleResourceTable& ResourceTable();

// The rows a template gives one of its combo boxes before the dialog fills it (5443's category
// combo); empty for every other control. The dialog code discards them when it fills the combo.
std::span<const char* const> InitialComboRows(UINT dialogId, int controlId);

}  // namespace zdbr
