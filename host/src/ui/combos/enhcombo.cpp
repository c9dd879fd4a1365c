/*
 * A combo box that selects rows by their text and tells tied observers about changes and commits.
 * ObserverCore and Observer point at each other, and each destructor takes its own pointer out of
 * the other side, so either may go first. Reflected window notifications enter at
 * OnReflectedCommand and reach the observers in order of position. A selection set by SetContents
 * or AddRowData calls no notifier.
 */
#include "host/ui/combos/enhcombo.h"

#include <algorithm>

#include <afx/messages.h>

IMPLEMENT_DYNAMIC(CEnhCombo, CComboBox)

CString CVekComboListRowData::GetText(int nColumn) const {
  if (nColumn < 0 || nColumn >= GetColumnCount()) return CString();
  return m_texts[static_cast<std::size_t>(nColumn)];
}

namespace CEnhCombo_Types {

Observer::~Observer() {
  // Each subject forgets this observer; untie edits m_subjects, so walk a copy.
  const std::vector<ObserverCore*> subjects = m_subjects;
  for (ObserverCore* subject : subjects) subject->untie(this);
}

// A combo without a live window cannot be observed, so tieTo fails until the window exists.
bool Observer::CanObserve(const CEnhCombo* pCombo) const {
  return pCombo != nullptr && pCombo->GetSafeHwnd() != nullptr && ::IsWindow(pCombo->GetSafeHwnd());
}

}  // namespace CEnhCombo_Types

// Edits only the observers' lists; calling untie here would change m_ties during the walk.
ObserverCore::~ObserverCore() {
  for (const Tie& tie : m_ties) {
    auto& subjects = tie.observer->m_subjects;
    subjects.erase(std::remove(subjects.begin(), subjects.end(), this), subjects.end());
  }
}

// An earlier tie is dropped first, so an observer is listed once and tying again moves it. With
// positions 1, 2, 2 in the list, a new 1 goes in second and a new 2 goes last.
BOOL ObserverCore::tieTo(CEnhCombo_Types::Observer* pObserver, int nPosition) {
  if (pObserver == nullptr || !pObserver->CanObserve(m_pCombo)) return FALSE;
  untie(pObserver);
  // After every tie of the same or a lower position: equal positions hear in tie order.
  auto at =
      std::find_if(m_ties.begin(), m_ties.end(), [nPosition](const Tie& tie) { return tie.position > nPosition; });
  m_ties.insert(at, Tie{pObserver, nPosition});
  pObserver->m_subjects.push_back(this);
  return TRUE;
}

void ObserverCore::untie(CEnhCombo_Types::Observer* pObserver) {
  const auto tied = [pObserver](const Tie& tie) { return tie.observer == pObserver; };
  // Lets the caller untie an observer that was not tied, without effect.
  if (std::none_of(m_ties.begin(), m_ties.end(), tied)) return;
  m_ties.erase(std::remove_if(m_ties.begin(), m_ties.end(), tied), m_ties.end());
  auto& subjects = pObserver->m_subjects;
  subjects.erase(std::remove(subjects.begin(), subjects.end(), this), subjects.end());
}

BOOL ObserverCore::IsTied(const CEnhCombo_Types::Observer* pObserver) const {
  return std::any_of(m_ties.begin(), m_ties.end(), [pObserver](const Tie& tie) { return tie.observer == pObserver; })
             ? TRUE
             : FALSE;
}

std::vector<CEnhCombo_Types::Observer*> ObserverCore::Listeners() const {
  std::vector<CEnhCombo_Types::Observer*> listeners;
  for (const Tie& tie : m_ties) listeners.push_back(tie.observer);
  return listeners;
}

// Walks a copy, because an observer may tie or untie others while it is being called. IsTied then
// skips those untied meanwhile, comparing the pointer without following it.
void ObserverCore::NotifyChange(LPCTSTR text, int nRow) {
  for (CEnhCombo_Types::Observer* observer : Listeners())
    if (IsTied(observer)) observer->cmbChange(m_pCombo, text, nRow);
}

void ObserverCore::NotifyCommit(LPCTSTR text, int nRow) {
  for (CEnhCombo_Types::Observer* observer : Listeners())
    if (IsTied(observer)) observer->cmbChangeCommit(m_pCombo, text, nRow);
}

// Replaces earlier columns. Without pWidths each column gets -1; otherwise pWidths must hold
// nColumns entries.
void CEnhCombo::InitColumns(int nColumns, const int* pWidths) {
  m_columnWidths.clear();
  for (int i = 0; i < nColumns; ++i) m_columnWidths.push_back(pWidths != nullptr ? pWidths[i] : -1);
}

void CEnhCombo::InitColumns(std::initializer_list<int> widths) { m_columnWidths.assign(widths.begin(), widths.end()); }

int CEnhCombo::GetColumnWidth(int nColumn) const {
  return nColumn >= 0 && nColumn < GetColumnCount() ? m_columnWidths[static_cast<std::size_t>(nColumn)] : 0;
}

// Returns the row where the text landed, which in a sorted combo need not be the last, or CB_ERR.
int CEnhCombo::AddRowData(const CVekComboListRowData& row) {
  const CString text = row.GetText(0);
  const int at = AddString(text);
  if (at < 0) return CB_ERR;
  // Widening through LONG_PTR keeps the sign, so a row value of -1 reads back as -1.
  SetItemData(at, static_cast<DWORD_PTR>(static_cast<LONG_PTR>(row.GetValue())));
  // The bound value may be set before the list is filled. Its row is selected as it arrives,
  // unless another row is already selected.
  if (GetCurSel() < 0 && m_pBoundValue != nullptr && !m_pBoundValue->IsEmpty() &&
      m_pBoundValue->CompareNoCase(text) == 0)
    SetCurSel(at);
  return at;
}

void CEnhCombo::RemoveAllRowData() { ResetContent(); }

// Compares whole texts without regard to case and answers the first match, or CB_ERR without a
// window.
int CEnhCombo::FindRow(LPCTSTR text) const {
  if (text == nullptr || GetSafeHwnd() == nullptr) return CB_ERR;
  for (int row = 0; row < GetCount(); ++row) {
    CString listed;
    GetLBText(row, listed);
    if (listed.CompareNoCase(text) == 0) return row;
  }
  return CB_ERR;
}

int CEnhCombo::SetContents(LPCTSTR text) {
  const int row = FindRow(text);
  if (row >= 0) return SetCurSel(row);
  // SetCurSel(-1) also empties the edit, so it must come before the free text is written.
  SetCurSel(-1);
  if (m_bAllowOther && text != nullptr) SetWindowText(text);
  return CB_ERR;
}

CString CEnhCombo::GetContents() const {
  CString text;
  GetWindowText(text);
  return text;
}

CString CEnhCombo::RowText(int nRow) const {
  CString text;
  if (nRow >= 0) GetLBText(nRow, text);
  return text;
}

// Observers hear the change before the commit, both with the same text and row.
void CEnhCombo::NotifySelection(int nRow) {
  const CString text = RowText(nRow);
  m_subject.NotifyChange(text, nRow);
  m_subject.NotifyCommit(text, nRow);
}

void CEnhCombo::OnReflectedCommand(UINT nCode) {
  switch (nCode) {
    case CBN_SELCHANGE:
      m_subject.NotifyChange(RowText(GetCurSel()), GetCurSel());
      break;
    case CBN_SELENDOK:
      m_subject.NotifyCommit(RowText(GetCurSel()), GetCurSel());
      break;
    case CBN_KILLFOCUS: {
      const CString typed = GetContents();
      const int current = GetCurSel();
      const int named = FindRow(typed);
      // The user typed the text of a listed row without picking it: with row 1 selected and the
      // text of row 3 typed, row 3 is selected and announced. The break then skips the restoring
      // step.
      if (named >= 0 && named != current) {
        SetCurSel(named);
        NotifySelection(named);
        break;
      }
      // SetCurSel puts the row's text back into the edit (an empty text without a row).
      if (named < 0 && !m_bAllowOther) SetCurSel(current);
      break;
    }
    default:
      break;
  }
}
