/*
 * Builds a selection dialog from a template in memory and runs it under a script, with one pair of
 * lists for clients and one for documents. The client side rests on the base class
 * CCltFocusDblLstCtrl, the document side on m_pDocList; OnCommand and OnNotify route messages
 * between them by m_bDocuments and the control id. A press on the probe button appends the current
 * state to m_snapshots, and OnOK collects the chosen items. RunSelection copies these out once
 * DoModal has returned.
 */
#include "selection_dialog.h"

#include <afx/inspect.h>
#include <ui/scripted.h>

#include "host/app/app.h"
#include "host/documents/doclist.h"
#include "host/documents/taxsysio.h"
#include "host/profile/tax.h"

namespace selection_test {

namespace {

constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
constexpr DWORD kTab = kShown | WS_TABSTOP;
constexpr DWORD kList = kTab | WS_BORDER | LVS_REPORT | LVS_OWNERDRAWFIXED;
constexpr DWORD kCheck = kTab | BS_AUTOCHECKBOX;
constexpr DWORD kButton = kTab | BS_PUSHBUTTON;

// The client lists and the document lists have the same rectangles, 8,20 on the left and 236,20 on
// the right with size 218 by 110. ShowPair must therefore hide one pair whenever it shows the
// other.
constexpr zd::res::DialogItem kItems[] = {
    {IDC_STATIC, WC_STATIC, "&Available:", kShown, 0, 8, 8, 32, 8},
    {kAvailCount, WC_STATIC, "", kShown, 0, 44, 8, 20, 8},
    {IDC_STATIC, WC_STATIC, "Highlighted:", kShown, 0, 70, 8, 38, 8},
    {kHighlightedCount, WC_STATIC, "", kShown, 0, 110, 8, 20, 8},
    {kClientsLeft, WC_LISTVIEW, "", kList, 0, 8, 20, 218, 110},
    {kSelectAll, WC_BUTTON, "Se&lect All >>", kButton, 0, 120, 134, 50, 14},
    {kSelect, WC_BUTTON, "&Select->", kButton, 0, 177, 134, 49, 14},
    {kBox1040, WC_BUTTON, "10&40", kCheck, 0, 14, 156, 32, 10},
    {kBox1120, WC_BUTTON, "11&20", kCheck, 0, 54, 156, 32, 10},
    {kBox1065, WC_BUTTON, "10&65", kCheck, 0, 94, 156, 32, 10},
    {kBox1041, WC_BUTTON, "104&1", kCheck, 0, 134, 156, 32, 10},
    {kBoxOther, WC_BUTTON, "Ot&her", kCheck, 0, 174, 156, 32, 10},
    {kRevert, WC_BUTTON, "", kTab | BS_OWNERDRAW, 0, 211, 154, 14, 13},
    {IDC_STATIC, WC_STATIC, "Pr&eparer/reviewer/staff:", kShown, 0, 14, 172, 80, 8},
    {kPreparer, WC_COMBOBOX, "", kTab | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0, 96, 170, 124, 50},
    {kEventText, WC_EDIT, "", kShown | WS_BORDER | ES_MULTILINE | ES_READONLY, 0, 14, 188, 158, 20},
    {kModifyEvent, WC_BUTTON, "M&odify...", kButton, 0, 177, 188, 43, 14},
    {kExcludeBox, WC_BUTTON, "E&xclude clients unchanged since their last backup.", kCheck, 0, 14, 212, 183, 10},
    {IDC_STATIC, WC_STATIC, "Selected:", kShown, 0, 238, 8, 31, 8},
    {kSelectedCount, WC_STATIC, "", kShown, 0, 278, 8, 20, 8},
    {kClientsRight, WC_LISTVIEW, "", kList, 0, 236, 20, 218, 110},
    {kRemove, WC_BUTTON, "<- &Remove", kButton, 0, 238, 134, 49, 14},
    {kDocsLeft, WC_LISTVIEW, "", kList, 0, 8, 20, 218, 110},
    {kDocsRight, WC_LISTVIEW, "", kList, 0, 236, 20, 218, 110},
    {kDocuments, WC_BUTTON, "&Documents", kCheck, 0, 238, 156, 60, 10},
    {kProbe, WC_BUTTON, "Probe", kButton, 0, 292, 230, 50, 14},
    {IDOK, WC_BUTTON, "OK", kTab | BS_DEFPUSHBUTTON, 0, 348, 230, 50, 14},
    {IDCANCEL, WC_BUTTON, "Cancel", kButton, 0, 404, 230, 50, 14},
};

constexpr zd::res::DialogTemplate kTemplate = {
    kTemplateId, "Selection", DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    0,           0,           0,
    463,         252,         "MS Shell Dlg",
    8,           kItems,      std::size(kItems)};

// The product box masks of the document list, as the Backup dialog routes them.
DWORD DocBoxMask(int id) {
  // The five masks do not overlap and together fill 0xFF; note that 1065 is 0x02 and 1120 is 0x04,
  // against the order of the boxes. Zero means "not a product box", which callers use as their
  // test.
  switch (id) {
    case kBox1040:
      return 0x01;
    case kBox1120:
      return 0x04;
    case kBox1065:
      return 0x02;
    case kBox1041:
      return 0x08;
    case kBoxOther:
      return 0xF0;
    default:
      return 0;
  }
}

// Reads the cells as the list displays them, in row order. The id must belong to a list control of
// this dialog, as the cast is not checked.
std::vector<std::string> Column(CWnd& dialog, int id, int column, bool highlightedOnly) {
  std::vector<std::string> texts;
  auto* list = static_cast<CListCtrl*>(dialog.GetDlgItem(id));
  for (int row = 0; row < list->GetItemCount(); ++row)
    if (!highlightedOnly || (list->GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0)
      texts.push_back(zd::ui::ListCellText(list->GetSafeHwnd(), row, column));
  return texts;
}

std::string TextOf(CWnd& dialog, int id) {
  CString text;
  dialog.GetDlgItemText(id, text);
  return text.str();
}

}  // namespace

CSelectionDlg::CSelectionDlg(DWORD kindMask)
    : CCltFocusDblLstCtrl(kTemplate), m_pDocList(std::make_unique<CDocDblList>(this, 1)), m_dwKindMask(kindMask) {}

// The base class runs first, since the list setup needs the controls. The document list gets its
// filter and columns before it is filled, and the exclude flags are set before the client list is
// built. Returning TRUE leaves the initial focus to the dialog manager.
BOOL CSelectionDlg::OnInitDialog() {
  CCltFocusDblLstCtrl::OnInitDialog();
  m_pDocList->InitSystemChecks();
  m_pDocList->SetFilter(nullptr);
  m_pDocList->SetupLists();
  // The documents and settings of the firm, as the Backup dialog lists them.
  CDocList().Rebuild(m_docRefs, false, vek_core_library::Path(""), CTaxSysIO::GetBaseDir(2, 99999, "SU"),
                     CTaxSysIO::GetBaseDir(3, 99999, "SU"), CTax::inst().UsrMisc()->GetOfficeBasedir(),
                     CTaxSysIO::GetBaseDir(6, 99999, "SU"), nullptr, false, false, m_dwKindMask);
  // Uses the filter the document list already has, so the first filling agrees with the product
  // boxes.
  m_pDocList->BldCltList(m_docRefs, m_pDocList->GetProdFilter());
  m_pDocList->SetCurSortCol(0);
  m_pDocList->SortColumn(TRUE);
  InitDlgFields(0);
  const BOOL exclude = CTax::inst().UsrMisc()->GetExcludeUnchangedClients();
  CheckDlgButton(kExcludeBox, exclude ? BST_CHECKED : BST_UNCHECKED);
  m_dwExcludeFlags = exclude ? ::kExcludeUnchanged : 0;
  CTaxCID open;
  const bool hasOpen = wtxGetApp()->GetOpenClientID(&open) != FALSE;
  // Without an open client the list is built with a null pointer instead of an unfilled id.
  BldCltList(nullptr, hasOpen ? &open : nullptr, 1, 0, nullptr, 0, 0, nullptr);
  ShowPair();
  // Comes last, so the hook sees both pairs filled and the right one shown.
  if (m_afterInit) m_afterInit(*this);
  return TRUE;
}

// Both pairs live in the dialog at once and only their visibility changes. While documents are
// shown, OnCommand handles a product box without passing it to the base class, so the client
// filter falls behind; going back to the clients has to take over the boxes and rebuild the list.
void CSelectionDlg::ShowPair() {
  const int shown = m_bDocuments ? SW_SHOW : SW_HIDE;
  const int hidden = m_bDocuments ? SW_HIDE : SW_SHOW;
  GetDlgItem(kDocsLeft)->ShowWindow(shown);
  GetDlgItem(kDocsRight)->ShowWindow(shown);
  GetDlgItem(kClientsLeft)->ShowWindow(hidden);
  GetDlgItem(kClientsRight)->ShowWindow(hidden);
  if (m_bDocuments) {
    m_pDocList->ResyncAvailable();
    return;
  }
  // The boxes may have changed for the documents only.
  SynchProdFilter();
  RebuildCltLst(0);
}

// Stores the exclude box under the same setting that OnInitDialog reads. The flush comes last so
// that it includes the value just put, and the box must still exist when this runs.
void CSelectionDlg::SaveUMSCInfo() {
  CCltFocusDblLstCtrl::SaveUMSCInfo();
  CTax::inst().UsrMisc()->PutExcludeUnchangedClients(IsDlgButtonChecked(kExcludeBox) == BST_CHECKED);
  CTax::inst().UsrMisc()->FlushUMSC();
}

void CSelectionDlg::DisplayEventDesc() { SetDlgItemText(kEventText, GetEventNameDesc()); }

// Both choices are fetched whichever pair is visible, and before the base class ends the dialog,
// while the lists can still be read. Cancel does not pass through here.
void CSelectionDlg::OnOK() {
  m_nChosenClients = RetrieveChosenItems(m_chosenClients);
  m_pDocList->RetrieveChosenItems(m_chosenDocs);
  CCltFocusDblLstCtrl::OnOK();
}

// Returning TRUE ends the handling of a click here; anything that falls through reaches the base
// class. The dialog's own controls come first, then the buttons that work on documents while that
// pair is shown.
BOOL CSelectionDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) != BN_CLICKED) return CCltFocusDblLstCtrl::OnCommand(wParam, lParam);
  const int id = LOWORD(wParam);
  switch (id) {
    case kDocuments:
      // The box is an automatic check box, so it has already changed when the click arrives and
      // its state can be read directly.
      m_bDocuments = IsDlgButtonChecked(kDocuments) == BST_CHECKED;
      ShowPair();
      return TRUE;
    case kProbe:
      Probe();
      return TRUE;
    case kModifyEvent:
      RebuildCltLst(-1);
      return TRUE;
    case kExcludeBox:
      OnFilterChanged();
      ChkExcludes(IsDlgButtonChecked(kExcludeBox) == BST_CHECKED ? ::kExcludeUnchanged : 0);
      return TRUE;
    default:
      break;
  }
  if (m_bDocuments) {
    if (id == kSelect) {
      m_pDocList->OnSelect();
      return TRUE;
    }
    if (id == kRemove) {
      m_pDocList->OnRemove();
      return TRUE;
    }
    // Marks the rows and moves them in one go, then brings the two counts and the buttons up to
    // date here. Select and Remove follow the number of rows in their list; Select All is switched
    // off.
    if (id == kSelectAll) {
      m_pDocList->SelectAllItems(FALSE);
      m_pDocList->MoveToChosen();
      m_pDocList->UpdateCount(m_pDocList->m_availList, kAvailCount, FALSE);
      m_pDocList->UpdateCount(m_pDocList->m_chosenList, kSelectedCount, FALSE);
      GetDlgItem(kSelect)->EnableWindow(m_pDocList->m_availList.GetItemCount() > 0);
      GetDlgItem(kRemove)->EnableWindow(m_pDocList->m_chosenList.GetItemCount() > 0);
      GetDlgItem(kSelectAll)->EnableWindow(FALSE);
      return TRUE;
    }
    if (const DWORD mask = DocBoxMask(id)) {
      m_pDocList->OnSystemCheck(id, mask);
      return TRUE;
    }
  }
  // The boxes filter both pairs, so that they stay in step.
  if (const DWORD mask = DocBoxMask(id)) m_pDocList->OnSystemCheck(id, mask);
  return CCltFocusDblLstCtrl::OnCommand(wParam, lParam);
}

