// Message boxes, answered by the backend.
#include <algorithm>
#include <cctype>

#include <afx/msgbox.h>
#include <afx/string.h>
#include <afx/thread.h>

#include "model.h"

namespace {

// Answers message boxes without a modal loop of their own. The entry points settle text and
// caption and go through Show, which runs the posted messages, builds a request, asks the current
// backend and accepts only an answer that the box has a button for. The zd::ui functions work on
// the flags and on one answer table: which buttons a box has, which is the default, what Escape
// gives, and how answers turn into names and back.
struct AnswerNames {
  int answer;
  const char* name;
  const char* text;
};

constexpr AnswerNames kAnswers[] = {
    {IDOK, "IDOK", "OK"},           {IDCANCEL, "IDCANCEL", "Cancel"},   {IDABORT, "IDABORT", "&Abort"},
    {IDRETRY, "IDRETRY", "&Retry"}, {IDIGNORE, "IDIGNORE", "&Ignore"},  {IDYES, "IDYES", "&Yes"},
    {IDNO, "IDNO", "&No"},          {IDTRYAGAIN, "IDTRYAGAIN", "&Try Again"}, {IDCONTINUE, "IDCONTINUE", "&Continue"},
};

std::string Caption(LPCSTR caption) {
  if (caption != nullptr && *caption != '\0') return caption;
  return "Error";
}

int Show(HWND owner, LPCSTR text, std::string caption, UINT flags) {
  using namespace zd::ui;
  // As the box's own modal loop would, what was posted runs before the box is answered.
  detail::DispatchPosted();
  MessageBoxRequest request;
  request.text = text == nullptr ? "" : text;
  request.caption = std::move(caption);
  request.flags = flags;
  // Looked up after the posted messages have run, since these may open or close dialogs. Without
  // an owner the innermost modal dialog stands in, and with none open the request's owner is null.
  request.owner = owner != nullptr ? detail::TopLevelOf(owner) : detail::InnermostDialog();
  const int answer = CurrentBackend().MessageBox(request);
  const std::vector<int> buttons = MessageBoxButtons(flags);
  // An answer the box does not offer throws instead of reaching the caller: IDCANCEL for an
  // MB_YESNO box, for example.
  if (std::find(buttons.begin(), buttons.end(), answer) == buttons.end())
    throw UiError(std::string("the answer ") + AnswerName(answer) + " is not a button of the message box \"" +
                  request.text + "\"");
  return answer;
}

}  // namespace

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT) { return Show(nullptr, lpszText, Caption(AfxGetAppName()), nType); }

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT) {
  CString prompt;
  prompt.LoadString(nIDPrompt);
  return AfxMessageBox(prompt, nType);
}

int MessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  return Show(hWnd, lpText, Caption(lpCaption), uType);
}

namespace zd::ui {

std::vector<int> MessageBoxButtons(UINT flags) {
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default: return {IDOK};
  }
}

int MessageBoxDefault(UINT flags) {
  const std::vector<int> buttons = MessageBoxButtons(flags);
  // The default button's bits become a zero-based index: MB_YESNO with MB_DEFBUTTON2 (0x100) gives
  // 1, so IDNO. MB_DEFBUTTON3 on the same box gives 2, past the end, and falls back to the first
  // button, IDYES.
  const std::size_t index = (flags & MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons.front();
}

int MessageBoxEscape(UINT flags) {
  const std::vector<int> buttons = MessageBoxButtons(flags);
  if (std::find(buttons.begin(), buttons.end(), IDCANCEL) != buttons.end()) return IDCANCEL;
  // A lone OK button also answers Escape; 0 means that Escape has no answer, as with MB_YESNO.
  return buttons.size() == 1 ? IDOK : 0;
}

const char* AnswerName(int answer) {
  for (const AnswerNames& names : kAnswers)
    if (names.answer == answer) return names.name;
  return "no answer";
}

const char* AnswerText(int answer) {
  for (const AnswerNames& names : kAnswers)
    if (names.answer == answer) return names.text;
  return "";
}

int AnswerFromName(std::string_view name) {
  auto plain = [](std::string_view text) {
    std::string out;
    for (char c : text)
      if (c != '&') out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return out;
  };
  const std::string wanted = plain(name);
  // Case and ampersands are ignored, and the ID prefix may be left out: "TryAgain" becomes
  // "tryagain", which misses the text "try again" but matches "idtryagain" once prefixed. 0 means
  // no match.
  for (const AnswerNames& names : kAnswers)
    if (wanted == plain(names.name) || wanted == plain(names.text) || "id" + wanted == plain(names.name))
      return names.answer;
  return 0;
}

}  // namespace zd::ui
