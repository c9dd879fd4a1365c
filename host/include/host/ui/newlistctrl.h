// CNewListCtrl: the host's list view. Columns come from a list of headers, widths are given in
// pixels or in percent of the control's width, one column can take the rest of the width, and
// rows can be shaded alternately (the user's list shading preference).
#pragma once

#include <initializer_list>

#include <afx/array.h>
#include <afx/controls.h>

class CNewListCtrl : public CListCtrl {
  DECLARE_DYNAMIC(CNewListCtrl)

 public:
  static constexpr COLORREF kWindowColor = 0x00FFFFFF;
  static constexpr COLORREF kShadeColor = 0x00F0F0F0;
  static constexpr COLORREF kTextColor = 0x00000000;
  static constexpr int kMinColumnWidth = 20;

  CNewListCtrl() = default;
  ~CNewListCtrl() override = default;

  // Appends one column per header, sharing the width equally; returns the column count.
  int AddHeaders(std::initializer_list<LPCTSTR> headers);
  int AddHeaders(const CStringArray& headers);
  int AddHeaders(LPCTSTR const* headers, int count);
  int GetColumnCount() const;

  // The column's width as a percentage of the control's client width.
  BOOL SetColumnWidthPct(int nCol, int percent);
  // The column takes what the other columns leave of the client width (at least kMinColumnWidth).
  BOOL MaximizeColumn(int nCol);

  // bShadeRows: odd rows get kShadeColor; bGridLines: lines between cells.
  void SetShading(BOOL bShadeRows, BOOL bGridLines);
  BOOL GetShadeRows() const { return m_bShadeRows; }
  BOOL GetGridLines() const { return m_bGridLines; }
  COLORREF GetRowBkColor(int nRow) const;
  COLORREF GetRowTextColor(int /*nRow*/) const { return kTextColor; }

  using CListCtrl::InsertItem;

 private:
  int ClientWidth() const;

  BOOL m_bShadeRows = FALSE;
  BOOL m_bGridLines = FALSE;
};
