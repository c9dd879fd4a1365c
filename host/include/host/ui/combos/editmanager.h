// CEditManager: binds a dialog's edits and combos to host string values (CVekStr) and tells the
// dialog where the focus moves.
//
// - InitControl(id, &value) binds a control. An edit is bound as it is. A combo that has no
//   object yet gets an enhanced combo made by the current creator (CEnhCombo::New, or another
//   class's New set with SetEnhComboCreator; the edit manager owns what it makes); a combo that is
//   a CEnhCombo already (the dialog subclassed it) is bound as it is. The value's length limit goes
//   to the control, and the value is shown in it (a combo selects the row of that text when it
//   has one). Binding works as soon as the dialog's window exists, before or after InitView.
// - While the dialog runs, the values follow their controls: typing (EN_CHANGE, CBN_EDITCHANGE)
//   and a person's pick (CBN_SELCHANGE) copy the control's text into the value. Changes made by
//   the program are not followed: the dialog copies them itself, or calls UpdateValues.
// - InitView(dialog) hooks the dialog's focus changes; InitRest shows every value in its control.
//   On each move of the focus inside the dialog the values are read from their controls first,
//   then the handler set with SetNewCtrlHandler is called with the window that gained the focus,
//   the window that lost it (either may be null) and the handler's value.
// The dialog hands the edit manager its commands (OnCommand); the host's double-list base does.
#pragma once

#include <map>
#include <memory>

#include <afx/wnd.h>

#include "host/clients/vekdate.h"
#include "host/ui/combos/enhcombo.h"

class CEditManager {
 public:
  using NewCtrlHandler = void (*)(CWnd* pGained, CWnd* pLost, void* pValue);
  using EnhComboCreator = CEnhCombo* (*)();

  explicit CEditManager(CWnd* pView = nullptr) : m_pView(pView) {}
  CEditManager(const CEditManager&) = delete;
  CEditManager& operator=(const CEditManager&) = delete;
  ~CEditManager();

  // The dialog whose controls are bound; hooks its focus changes once its window exists.
  void InitView(CWnd* pView);
  CWnd* GetView() const { return m_pView; }
  // Binds the control to the value; FALSE when the dialog has no such control or no window yet.
  BOOL InitControl(int nID, VEKDataType::CVekStr* pValue);
  // Shows every bound value in its control.
  void InitRest();
  // The class of the enhanced combos InitControl makes from now on.
  void SetEnhComboCreator(EnhComboCreator creator) { m_creator = creator != nullptr ? creator : &CEnhCombo::New; }
  void SetNewCtrlHandler(NewCtrlHandler handler, void* pValue);

  // The enhanced combo bound to the id (its own or the dialog's), or null.
  CEnhCombo* GetEnhCombo(int nID) const;
  VEKDataType::CVekStr* GetValue(int nID) const;
  // Controls to values, and values to controls.
  void UpdateValues();
  void ShowValues();

  // A command of the dialog: keeps the values in step with the person's input. Never consumes it.
  void OnCommand(WPARAM wParam, LPARAM lParam);

 private:
  struct Binding {
    VEKDataType::CVekStr* value = nullptr;
    CEnhCombo* combo = nullptr;             // the combo's object (the edit manager's or the dialog's)
    std::unique_ptr<CEnhCombo> ownedCombo;  // when the edit manager made it
    bool isCombo = false;
  };
  void Show(int nID, Binding& binding);
  void Read(int nID, Binding& binding);
  void HookFocus();
  void OnFocusMoved(HWND lost, HWND gained);

  CWnd* m_pView = nullptr;
  std::map<int, Binding> m_bindings;
  EnhComboCreator m_creator = &CEnhCombo::New;
  NewCtrlHandler m_handler = nullptr;
  void* m_pHandlerValue = nullptr;
  HWND m_hookedView = nullptr;
};
