// Message maps in the MFC style.
//
// A class declares DECLARE_MESSAGE_MAP() and defines its map between BEGIN_MESSAGE_MAP(class,
// base) and END_MESSAGE_MAP(); a message that the class's map does not bind is looked up in the
// base's map, and so on up to CCmdTarget. Each entry binds (message, notification code, control
// id range) to a member function. The entry keeps a small typed trampoline instead of a cast
// member pointer, so a handler with the wrong signature does not compile.
//
// Entries:
//   ON_COMMAND(id, fn), ON_COMMAND_RANGE(first, last, fn(UINT)), ON_CONTROL(code, id, fn),
//   ON_BN_CLICKED, ON_BN_DOUBLECLICKED, ON_EN_CHANGE, ON_EN_UPDATE, ON_EN_SETFOCUS,
//   ON_EN_KILLFOCUS, ON_CBN_SELCHANGE, ON_CBN_SELENDOK, ON_CBN_SELENDCANCEL, ON_CBN_KILLFOCUS,
//   ON_CBN_SETFOCUS, ON_CBN_EDITCHANGE, ON_CBN_EDITUPDATE, ON_CBN_DROPDOWN, ON_CBN_CLOSEUP,
//   ON_LBN_SELCHANGE, ON_LBN_DBLCLK, ON_CLBN_CHKCHANGE (all fn()),
//   ON_NOTIFY(code, id, fn(NMHDR*, LRESULT*)), ON_NOTIFY_RANGE(code, first, last,
//   fn(UINT, NMHDR*, LRESULT*)), ON_MESSAGE(msg, LRESULT fn(WPARAM, LPARAM)),
//   ON_WM_CLOSE (OnClose()), ON_WM_DESTROY (OnDestroy()).
#pragma once

#include <afx/commctrl.h>
#include <afx/messages.h>

class CCmdTarget;

namespace zd::msg {

// What a handler is called with.
struct Call {
  UINT id = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  NMHDR* notify = nullptr;
  LRESULT* result = nullptr;
};

using Thunk = LRESULT (*)(CCmdTarget* target, const Call& call);

template <class T, auto F>
LRESULT CommandThunk(CCmdTarget* target, const Call&) {
  (static_cast<T*>(target)->*F)();
  return 0;
}
template <class T, auto F>
LRESULT CommandRangeThunk(CCmdTarget* target, const Call& call) {
  (static_cast<T*>(target)->*F)(call.id);
  return 0;
}
template <class T, auto F>
LRESULT NotifyThunk(CCmdTarget* target, const Call& call) {
  (static_cast<T*>(target)->*F)(call.notify, call.result);
  return 0;
}
template <class T, auto F>
LRESULT NotifyRangeThunk(CCmdTarget* target, const Call& call) {
  (static_cast<T*>(target)->*F)(call.id, call.notify, call.result);
  return 0;
}
template <class T, auto F>
LRESULT MessageThunk(CCmdTarget* target, const Call& call) {
  return (static_cast<T*>(target)->*F)(call.wParam, call.lParam);
}

}  // namespace zd::msg

struct AFX_MSGMAP_ENTRY {
  UINT nMessage = 0;  // WM_COMMAND, WM_NOTIFY or the window message; 0 ends the map
  UINT nCode = 0;     // the notification code as a WORD, 0 for window messages
  UINT nID = 0;       // first control id
  UINT nLastID = 0;   // last control id
  zd::msg::Thunk pfn = nullptr;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)() = nullptr;
  const AFX_MSGMAP_ENTRY* lpEntries = nullptr;
};

// Where OnCmdMsg found a handler (only asked for, never called, when given).
struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget = nullptr;
  const AFX_MSGMAP_ENTRY* pEntry = nullptr;
};

// The extra argument of OnCmdMsg for WM_NOTIFY.
struct AFX_NOTIFY {
  LRESULT* pResult = nullptr;
  NMHDR* pNMHDR = nullptr;
};

#define DECLARE_MESSAGE_MAP()                                \
 protected:                                                  \
  static const AFX_MSGMAP* GetThisMessageMap();              \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    using ThisClass [[maybe_unused]] = theClass;                                    \
    using TheBaseClass = baseClass;                                                 \
    static const AFX_MSGMAP_ENTRY messageEntries[] = {

#define END_MESSAGE_MAP()                                                                  \
  {0, 0, 0, 0, nullptr}                                                                    \
  }                                                                                        \
  ;                                                                                        \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &messageEntries[0]}; \
  return &messageMap;                                                                      \
  }

#define ZD_CODE(code) static_cast<UINT>(static_cast<WORD>(code))

#define ON_CONTROL(code, id, memberFxn) \
  {WM_COMMAND, ZD_CODE(code), ZD_CODE(id), ZD_CODE(id), &zd::msg::CommandThunk<ThisClass, &ThisClass::memberFxn>},
#define ON_COMMAND(id, memberFxn) ON_CONTROL(CN_COMMAND, id, memberFxn)
#define ON_COMMAND_RANGE(firstId, lastId, memberFxn)                      \
  {WM_COMMAND, ZD_CODE(CN_COMMAND), ZD_CODE(firstId), ZD_CODE(lastId), \
   &zd::msg::CommandRangeThunk<ThisClass, &ThisClass::memberFxn>},

#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_CLBN_CHKCHANGE(id, memberFxn) ON_CONTROL(CLBN_CHKCHANGE, id, memberFxn)

#define ON_NOTIFY(code, id, memberFxn) \
  {WM_NOTIFY, ZD_CODE(code), ZD_CODE(id), ZD_CODE(id), &zd::msg::NotifyThunk<ThisClass, &ThisClass::memberFxn>},
#define ON_NOTIFY_RANGE(code, firstId, lastId, memberFxn)            \
  {WM_NOTIFY, ZD_CODE(code), ZD_CODE(firstId), ZD_CODE(lastId), \
   &zd::msg::NotifyRangeThunk<ThisClass, &ThisClass::memberFxn>},

#define ON_MESSAGE(message, memberFxn) \
  {static_cast<UINT>(message), 0, 0, 0, &zd::msg::MessageThunk<ThisClass, &ThisClass::memberFxn>},

#define ON_WM_CLOSE() {WM_CLOSE, 0, 0, 0, &zd::msg::CommandThunk<ThisClass, &ThisClass::OnClose>},
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, 0, &zd::msg::CommandThunk<ThisClass, &ThisClass::OnDestroy>},

// Marks message handlers in class declarations, as in MFC.
#define afx_msg
