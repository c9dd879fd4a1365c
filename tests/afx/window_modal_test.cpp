// Modal loops: they nest and each ends only its own dialog; a wait or a message box nobody
// answers fails at once and leaves nothing behind.
#include <gtest/gtest.h>

#include <ui/scripted.h>

#include "window_test_dialog.h"

using namespace window_test;
using zd::ui::Action;
using zd::ui::ScopedBackend;
using zd::ui::ScriptedBackend;

namespace {

// The Ask button reuses kApply, so "click 200" means Ask in dialog 7002 but Apply in dialog 7001.
constexpr zd::res::DialogItem kInnerItems[] = {
    {kApply, WC_BUTTON, "&Ask", kTab | BS_PUSHBUTTON, 0, 10, 10, 50, 14},
    {IDOK, WC_BUTTON, "OK", kTab | BS_DEFPUSHBUTTON, 0, 70, 10, 50, 14},
    {IDCANCEL, WC_BUTTON, "Cancel", kTab | BS_PUSHBUTTON, 0, 130, 10, 50, 14},
};
constexpr zd::res::DialogTemplate kInner = {
    7002, "Inner", DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION, 0, 0, 0, 190, 40, "MS Sans Serif", 8,
    kInnerItems, std::size(kInnerItems)};

// A dialog that asks a question when its button is clicked.
class CInnerDialog : public CDialog {
 public:
  // Hands over the template object itself, so this dialog needs no entry in the resources.
  explicit CInnerDialog(CWnd* parent) : CDialog(kInner, parent) {}
  std::vector<std::string> log;
  // Must be set before DoModal, because OnAsk asks whether this window is enabled.
  HWND owner = nullptr;

