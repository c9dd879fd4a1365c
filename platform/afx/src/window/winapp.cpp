// CWinThread and CWinApp.
#include <afx/thread.h>

#include "model.h"

using namespace zd::ui::detail;

// Holds the single application object and runs the message loop. The CWinApp constructor registers
// the object globally and as the current thread's CWinThread if that place is free; the destructor
// withdraws only what is its own. Run pumps messages until GetMessage returns 0.
IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {
CWinApp* g_app = nullptr;
}

BOOL CWinThread::PumpMessage() {
  if (!::GetMessage(&m_msgCur, nullptr, 0, 0)) return FALSE;
  ::TranslateMessage(&m_msgCur);
  ::DispatchMessage(&m_msgCur);
  return TRUE;
}

// True for count 0 and false from 1 on.
BOOL CWinThread::OnIdle(LONG lCount) { return lCount < 1; }

int CWinThread::Run() {
  while (PumpMessage()) {
  }
  ExitInstance();
  // The exit code is the wParam of the message that ended the loop; ExitInstance's result is not
  // used.
  return static_cast<int>(m_msgCur.wParam);
}

CWinApp::CWinApp(LPCTSTR lpszAppName) : m_appName(lpszAppName == nullptr ? "" : lpszAppName) {
  if (g_app != nullptr) throw zd::ui::UiError("an application object exists already");
  g_app = this;
  // Points into m_appName, so that string must not change afterwards.
  m_pszAppName = m_appName.GetString();
  ThreadState& thread = Thread();
  if (thread.thread == nullptr) thread.thread = this;
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
  ThreadState& thread = Thread();
  if (thread.thread == this) thread.thread = nullptr;
}

BOOL CWinApp::OnIdle(LONG lCount) { return CWinThread::OnIdle(lCount); }

void CWinApp::DoWaitCursor(int nCode) { ApplyWaitCursor(nCode); }

CWinThread* AfxGetThread() { return Thread().thread; }
CWinApp* AfxGetApp() { return g_app; }

CWnd* AfxGetMainWnd() {
  if (CWinThread* thread = AfxGetThread()) return thread->GetMainWnd();
  return g_app == nullptr ? nullptr : g_app->m_pMainWnd;
}

LPCTSTR AfxGetAppName() { return g_app == nullptr ? "" : g_app->m_pszAppName; }
