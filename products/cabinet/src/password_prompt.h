// The cabinet's own prompt for a drawer's password: a small modal dialog of the window model
// with a password edit, so that a person (or the scripted backend) answers it. The typed text is
// kept only until the check and wiped then.
#pragma once

#include <afx/dialog.h>

#include <string>

#include "products/cabinet/owner.h"

namespace products::cabinet {

// Ids of the prompt: the template and its controls.
inline constexpr UINT kPasswordPromptId = 7290;
inline constexpr int kPasswordPromptText = 7291;
inline constexpr int kPasswordPromptEdit = 7292;

class DrawerPasswordPrompt : public CDialog {
 public:
  // again: the person typed a wrong password before.
  DrawerPasswordPrompt(const Owner& owner, bool again);
  DrawerPasswordPrompt(const DrawerPasswordPrompt&) = delete;
  DrawerPasswordPrompt& operator=(const DrawerPasswordPrompt&) = delete;
  ~DrawerPasswordPrompt() override;

  // Shows the prompt; true when it was answered with OK.
  bool Ask();
  const std::string& Password() const { return m_password; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  std::string m_message;
  std::string m_password;
};

}  // namespace products::cabinet
