// The console backend: a run's progress as lines, message boxes answered from the terminal or
// by the stated policy, and a clear failure for a dialog it cannot answer.
#include <gtest/gtest.h>

#include <sstream>

#include <ui/console.h>

#include "run_dialog.h"

using namespace run_test;
using zd::ui::AnswerPolicy;
using zd::ui::ConsoleBackend;
using zd::ui::ConsoleOptions;

namespace {

// gtest builds a new fixture for each test, so the streams start empty and a read from in meets
// its end at once unless a test fills it. The app's name is what message boxes show as "[zdtest]".
class ConsoleRun : public ::testing::Test {
 protected:
  CWinApp app{"zdtest"};
  std::istringstream in;
  std::ostringstream out;
};

TEST_F(ConsoleRun, ARunBecomesLinesAndAProgressBarAndItsDoneButtonIsPressed) {
  ConsoleBackend console(in, out);
  // The console must outlive scoped; declared first, it is destroyed last.
  zd::ui::ScopedBackend scoped(console);
  CRunDialog dialog({"alpha", "beta"});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // The list's column heads come once, before the first row. The bar has 30 cells, so item 1 of 2
  // fills 15 and item 2 of 2 fills all 30.
  EXPECT_EQ(out.str(),
            "== Run Status ==\n"
            "Item 1 of 2\n"
            "Item:  1     alpha\n"
            "  Item | Name\n"
            "  1 | alpha\n"
            "[###############---------------] 1/2\n"
            "Item 2 of 2\n"
            "Item:  2     beta\n"
            "  2 | beta\n"
            "[##############################] 2/2\n"
            "  [Done]\n"
            "== Run Status closed (OK) ==\n");
}

TEST_F(ConsoleRun, AStaticWithoutPrefixProcessingShowsItsAmpersands) {
  ConsoleBackend console(in, out);
  zd::ui::ScopedBackend scoped(console);
  CRunDialog dialog({"Baker & Sons"});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // The header static has SS_NOPREFIX; the button's "&Abort"/"&Done" loses its mnemonic mark.
  EXPECT_NE(out.str().find("Item:  1     Baker & Sons\n"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("  [Done]\n"), std::string::npos) << out.str();
}

TEST_F(ConsoleRun, WithoutATerminalAMessageBoxIsAnsweredByThePolicyItPrints) {
  struct Case {
    UINT flags;
    AnswerPolicy policy;
    int answer;
    // Written with the button's mnemonic mark, which the loop removes before it compares.
    const char* printed;
  };
  // The first policy picks Cancel where there is one, else No, and OK when that is the sole
  // button. The second follows the flags: MB_DEFBUTTON2 on Yes/No means No, and without such a
  // flag the first button counts, here OK.
  const Case cases[] = {
      {MB_YESNO, AnswerPolicy::CancelOrNo, IDNO, "  -> &No (policy: Cancel or No)"},
      {MB_YESNOCANCEL, AnswerPolicy::CancelOrNo, IDCANCEL, "  -> Cancel (policy: Cancel or No)"},
      {MB_OK, AnswerPolicy::CancelOrNo, IDOK, "  -> OK (policy: Cancel or No)"},
      {MB_YESNO | MB_DEFBUTTON2, AnswerPolicy::DefaultButton, IDNO, "  -> &No (policy: default button)"},
      {MB_OKCANCEL, AnswerPolicy::DefaultButton, IDOK, "  -> OK (policy: default button)"},
  };
  for (const Case& c : cases) {
    std::ostringstream text;
    ConsoleOptions options;
    options.policy = c.policy;
    ConsoleBackend console(in, text, options);
    zd::ui::ScopedBackend scoped(console);
    EXPECT_EQ(AfxMessageBox("Overwrite?", c.flags), c.answer) << c.printed;
    std::string expected = std::string(c.printed);
    // "  -> &No" becomes "  -> No", the form the console prints.
    std::erase(expected, '&');
    EXPECT_NE(text.str().find(expected + "\n"), std::string::npos) << text.str();
    // rfind() from position 0 can match at the very start alone, so this checks that the title and
    // text come first.
    EXPECT_EQ(text.str().rfind("[zdtest] Overwrite?\n", 0), 0u) << text.str();
  }
}

TEST_F(ConsoleRun, AtATerminalThePersonAnswersAndAnEndOfInputFallsBackToThePolicy) {
  ConsoleOptions options;
  options.interactive = true;
  // "maybe" fits no button and is asked again; "n" then answers No. Both lines are used up by the
  // first box, which leaves the second one at the end of the input.
  in.str("maybe\nn\n");
  ConsoleBackend console(in, out, options);
  zd::ui::ScopedBackend scoped(console);
  EXPECT_EQ(AfxMessageBox("Overwrite?", MB_YESNOCANCEL), IDNO);
  // The typed answers are not part of out, so what the console says next follows directly on the
  // prompt's line.
  EXPECT_EQ(out.str(),
            "[zdtest] Overwrite?\n"
            "  (Yes / No / Cancel)\n"
            "Answer (Yes/No/Cancel): That is not one of the buttons.\n"
            "Answer (Yes/No/Cancel):   -> No\n");
  out.str("");
  // No policy is set in options, so the default one decides, and it prefers Cancel to No.
  EXPECT_EQ(AfxMessageBox("Again?", MB_YESNOCANCEL), IDCANCEL);
  EXPECT_NE(out.str().find("  -> Cancel (policy: Cancel or No)\n"), std::string::npos) << out.str();
}

// The edit can be written to, so this dialog wants a value and not just a button. In kPromptItems
// below the edit is read-only and counts as text.
constexpr zd::res::DialogItem kChoiceItems[] = {
    {100, WC_EDIT, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0, 10, 10, 80, 14},
    {IDOK, WC_BUTTON, "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 10, 30, 40, 14},
    {IDCANCEL, WC_BUTTON, "Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 60, 30, 40, 14},
};
constexpr zd::res::DialogTemplate kChoice = {7101, "Choose", DS_SETFONT | WS_POPUP | WS_CAPTION, 0, 0, 0, 110, 50,
                                             "MS Sans Serif", 8, kChoiceItems, std::size(kChoiceItems)};

TEST_F(ConsoleRun, ADialogThatWantsAChoiceFailsClearly) {
  ConsoleBackend console(in, out);
  zd::ui::ScopedBackend scoped(console);
  CDialog dialog(kChoice);
  try {
    dialog.DoModal();
    // Reached when DoModal() returns with any result, which would mean that the console made a
    // choice of its own.
    FAIL() << "the console answered";
  } catch (const zd::ui::Unanswered& error) {
    EXPECT_NE(std::string(error.what()).find("the console cannot answer dialog 7101 \"Choose\""), std::string::npos)
        << error.what();
  }
  // The exception leaves DoModal() half way; the dialog must still be off the list of open ones,
  // or later dialogs would find it there.
  EXPECT_TRUE(zd::ui::OpenDialogs().empty());
}

TEST_F(ConsoleRun, OnATerminalTheBarIsRedrawnInPlaceAndMessagesGoToTheirOwnStream) {
  std::ostringstream messages;
  ConsoleOptions options;
  options.redrawProgress = true;
  options.messages = &messages;
  ConsoleBackend console(in, out, options);
  zd::ui::ScopedBackend scoped(console);
  CRunDialog dialog({"alpha", "beta"});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // Each line is written above the bar, which is cleared and drawn again after it; the bar ends
  // its line when its dialog closes.
  EXPECT_EQ(out.str(),
            "== Run Status ==\n"
            "Item 1 of 2\n"
            "Item:  1     alpha\n"
            "  Item | Name\n"
            "  1 | alpha\n"
            "\r\033[K[###############---------------] 1/2"
            "\r\033[KItem 2 of 2\n[###############---------------] 1/2"
            "\r\033[KItem:  2     beta\n[###############---------------] 1/2"
            "\r\033[K  2 | beta\n[###############---------------] 1/2"
            "\r\033[K[##############################] 2/2"
            "\r\033[K  [Done]\n[##############################] 2/2"
            "\n== Run Status closed (OK) ==\n");
  // A dialog's lines belong to out; the message box further down writes to messages and leaves out
  // empty.
  EXPECT_EQ(messages.str(), "");
  out.str("");
  EXPECT_EQ(AfxMessageBox("Overwrite?", MB_YESNO), IDNO);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(messages.str(), "[zdtest] Overwrite?\n  (Yes / No)\n  -> No (policy: Cancel or No)\n");
}

// A prompt of texts and buttons, like the module's yes-to-all prompts, with a static parked
// outside the dialog.
constexpr zd::res::DialogItem kPromptItems[] = {
    {100, WC_EDIT, "KLEIN", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_READONLY, 0, 8, 11, 163, 14},
    {101, WC_STATIC, "Client already exists.\n\nOverwrite?", WS_CHILD | WS_VISIBLE, 0, 8, 30, 204, 28},
    {IDYES, WC_BUTTON, "&Yes", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 6, 60, 50, 14},
    {1015, WC_BUTTON, "Yes To &All", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 62, 60, 50, 14},
    {IDNO, WC_BUTTON, "&No", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 118, 60, 50, 14},
    {IDCANCEL, WC_BUTTON, "Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 174, 60, 50, 14},
    {102, WC_STATIC, "Static", WS_CHILD | WS_VISIBLE, 0, -147, 75, 18, 8},
};
constexpr zd::res::DialogTemplate kPrompt = {7102, "Overwrite", DS_SETFONT | WS_POPUP | WS_CAPTION, 0, 0, 0, 234, 83,
                                             "MS Sans Serif", 8, kPromptItems, std::size(kPromptItems)};

// Ends with the button pressed as its result.
class CPromptDialog : public CDialog {
 public:
  CPromptDialog() : CDialog(kPrompt) {}
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    // The low word of wParam is the pressed control's id, so DoModal() also returns 1015 for "Yes
    // To All", a button that CDialog would not end on by itself.
    EndDialog(static_cast<int>(LOWORD(wParam)));
    return TRUE;
  }
};

TEST_F(ConsoleRun, APromptOfButtonsIsAskedAtTheTerminalByTextOrMnemonic) {
  struct Case {
    const char* input;
    int pressed;
  };
  // "a" is the mnemonic of "Yes To &All" and "yes to all" its text, whatever the case. An empty
  // line takes the default push button, Yes.
  const Case cases[] = {{"a\n", 1015}, {"yes to all\n", 1015}, {"y\n", IDYES}, {"\n", IDYES}, {"n\n", IDNO},
                        {"", IDCANCEL}};  // the end of the input: the policy
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    // Each case has its own input, so nothing left over from one can answer the next.
    std::istringstream answers(c.input);
    std::ostringstream text;
    ConsoleOptions options;
    options.interactive = true;
    ConsoleBackend console(answers, text, options);
    zd::ui::ScopedBackend scoped(console);
    CPromptDialog prompt;
    EXPECT_EQ(prompt.DoModal(), c.pressed);
    // The edit's text and the static's come as one line, with the line breaks turned into single
    // spaces. The parked "Static" at x = -147 must not appear between "Overwrite?" and the
    // buttons.
    EXPECT_NE(text.str().find("[Overwrite] KLEIN Client already exists. Overwrite?\n  (Yes / Yes To All / No / Cancel)\n"
                              "Answer (Yes/Yes To All/No/Cancel): "),
              std::string::npos)
        << text.str();
  }
  // Without a terminal the console does not choose for the person.
  ConsoleBackend console(in, out);
  zd::ui::ScopedBackend scoped(console);
  CPromptDialog prompt;
  // Unlike a message box, which the policy answers without a terminal, a dialog of the program's
  // own is refused.
  EXPECT_THROW(prompt.DoModal(), zd::ui::Unanswered);
}

TEST(ConsoleText, TheProgressBarIsFilledInProportion) {
  struct Case {
    int position, low, high, width;
    const char* text;
  };
  // Position and range count from low: 15 in 10..20 is 5/10, which fills 2 of 4 cells, and 1 in
  // 0..4 fills 2 of 8. The empty range 0..0 must give an empty bar and not a division by zero.
  const Case cases[] = {
      {0, 0, 4, 8, "[--------] 0/4"}, {1, 0, 4, 8, "[##------] 1/4"}, {4, 0, 4, 8, "[########] 4/4"},
      {0, 0, 0, 4, "[----] 0/0"},     {15, 10, 20, 4, "[##--] 5/10"},
  };
  for (const Case& c : cases) EXPECT_EQ(zd::ui::ProgressBarText(c.position, c.low, c.high, c.width), c.text);
}

}  // namespace
