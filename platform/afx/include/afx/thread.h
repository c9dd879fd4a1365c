// The thread's message queue, CWinThread and CWinApp.
//
// Each thread has a queue of posted messages with the Windows limit on its length (10000 unless
// set otherwise), so PostMessage can fail with ERROR_NOT_ENOUGH_QUOTA. A person's actions wait
// in a second, input queue; as on Windows, posted messages are taken before the quit request and
// the quit request before input. PeekMessage gives the UI backend its chance to act when nothing
// is waiting; GetMessage, which would wait, asks the backend for the next action of the
// innermost modal dialog and fails (zd::ui::Unanswered) when there is none.
#pragma once

#include <cstddef>

#include <afx/wnd.h>

struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  POINT pt;
};
using LPMSG = MSG*;

BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
LRESULT DispatchMessage(const MSG* lpMsg);
BOOL TranslateMessage(const MSG* lpMsg);
void PostQuitMessage(int nExitCode);
inline BOOL PeekMessageA(LPMSG m, HWND h, UINT a, UINT b, UINT r) { return PeekMessage(m, h, a, b, r); }
inline BOOL GetMessageA(LPMSG m, HWND h, UINT a, UINT b) { return GetMessage(m, h, a, b); }
inline LRESULT DispatchMessageA(const MSG* m) { return DispatchMessage(m); }

namespace zd::ui {
inline constexpr std::size_t kDefaultPostedMessageLimit = 10000;
// The most posted messages the calling thread's queue holds (tests lower it).
void SetPostedMessageLimit(std::size_t limit);
std::size_t PostedMessageLimit();
// Posted messages waiting in the calling thread's queue.
std::size_t PostedMessageCount();
}  // namespace zd::ui

class CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)

 public:
  CWinThread() = default;
  ~CWinThread() override = default;

  CWnd* m_pMainWnd = nullptr;
  MSG m_msgCur;

  // Takes one message (waiting as GetMessage does) and dispatches it; FALSE at WM_QUIT.
  virtual BOOL PumpMessage();
  // Idle work; answers whether more idle calls are wanted (TRUE for count 0, then FALSE).
  virtual BOOL OnIdle(LONG lCount);
  virtual BOOL InitInstance() { return TRUE; }
  virtual int ExitInstance() { return 0; }
  // Pumps until WM_QUIT and answers its exit code.
  virtual int Run();
  virtual CWnd* GetMainWnd() { return m_pMainWnd; }
};

// The application. The host creates one; it becomes the thread object of the thread that
// creates it. At most one exists at a time.
class CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)

 public:
  explicit CWinApp(LPCTSTR lpszAppName = nullptr);
  ~CWinApp() override;

  LPCTSTR m_pszAppName = nullptr;
  HINSTANCE m_hInstance = nullptr;

  BOOL OnIdle(LONG lCount) override;
  virtual void DoWaitCursor(int nCode);

 private:
  CString m_appName;
};

// The calling thread's CWinThread; null when none was created (no CWinApp).
CWinThread* AfxGetThread();
CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
LPCTSTR AfxGetAppName();