// FromDocList decides by control id who answers: notifications from elsewhere go straight to the
// base class, even while the documents are shown.
BOOL CSelectionDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  const int id = static_cast<int>(wParam);
  if (!FromDocList(id)) return CCltFocusDblLstCtrl::OnNotify(wParam, lParam, pResult);
  switch (header->code) {
    case LVN_GETDISPINFO:
      m_pDocList->DispCtrlInfo(reinterpret_cast<LVDISPINFO*>(header));
      return TRUE;
    case LVN_COLUMNCLICK: {
      const int column = reinterpret_cast<NMLISTVIEW*>(header)->iSubItem;
      // A click on the column already sorted by does nothing; it does not reverse the order.
      if (column != m_pDocList->GetCurSortCol()) {
        m_pDocList->SetCurSortCol(column);
        m_pDocList->SortColumn(TRUE);
      }
      if (pResult != nullptr) *pResult = 0;
      return TRUE;
    }
    case LVN_ITEMCHANGED:
      if (id == kDocsLeft) {
        // A change in the left list renews the highlighted count. The Select button depends on the
        // list having rows, not on a row being highlighted.
        m_pDocList->UpdateCount(m_pDocList->m_availList, kHighlightedCount, TRUE);
        GetDlgItem(kSelect)->EnableWindow(m_pDocList->m_availList.GetItemCount() > 0);
      }
      return TRUE;
    case NM_DBLCLK:
      // A double click moves the item to the other side: select from the left list, remove from
      // the right.
      if (id == kDocsLeft)
        m_pDocList->OnSelect();
      else
        m_pDocList->OnRemove();
      return TRUE;
    default:
      return CCltFocusDblLstCtrl::OnNotify(wParam, lParam, pResult);
  }
}

