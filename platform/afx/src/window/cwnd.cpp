// CCmdTarget (message-map look-up and dispatch) and CWnd.
#include <afx/controls.h>
#include <afx/ddx.h>
#include <afx/dialog.h>
#include <afx/exception.h>
#include <afx/msgbox.h>
#include <afx/thread.h>
#include <afx/waitcursor.h>

#include "model.h"

using namespace zd::ui::detail;

// Routes window messages to handlers in message maps and ties CWnd objects to window handles.
// WindowProc offers a message to OnWndMsg, which sends commands and notifications through OnCmdMsg
// and looks up the rest directly; what no map entry takes goes to DefWindowProc. A window's record
// points back to its attached CWnd, or owns a temporary one made on demand by FromHandle. Much of
// the rest forwards to the global window function of the same name with m_hWnd.
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)
IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

// CCmdTarget's map is empty and ends every chain.
const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // Message 0 is the stop mark for the inner loop of FindMessageEntry, and the null base-map
  // pointer in the map ends its outer loop.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// Searches this object's own map first and then each base map, so an entry in a derived class
// hides a base entry for the same message. The code and id count only for WM_COMMAND and
// WM_NOTIFY.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, UINT code, UINT id) const {
  const bool command = message == WM_COMMAND || message == WM_NOTIFY;
  for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
       map = map->pfnGetBaseMap == nullptr ? nullptr : map->pfnGetBaseMap()) {
    for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->nMessage != 0; ++entry) {
      if (entry->nMessage != message) continue;
      // Both ends of the id range belong to it: an entry from 100 to 105 takes 105 but not 106.
      if (!command || (entry->nCode == code && id >= entry->nID && id <= entry->nLastID)) return entry;
    }
  }
  return nullptr;
}

LRESULT CCmdTarget::CallEntry(const AFX_MSGMAP_ENTRY& entry, const zd::msg::Call& call) { return entry.pfn(this, call); }

// Finds the handler for a command or notification and runs it, or only reports it when the caller
// passes pHandlerInfo. FALSE means that no entry matched; what the handler itself answers does not
// affect the return value.
BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // OnNotify packs WM_NOTIFY into the high word, while the 16-bit codes from OnCommand leave it
  // zero.
  const bool notify = HIWORD(static_cast<DWORD>(nCode)) == WM_NOTIFY;
  const UINT message = notify ? WM_NOTIFY : WM_COMMAND;
  // Only 16 bits of the code survive, so a notification code of -2 is looked up as 0xFFFE and the
  // map entry must hold that form.
  const UINT code = LOWORD(static_cast<DWORD>(nCode));
  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, code, static_cast<WORD>(nID));
  if (entry == nullptr) return FALSE;
  // This is a query: the target and entry are filled in and the handler is not called.
  if (pHandlerInfo != nullptr) {
    pHandlerInfo->pTarget = this;
    pHandlerInfo->pEntry = entry;
    return TRUE;
  }
  zd::msg::Call call;
  call.id = nID;
  if (notify && pExtra != nullptr) {
    auto* extra = static_cast<AFX_NOTIFY*>(pExtra);
    call.notify = extra->pNMHDR;
    // The handler writes its answer through the caller's pointer, which is how it gets back to
    // OnWndMsg.
    call.result = extra->pResult;
  }
  CallEntry(*entry, call);
  return TRUE;
}

void CCmdTarget::BeginWaitCursor() { ChangeWaitCursor(1); }
void CCmdTarget::EndWaitCursor() { ChangeWaitCursor(-1); }
void CCmdTarget::RestoreWaitCursor() { ChangeWaitCursor(0); }

// CWnd adds no entries of its own, so a search that reaches this map goes on to CCmdTarget's and
// ends there.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::~CWnd() {
  // Only the attached object takes its window down with it. A temporary object also holds the
  // handle, but the window's record does not name it as attached, so its end leaves the window
  // alone.
  if (m_hWnd == nullptr) return;
  Window* window = Get(m_hWnd);
  if (window != nullptr && window->attached == this) Destroy(m_hWnd);
  m_hWnd = nullptr;
}

namespace {

// The temporary object for a window nobody attached: of the MFC class of the window's class.
std::unique_ptr<CWnd> MakeTemporary(WindowKind kind) {
  switch (kind) {
    case WindowKind::Button: return std::make_unique<CButton>();
    case WindowKind::Edit: return std::make_unique<CEdit>();
    case WindowKind::Static: return std::make_unique<CStatic>();
    case WindowKind::ComboBox: return std::make_unique<CComboBox>();
    // DDX_LBString casts what FromHandle returns to CListBox, so the type made here must stay
    // derived from it.
    case WindowKind::ListBox: return std::make_unique<CCheckListBox>();
    case WindowKind::ListView: return std::make_unique<CListCtrl>();
    case WindowKind::Header: return std::make_unique<CHeaderCtrl>();
    case WindowKind::Progress: return std::make_unique<CProgressCtrl>();
    case WindowKind::Animate: return std::make_unique<CAnimateCtrl>();
    case WindowKind::Dialog: return std::make_unique<CWnd>();
  }
  return std::make_unique<CWnd>();
}

}  // namespace

// Prefers the attached object; otherwise it makes a temporary one once and returns the same one on
// later calls. The window's record owns the temporary, so callers must not delete it or keep it
// longer than the window. An unknown handle gives null.
CWnd* CWnd::FromHandle(HWND hWnd) {
  Window* window = Get(hWnd);
  if (window == nullptr) return nullptr;
  if (window->attached != nullptr) return window->attached;
  if (!window->temporary) {
    window->temporary = MakeTemporary(window->kind);
    // The handle is set directly and not through Attach, so the window still counts as unattached
    // and a real object can attach later.
    window->temporary->m_hWnd = hWnd;
  }
  return window->temporary.get();
}

// Makes no temporary object, so null means either that there is no such window or that nothing is
// attached to it.
CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
  Window* window = Get(hWnd);
  return window == nullptr ? nullptr : window->attached;
}

// Keeps the pairing one to one: it fails if the window does not exist, if the window already has
// an object, or if this object already has a window.
BOOL CWnd::Attach(HWND hWnd) {
  Window* window = Get(hWnd);
  if (window == nullptr || window->attached != nullptr || m_hWnd != nullptr) return FALSE;
  window->attached = this;
  m_hWnd = hWnd;
  return TRUE;
}

// Breaks the link without destroying the window; with m_hWnd null the destructor then leaves it
// alone as well. The result is the old handle, or null if there was none.
HWND CWnd::Detach() {
  const HWND handle = m_hWnd;
  // The back pointer is cleared only if it names this object, so detaching a temporary does not
  // cut off the attached one.
  if (Window* window = Get(handle); window != nullptr && window->attached == this) window->attached = nullptr;
  m_hWnd = nullptr;
  return handle;
}

BOOL CWnd::SubclassWindow(HWND hWnd) { return Attach(hWnd); }

// Gives FALSE for a null parent, for an id the parent does not have, and for a control that
// already has an attached object.
BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  if (pParent == nullptr) return FALSE;
  HWND control = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
  return control != nullptr && SubclassWindow(control);
}

HWND CWnd::UnsubclassWindow() { return Detach(); }

BOOL CWnd::DestroyWindow() { return m_hWnd != nullptr && ::DestroyWindow(m_hWnd); }

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

CWnd* CWnd::GetOwner() const {
  Window* window = Get(m_hWnd);
  // The owner wins over the parent when the window has both.
  return window == nullptr ? nullptr : FromHandle(window->owner != nullptr ? window->owner : window->parent);
}

CWnd* CWnd::GetTopLevelParent() const { return FromHandle(TopLevelOf(m_hWnd)); }

CWnd* CWnd::GetWindow(UINT relation) const { return FromHandle(::GetWindow(m_hWnd, relation)); }

// Climbs from pWnd through its parents, so a grandchild counts too. A window is not its own child,
// because the first handle compared is already the parent.
BOOL CWnd::IsChild(const CWnd* pWnd) const {
  if (pWnd == nullptr) return FALSE;
  for (Window* window = Get(pWnd->m_hWnd); window != nullptr; window = Get(window->parent))
    if (window->parent == m_hWnd) return TRUE;
  return FALSE;
}

int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }

int CWnd::SetDlgCtrlID(int nID) { return static_cast<int>(::SetWindowLong(m_hWnd, GWL_ID, nID)); }

CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }

void CWnd::GetDlgItem(int nID, HWND* phWnd) const { *phWnd = ::GetDlgItem(m_hWnd, nID); }

CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const {
  return FromHandle(::GetNextDlgTabItem(m_hWnd, pWndCtl == nullptr ? nullptr : pWndCtl->m_hWnd, bPrevious));
}

CWnd* CWnd::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const {
  return FromHandle(::GetNextDlgGroupItem(m_hWnd, pWndCtl == nullptr ? nullptr : pWndCtl->m_hWnd, bPrevious));
}

// Picks an owner in three tries: the top-level window of pParent, then the innermost dialog, then
// the top-level window of the main window. Each try runs only if those before it gave null, and
// pWndTop receives the result even when that is null.
CWnd* CWnd::GetSafeOwner(CWnd* pParent, HWND* pWndTop) {
  HWND owner = nullptr;
  if (pParent != nullptr && pParent->m_hWnd != nullptr) owner = TopLevelOf(pParent->m_hWnd);
  if (owner == nullptr) owner = InnermostDialog();
  if (owner == nullptr)
    if (CWnd* main = AfxGetMainWnd()) owner = TopLevelOf(main->m_hWnd);
  if (pWndTop != nullptr) *pWndTop = owner;
  return FromHandle(owner);
}

void CWnd::SetWindowText(LPCTSTR lpszString) { ::SetWindowText(m_hWnd, lpszString); }

int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const {
  return ::GetWindowText(m_hWnd, lpszStringBuf, nMaxCount);
}

void CWnd::GetWindowText(CString& rString) const {
  const int length = GetWindowTextLength();
  char* buffer = rString.GetBufferSetLength(length);
  ::GetWindowText(m_hWnd, buffer, length + 1);
  // The buffer was written behind the string's back; releasing it lets the string take its length
  // from the terminating null.
  rString.ReleaseBuffer();
}

int CWnd::GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }

void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString) { ::SetDlgItemText(m_hWnd, nID, lpszString); }

int CWnd::GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const {
  return static_cast<int>(::GetDlgItemText(m_hWnd, nID, lpStr, nMaxCount));
}

int CWnd::GetDlgItemText(int nID, CString& rString) const {
  // Emptying first means that a missing control gives an empty string and length 0, not the text
  // left from before.
  rString.Empty();
  CWnd* control = GetDlgItem(nID);
  if (control != nullptr) control->GetWindowText(rString);
  return rString.GetLength();
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) { ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned); }

UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
  return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
}

BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_EXSTYLE)); }

// Answers whether the style changed; when it would stay the same nothing is written and the result
// is FALSE. The third argument is ignored.
BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT) {
  const DWORD style = GetStyle();
  // Bits are removed before others are added, so a bit in both sets ends up set: 0110 with remove
  // 0010 and add 1010 becomes 1110.
  const DWORD next = (style & ~dwRemove) | dwAdd;
  if (next == style) return FALSE;
  ::SetWindowLong(m_hWnd, GWL_STYLE, static_cast<LONG>(next));
  return TRUE;
}

// Follows the same rules as ModifyStyle, on the extended style.
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT) {
  const DWORD style = GetExStyle();
  const DWORD next = (style & ~dwRemove) | dwAdd;
  if (next == style) return FALSE;
  ::SetWindowLong(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(next));
  return TRUE;
}

void CWnd::SetRedraw(BOOL bRedraw) { SendMessage(WM_SETREDRAW, bRedraw, 0); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) { ::InvalidateRect(m_hWnd, lpRect, bErase); }

// The region and the flags are ignored; whatever they ask for, the rectangle is only invalidated,
// with erasing.
BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, void*, UINT) { return ::InvalidateRect(m_hWnd, lpRectUpdate, TRUE); }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessage(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendDlgItemMessage(m_hWnd, nID, message, wParam, lParam);
}

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}

// Finds the lowest id in the range, ends included, that belongs to a checked button. The order of
// the children does not matter, and 0 means that none is checked.
int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const {
  int found = 0;
  Window* dialog = Get(m_hWnd);
  if (dialog == nullptr) return 0;
  for (HWND child : dialog->children) {
    Window* control = Get(child);
    if (control == nullptr || control->id < nIDFirstButton || control->id > nIDLastButton) continue;
    // Once an id is found, buttons with higher ids are not even asked for their state.
    if (control->kind == WindowKind::Button && (found == 0 || control->id < found) &&
        ::SendMessage(child, BM_GETCHECK, 0, 0) == BST_CHECKED)
      found = control->id;
  }
  return found;
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
UINT CWnd::IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }

void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
void CWnd::GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }

// Takes the window's top left corner as the client origin: with the window at left 100, a left
// edge of 130 becomes 30. The rectangle stays unchanged if the window has no position to give.
void CWnd::ScreenToClient(LPRECT lpRect) const {
  RECT window;
  if (!::GetWindowRect(m_hWnd, &window)) return;
  lpRect->left -= window.left;
  lpRect->right -= window.left;
  lpRect->top -= window.top;
  lpRect->bottom -= window.top;
}

// The inverse of ScreenToClient: with the window at left 100, 30 becomes 130.
void CWnd::ClientToScreen(LPRECT lpRect) const {
  RECT window;
  if (!::GetWindowRect(m_hWnd, &window)) return;
  lpRect->left += window.left;
  lpRect->right += window.left;
  lpRect->top += window.top;
  lpRect->bottom += window.top;
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
  ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
  // The other overload wants a size, so edges 10 and 60 become a width of 50.
  MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

void CWnd::CenterWindow(CWnd*) {}

CFont* CWnd::GetFont() const {
  auto font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT, 0, 0));
  return font == nullptr ? nullptr : CFont::FromHandle(font);
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
  // A null font is sent as a null handle.
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont == nullptr ? nullptr : static_cast<HFONT>(*pFont)), bRedraw);
}

// Runs the exchange in one direction: TRUE reads the controls into variables, FALSE fills the
// controls. A failed check throws CUserException, which becomes FALSE here; other exceptions, such
// as the one for a missing control, go on to the caller. Variables read before the failure keep
// their new values.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange exchange(this, bSaveAndValidate);
  try {
    DoDataExchange(&exchange);
  } catch (CUserException&) {
    return FALSE;
  }
  return TRUE;
}

// With nothing to exchange here, UpdateData on a plain CWnd succeeds.
void CWnd::DoDataExchange(CDataExchange*) {}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
  return ::MessageBox(m_hWnd, lpszText, lpszCaption != nullptr ? lpszCaption : AfxGetAppName(), nType);
}

// The default handling runs only when OnWndMsg reports the message as not handled.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

// Returns whether a handler was found, with its answer in pResult. On FALSE, *pResult is left as
// it was.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT result = 0;
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    // A command handler's own result does not reach this point, so each handled command answers 1.
    result = 1;
  } else if (message == WM_NOTIFY) {
    if (!OnNotify(wParam, lParam, &result)) return FALSE;
  } else {
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, 0, 0);
    if (entry == nullptr) return FALSE;
    zd::msg::Call call;
    call.wParam = wParam;
    call.lParam = lParam;
    result = CallEntry(*entry, call);
  }
  if (pResult != nullptr) *pResult = result;
  return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The shared pointer keeps the window's record alive through the call, since a default action
  // such as WM_CLOSE can destroy the window.
  std::shared_ptr<Window> window = Find(m_hWnd);
  return window ? DefaultProc(*window, message, wParam, lParam) : 0;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // With no control handle in lParam the command did not come from a control, so the high word is
  // ignored and the code is CN_COMMAND.
  const int code = lParam == 0 ? CN_COMMAND : HIWORD(wParam);
  return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (header == nullptr) return FALSE;
  // This lives on the stack, so a handler may use it only during the call.
  AFX_NOTIFY notify{pResult, header};
  return OnCmdMsg(static_cast<UINT>(header->idFrom), static_cast<int>(MAKELONG(header->code, WM_NOTIFY)), &notify,
                  nullptr);
}

void CWnd::OnClose() { Default(); }
void CWnd::OnDestroy() { Default(); }

// Repeats the thread's current message with its original arguments, so it makes sense only while a
// message is being handled. A handler that changed its own parameters does not affect what is
// passed on.
LRESULT CWnd::Default() {
  const ThreadState::Current& current = Thread().current;
  return DefWindowProc(current.message, current.wParam, current.lParam);
}
