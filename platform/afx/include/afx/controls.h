// The MFC control classes: thin wrappers that send the control messages to their window, whose
// state the window model keeps (see <afx/messages.h> and <afx/commctrl.h> for the messages).
#pragma once

#include <afx/commctrl.h>
#include <afx/wnd.h>

// Owner-drawing records. The model draws nothing and never sends WM_DRAWITEM or WM_MEASUREITEM;
// the records exist for classes that override the drawing operations.
struct DRAWITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemAction = 0;
  UINT itemState = 0;
  HWND hwndItem = nullptr;
  HDC hDC = nullptr;
  // Has no initialiser of its own, so its starting value is whatever RECT's own definition gives
  // it.
  RECT rcItem;
  ULONG_PTR itemData = 0;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;
struct MEASUREITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemWidth = 0;
  UINT itemHeight = 0;
  ULONG_PTR itemData = 0;
};
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;
// One record carries both rows of a comparison: itemID1 with itemData1 against itemID2 with
// itemData2. A CompareItem override answers negative, zero or positive as the first row sorts
// before, equal to or after the second.
struct COMPAREITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  HWND hwndItem = nullptr;
  UINT itemID1 = 0;
  ULONG_PTR itemData1 = 0;
  UINT itemID2 = 0;
  ULONG_PTR itemData2 = 0;
  DWORD dwLocaleId = 0;
};
using LPCOMPAREITEMSTRUCT = COMPAREITEMSTRUCT*;

// MFC's iteration position (also used by the collection classes).
struct __POSITION;
using POSITION = __POSITION*;

class CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)
};

class CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)

 public:
  int GetCheck() const;
  void SetCheck(int nCheck);
  UINT GetState() const;
  void SetState(BOOL bHighlight);
  UINT GetButtonStyle() const;
  void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
  void Click();
  // The empty body makes overriding optional: a button class that does not paint itself inherits a
  // call that does nothing.
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
};

class CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)

 public:
  void SetLimitText(UINT nMax);
  // The limit goes through the unsigned parameter of SetLimitText, so a negative argument turns
  // into a huge one: -1 arrives as 4294967295. The default 0 is passed on unchanged.
  void LimitText(int nChars = 0) { SetLimitText(static_cast<UINT>(nChars)); }
  UINT GetLimitText() const;
  BOOL SetReadOnly(BOOL bReadOnly = TRUE);
  // Positions count characters from 0 and the end is exclusive; by the Win32 convention 0 and -1
  // select the whole text.
  void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
  // Both ends come packed in one value, start in the low word and end in the high word. A
  // selection from 2 to 5 reads as 5 * 65536 + 2 = 327682, so a position above 65535 does not fit.
  DWORD GetSel() const;
  void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
  void SetPasswordChar(TCHAR ch);
  TCHAR GetPasswordChar() const;
  int GetLineCount() const;
  BOOL GetModify() const;
  void SetModify(BOOL bModified = TRUE);
};

class CComboBox : public CWnd {
  DECLARE_DYNAMIC(CComboBox)

 public:
  int AddString(LPCTSTR lpszString);
  // Places the row at nIndex even in a sorting style, where AddString would look for the sorted
  // place; -1 appends.
  int InsertString(int nIndex, LPCTSTR lpszString);
  // The index is unsigned here but signed in GetCurSel, so check for "no selection" first: its -1
  // would be converted to 4294967295.
  int DeleteString(UINT nIndex);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int nSelect);
  // Takes no buffer size, so the caller must provide at least GetLBTextLen(nIndex) + 1 characters,
  // the extra one for the terminating null.
  int GetLBText(int nIndex, LPTSTR lpszText) const;
  void GetLBText(int nIndex, CString& rString) const;
  int GetLBTextLen(int nIndex) const;
  // Matches the start of a row's text. The search begins on the row after nStartAfter and wraps
  // round, so 2 looks at row 3 first and -1 begins at row 0.
  int FindString(int nStartAfter, LPCTSTR lpszString) const;
  int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
  int SelectString(int nStartAfter, LPCTSTR lpszString);
  // A failed call answers -1 converted to DWORD_PTR, which cannot be told from a row whose stored
  // value has all bits set.
  DWORD_PTR GetItemData(int nIndex) const;
  int SetItemData(int nIndex, DWORD_PTR dwItemData);
  // The same per-row value as GetItemData, seen as a pointer. The control does not own what it
  // points to, so the caller frees it, before the row is deleted and the pointer lost.
  void* GetItemDataPtr(int nIndex) const;
  int SetItemDataPtr(int nIndex, void* pData);
  BOOL LimitText(int nMaxChars);
  void ShowDropDown(BOOL bShowIt = TRUE);
  BOOL GetDroppedState() const;
  BOOL SetEditSel(int nStartChar, int nEndChar);
  DWORD GetEditSel() const;
  int SetItemHeight(int nIndex, UINT cyItemHeight);
  int GetItemHeight(int nIndex) const;
  int SetDroppedWidth(UINT nWidth);
  int GetDroppedWidth() const;
  void SetHorizontalExtent(UINT nExtent);
  UINT GetHorizontalExtent() const;
  int GetTopIndex() const;
  int SetTopIndex(int nIndex);
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
  virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}
  // The default calls every pair of rows equal, so a class that relies on owner-drawn sorting must
  // override it to get an order.
  virtual int CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
};

class CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)

 public:
  int AddString(LPCTSTR lpszItem);
  int InsertString(int nIndex, LPCTSTR lpszItem);
  int DeleteString(UINT nIndex);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int nSelect);
  int GetSel(int nIndex) const;
  int SetSel(int nIndex, BOOL bSelect = TRUE);
  int GetSelCount() const;
  // Writes at most nMaxItems row indexes, so rgIndex must have room for that many; GetSelCount
  // gives the number to allocate.
  int GetSelItems(int nMaxItems, int* rgIndex) const;
  int GetText(int nIndex, LPTSTR lpszBuffer) const;
  void GetText(int nIndex, CString& rString) const;
  int GetTextLen(int nIndex) const;
  int FindString(int nStartAfter, LPCTSTR lpszItem) const;
  int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
  int SelectString(int nStartAfter, LPCTSTR lpszItem);
  DWORD_PTR GetItemData(int nIndex) const;
  int SetItemData(int nIndex, DWORD_PTR dwItemData);
  void* GetItemDataPtr(int nIndex) const;
  int SetItemDataPtr(int nIndex, void* pData);
  void SetHorizontalExtent(int cxExtent);
  int GetHorizontalExtent() const;
  int GetTopIndex() const;
  int SetTopIndex(int nIndex);
  int SetItemHeight(int nIndex, UINT cyItemHeight);
  int GetItemHeight(int nIndex) const;
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
  virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}
  virtual int CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
};

// A list box with a check box in each row. The check states live in the list box window (the
// ZD_LBM_ messages), so every view of the model sees and can change them; a person ticking a row
// of an automatic style toggles it and the parent hears CLBN_CHKCHANGE. The style starts at 0,
// which behaves as BS_CHECKBOX (the program sets the checks).
class CCheckListBox : public CListBox {
  DECLARE_DYNAMIC(CCheckListBox)

 public:
  void SetCheckStyle(UINT nStyle);
  UINT GetCheckStyle() const;
  void SetCheck(int nIndex, int nCheck);
  int GetCheck(int nIndex) const;
  // Acts on a single row, unlike CWnd's EnableWindow, which acts on the whole control.
  void Enable(int nIndex, BOOL bEnabled = TRUE);
  BOOL IsEnabled(int nIndex) const;
};

class CHeaderCtrl : public CWnd {
  DECLARE_DYNAMIC(CHeaderCtrl)

 public:
  int GetItemCount() const;
  // The caller sets the record's mask first, since the mask chooses which fields are filled; a
  // text request also needs a buffer and its size.
  BOOL GetItem(int nPos, HDITEM* pHeaderItem) const;
};

class CListCtrl : public CWnd {
  DECLARE_DYNAMIC(CListCtrl)

