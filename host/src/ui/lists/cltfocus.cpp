/*
 * Holds the filter that decides which clients the lists offer, and keeps it in step with the
 * panel's controls and the user's settings. A change in a check box, the preparer combo or the
 * event prompt lands in the member fields; Refilter then hands them to the shared list object and
 * has the result shown through AddCltsToLstCtrl. BldCltList loads the clients themselves, with
 * optional checks, and ends in the same kind of refill. SaveUMSCInfo writes the fields to the
 * settings, and StoredFocus reads them back for a revert.
 */
#include "host/ui/lists/cltfocus.h"

#include <cstdlib>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include <afx/controls.h>
#include <afx/messages.h>
#include <win32/printable.h>

#include "host/profile/tax.h"
#include "host/ui/lists/productfilter.h"
#include "host/ui/prompts/eventfocus.h"

namespace {

constexpr char kAllPreparers[] = "(all)";
constexpr char kSavedKey[] = "clientFocusSaved";
constexpr char kPreparerKey[] = "clientPreparer";
constexpr char kEventKey[] = "clientEvent";
constexpr char kSinceKey[] = "clientEventSince";

// A panel may lack some of the boxes, so a missing control is passed over.
void Check(CWnd* dialog, int nID, bool checked) {
  if (dialog != nullptr && dialog->GetDlgItem(nID) != nullptr)
    dialog->CheckDlgButton(nID, checked ? BST_CHECKED : BST_UNCHECKED);
}

CString Number(DWORD value) {
  CString text;
  text.Format("%u", static_cast<unsigned>(value));
  return text;
}

}  // namespace

// ---- the user's focus

CCltListFocus::Focus CCltListFocus::StoredFocus() const {
  Focus focus;
  const CUsrMisc* settings = CTax::inst().UsrMisc();
  if (settings == nullptr) return focus;
  focus.prodFilter = settings->GetProdFilter();
  // The product filter above is taken even when no focus was ever saved; the other parts count
  // only once the saved mark is "1".
  if (settings->GetFocusOption(kSavedKey) != "1") return focus;
  focus.preparer = settings->GetFocusOption(kPreparerKey);
  focus.event = CEventID(std::atoi(settings->GetFocusOption(kEventKey)));
  focus.since =
      VEKDataType::CVekDate(static_cast<DWORD>(std::strtoul(settings->GetFocusOption(kSinceKey), nullptr, 10)));
  // Numbers that make no valid date all come back as the same default date.
  if (!focus.since.IsValid()) focus.since = VEKDataType::CVekDate();
  return focus;
}

void CCltListFocus::SaveUMSCInfo() {
  CUsrMisc* settings = CTax::inst().UsrMisc();
  if (settings == nullptr) return;
  settings->PutProdFilter(m_dwProdFilter);
  settings->PutFocusOption(kPreparerKey, m_strPrepFilter);
  settings->PutFocusOption(kEventKey, Number(static_cast<DWORD>(m_eventFocus.GetID())));
  settings->PutFocusOption(kSinceKey, Number(m_eventSince.IsValid() ? m_eventSince.GetValue() : 0));
  // StoredFocus ignores the preparer, event and date until this mark is set.
  settings->PutFocusOption(kSavedKey, "1");
  settings->FlushUMSC();
  // From now on the button goes back to the saved focus instead of clearing the filter.
  m_bStoredFocus = TRUE;
}

void CCltListFocus::InitDlgFields(int /*nFlags*/) {
  const CUsrMisc* settings = CTax::inst().UsrMisc();
  // The flag has to be set before the restore, because Refilter ends in EnableRevertButton, which
  // picks its reference and its caption by it.
  m_bStoredFocus = settings != nullptr && settings->GetFocusOption(kSavedKey) == "1" ? TRUE : FALSE;
  RestoreFocusOptions(nullptr);
}

void CCltListFocus::SetEventFocus() {
  const Focus stored = StoredFocus();
  m_eventFocus = stored.event;
  m_eventSince = stored.since;
}

// Sets the fields and the controls but does not filter the clients again; the callers follow it
// with Refilter.
void CCltListFocus::ApplyFocus(const Focus& focus) {
  m_dwProdFilter = focus.prodFilter;
  m_strPrepFilter = focus.preparer;
  m_eventFocus = focus.event;
  m_eventSince = focus.since;
  ShowFocus();
  DisplayEventDesc();
}

void CCltListFocus::ResetFocusOptions(const Office_filtering::ListBuilderOptions* pOptions) {
  if (pOptions != nullptr) m_officeOptions = *pOptions;
  // RestoreFocusOptions leaves the exclude flags as they are; only the reset clears them. In both,
  // a null pOptions keeps the current office options.
  m_dwExcludeFlags = 0;
  ApplyFocus(Focus());
  Refilter();
}

