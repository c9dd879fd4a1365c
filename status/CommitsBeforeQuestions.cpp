/*
 * Stands in front of the backend that was current at construction and forwards calls to it.
 * Opening a dialog or showing a message box first takes the waiting commits, so their rows exist
 * before the question appears.
 */
#include "status/CommitsBeforeQuestions.h"

#include "engine/CommitQueue.h"

// Members initialise in declaration order, so m_behind is read before SetBackend installs this
// object. The other way round, m_behind would refer to this object itself and forwarding would
// recurse.
CCommitsBeforeQuestions::CCommitsBeforeQuestions(CCommitQueue& commits)
    : m_commits(commits), m_behind(zd::ui::CurrentBackend()), m_previous(zd::ui::SetBackend(this)) {}

CCommitsBeforeQuestions::~CCommitsBeforeQuestions() { zd::ui::SetBackend(m_previous); }

void CCommitsBeforeQuestions::DialogOpened(HWND dialog) {
  m_commits.TakeAll();
  m_behind.DialogOpened(dialog);
}

void CCommitsBeforeQuestions::WindowChanged(HWND window, UINT message) { m_behind.WindowChanged(window, message); }

void CCommitsBeforeQuestions::DialogClosed(HWND dialog, INT_PTR result) { m_behind.DialogClosed(dialog, result); }

std::vector<zd::ui::Action> CCommitsBeforeQuestions::NextActions(HWND dialog) { return m_behind.NextActions(dialog); }

std::vector<zd::ui::Action> CCommitsBeforeQuestions::WhilePumping(HWND dialog) { return m_behind.WhilePumping(dialog); }

int CCommitsBeforeQuestions::MessageBox(const zd::ui::MessageBoxRequest& request) {
  m_commits.TakeAll();
  return m_behind.MessageBox(request);
}

void CCommitsBeforeQuestions::WaitCursorChanged(int depth) { m_behind.WaitCursorChanged(depth); }
