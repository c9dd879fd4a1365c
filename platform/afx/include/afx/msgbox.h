// Message boxes. The box goes to the UI backend with its text, caption and MB_ flags, and the
// ID answer it gives is returned; an answer that is not one of the box's buttons is an error.
// As the box's own modal loop would, posted messages that are waiting are dispatched first.
#pragma once

#include <string_view>
#include <vector>

#include <afx/wnd.h>

#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_CANCELTRYCONTINUE 0x00000006L
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONHAND 0x00000010L
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x000000F0L
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_DEFBUTTON4 0x00000300L
#define MB_DEFMASK 0x00000F00L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_HELP 0x00004000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TOPMOST 0x00040000L

#define IDTRYAGAIN 10
#define IDCONTINUE 11

int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The text is the string resource nIDPrompt (empty when no module has it, as MFC shows it).
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));
int MessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
inline int MessageBoxA(HWND h, LPCSTR t, LPCSTR c, UINT u) { return MessageBox(h, t, c, u); }

namespace zd::ui {
// The buttons of a box of these flags, left to right (IDOK, IDYES, ...).
std::vector<int> MessageBoxButtons(UINT flags);
// The default button (MB_DEFBUTTONn, the first when there are fewer buttons).
int MessageBoxDefault(UINT flags);
// What Escape answers: IDCANCEL when the box has it, IDOK for a box with OK alone, else 0.
int MessageBoxEscape(UINT flags);
// "IDYES" for IDYES, ...; and the button text, "&Yes", ...
const char* AnswerName(int answer);
const char* AnswerText(int answer);
// The answer of a name ("IDYES", "Yes", "yes"); 0 when none.
int AnswerFromName(std::string_view name);
}  // namespace zd::ui