void CCltListFocus::RestoreFocusOptions(const Office_filtering::ListBuilderOptions* pOptions) {
  if (pOptions != nullptr) m_officeOptions = *pOptions;
  ApplyFocus(StoredFocus());
  Refilter();
}

BOOL CCltListFocus::EnableRevertButton(BOOL bUpdateType) {
  const Focus reference = m_bStoredFocus ? StoredFocus() : Focus();
  // Only the low eight bits of the product filter are compared, the ones SynchProdFilter rebuilds
  // from the boxes: 0x103 and 0x003 count as equal. Preparers are compared without regard to case.
  // The exclude flags and office options do not take part, so changing them alone does not enable
  // the button.
  const BOOL differs = (m_dwProdFilter & 0xFF) != (reference.prodFilter & 0xFF) ||
                               m_strPrepFilter.CompareNoCase(reference.preparer) != 0 ||
                               m_eventFocus != reference.event || m_eventSince != reference.since
                           ? TRUE
                           : FALSE;
  CWnd* dialog = FocusWnd();
  if (dialog != nullptr && dialog->GetDlgItem(FocusRevertID()) != nullptr)
    dialog->GetDlgItem(FocusRevertID())->EnableWindow(differs);
  if (bUpdateType) UpdateRevertButtonType();
  return differs;
}

void CCltListFocus::UpdateRevertButtonType() {
  CWnd* dialog = FocusWnd();
  if (dialog != nullptr && dialog->GetDlgItem(FocusRevertID()) != nullptr)
    dialog->SetDlgItemText(FocusRevertID(), m_bStoredFocus ? "Revert" : "Reset");
}

CString CCltListFocus::GetEventNameDesc() const {
  if (m_eventFocus.IsEmpty()) return "All events";
  CString text = "Current status: " + m_eventFocus.GetName();
  if (m_eventSince.IsValid()) text += " since " + m_eventSince.Format();
  return text;
}

CltFocusFilter CCltListFocus::CurrentFilter() const {
  CltFocusFilter filter;
  filter.m_dwProdFilter = m_dwProdFilter;
  filter.m_dwFilterMask = m_dwFilterMask;
  filter.m_dwExcludes = m_dwExcludeFlags;
  filter.m_strPreparer = m_strPrepFilter;
  filter.m_event = m_eventFocus;
  filter.m_eventSince = m_eventSince;
  filter.m_office = m_officeOptions;
  return filter;
}

// ---- the panel's controls

int CCltListFocus::BoxMask(int nID) const {
  if (nID == Id1040()) return static_cast<int>(host::prod::k1040);
  if (nID == Id1120()) return static_cast<int>(host::prod::k1120);
  if (nID == Id1065()) return static_cast<int>(host::prod::k1065);
  if (nID == Id1041()) return static_cast<int>(host::prod::k1041);
  if (nID == IdOther()) return static_cast<int>(host::prod::kOtherBox);
  // Zero means the control is not a product box, which lets OnFocusCommand go on to the revert
  // button.
  return 0;
}

void CCltListFocus::InitFocusControls() {
  CWnd* dialog = FocusWnd();
  if (dialog->GetDlgItem(IdPreparer()) != nullptr &&
      m_preparerCombo.SubclassDlgItem(static_cast<UINT>(IdPreparer()), dialog)) {
    m_preparerCombo.InitColumns({-1});
    m_preparerCombo.AllowEnterOtherItems(FALSE);
  }
  InitAnyOthers();
  // Has to follow the subclassing, because the preparer combo is filled only when it has a window.
  ShowFocus();
  DisplayEventDesc();
  EnableRevertButton(TRUE);
}

void CCltListFocus::ShowFocus() {
  CWnd* dialog = FocusWnd();
  Check(dialog, Id1040(), (m_dwProdFilter & host::prod::k1040) != 0);
  Check(dialog, Id1120(), (m_dwProdFilter & host::prod::k1120) != 0);
  Check(dialog, Id1065(), (m_dwProdFilter & host::prod::k1065) != 0);
  Check(dialog, Id1041(), (m_dwProdFilter & host::prod::k1041) != 0);
  Check(dialog, IdOther(), (m_dwProdFilter & host::prod::kOtherBox) != 0);
  if (m_preparerCombo.GetSafeHwnd() != nullptr) {
    FillPreparerCombo();
    // An empty filter is shown as the "(all)" row; OnPreparerPicked does the reverse.
    m_preparerCombo.SetContents(m_strPrepFilter.IsEmpty() ? CString(kAllPreparers) : m_strPrepFilter);
  }
}

