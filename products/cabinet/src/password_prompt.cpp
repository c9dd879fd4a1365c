/*
 * Runs a modal password dialog from a template held in static data. The constructor picks the
 * message, Ask runs the dialog, OnInitDialog puts the message on screen, and OnOK moves the typed
 * text into the member that Password hands out by reference.
 */
#include "password_prompt.h"

#include <sodium.h>

namespace products::cabinet {
namespace {

constexpr DWORD kDialogStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// The '&' in the label makes Alt+P move the focus to the next control that accepts it, so the edit
// must directly follow its label in this table.
const zd::res::DialogItem kItems[] = {
    {kPasswordPromptText, WC_STATIC, "", SS_LEFT | WS_VISIBLE, 0, 10, 10, 200, 16},
    {-1, WC_STATIC, "&Password:", SS_LEFT | WS_VISIBLE, 0, 10, 32, 40, 8},
    {kPasswordPromptEdit, WC_EDIT, "", ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0, 52, 30, 158, 12},
    {IDOK, WC_BUTTON, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, 104, 52, 50, 14},
    {IDCANCEL, WC_BUTTON, "Cancel", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, 160, 52, 50, 14},
};

const zd::res::DialogTemplate kTemplate = {
    kPasswordPromptId, "Stowcase", kDialogStyle, 0, 0, 0, 220, 74, "MS Sans Serif", 8, kItems,
    sizeof kItems / sizeof kItems[0]};

}  // namespace

DrawerPasswordPrompt::DrawerPasswordPrompt(const Owner& owner, bool again) : CDialog(kTemplate) {
  const std::string whose = owner.IsGlobal() ? "The drawer of the firm's documents and settings"
                                             : "The drawer of client " + owner.Name();
  m_message = again ? "The password is not right. Please try again." : whose + " is protected by a password.";
}

DrawerPasswordPrompt::~DrawerPasswordPrompt() { sodium_memzero(m_password.data(), m_password.size()); }

bool DrawerPasswordPrompt::Ask() { return DoModal() == IDOK; }

BOOL DrawerPasswordPrompt::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(kPasswordPromptText, m_message.c_str());
  GotoDlgCtrl(GetDlgItem(kPasswordPromptEdit));
  return FALSE;  // the focus is set
}

void DrawerPasswordPrompt::OnOK() {
  CString typed;
  GetDlgItemText(kPasswordPromptEdit, typed);
  // An earlier answer is wiped first, because the assignment below may release its buffer without
  // clearing it.
  sodium_memzero(m_password.data(), m_password.size());
  m_password = typed.str();
  SetDlgItemText(kPasswordPromptEdit, "");  // the window keeps no copy
  // The base class ends the dialog here, so the edit must be read and emptied before.
  CDialog::OnOK();
}

}  // namespace products::cabinet
