// CEnhCombo: the host's enhanced combo box, and the observers that hear its changes.
//
// An enhanced combo is filled with row objects (CVekComboListRowData: a value and a text per
// column; the combo shows column 0 and keeps the value as the row's item data), may refuse texts
// that are none of its rows (AllowEnterOtherItems), and tells its observers when its selection
// changes (cmbChange) and when a row is committed (cmbChangeCommit). Observers are tied to the
// combo's subject (ObserverCore) at a position; they hear in the order of their positions.
//
// Windows reflects a combo's notifications back to the combo; the window model hands them to the
// parent dialog only, so the host's dialog base (CVekDialog::OnCommand) passes every command of a
// control whose object is a CEnhCombo to CEnhCombo::OnReflectedCommand before its message map.
// A CEnhCombo in a dialog of another base must be handed its commands the same way.
//
// What the combo does with a person's input:
// - a pick (CBN_SELCHANGE, then CBN_SELENDOK): cmbChange with the row, then cmbChangeCommit;
// - typing, then leaving the combo (CBN_KILLFOCUS): a text that names a row (ignoring case) other
//   than the current one selects that row, then cmbChange and cmbChangeCommit follow as for a pick;
//   a text that names no row is put back to the current row's text when other texts are not
//   allowed, and is kept (no observer hears) when they are.
// Changes made by the program (SetCurSel, SetContents) are heard by nobody.
#pragma once

#include <initializer_list>
#include <vector>

#include <afx/controls.h>
#include <afx/string.h>

#include "host/clients/vekdate.h"

class CEnhCombo;
class ObserverCore;

// One row: a value (kept as the row's item data) and one text per column.
class CVekComboListRowData {
 public:
  CVekComboListRowData(int nValue, LPCTSTR text) : m_nValue(nValue) {
    m_texts.emplace_back(text != nullptr ? text : "");
  }

  void AddColumnText(LPCTSTR text) { m_texts.emplace_back(text != nullptr ? text : ""); }
  int GetValue() const { return m_nValue; }
  int GetColumnCount() const { return static_cast<int>(m_texts.size()); }
  // The text of a column; "" for a column the row has none of.
  CString GetText(int nColumn = 0) const;

 private:
  int m_nValue = 0;
  std::vector<CString> m_texts;
};

namespace CEnhCombo_Types {

// What hears an enhanced combo's changes. An observer unties itself from every combo when it is
// destroyed, and a combo from every observer.
class Observer {
 public:
  Observer() = default;
  Observer(const Observer&) = delete;
  Observer& operator=(const Observer&) = delete;
  virtual ~Observer();

  // Whether the combo can be observed: a live enhanced combo (one that has its window).
  virtual bool CanObserve(const CEnhCombo* pCombo) const;
  // A row was committed (picked, or named by the text typed before leaving the combo).
  virtual void cmbChangeCommit(CEnhCombo* /*pCombo*/, LPCTSTR /*text*/, int /*nRow*/) {}
  // The selection changed; nRow is the new row (-1 for none) and text its text.
  virtual void cmbChange(CEnhCombo* /*pCombo*/, LPCTSTR /*text*/, int /*nRow*/) {}

 private:
  friend class ::ObserverCore;
  std::vector<ObserverCore*> m_subjects;
};

}  // namespace CEnhCombo_Types

// The subject of one combo: the observers tied to it, by position.
class ObserverCore {
 public:
  explicit ObserverCore(CEnhCombo* pCombo) : m_pCombo(pCombo) {}
  ObserverCore(const ObserverCore&) = delete;
  ObserverCore& operator=(const ObserverCore&) = delete;
  ~ObserverCore();

  // Ties the observer at the position (lower positions hear first; equal ones in tie order). An
  // observer tied already only moves to the new position. FALSE when the observer cannot observe
  // the combo.
  BOOL tieTo(CEnhCombo_Types::Observer* pObserver, int nPosition);
  void untie(CEnhCombo_Types::Observer* pObserver);
  BOOL IsTied(const CEnhCombo_Types::Observer* pObserver) const;

  void NotifyChange(LPCTSTR text, int nRow);
  void NotifyCommit(LPCTSTR text, int nRow);

 private:
  struct Tie {
    CEnhCombo_Types::Observer* observer = nullptr;
    int position = 0;
  };
  // The observers in the order they hear; a copy, since an observer may untie while it hears.
  std::vector<CEnhCombo_Types::Observer*> Listeners() const;

  CEnhCombo* m_pCombo = nullptr;
  std::vector<Tie> m_ties;
};

class CEnhCombo : public CComboBox {
  DECLARE_DYNAMIC(CEnhCombo)

 public:
  CEnhCombo() = default;
  ~CEnhCombo() override = default;

  // Made by the edit manager when it binds a combo (CEditManager::SetEnhComboCreator).
  static CEnhCombo* New() { return new CEnhCombo; }

  // The columns rows are drawn in, with their widths in characters (-1: the rest of the width).
  void InitColumns(int nColumns, const int* pWidths);
  void InitColumns(std::initializer_list<int> widths);
  int GetColumnCount() const { return static_cast<int>(m_columnWidths.size()); }
  int GetColumnWidth(int nColumn) const;

  // Adds a row (in sorted place when the combo is sorted) and answers its index, CB_ERR when the
  // combo refused it. The row's text is column 0's, its item data the row's value. When no row is
  // selected yet and the text is the bound value's (CEditManager), the row is selected.
  int AddRowData(const CVekComboListRowData& row);
  // Removes every row (and the edit text).
  void RemoveAllRowData();

  // FALSE: only the rows' texts may stay in the combo (see the header comment).
  void AllowEnterOtherItems(BOOL bAllow) { m_bAllowOther = bAllow; }
  BOOL GetAllowEnterOtherItems() const { return m_bAllowOther; }

  // Selects the row whose text is the text (ignoring case) and answers it. Without such a row the
  // selection is cleared and, where other texts are allowed and the combo has an edit, the text
  // is put into the edit; CB_ERR.
  int SetContents(LPCTSTR text);
  // The combo's text: the edit's, or the selected row's.
  CString GetContents() const;
  // The row whose text is the text, ignoring case; CB_ERR for none.
  int FindRow(LPCTSTR text) const;

  ObserverCore& GetSubject() { return m_subject; }

  // The value the edit manager keeps in step with the combo (null when it is not bound).
  void SetBoundValue(const VEKDataType::CVekStr* pValue) { m_pBoundValue = pValue; }

  // A command the combo sent its parent (the dialog base passes them on). Never consumes one.
  virtual void OnReflectedCommand(UINT nCode);

 private:
  CString RowText(int nRow) const;
  void NotifySelection(int nRow);

  std::vector<int> m_columnWidths;
  BOOL m_bAllowOther = TRUE;
  const VEKDataType::CVekStr* m_pBoundValue = nullptr;
  ObserverCore m_subject{this};
};