void CCltListFocus::SynchProdFilter() {
  CWnd* dialog = FocusWnd();
  // The bits above the low eight are kept and the low ones are rebuilt from the boxes: 0x1FF with
  // no box checked becomes 0x100. A box the panel lacks adds nothing.
  DWORD filter = m_dwProdFilter & ~static_cast<DWORD>(0xFF);
  for (const int id : {Id1040(), Id1120(), Id1065(), Id1041(), IdOther()})
    if (dialog->GetDlgItem(id) != nullptr && dialog->IsDlgButtonChecked(id) == BST_CHECKED)
      filter |= static_cast<DWORD>(BoxMask(id));
  m_dwProdFilter = filter;
}

void CCltListFocus::FillPreparerCombo() {
  const CFocusDoubleLstCtrl* lists = FocusLists();
  // Rows are made once there are clients to take them from, and stay until they are removed.
  if (m_preparerCombo.GetSafeHwnd() == nullptr || m_preparerCombo.GetCount() > 0 || lists->m_cltRefs.empty()) return;
  m_preparerCombo.AddRowData(CVekComboListRowData(0, kAllPreparers));
  std::unordered_set<std::string> seen;
  for (const CCltRef& ref : lists->m_cltRefs) {
    // Names that differ only in case share one row, spelled as first met: "Abc" followed by "ABC"
    // gives just "Abc". Clients without a preparer add no row.
    CString upper = ref.GetPrep();
    upper.MakeUpper();
    if (ref.GetPrep().IsEmpty() || !seen.insert(upper.str()).second) continue;
    m_preparerCombo.AddRowData(CVekComboListRowData(1, ref.GetPrep()));
  }
}

void CCltListFocus::OnPreparerPicked(LPCTSTR text) {
  const CString picked(text != nullptr ? text : "");
  m_strPrepFilter = picked == kAllPreparers ? CString() : picked;
  OnFilterChanged();
  Refilter();
}

BOOL CCltListFocus::OnFocusCommand(WPARAM wParam, LPARAM /*lParam*/) {
  if (HIWORD(wParam) != BN_CLICKED) return FALSE;
  const int id = LOWORD(wParam);
  CWnd* dialog = FocusWnd();
  // A box changes only its own bits, so the rest of the filter survives the click.
  if (const int mask = BoxMask(id); mask != 0) {
    if (dialog->IsDlgButtonChecked(id) == BST_CHECKED)
      m_dwProdFilter |= static_cast<DWORD>(mask);
    else
      m_dwProdFilter &= ~static_cast<DWORD>(mask);
    OnFilterChanged();
    Refilter();
    return TRUE;
  }
  if (id == FocusRevertID()) {
    if (m_bStoredFocus)
      RestoreFocusOptions(nullptr);
    else
      ResetFocusOptions(nullptr);
    EnableRevertButton(TRUE);
    return TRUE;
  }
  return FALSE;
}

void CCltListFocus::OnFilterChanged() {
  m_bFilterChanged = TRUE;
  // FALSE leaves the button's caption alone, since a changed filter does not change whether a
  // focus is stored.
  EnableRevertButton(FALSE);
}

void CCltListFocus::ChkExcludes(DWORD dwFlags) {
  m_dwExcludeFlags = dwFlags;
  Refilter();
}

void CCltListFocus::SetPrepInfo(LPCTSTR preparer, const Office_filtering::ListBuilderOptions& options) {
  m_strPrepFilter = preparer != nullptr ? preparer : "";
  m_officeOptions = options;
  ShowFocus();
  Refilter();
}

// The list object works on its own copy of the filter, so the copy is renewed before it filters,
// and the controls are filled only after that. Changing a filter field without this call leaves
// the lists on the old filter.
void CCltListFocus::Refilter() {
  CFocusDoubleLstCtrl* lists = FocusLists();
  lists->m_filter = CurrentFilter();
  lists->Refilter();
  AddCltsToLstCtrl();
  EnableRevertButton(TRUE);
}

// ---- building the lists

