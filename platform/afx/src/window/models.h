// The window classes of the model: their factories and what a person can do to them.
#pragma once

#include <vector>

#include "model.h"

namespace zd::ui::detail {

std::unique_ptr<ClassModel> MakeButtonModel();
std::unique_ptr<ClassModel> MakeEditModel();
std::unique_ptr<ClassModel> MakeStaticModel();
std::unique_ptr<ClassModel> MakeComboModel(const Window& window);
std::unique_ptr<ClassModel> MakeListBoxModel(const Window& window);
std::unique_ptr<ClassModel> MakeListViewModel();
std::unique_ptr<ClassModel> MakeHeaderModel();
std::unique_ptr<ClassModel> MakeProgressModel();
std::unique_ptr<ClassModel> MakeAnimateModel();

// The header child that every list view has.
void CreateListHeader(Window& list);

// Buttons: the type bits and the radio group a control belongs to.
inline DWORD ButtonType(const Window& window) { return window.style & BS_TYPEMASK; }
bool IsCheckable(const Window& window);
bool IsPushButton(const Window& window);
std::vector<HWND> GroupOf(HWND control);

// What a person does (the checks that they could have done it are made by the caller).
void PersonTypesInEdit(Window& edit, const std::string& text);
void PersonTypesInCombo(Window& combo, const std::string& text);
bool ComboHasEdit(const Window& combo);
void PersonPicksListBoxRow(Window& list, int row, bool doubleClick);
void PersonTicksListBoxRow(Window& list, int row);
void PersonSelectsListRows(Window& list, const std::vector<int>& rows);
void PersonDoubleClicksListRow(Window& list, int row);
void PersonClicksListColumn(Window& list, int column);
int ListViewColumnCount(const Window& list);

}  // namespace zd::ui::detail
