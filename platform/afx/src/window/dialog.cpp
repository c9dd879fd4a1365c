// CDialog: the dialog windows from a template, and the modal loop.
#include <cmath>

#include <afx/dialog.h>
#include <afx/inspect.h>

#include "model.h"

using namespace zd::ui::detail;

namespace {

// Dialog units to pixels with the font's base units, rounded as MulDiv rounds.
RECT Pixels(const zd::ui::FontInfo& font, short x, short y, short cx, short cy) {
  // The product is formed in double before dividing, and lround takes halves away from zero. With
  // baseUnitX 6, x = 7 gives 42 / 4 = 10.5, so 11 pixels.
  auto scale = [](int value, int multiplier, int divisor) {
    return static_cast<LONG>(std::lround(static_cast<double>(value) * multiplier / divisor));
  };
  const LONG left = scale(x, font.baseUnitX, 4);
  const LONG top = scale(y, font.baseUnitY, 8);
  // Sizes are scaled on their own and then added, so controls of equal template size get equal
  // pixel size wherever they stand. With baseUnitX 6, x = 1 and cx = 1 give left 2 and right 2 + 2
  // = 4, where scaling the sum 2 would give 3.
  return RECT{left, top, left + scale(cx, font.baseUnitX, 4), top + scale(cy, font.baseUnitY, 8)};
}

// The dialog window and its controls, hidden until WM_INITDIALOG has run.
HWND CreateDialogWindows(const zd::res::DialogTemplate& dialogTemplate, HWND owner) {
  const bool ownFont = (dialogTemplate.style & DS_SETFONT) != 0 && dialogTemplate.fontName != nullptr;
  const HFONT font = ownFont ? zd::ui::FontFor(dialogTemplate.fontName, dialogTemplate.fontSize) : zd::ui::DefaultFont();
  const zd::ui::FontInfo& metrics = zd::ui::DescribeFont(font);
  // Check every control's class before any window exists.
  for (std::size_t i = 0; i < dialogTemplate.itemCount; ++i) {
    const zd::res::DialogItem& item = dialogTemplate.items[i];
    // Dialog and Header are kinds the model knows but a template may not ask for. The creating
    // loop below dereferences the same lookup without a test, so it relies on this check.
    const auto kind = KindOfClass(item.windowClass == nullptr ? "" : item.windowClass);
    if (!kind || *kind == WindowKind::Dialog || *kind == WindowKind::Header)
      throw zd::ui::UiError("dialog template " + std::to_string(dialogTemplate.id) + ": control " +
                            std::to_string(item.id) + " has the window class \"" +
                            (item.windowClass == nullptr ? "" : item.windowClass) +
                            "\", which the window model does not have");
  }
  // The dialog gets no parent and id 0; its owner is recorded separately below.
  const HWND dialog = Create(WindowKind::Dialog, "#32770", dialogTemplate.caption == nullptr ? "" : dialogTemplate.caption,
                             dialogTemplate.style & ~static_cast<DWORD>(WS_VISIBLE), dialogTemplate.exStyle,
                             Pixels(metrics, dialogTemplate.x, dialogTemplate.y, dialogTemplate.cx, dialogTemplate.cy),
                             nullptr, 0);
  Window* window = Get(dialog);
  window->owner = owner;
  window->font = font;
  window->dialog = std::make_unique<DialogState>();
  // Only the address is kept, so the template must outlive the window. TemplateOf and
  // InspectDialog read it later.
  window->dialog->dialogTemplate = &dialogTemplate;
  for (std::size_t i = 0; i < dialogTemplate.itemCount; ++i) {
    const zd::res::DialogItem& item = dialogTemplate.items[i];
    Create(*KindOfClass(item.windowClass), item.windowClass, item.text == nullptr ? "" : item.text, item.style | WS_CHILD,
           item.exStyle, Pixels(metrics, item.x, item.y, item.cx, item.cy), dialog, item.id);
  }
  return dialog;
}

// Looks the handle up afresh on each call, because a handler may have destroyed the window since
// the last message. A window that is gone counts as ended.
bool Ended(HWND dialog) {
  Window* window = Get(dialog);
  return window == nullptr || !window->dialog || window->dialog->ended;
}

// Dispatches queued messages until the dialog ends, and turns to AskForInput only when the queue
// has nothing to take. One IdleGuard spans the whole loop, not a single turn.
void RunModalLoop(HWND dialog) {
  IdleGuard guard;
  MSG msg;
  while (!Ended(dialog)) {
    if (TakeMessage(msg, nullptr, 0, 0, true)) {
      if (msg.message == WM_QUIT) {
        // Every open modal loop ends; the quit request stays for the outermost loop.
        PostQuitMessage(static_cast<int>(msg.wParam));
        // Marks this dialog ended with -1, which DoModal then reads as its result.
        EndDialog(dialog, -1);
        return;
      }
      DispatchMessage(&msg);
      continue;
    }
    AskForInput(dialog, guard);
  }
}

}  // namespace

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
  ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