// Records the pair being shown: columns 0 and 1 of both lists, the highlighted rows, the counts
// and the button states. Each press adds one snapshot, so a script can compare several moments of
// one run.
void CSelectionDlg::Probe() {
  Snapshot shot;
  const int left = m_bDocuments ? kDocsLeft : kClientsLeft;
  const int right = m_bDocuments ? kDocsRight : kClientsRight;
  shot.left = Column(*this, left, 0, false);
  shot.right = Column(*this, right, 0, false);
  shot.leftNames = Column(*this, left, 1, false);
  shot.rightNames = Column(*this, right, 1, false);
  shot.leftHighlighted = Column(*this, left, 0, true);
  shot.rightHighlighted = Column(*this, right, 0, true);
  shot.available = TextOf(*this, kAvailCount);
  shot.highlighted = TextOf(*this, kHighlightedCount);
  shot.selected = TextOf(*this, kSelectedCount);
  // A braced list in a loop needs one element type, hence the casts beside IDOK and IDCANCEL.
  for (const int id : {IDOK, IDCANCEL, static_cast<int>(kSelect), static_cast<int>(kRemove),
                       static_cast<int>(kSelectAll), static_cast<int>(kRevert)})
    shot.enabled[id] = GetDlgItem(id)->IsWindowEnabled() != FALSE;
  const DWORD defId = GetDefID();
  // GetDefID carries DC_HASDEFID in its high word and the button id in its low word. Without that
  // mark there is no default button, and 0 is recorded.
  shot.defaultId = HIWORD(defId) == DC_HASDEFID ? LOWORD(defId) : 0;
  shot.docFilter = m_pDocList->GetProdFilter();
  shot.eventText = TextOf(*this, kEventText);
  shot.revertText = TextOf(*this, kRevert);
  m_snapshots.push_back(shot);
}

// The backend is installed before the dialog exists and outlives it. An empty setup is skipped;
// otherwise it runs before DoModal, when there are no windows yet, so work on the controls belongs
// in m_afterInit.
Run RunSelection(const std::string& script, DWORD kindMask, const std::function<void(CSelectionDlg&)>& setup) {
  zd::ui::ScriptedBackend backend(script);
  zd::ui::ScopedBackend scoped(backend);
  CSelectionDlg dialog(kindMask);
  if (setup) setup(dialog);
  Run run;
  run.result = dialog.DoModal();
  run.snapshots = dialog.m_snapshots;
  run.chosenClients = dialog.m_chosenClients;
  run.chosenDocs = dialog.m_chosenDocs;
  run.transcript = backend.Transcript();
  return run;
}

// Keeps the order of the queue and any repeated ids, so tests can check the sequence as well as
// the contents.
std::vector<std::string> IdsOf(const std::deque<CCltRef>& clients) {
  std::vector<std::string> ids;
  for (const CCltRef& ref : clients) ids.push_back(ref.GetCltID().GetString().str());
  return ids;
}

}  // namespace selection_test
