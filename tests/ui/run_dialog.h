// A dialog of the tests' own that runs a job item by item, as the status dialogs do: it posts
// itself the start, shows "Item n of m", a header, a progress bar and one callback row per item,
// pumps messages between items so that "&Abort" can be answered, and reads "&Done" at the end.
#pragma once

#include <iterator>
#include <string>
#include <vector>

#include <afx/window.h>

namespace run_test {

enum : int { kItemOf = 10, kHeader = 11, kDetail = 12, kRows = 20, kProgress = 30 };
inline constexpr UINT kTemplateId = 7100;
inline constexpr UINT kStart = WM_USER + 10;

inline constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;

inline constexpr zd::res::DialogItem kItems[] = {
    {kHeader, WC_STATIC, " Item      Name", kShown | SS_CENTER | SS_NOPREFIX, 0, 10, 5, 200, 8},
    {kDetail, WC_STATIC, "", kShown | SS_LEFTNOWORDWRAP, 0, 10, 15, 200, 8},
    {kRows, WC_LISTVIEW, "", kShown | WS_BORDER | LVS_REPORT | LVS_OWNERDRAWFIXED, 0, 10, 25, 200, 80},
    {kItemOf, WC_STATIC, "Item xxx of xxx:", kShown | SS_RIGHT, 0, 10, 110, 60, 8},
    {kProgress, PROGRESS_CLASS, "", kShown | WS_BORDER, 0, 75, 110, 135, 10},
    {IDCANCEL, WC_BUTTON, "&Abort", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON | WS_GROUP, 0, 85, 125, 50, 14},
};

inline constexpr zd::res::DialogTemplate kTemplate = {
    kTemplateId, "Run Status", DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 220, 145,
    "MS Sans Serif", 8, kItems, std::size(kItems)};

class CRunDialog : public CDialog {
 public:
  explicit CRunDialog(std::vector<std::string> names, bool autoClose = false)
      : CDialog(kTemplate), m_names(std::move(names)), m_autoClose(autoClose) {}

  int processed = 0;

 protected:
  BOOL OnInitDialog() override;
  void OnCancel() override;
  afx_msg LRESULT OnStart(WPARAM, LPARAM);
  afx_msg void OnRowText(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  void Pump();

  std::vector<std::string> m_names;
  bool m_autoClose = false;
  bool m_continue = true;
  int m_result = IDOK;
  CListCtrl m_list;
  CProgressCtrl m_progress;
  std::string m_cell;
};

}  // namespace run_test
