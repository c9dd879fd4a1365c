// While a run lets its clients' commits wait (CCommitQueue), a person must still see every
// client's row before anything the run asks or tells them about a later client: this backend
// stands in front of the current one for the run and takes every waiting commit before a message
// box or a dialog opens. Everything else goes to the backend behind it unchanged.
#pragma once

#include <afx/backend.h>

class CCommitQueue;

class CCommitsBeforeQuestions : public zd::ui::Backend {
 public:
  // Current from here until the object goes.
  explicit CCommitsBeforeQuestions(CCommitQueue& commits);
  ~CCommitsBeforeQuestions() override;
  CCommitsBeforeQuestions(const CCommitsBeforeQuestions&) = delete;
  CCommitsBeforeQuestions& operator=(const CCommitsBeforeQuestions&) = delete;

  void DialogOpened(HWND dialog) override;
  void WindowChanged(HWND window, UINT message) override;
  void DialogClosed(HWND dialog, INT_PTR result) override;
  std::vector<zd::ui::Action> NextActions(HWND dialog) override;
  std::vector<zd::ui::Action> WhilePumping(HWND dialog) override;
  int MessageBox(const zd::ui::MessageBoxRequest& request) override;
  void WaitCursorChanged(int depth) override;

 private:
  CCommitQueue& m_commits;
  zd::ui::Backend& m_behind;
  zd::ui::Backend* m_previous;  // what SetBackend gives back at the end (null: the default)
};