// Keeps the address of the template, so the caller's object must live as long as this dialog may
// be opened.
CDialog::CDialog(const zd::res::DialogTemplate& dialogTemplate, CWnd* pParentWnd)
    : m_nIDHelp(dialogTemplate.id), m_nIDTemplate(dialogTemplate.id), m_pParentWnd(pParentWnd),
      m_lpDialogTemplate(&dialogTemplate) {}

// Sets the template for a later DoModal but leaves m_nIDTemplate alone. A null template returns
// FALSE, and GetTemplate then falls back to the id.
BOOL CDialog::InitModalIndirect(const zd::res::DialogTemplate* dialogTemplate, CWnd* pParentWnd) {
  m_lpDialogTemplate = dialogTemplate;
  m_pParentWnd = pParentWnd;
  return dialogTemplate != nullptr;
}

const zd::res::DialogTemplate* CDialog::GetTemplate() const {
  return m_lpDialogTemplate != nullptr ? m_lpDialogTemplate : zd::res::FindDialog(m_nIDTemplate);
}

// Creates the windows, runs WM_INITDIALOG, shows the dialog and loops until EndDialog marks it
// ended; only then are the windows destroyed. Both refusals come before any state is changed.
INT_PTR CDialog::DoModal() {
  const zd::res::DialogTemplate* dialogTemplate = GetTemplate();
  if (dialogTemplate == nullptr)
    throw zd::ui::UiError("dialog template " + std::to_string(m_nIDTemplate) + " is not in the resource chain");
  if (m_hWnd != nullptr) throw zd::ui::UiError("the dialog " + std::to_string(m_nIDTemplate) + " is already open");

  HWND owner = nullptr;
  GetSafeOwner(m_pParentWnd, &owner);
  // Saved before the dialog exists, since opening it moves the focus.
  const HWND focusBefore = ::GetFocus();
  const HWND dialog = CreateDialogWindows(*dialogTemplate, owner);
  Attach(dialog);
  m_nModalResult = -1;
  ThreadState& thread = Thread();
  thread.modal.push_back(dialog);
  // EnableWindow returns nonzero if the window was disabled already. Only an owner that this call
  // disabled is enabled again at the end, so one held disabled by an outer dialog stays so.
  const bool ownerDisabled = owner != nullptr && ::EnableWindow(owner, FALSE) == FALSE;

  // Undone whatever happens: the owner back, the windows gone, the focus where it was.
  bool opened = false;
  auto close = [&](INT_PTR result) {
    // A backend whose DialogOpened threw is not told of a close, since opened is still false then.
    if (opened) zd::ui::CurrentBackend().DialogClosed(dialog, result);
    opened = false;
    std::erase(thread.modal, dialog);
    // The owner may have been destroyed while the dialog ran. It is enabled before the focus goes
    // back, as the old focus window may lie inside it.
    if (ownerDisabled && ::IsWindow(owner)) ::EnableWindow(owner, TRUE);
    Destroy(dialog);
    if (::IsWindow(focusBefore)) MoveFocus(focusBefore);
  };

  INT_PTR result = -1;
  try {
    zd::ui::CurrentBackend().DialogOpened(dialog);
    opened = true;
    const HWND first = ::GetNextDlgTabItem(dialog, nullptr, FALSE);
    // A nonzero answer asks for the focus to be put on the first tab stop. A handler that has set
    // the focus itself returns FALSE to keep it.
    const LRESULT setFocus = ::SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), 0);
    // A handler may end the dialog during WM_INITDIALOG. It is then never shown and the loop is
    // skipped, but its result is still read.
    if (!Ended(dialog)) {
      if (setFocus != 0 && first != nullptr) MoveFocus(first);
      ::ShowWindow(dialog, SW_SHOW);
      RunModalLoop(dialog);
    }
    if (Window* window = Get(dialog)) result = window->dialog->result;
  } catch (...) {
    try {
      close(-1);
    } catch (...) {
      // The first failure is the one to report.
    }
    // A handle left here would make the next DoModal refuse with "already open".
    m_hWnd = nullptr;
    throw;
  }
  close(result);
  // Taken from the window's own result, so ending the dialog through the global EndDialog is
  // reflected here too.
  m_nModalResult = static_cast<int>(result);
  return result;
}

// Destroys nothing: the handler that called it still runs to its end, and DoModal's loop notices
// the flag afterwards.
void CDialog::EndDialog(int nResult) {
  m_nModalResult = nResult;
  ::EndDialog(m_hWnd, nResult);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
  PreInitDialog();
  return OnInitDialog();
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

// UpdateData(TRUE) copies the controls into the members; if it fails, the dialog stays open.
void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

// No UpdateData here, so the members keep the values they had.
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// The raw answer holds the id in the low word and DC_HASDEFID in the high word, so callers must
// split it.
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(SendMessage(DM_GETDEFID)); }
void CDialog::SetDefID(UINT nID) { SendMessage(DM_SETDEFID, nID); }
// With lParam 0, wParam is a direction: 0 for the next control, 1 for the previous one.
// GotoDlgCtrl passes TRUE to say that wParam is a window handle.
void CDialog::NextDlgCtrl() const { SendMessage(WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { SendMessage(WM_NEXTDLGCTL, 1, 0); }
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  if (pWndCtrl != nullptr) SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), TRUE);
}
void CDialog::MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }
