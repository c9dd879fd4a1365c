// The names of messages, for errors that must say which message went wrong.
#include <cstdio>
#include <utility>

#include <afx/commctrl.h>

#include "model.h"

namespace zd::ui::detail {

namespace {

using Names = std::pair<UINT, const char*>;
// Stringizes the argument unexpanded, so the entry pairs the constant's value with its spelled
// name, and the two cannot drift apart.
#define ZD_NAME(message) Names{message, #message}

// Names that hold for any kind of window. MessageName tries them after the kind's own table.
constexpr Names kWindowMessages[] = {
    ZD_NAME(WM_SETTEXT),     ZD_NAME(WM_GETTEXT),    ZD_NAME(WM_GETTEXTLENGTH), ZD_NAME(WM_SETFONT),
    ZD_NAME(WM_GETFONT),     ZD_NAME(WM_COMMAND),    ZD_NAME(WM_NOTIFY),        ZD_NAME(WM_INITDIALOG),
    ZD_NAME(WM_CLOSE),       ZD_NAME(WM_DESTROY),    ZD_NAME(WM_SETFOCUS),      ZD_NAME(WM_KILLFOCUS),
    ZD_NAME(WM_TIMER),       ZD_NAME(WM_SYSCOMMAND), ZD_NAME(WM_NEXTDLGCTL),    ZD_NAME(WM_ENABLE),
    ZD_NAME(WM_SHOWWINDOW),  ZD_NAME(WM_PAINT),      ZD_NAME(WM_GETDLGCODE),    ZD_NAME(WM_KEYDOWN),
    ZD_NAME(WM_CHAR),        ZD_NAME(WM_LBUTTONDOWN), ZD_NAME(WM_LBUTTONUP),
};
// The per-kind tables are separate because message numbers are unique only within a window class.
// A new message belongs in the table of the class that handles it.
constexpr Names kButtonMessages[] = {
    ZD_NAME(BM_GETCHECK), ZD_NAME(BM_SETCHECK), ZD_NAME(BM_GETSTATE), ZD_NAME(BM_SETSTATE),
    ZD_NAME(BM_SETSTYLE), ZD_NAME(BM_CLICK),    ZD_NAME(BM_GETIMAGE), ZD_NAME(BM_SETIMAGE),
};
constexpr Names kEditMessages[] = {
    ZD_NAME(EM_GETSEL),          ZD_NAME(EM_SETSEL),         ZD_NAME(EM_GETMODIFY),    ZD_NAME(EM_SETMODIFY),
    ZD_NAME(EM_GETLINECOUNT),    ZD_NAME(EM_REPLACESEL),     ZD_NAME(EM_LIMITTEXT),    ZD_NAME(EM_SETPASSWORDCHAR),
    ZD_NAME(EM_SETREADONLY),     ZD_NAME(EM_GETPASSWORDCHAR), ZD_NAME(EM_GETLIMITTEXT),
};
constexpr Names kListBoxMessages[] = {
    ZD_NAME(LB_ADDSTRING),   ZD_NAME(LB_INSERTSTRING), ZD_NAME(LB_DELETESTRING), ZD_NAME(LB_RESETCONTENT),
    ZD_NAME(LB_SETSEL),      ZD_NAME(LB_SETCURSEL),    ZD_NAME(LB_GETSEL),       ZD_NAME(LB_GETCURSEL),
    ZD_NAME(LB_GETTEXT),     ZD_NAME(LB_GETTEXTLEN),   ZD_NAME(LB_GETCOUNT),     ZD_NAME(LB_SELECTSTRING),
    ZD_NAME(LB_FINDSTRING),  ZD_NAME(LB_GETSELCOUNT),  ZD_NAME(LB_GETITEMDATA),  ZD_NAME(LB_SETITEMDATA),
    ZD_NAME(LB_SETHORIZONTALEXTENT), ZD_NAME(LB_FINDSTRINGEXACT), ZD_NAME(LB_SETITEMHEIGHT),
};
constexpr Names kComboMessages[] = {
    ZD_NAME(CB_ADDSTRING),    ZD_NAME(CB_DELETESTRING),  ZD_NAME(CB_GETCOUNT),      ZD_NAME(CB_GETCURSEL),
    ZD_NAME(CB_GETLBTEXT),    ZD_NAME(CB_GETLBTEXTLEN),  ZD_NAME(CB_INSERTSTRING),  ZD_NAME(CB_RESETCONTENT),
    ZD_NAME(CB_FINDSTRING),   ZD_NAME(CB_SELECTSTRING),  ZD_NAME(CB_SETCURSEL),     ZD_NAME(CB_SHOWDROPDOWN),
    ZD_NAME(CB_GETITEMDATA),  ZD_NAME(CB_SETITEMDATA),   ZD_NAME(CB_FINDSTRINGEXACT), ZD_NAME(CB_LIMITTEXT),
};
// List view messages start at 0x1000 in Win32, inside the range from WM_USER to WM_APP. One
// without an entry here is therefore reported as an offset from WM_USER.
constexpr Names kListViewMessages[] = {
    ZD_NAME(LVM_GETITEMCOUNT),   ZD_NAME(LVM_GETITEM),        ZD_NAME(LVM_SETITEM),       ZD_NAME(LVM_INSERTITEM),
    ZD_NAME(LVM_DELETEITEM),     ZD_NAME(LVM_DELETEALLITEMS), ZD_NAME(LVM_GETNEXTITEM),   ZD_NAME(LVM_FINDITEM),
    ZD_NAME(LVM_ENSUREVISIBLE),  ZD_NAME(LVM_GETCOLUMN),      ZD_NAME(LVM_SETCOLUMN),     ZD_NAME(LVM_INSERTCOLUMN),
    ZD_NAME(LVM_DELETECOLUMN),   ZD_NAME(LVM_GETCOLUMNWIDTH), ZD_NAME(LVM_SETCOLUMNWIDTH), ZD_NAME(LVM_GETHEADER),
    ZD_NAME(LVM_SETITEMSTATE),   ZD_NAME(LVM_GETITEMSTATE),   ZD_NAME(LVM_GETITEMTEXT),   ZD_NAME(LVM_SETITEMTEXT),
    ZD_NAME(LVM_SETITEMCOUNT),   ZD_NAME(LVM_SORTITEMS),      ZD_NAME(LVM_GETSELECTEDCOUNT),
    ZD_NAME(LVM_SETEXTENDEDLISTVIEWSTYLE), ZD_NAME(LVM_GETEXTENDEDLISTVIEWSTYLE),
};
// These numbers collide with the dialog ones: in Win32, PBM_SETRANGE and DM_SETDEFID are both
// WM_USER+1. A single shared table would name one of them wrongly.
constexpr Names kProgressMessages[] = {
    ZD_NAME(PBM_SETRANGE), ZD_NAME(PBM_SETPOS),     ZD_NAME(PBM_DELTAPOS), ZD_NAME(PBM_SETSTEP),
    ZD_NAME(PBM_STEPIT),   ZD_NAME(PBM_SETRANGE32), ZD_NAME(PBM_GETRANGE), ZD_NAME(PBM_GETPOS),
};
constexpr Names kAnimateMessages[] = {ZD_NAME(ACM_OPEN), ZD_NAME(ACM_PLAY), ZD_NAME(ACM_STOP)};
constexpr Names kDialogMessages[] = {ZD_NAME(DM_GETDEFID), ZD_NAME(DM_SETDEFID), ZD_NAME(DM_REPOSITION)};
constexpr Names kHeaderMessages[] = {ZD_NAME(HDM_GETITEMCOUNT), ZD_NAME(HDM_GETITEM)};
#undef ZD_NAME

// The array size is deduced, so adding an entry needs no count elsewhere. The search is linear and
// returns the first match, or null when the number is not listed.
template <std::size_t N>
const char* Lookup(const Names (&names)[N], UINT message) {
  for (const Names& entry : names)
    if (entry.first == message) return entry.second;
  return nullptr;
}

// Picks the table by kind. The switch has no default label, so a compiler that checks enum
// switches can point out a new kind without a case.
const char* ClassName(WindowKind kind, UINT message) {
  switch (kind) {
    case WindowKind::Button: return Lookup(kButtonMessages, message);
    case WindowKind::Edit: return Lookup(kEditMessages, message);
    case WindowKind::ListBox: return Lookup(kListBoxMessages, message);
    case WindowKind::ComboBox: return Lookup(kComboMessages, message);
    case WindowKind::ListView: return Lookup(kListViewMessages, message);
    case WindowKind::Progress: return Lookup(kProgressMessages, message);
    case WindowKind::Animate: return Lookup(kAnimateMessages, message);
    case WindowKind::Dialog: return Lookup(kDialogMessages, message);
    case WindowKind::Header: return Lookup(kHeaderMessages, message);
    // A static control has no table, so its messages are named from the general one or by number.
    case WindowKind::Static: return nullptr;
  }
  return nullptr;
}

}  // namespace

// Takes the most telling form it can find: a name, then an offset from WM_USER or WM_APP, then the
// bare number. The hexadecimal number is part of each form, as in "message WM_CLOSE (0x0010)".
std::string MessageName(WindowKind kind, UINT message) {
  char number[32];
  // Pads to four digits. A 32-bit value needs at most eight, which fits the buffer with the prefix
  // and terminator.
  std::snprintf(number, sizeof number, "0x%04X", message);
  const char* name = ClassName(kind, message);
  // Only after the kind's own table has failed, so a class-specific meaning wins.
  if (name == nullptr) name = Lookup(kWindowMessages, message);
  if (name != nullptr) return std::string("message ") + name + " (" + number + ")";
  // Numbers here are private to a window class, so only the offset can be told. For a list view,
  // 0x1027 without a table entry becomes "message WM_USER+3111 (0x1027)".
  if (message >= WM_USER && message < WM_APP)
    return "message WM_USER+" + std::to_string(message - WM_USER) + " (" + number + ")";
  // Application messages: 0x8005 becomes "message WM_APP+5 (0x8005)". From 0xC000 on, Win32 hands
  // out numbers at run time for registered messages, so an offset would say nothing.
  if (message >= WM_APP && message < 0xC000)
    return "message WM_APP+" + std::to_string(message - WM_APP) + " (" + number + ")";
  // Left for unnamed numbers below WM_USER and for those from 0xC000 up.
  return std::string("message ") + number;
}

}  // namespace zd::ui::detail