int CCltListFocus::BldCltList(const std::deque<CCltRef>* pClients, const CTaxCID* pCurClt, int bNewLists,
                              int bChooseAll, std::vector<CString>* pRejected, int bCheckRefs, int bAppend,
                              CProgressCtrl* pProgress) {
  CFocusDoubleLstCtrl* lists = FocusLists();
  // Indexes lose their meaning when the clients are loaded anew, so the chosen ones are remembered
  // by ID, and this must happen before Clear. When appending, the old clients keep their places
  // and the right list's indexes stay valid, so nothing has to be remembered.
  std::unordered_set<std::string> keepChosen;
  if (bNewLists == 0 && bAppend == 0)
    for (INT_PTR i = 0; i < lists->m_rightIdx.GetSize(); ++i)
      keepChosen.insert(lists->m_cltRefs[static_cast<std::size_t>(lists->m_rightIdx[i])].GetCltID().GetString().str());
  if (bAppend == 0) lists->Clear();
  if (bNewLists != 0) lists->m_rightIdx.RemoveAll();

  // Maps an ID to its place in m_cltRefs. emplace does not overwrite, so an ID that occurs twice
  // keeps its first place.
  std::unordered_map<std::string, int> listed;
  for (std::size_t i = 0; i < lists->m_cltRefs.size(); ++i)
    listed.emplace(lists->m_cltRefs[i].GetCltID().GetString().str(), static_cast<int>(i));
  // A null pClients loads all clients of the host's own list.
  const std::vector<CCltRef> hostClients =
      pClients == nullptr ? CTax::inst().CltList()->GetAll() : std::vector<CCltRef>(pClients->begin(), pClients->end());
  if (pProgress != nullptr) pProgress->SetRange32(0, static_cast<int>(hostClients.size()));
  const std::size_t firstNew = lists->m_cltRefs.size();
  int done = 0;
  for (const CCltRef& ref : hostClients) {
    // Counted before the checks, so rejected clients move the bar too and it reaches its end.
    if (pProgress != nullptr) pProgress->SetPos(++done);
    const std::string id = ref.GetCltID().GetString().str();
    if (bCheckRefs != 0) {
      // The texts name what came from outside in printable form only.
      const std::string shownId = zd::win32::PrintableText(id);
      const std::string shownName = zd::win32::PrintableText(ref.GetName().str());
      // A client gets at most one reason, the first that applies: a bad ID, an ID already listed,
      // or a name that its printable form does not match. Without bCheckRefs none of this is
      // tested, and a repeated ID is added again.
      CString reason;
      if (!ref.GetCltID().bIsValCID())
        reason.Format("%s: not a valid client ID", shownId.c_str());
      else if (listed.count(id) != 0)
        reason.Format("%s %s: listed twice", shownId.c_str(), shownName.c_str());
      else if (shownName != ref.GetName().str())
        reason.Format("%s %s: the client's record is damaged (its name holds control characters)", shownId.c_str(),
                      shownName.c_str());
      if (!reason.IsEmpty()) {
        if (pRejected != nullptr) pRejected->push_back(reason);
        continue;
      }
    }
    // The size before push_back is the index the client is about to get, so the two lines cannot
    // change places.
    listed.emplace(id, static_cast<int>(lists->m_cltRefs.size()));
    lists->m_cltRefs.push_back(ref);
  }
  // Tells the dialog that item data from the earlier fill may point at other clients, so FillLists
  // does not carry the old highlights over.
  ++lists->m_nGeneration;

  if (bChooseAll != 0) {
    // Starts at firstNew, so that appending chooses only the clients added by this call and does
    // not enter earlier ones twice.
    for (std::size_t i = firstNew; i < lists->m_cltRefs.size(); ++i) lists->m_rightIdx.Add(static_cast<int>(i));
  } else {
    // The set has no useful order, which the sort below makes up for. A chosen client that is no
    // longer listed silently drops out of the choice.
    for (const std::string& id : keepChosen)
      if (const auto found = listed.find(id); found != listed.end()) lists->m_rightIdx.Add(found->second);
  }
  lists->SortIndexes(lists->m_rightIdx);
  lists->m_filter = CurrentFilter();
  lists->Refilter();

  // The combo gets no rows while there are no clients, so a panel set up before the first load is
  // filled here.
  if (m_preparerCombo.GetSafeHwnd() != nullptr && m_preparerCombo.GetCount() == 0) ShowFocus();
  // Set only around the AddCltsToLstCtrl call; if it stayed, each later refill would jump back to
  // this client.
  m_showClt = pCurClt != nullptr ? *pCurClt : CTaxCID();
  AddCltsToLstCtrl();
  m_showClt.Empty();
  EnableRevertButton(TRUE);
  return static_cast<int>(lists->m_cltRefs.size());
}

// ---- the double focus

void CCltListDblFocus::RebuildCltLst(int nWhat) {
  // Only -1 asks for an event first. A cancelled or unchanged prompt leaves the fields alone, and
  // the lists are still refiltered.
  if (nWhat == -1) {
    CEventFocusDlg prompt(m_eventFocus, m_eventSince, FocusWnd());
    if (prompt.DoModal() == IDOK && (prompt.m_event != m_eventFocus || prompt.m_since != m_eventSince)) {
      m_eventFocus = prompt.m_event;
      m_eventSince = prompt.m_since;
      OnFilterChanged();
      DisplayEventDesc();
    }
  }
  Refilter();
}