 public:
  // Columns.
  int InsertColumn(int nCol, const LVCOLUMN* pColumn);
  // The -1 defaults stand for "not given": width and subitem are then left out of the column's
  // description.
  int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                   int nSubItem = -1);
  BOOL DeleteColumn(int nCol);
  BOOL GetColumn(int nCol, LVCOLUMN* pColumn) const;
  BOOL SetColumn(int nCol, const LVCOLUMN* pColumn);
  int GetColumnWidth(int nCol) const;
  BOOL SetColumnWidth(int nCol, int cx);
  CHeaderCtrl* GetHeaderCtrl() const;

  // Items.
  int GetItemCount() const;
  int InsertItem(const LVITEM* pItem);
  int InsertItem(int nItem, LPCTSTR lpszItem);
  // nMask decides which of the later arguments count; with LVIF_TEXT | LVIF_PARAM, for example,
  // nImage and nState are ignored. Use the returned index afterwards, since a sorted list may
  // place the row elsewhere than nItem.
  int InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                 LPARAM lParam);
  BOOL SetItem(const LVITEM* pItem);
  BOOL SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState, UINT nStateMask,
               LPARAM lParam);
  // The record is input as well as output: mask, iItem and iSubItem must be set before the call,
  // and pszText with cchTextMax when text is wanted.
  BOOL GetItem(LVITEM* pItem) const;
  BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
  CString GetItemText(int nItem, int nSubItem) const;
  int GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const;
  BOOL DeleteItem(int nItem);
  BOOL DeleteAllItems();
  BOOL SetItemData(int nItem, DWORD_PTR dwData);
  DWORD_PTR GetItemData(int nItem) const;
  BOOL SetItemCount(int nItems);
  BOOL SetItemCountEx(int nItems, DWORD dwFlags = 0);

  // State and selection.
  BOOL SetItemState(int nItem, UINT nState, UINT nMask);
  BOOL SetItemState(int nItem, LVITEM* pItem);
  UINT GetItemState(int nItem, UINT nMask) const;
  // The search excludes nItem itself, so -1 starts from the first row and passing each answer back
  // in walks the matches until -1 comes back.
  int GetNextItem(int nItem, int nFlags) const;
  UINT GetSelectedCount() const;
  POSITION GetFirstSelectedItemPosition() const;
  // Answers the row at pos and moves pos on, so test pos for null before each call. With rows 1
  // and 4 selected, the calls answer 1, then 4, and pos is then null.
  int GetNextSelectedItem(POSITION& pos) const;
  int GetSelectionMark() const;
  int SetSelectionMark(int iIndex);

  // Finding, showing, sorting.
  int FindItem(LVFINDINFO* pFindInfo, int nStart = -1) const;
  BOOL EnsureVisible(int nItem, BOOL bPartialOK);
  int GetTopIndex() const;
  int GetCountPerPage() const;
  // The callback receives the item data of two rows, not their indexes, so give the rows
  // distinguishing data before sorting; dwData is handed to it unchanged as the third argument.
  BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData);
  BOOL RedrawItems(int nFirst, int nLast);
  BOOL Update(int nItem);
  BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
  int GetStringWidth(LPCTSTR lpsz) const;

  // Looks.
  DWORD SetExtendedStyle(DWORD dwNewStyle);
  DWORD GetExtendedStyle() const;
  BOOL SetBkColor(COLORREF cr);
  COLORREF GetBkColor() const;
  BOOL SetTextColor(COLORREF cr);
  COLORREF GetTextColor() const;
  BOOL SetTextBkColor(COLORREF cr);
  COLORREF GetTextBkColor() const;

  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
  virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}
};

class CProgressCtrl : public CWnd {
  DECLARE_DYNAMIC(CProgressCtrl)

 public:
  // The bounds are 16-bit, from -32768 to 32767: an upper bound of 40000 would arrive as 40000 -
  // 65536 = -25536. Use SetRange32 for larger ranges.
  void SetRange(short nLower, short nUpper);
  void SetRange32(int nLower, int nUpper);
  void GetRange(int& nLower, int& nUpper) const;
  // Answers the position before the change, not the new one.
  int SetPos(int nPos);
  int GetPos() const;
  int OffsetPos(int nPos);
  int SetStep(int nStep);
  int StepIt();
};

class CAnimateCtrl : public CWnd {
  DECLARE_DYNAMIC(CAnimateCtrl)

 public:
  BOOL Open(LPCTSTR lpszFileName);
  // A literal 0 fits both Open overloads equally well and does not compile; 0U selects this one.
  BOOL Open(UINT nID);
  // The parameters are unsigned, yet by the Win32 convention -1 has a meaning: as nTo it is the
  // last frame, as nRep it repeats until stopped.
  BOOL Play(UINT nFrom, UINT nTo, UINT nRep);
  BOOL Stop();
  BOOL Close();
  BOOL IsPlaying() const;
};