 protected:
  // Logs the owner's state first and the answer second. AfxMessageBox runs its own modal level, so
  // the second line is written once that box has been answered.
  afx_msg void OnAsk() {
    log.push_back(std::string("owner enabled ") + (::IsWindowEnabled(owner) ? "yes" : "no"));
    log.push_back(std::string("answer ") + zd::ui::AnswerName(AfxMessageBox("Inner question?", MB_YESNO | MB_ICONQUESTION)));
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CInnerDialog, CDialog)
  ON_BN_CLICKED(kApply, OnAsk)
END_MESSAGE_MAP()

struct Nesting {
  // The results are copied out here because the inner dialog is a local of the handler and is gone
  // when the outer loop resumes.
  INT_PTR inner = 0;
  HWND innerHandle = nullptr;
  std::vector<std::string> innerLog;
  bool outerEnabledAfter = false;
};

// The stored lambda holds a reference to the Nesting object, which therefore has to outlive the
// outer dialog's DoModal.
void OpenInnerOnNested(CTestDialog& outer, Nesting& nesting) {
  outer.onNested = [&](CTestDialog& self) {
    CInnerDialog inner(&self);
    inner.owner = self.m_hWnd;
    nesting.inner = inner.DoModal();
    nesting.innerLog = inner.log;
    // Read after the inner DoModal has returned, when the owner must be enabled again.
    nesting.outerEnabledAfter = self.IsWindowEnabled() != FALSE;
  };
}

TEST(WindowModal, AMessageBoxInADialogInADialogEndsOnlyItsOwnLevel) {
  // The "once" rules are used up first, and then the later rules for the same dialogs take over.
  // So 7001 opens 7002, which asks its question; after the answer 7002 gets an escape, and 7001 at
  // last gets its OK.
  ScriptedBackend script(R"(
once when dialog 7001 waits: click 202
once when dialog 7002 waits: click 200
when message "Inner question?": answer IDNO
when dialog 7002 waits: escape
when dialog 7001 waits: click 1
)");
  ScopedBackend scoped(script);
  CTestDialog outer;
  Nesting nesting;
  OpenInnerOnNested(outer, nesting);
  const INT_PTR result = outer.DoModal();

  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(nesting.inner, IDCANCEL);
  EXPECT_EQ(nesting.innerLog, (std::vector<std::string>{"owner enabled no", "answer IDNO"}));
  EXPECT_TRUE(nesting.outerEnabledAfter);
  // The flags 0x24 are MB_YESNO (4) plus MB_ICONQUESTION (0x20). The numbers after "close" are the
  // modal results, 2 for IDCANCEL and 1 for IDOK.
  EXPECT_EQ(script.Transcript(), (std::vector<std::string>{
                                     "open 7001 \"Test Dialog\"",
                                     "do 7001: click 202",
                                     "open 7002 \"Inner\"",
                                     "do 7002: click 200",
                                     "message \"Inner question?\" 0x24 -> IDNO",
                                     "do 7002: escape",
                                     "close 7002 \"Inner\" -> 2",
                                     "do 7001: click 1",
                                     "close 7001 \"Test Dialog\" -> 1",
                                 }));
  EXPECT_TRUE(zd::ui::OpenDialogs().empty());
  EXPECT_EQ(outer.m_hWnd, nullptr);
}

TEST(WindowModal, TheOuterDialogCannotBeTouchedWhileTheInnerOneIsOpen) {
  CTestDialog outer;
  std::string refused;
  RunOpen(outer, [&](CTestDialog& self) {
    CTestDialog* parent = &self;
    // The inner dialog's first posted message tries the outer one, then closes the inner one.
    struct Probe : CInnerDialog {
      using CInnerDialog::CInnerDialog;
      // A local struct cannot use the enclosing function's local variables, so the outer dialog
      // and the result string are passed in as pointers.
      CTestDialog* parent = nullptr;
      std::string* refused = nullptr;
      BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        try {
          // By the time OnInitDialog runs, DoModal has already disabled the owner, so a click on
          // the outer dialog must be refused. The exception is caught here to let the inner dialog
          // finish normally.
          zd::ui::Perform(parent->m_hWnd, Action::Click(kApply));
        } catch (const zd::ui::ActionRefused& error) {
          *refused = error.what();
        }
        // Ending the dialog during its initialisation means its loop has nothing to wait for,
        // which matters because no backend is installed here to answer a wait.
        EndDialog(IDOK);
        return TRUE;
      }
    } probe(&self);
    probe.parent = parent;
    probe.refused = &refused;
    EXPECT_EQ(probe.DoModal(), IDOK);
  });
  EXPECT_NE(refused.find("disabled while another modal window is open"), std::string::npos) << refused;
  EXPECT_EQ(std::count(outer.log.begin(), outer.log.end(), "apply"), 0);
}

TEST(WindowModal, AnUnansweredWaitFailsAtOnceNamingTheDialogAndItsControls) {
  // An empty script has no rule for any wait, so the first one throws instead of blocking the test
  // run.
  ScriptedBackend script;
  ScopedBackend scoped(script);
  CTestDialog dialog;
  // Goes into the password edit through the initial exchange. The error text must list that edit
  // as "***" and must not contain the value.
  dialog.m_password = "secret";
  try {
    dialog.DoModal();
    FAIL() << "the wait was answered";
  } catch (const zd::ui::Unanswered& error) {
    const std::string text = error.what();
    for (const char* part : {"dialog 7001 \"Test Dialog\"", "200 push button (Button) \"&Apply\"",
                             "150 list view (SysListView32), 0 rows", "1 default button (Button) \"OK\"",
                             "110 check box (Button) \"&Remember\" unchecked", "101 edit (Edit) \"***\""})
      EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    EXPECT_EQ(text.find("secret"), std::string::npos);
  }
  EXPECT_EQ(dialog.m_hWnd, nullptr);
  EXPECT_TRUE(zd::ui::OpenDialogs().empty());
  // The close is recorded even though the loop ended in an exception; -1 means that no result had
  // been set.
  EXPECT_EQ(script.Transcript(), (std::vector<std::string>{"open 7001 \"Test Dialog\"", "close 7001 \"Test Dialog\" -> -1"}));
}

TEST(WindowModal, WithoutABackendAWaitFailsAtOnce) {
  CTestDialog dialog;
  try {
    dialog.DoModal();
    FAIL() << "the wait was answered";
  } catch (const zd::ui::Unanswered& error) {
    EXPECT_NE(std::string(error.what()).find("no user interface is set to answer dialog 7001"), std::string::npos);
  }
}

TEST(WindowModal, AnUnansweredMessageBoxFailsAtOnceNamingItsTextAndButtons) {
  // There is a rule for both dialogs but none for the message box. The error therefore starts two
  // modal levels down and passes through the inner DoModal, the button handler and the outer
  // DoModal, and each level has to close its dialog on the way.
  ScriptedBackend script("when dialog 7002 waits: click 200\nonce when dialog 7001 waits: click 202");
  ScopedBackend scoped(script);
  CTestDialog outer;
  Nesting nesting;
  OpenInnerOnNested(outer, nesting);
  try {
    outer.DoModal();
    FAIL() << "the message box was answered";
  } catch (const zd::ui::Unanswered& error) {
    const std::string text = error.what();
    EXPECT_NE(text.find("\"Inner question?\""), std::string::npos) << text;
    EXPECT_NE(text.find("buttons IDYES/IDNO"), std::string::npos) << text;
    EXPECT_NE(text.find("over dialog 7002"), std::string::npos) << text;
  }
  EXPECT_TRUE(zd::ui::OpenDialogs().empty());
}

TEST(WindowModal, AnAnswerThatIsNotAButtonOfTheBoxIsAnError) {
  // One rule serves both calls: IDYES is no button of an MB_OK box and raises an error, while the
  // MB_YESNO box accepts it. The rule itself is fine, so the error must come from matching the
  // answer to the box.
  ScriptedBackend script("when message \"*\": answer IDYES");
  ScopedBackend scoped(script);
  EXPECT_THROW(AfxMessageBox("Done.", MB_OK), zd::ui::UiError);
  EXPECT_EQ(AfxMessageBox("Sure?", MB_YESNO), IDYES);
}

TEST(WindowModal, ActionsThatChangeNothingRoundAfterRoundFailTheWait) {
  // Once edit 100 has the focus, focusing it again alters nothing, yet the rule would match
  // forever. The wait has to notice the lack of progress and fail instead of looping.
  ScriptedBackend script("when dialog 7001 waits: focus 100");
  ScopedBackend scoped(script);
  CTestDialog dialog;
  try {
    dialog.DoModal();
    FAIL() << "the loop ended";
  } catch (const zd::ui::Unanswered& error) {
    EXPECT_NE(std::string(error.what()).find("without any effect"), std::string::npos) << error.what();
  }
}

TEST(WindowModal, ATemplateThatIsNotInTheResourceChainIsAClearError) {
  // Constructed outside the try block, as the error is expected from DoModal, where the template
  // is needed.
  CDialog dialog(65000);
  try {
    dialog.DoModal();
    FAIL() << "opened";
  } catch (const zd::ui::UiError& error) {
    EXPECT_NE(std::string(error.what()).find("65000"), std::string::npos);
  }
}

}  // namespace
