// CEventFocusDlg: "Event Focus", the prompt behind the client lists' "M&odify..." button. The
// event focus narrows the client lists to the clients whose current status is one event
// (CCltRef::GetCurrentStatusEvent), optionally only when it happened on or after a day. The
// prompt offers "(any event)" (no event focus) and every event the host records, and a date as
// MM/DD/YYYY (empty: any day). OK with a date that is no day shows "Please enter the date as
// MM/DD/YYYY." and stays open; Cancel changes nothing.
#pragma once

#include <afx/dialog.h>

#include "host/clients/events.h"
#include "host/clients/vekdate.h"

constexpr UINT IDD_EVENT_FOCUS = 7330;
constexpr int IDC_EVENT_FOCUS_EVENT = 7331;
constexpr int IDC_EVENT_FOCUS_SINCE = 7332;

class CEventFocusDlg : public CDialog {
 public:
  CEventFocusDlg(CEventID event, VEKDataType::CVekDate since, CWnd* pParentWnd = nullptr);

  // In and out: the event (empty for none) and the first day (empty for any).
  CEventID m_event;
  VEKDataType::CVekDate m_since;

  // "MM/DD/YYYY" (one or two digits for month and day) as a date; the empty date for an empty
  // text; the invalid date for anything else.
  static VEKDataType::CVekDate ParseDate(const CString& text);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};
