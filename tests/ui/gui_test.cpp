// The GUI backend under an X server of the test's own: every template of the module opens as a
// real window with each control where its dialog units put it, and what a person does through the
// toolkit's input simulation reaches the model as the actions a script would give.
#include <gtk/gtk.h>
#include <wx/dcclient.h>
#include <wx/listctrl.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <afx/window.h>
#include <ui/gui.h>

#include "resources/ModuleResources.h"
#include "gui_person.h"
#include "xvfb_server.h"

namespace {

namespace fs = std::filesystem;
using zd::ui::Action;
using zd::ui::GuiBackend;
using zd::ui::GuiOptions;

// Checks a GUI backend by opening dialogs and message boxes on a real display and acting on them
// with simulated input. The dialog tests share one shape: fill the options with a callback, build
// the backend, point the fixture's person at it, install it for the scope, then run the modal
// call, during which the callback fires. The callback has to press the key that ends the dialog,
// since the modal call returns only then. Expected places are worked out from the template and the
// font measured here, and expected actions are compared as script text.
constexpr std::chrono::seconds kPatience{30};

// Where a control's widget is, as the toolkit laid it out: its allocation in the dialog.
wxRect Allocation(wxWindow* widget) {
  // Asked of GTK directly, so the numbers are those of the finished layout; under wxGTK the native
  // handle is the GtkWidget.
  GtkAllocation allocation;
  gtk_widget_get_allocation(static_cast<GtkWidget*>(widget->GetHandle()), &allocation);
  return wxRect(allocation.x, allocation.y, allocation.width, allocation.height);
}

// The dialog font's base units measured here, independently of the backend.
struct Units {
  // In pixels: x spans four horizontal dialog units and y spans eight vertical ones.
  int x, y;
};
Units BaseUnits(wxWindow* dialog) {
  wxClientDC dc(dialog);
  dc.SetFont(dialog->GetFont());
  wxCoord width = 0, height = 0;
  dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", &width, &height);
  // The text has 52 letters, so width / 26 is twice the average width, and adding 1 before halving
  // rounds it up: a width of 338 gives 13, then 14 / 2 = 7, for an average of 6.5.
  return Units{(width / 26 + 1) / 2, height};
}
// Halves go away from zero, so 24.5 pixels become 25.
int Round(double value) { return static_cast<int>(std::lround(value)); }

fs::path Screenshot(const std::string& name) { return gui_test::ScreenshotPath(name); }

void backendScreenshot(GuiBackend& gui, HWND dialog, const std::string& name) {
  EXPECT_TRUE(gui.SaveScreenshot(dialog, Screenshot(name).string()));
}

class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in the set-up keeps the test body from running without a display.
    if (!zd::test::SharedXvfb().Available()) GTEST_SKIP() << zd::test::SharedXvfb().Why();
  }

  void ClickOn(wxWindow* widget, wxPoint at = wxDefaultPosition) { m_person.ClickOn(widget, at); }
  void Press(int key, int modifiers = wxMOD_NONE) { m_person.Press(key, modifiers); }
  void Type(const char* text) { m_person.Type(text); }

  // Null until a test assigns its local backend, which must be done before any input is made.
  GuiBackend* m_gui = nullptr;  // the backend the person's input goes to
  // Bound to the pointer m_gui and not to its value, so assigning m_gui redirects the person's
  // input.
  gui_test::Person m_person{m_gui};

  CWinApp m_app{"zdtest"};
};

TEST_F(GuiTest, EveryTemplateOfTheModuleOpensWithItsControlsAtTheirPlaces) {
  const zd::res::ModuleResourceTable& table = zdbr::ResourceTable();
  for (std::size_t t = 0; t < table.dialogCount; ++t) {
    const zd::res::DialogTemplate& dialogTemplate = table.dialogs[t];
    SCOPED_TRACE("template " + std::to_string(dialogTemplate.id));
    GuiOptions options;
    options.patience = kPatience;
    GuiBackend* backend = nullptr;
    // Counts the visible controls compared, so that a callback that never got that far fails the
    // test at the end of the round.
    int checked = 0;
    options.whenWaiting = [&](HWND dialog) {
      // A window that has just opened may still be being placed, so pending work is handled before
      // anything is measured.
      backend->Refresh();
      wxWindow* window = backend->WidgetOf(dialog);
      ASSERT_NE(window, nullptr);
      EXPECT_EQ(window->GetLabel().utf8_string(), dialogTemplate.caption);
      const Units units = BaseUnits(window);
      const wxSize client = window->GetClientSize();
      // With a base unit of 7 pixels, a width of 207 units is 207 * 7 / 4 = 362.25, rounded to
      // 362; one pixel either way is accepted.
      EXPECT_NEAR(client.x, Round(dialogTemplate.cx * units.x / 4.0), 1);
      EXPECT_NEAR(client.y, Round(dialogTemplate.cy * units.y / 8.0), 1);
      for (std::size_t i = 0; i < dialogTemplate.itemCount; ++i) {
        const zd::res::DialogItem& item = dialogTemplate.items[i];
        // Found by position in the template, because ids such as IDC_STATIC can occur more than
        // once and would not tell the controls apart.
        const HWND control = zd::ui::InspectDialog(dialog).controls.at(i).hwnd;
        wxWindow* widget = backend->WidgetOf(control);
        ASSERT_NE(widget, nullptr) << item.id;
        const bool shown = (item.style & WS_VISIBLE) != 0;
        EXPECT_EQ(widget->IsShown(), shown) << item.id;
        // Looks at the widget's own state, without that of its parents.
        EXPECT_EQ(widget->IsThisEnabled(), (item.style & WS_DISABLED) == 0) << item.id;
        // A group box has the button class too; the type bits of the style tell it apart, and its
        // label is not compared.
        if (std::string(item.windowClass) == WC_BUTTON && (item.style & BS_TYPEMASK) != BS_GROUPBOX) {
          EXPECT_EQ(widget->GetLabel().utf8_string(), item.text) << item.id;
        }
        // GTK gives a hidden widget no allocation, so there is no place to compare.
        if (!shown) continue;
        const wxRect at = Allocation(widget);
        EXPECT_NEAR(at.x, Round(item.x * units.x / 4.0), 1) << item.id;
        EXPECT_NEAR(at.y, Round(item.y * units.y / 8.0), 1) << item.id;
        // A one-line label may be wider, where its text needs it and nothing stands beside it.
        if (std::string(item.windowClass) == WC_STATIC) {
          EXPECT_GE(at.width, Round(item.cx * units.x / 4.0) - 1) << item.id;
        } else {
          EXPECT_NEAR(at.width, Round(item.cx * units.x / 4.0), 1) << item.id;
        }
        // A combo's height is its selection field's; the template gives the height of its list.
        if (std::string(item.windowClass) != WC_COMBOBOX) {
          EXPECT_NEAR(at.height, Round(item.cy * units.y / 8.0), 1) << item.id;
        }
        ++checked;
      }
      EXPECT_TRUE(backend->SaveScreenshot(dialog, Screenshot("template-" + std::to_string(dialogTemplate.id)).string()));
      // Escape cancels the dialog, which lets DoModal return IDCANCEL and the loop go on to the
      // next template.
      Press(WXK_ESCAPE);
    };
    GuiBackend gui(options);
    backend = &gui;
    m_gui = &gui;
    // Lives for one round of the loop, so that the next template is opened under a backend of its
    // own.
    zd::ui::ScopedBackend scoped(gui);
    CDialog dialog(dialogTemplate);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_GT(checked, 0);
  }
}

constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;

// A small button in the corner of a frame, between a check box and another frame, as the client
// list's focus button sits; the program gives it a text that its template size cannot hold.
enum : int { kFilter = 20, kRevert = 21, kNarrow = 22 };
// The test picks these items by index, so their order matters. The Revert button is 14 units wide
// at 110, with the check box ending at 14 + 80 = 94 and the next frame starting at 128: that gap
// is the room it can grow into.
constexpr zd::res::DialogItem kRoomItems[] = {
    {IDC_STATIC, WC_BUTTON, "Focus", kShown | BS_GROUPBOX, 0, 8, 4, 118, 40},
    {kFilter, WC_BUTTON, "Other", kShown | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 14, 14, 80, 10},
    {kRevert, WC_BUTTON, "", kShown | WS_TABSTOP | BS_OWNERDRAW, 0, 110, 12, 14, 13},
    {IDC_STATIC, WC_BUTTON, "Data", kShown | BS_GROUPBOX, 0, 128, 4, 72, 40},
    {kNarrow, WC_BUTTON, "Modify Location...", kShown | WS_TABSTOP | BS_PUSHBUTTON, 0, 134, 24, 20, 14},
    {IDOK, WC_BUTTON, "OK", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 150, 52, 50, 14},
};
// The width 207 is written again in the test below as the right limit of the second button, so the
// two must change together.
constexpr zd::res::DialogTemplate kRoomTemplate = {
    7210, "Room", DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 207, 73,
    "MS Shell Dlg", 8, kRoomItems, std::size(kRoomItems)};

// Sets the Revert text once the controls exist, so the width has to follow a text that the
// template does not contain.
class CRoomDialog : public CDialog {
 public:
  CRoomDialog() : CDialog(kRoomTemplate) {}

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    SetDlgItemText(kRevert, "Revert");
    return TRUE;
  }
};

TEST_F(GuiTest, AButtonGetsRoomForItsTextBesideItWithoutMovingAnotherControl) {
  GuiOptions options;
  options.patience = kPatience;
  GuiBackend* backend = nullptr;
  // Proves that the callback ran; otherwise its expectations could be passed over unnoticed.
  bool looked = false;
  options.whenWaiting = [&](HWND dialog) {
    looked = true;
    backend->Refresh();
    const Units units = BaseUnits(backend->WidgetOf(dialog));
    auto widget = [&](int id) { return backend->WidgetOf(zd::ui::FindControl(dialog, id)); };
    // The rectangle the template asks for, before any widening for a text.
    auto templatePlace = [&](const zd::res::DialogItem& item) {
      return wxRect(Round(item.x * units.x / 4.0), Round(item.y * units.y / 8.0), Round(item.cx * units.x / 4.0),
                    Round(item.cy * units.y / 8.0));
    };
    const wxRect filter = Allocation(widget(kFilter));
    const wxRect data = templatePlace(kRoomItems[3]);
    struct Grown {
      int id;
      const char* text;
      int leftmost;   // where the control beside it on the left ends
      int rightmost;  // where the next control on the right begins
    };
    // The Revert button is held between the check box and the Data frame. The other starts inside
    // the Data frame, so its limits are the end of the Focus frame and the edge of the dialog.
    const Grown grown[] = {
        {kRevert, "Revert", filter.GetRight(), data.x},
        {kNarrow, "Modify Location...", templatePlace(kRoomItems[0]).GetRight(), Round(207 * units.x / 4.0)},
    };
    for (const Grown& g : grown) {
      SCOPED_TRACE(g.text);
      wxWindow* button = widget(g.id);
      const wxRect at = Allocation(button);
      EXPECT_EQ(button->GetLabel().utf8_string(), g.text);
      EXPECT_GT(at.width, button->GetTextExtent(g.text).x) << "the whole text shows";
      // GetRight is the last pixel inside a rectangle: a neighbour at x 10 with width 5 ends at
      // 14, so a button starting at 15 passes and one at 14 does not.
      EXPECT_GT(at.x, g.leftmost) << "no other control is covered";
      EXPECT_LT(at.GetRight(), g.rightmost) << "no other control is covered";
      // Index 2 or 4 is the button's own item. Its x is left out, since a button may move sideways
      // to gain room.
      EXPECT_NEAR(at.y, templatePlace(kRoomItems[g.id == kRevert ? 2 : 4]).y, 1) << "it stays in its row";
    }
    // The check box and OK keep the places their dialog units give them.
    EXPECT_NEAR(filter.x, templatePlace(kRoomItems[1]).x, 1);
    const wxRect ok = Allocation(widget(IDOK));
    EXPECT_NEAR(ok.x, templatePlace(kRoomItems[5]).x, 1);
    EXPECT_NEAR(ok.width, templatePlace(kRoomItems[5]).width, 1) << "a text that fits keeps the template's width";
    backendScreenshot(*backend, dialog, "button-room");
    Press(WXK_ESCAPE);
  };
  GuiBackend gui(options);
  backend = &gui;
  m_gui = &gui;
  zd::ui::ScopedBackend scoped(gui);
  CRoomDialog dialog;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(looked);
}

// A dialog of the test's own with one control of each kind a person types, ticks or picks in.
enum : int { kName = 10, kUrgent = 11, kPlace = 12, kRows = 13, kGo = 14 };
// The ids turn up as plain numbers in the recorded actions, so "click 11" is the check box and
// "select 13 1" a row of the list. Item order matters as well: Tab goes from the edit to the check
// box that follows it.
constexpr zd::res::DialogItem kInputItems[] = {
    {IDC_STATIC, WC_STATIC, "&Name:", kShown | SS_LEFT, 0, 7, 9, 30, 8},
    {kName, WC_EDIT, "", kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 40, 7, 100, 14},
    {kUrgent, WC_BUTTON, "&Urgent", kShown | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 150, 9, 50, 10},
    {kPlace, WC_COMBOBOX, "", kShown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN, 0, 40, 26, 100, 60},
    {kRows, WC_LISTVIEW, "", kShown | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL, 0, 7, 45, 193, 60},
    {kGo, WC_BUTTON, "&Go", kShown | WS_TABSTOP | BS_PUSHBUTTON, 0, 7, 112, 50, 14},
    {IDOK, WC_BUTTON, "OK", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 94, 112, 50, 14},
    {IDCANCEL, WC_BUTTON, "Cancel", kShown | WS_TABSTOP | BS_PUSHBUTTON, 0, 150, 112, 50, 14},
};
constexpr zd::res::DialogTemplate kInputTemplate = {
    7200, "Input", DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 207, 133,
    "MS Shell Dlg", 8, kInputItems, std::size(kInputItems)};

// Fills its list and combo when it opens and keeps what the test needs after closing: the count of
// Go clicks, raised through the message map, and the combo's text.
class CInputDialog : public CDialog {
 public:
  CInputDialog() : CDialog(kInputTemplate) {}
  int goClicks = 0;
  std::string pickedPlace;  // the place combo's text when OK was pressed

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // Ties the member to the control made from the template; the column and rows below are added
    // through it.
    m_list.SubclassDlgItem(kRows, this);
    m_list.InsertColumn(0, "Client", LVCFMT_LEFT, 120);
    // Inserting at the current count appends, so KLEIN is row 1, the one the test clicks.
    for (const char* name : {"ACME01", "KLEIN", "GREENE"}) m_list.InsertItem(m_list.GetItemCount(), name);
    for (const char* place : {"Office", "Home"}) SendDlgItemMessage(kPlace, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(place));
    return TRUE;
  }
  afx_msg void OnGo() { ++goClicks; }
  void OnOK() override {
    // Read before the base class ends the dialog, while the combo can still be asked for its text.
    GetDlgItemText(kPlace, m_place);
    pickedPlace = m_place.str();
    CDialog::OnOK();
  }
  DECLARE_MESSAGE_MAP()

 private:
  CListCtrl m_list;
  CString m_place;
};

BEGIN_MESSAGE_MAP(CInputDialog, CDialog)
  ON_BN_CLICKED(kGo, OnGo)
END_MESSAGE_MAP()

// The GUI backend, with every action it gives the model written down in the script language.
class RecordedGui : public zd::ui::Backend {
 public:
  explicit RecordedGui(GuiOptions options) : gui(std::move(options)) {}
  void DialogOpened(HWND dialog) override { gui.DialogOpened(dialog); }
  void WindowChanged(HWND window, UINT message) override { gui.WindowChanged(window, message); }
  void DialogClosed(HWND dialog, INT_PTR result) override { gui.DialogClosed(dialog, result); }
  // This call and WhilePumping are the two that return actions, so both go through Record; the
  // others are passed straight on.
  std::vector<Action> NextActions(HWND dialog) override { return Record(gui.NextActions(dialog)); }
  std::vector<Action> WhilePumping(HWND dialog) override { return Record(gui.WhilePumping(dialog)); }
  int MessageBox(const zd::ui::MessageBoxRequest& request) override { return gui.MessageBox(request); }
  void WaitCursorChanged(int depth) override { gui.WaitCursorChanged(depth); }

  // Public, so that the test can look up widgets and aim the person's input at the inner backend.
  GuiBackend gui;
  std::vector<std::string> actions;

 private:
  // Notes the actions in the order given and hands the same list back, so recording does not alter
  // what the model receives.
  std::vector<Action> Record(std::vector<Action> given) {
    for (const Action& action : given) actions.push_back(zd::ui::ToString(action));
    return given;
  }
};

TEST_F(GuiTest, ClicksKeysAndTypingReachTheModelAsTheActionsAScriptGives) {
  GuiOptions options;
  options.patience = kPatience;
  RecordedGui* recorded = nullptr;
  // Mark steps already made. The check box and the list need no flag, because their state in the
  // model shows whether the click has arrived.
  bool typed = false, tabbed = false, picked = false, went = false, entered = false;
  options.whenWaiting = [&](HWND dialog) {
    GuiBackend& gui = recorded->gui;
    auto widget = [&](int id) { return gui.WidgetOf(zd::ui::FindControl(dialog, id)); };
    const zd::ui::ControlInfo name = zd::ui::Inspect(zd::ui::FindControl(dialog, kName));
    if (zd::ui::Inspect(zd::ui::FindControl(dialog, kUrgent)).check != BST_CHECKED) return ClickOn(widget(kUrgent));
    // Focus comes first, as typed keys go to the focused control; a later call does the typing.
    if (!name.focused && !typed) return ClickOn(widget(kName));
    if (!typed) {
      typed = true;
      return Type("abc");
    }
    if (!tabbed) {
      tabbed = true;
      // Leaves the edit for the check box, which is recorded as "focus 11".
      return Press(WXK_TAB);
    }
    if (zd::ui::Inspect(zd::ui::FindControl(dialog, kRows)).selectedCount != 1) {
      auto* list = static_cast<wxListCtrl*>(widget(kRows));
      wxRect row;
      // Row 1 is KLEIN, expected below as "select 13 1"; the click lands 20 pixels into the row,
      // at half its height.
      list->GetItemRect(1, row);
      return ClickOn(list, row.GetPosition() + wxPoint(20, row.height / 2));
    }
    if (!picked) {
      // The combo's list opens from its button; the keys pick a row.
      picked = true;
      wxWindow* combo = widget(kPlace);
      // Ten pixels in from the right edge is the combo's arrow button; a click in the middle would
      // land in its edit.
      ClickOn(combo, wxPoint(combo->GetSize().x - 10, combo->GetSize().y / 2));
      Press(WXK_DOWN);
      return Press(WXK_RETURN);
    }
    if (!went) {
      went = true;
      backendScreenshot(gui, dialog, "input");
      // Alt+G is the mnemonic of "&Go" and works without the button having the focus.
      return Press('g', wxMOD_ALT);
    }
    // Focus goes back to the edit, because Return on a focused button could press that button
    // instead of the default one.
    if (!name.focused && !entered) return ClickOn(widget(kName));
    entered = true;
    Press(WXK_RETURN);  // in the edit: the default button, OK
  };
  RecordedGui gui(options);
  recorded = &gui;
  // Input goes to the inner backend while the recorder is the one installed, so the resulting
  // actions pass through Record on their way to the model.
  m_gui = &gui.gui;
  zd::ui::ScopedBackend scoped(gui);
  CInputDialog dialog;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.goClicks, 1);

  const std::vector<std::string>& actions = gui.actions;
  auto has = [&](const std::string& action) { return std::find(actions.begin(), actions.end(), action) != actions.end(); };
  std::string all;
  for (const std::string& action : actions) all += action + "\n";
  EXPECT_TRUE(has("click 11")) << all;
  EXPECT_TRUE(has("focus 10")) << all;
  // Each key is typed into the edit as it is pressed: the text so far, as a script types it.
  std::vector<std::string> typing;
  // rfind at position 0 tests for a prefix; the space after the id keeps 10 from matching a longer
  // number.
  for (const std::string& action : actions)
    if (action.rfind("type 10 ", 0) == 0) typing.push_back(action);
  EXPECT_EQ(typing, (std::vector<std::string>{"type 10 \"a\"", "type 10 \"ab\"", "type 10 \"abc\""})) << all;
  EXPECT_TRUE(has("focus 11")) << all;  // Tab: the model's next tab stop after the edit
  EXPECT_TRUE(has("select 13 1")) << all;
  EXPECT_TRUE(has("click 14")) << all;
  // Picking a row puts its text into the combo's edit: that is the pick, and no typing.
  auto starting = [&](const char* start) {
    return std::count_if(actions.begin(), actions.end(), [&](const std::string& a) { return a.rfind(start, 0) == 0; });
  };
  EXPECT_EQ(starting("pick 12 "), 1) << all;
  EXPECT_EQ(starting("type 12 "), 0) << all;
  // Which row the Down key lands on is left open; either place shows that the pick reached the
  // model.
  EXPECT_TRUE(dialog.pickedPlace == "Office" || dialog.pickedPlace == "Home") << dialog.pickedPlace;
  // Return in the edit presses OK and closes the dialog, so nothing is recorded after it.
  EXPECT_EQ(actions.back(), "enter") << all;
}
TEST_F(GuiTest, AMessageBoxIsANativeDialogWithItsButtonsAndAnswersWhatThePersonPressed) {
  // One box to show: its flags, the key that answers it and the result expected from that key.
  struct Case {
    const char* name;
    UINT flags;
    int key, modifiers;
    int answer;
  };
  const Case cases[] = {
      {"yes-no", MB_YESNO | MB_ICONQUESTION, 'n', wxMOD_ALT, IDNO},
      {"abort-retry-ignore", MB_ABORTRETRYIGNORE | MB_ICONERROR, 'i', wxMOD_ALT, IDIGNORE},
      {"ok-cancel-default", MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONWARNING, WXK_RETURN, wxMOD_NONE, IDCANCEL},
      {"retry-cancel-escape", MB_RETRYCANCEL | MB_ICONINFORMATION, WXK_ESCAPE, wxMOD_NONE, IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GuiOptions options;
    options.patience = kPatience;
    int shown = 0;
    // Runs while the box is open; the key pressed at its end closes the box and lets AfxMessageBox
    // return.
    options.whenMessageBoxShown = [&](const zd::ui::MessageBoxRequest& request) {
      ++shown;
      EXPECT_EQ(request.flags, c.flags);
      EXPECT_TRUE(m_gui->SaveScreenshot(nullptr, Screenshot(std::string("message-") + c.name).string()));
      Press(c.key, c.modifiers);
    };
    GuiBackend gui(options);
    m_gui = &gui;
    zd::ui::ScopedBackend scoped(gui);
    EXPECT_EQ(AfxMessageBox("Client data already exists on the destination drive.", c.flags), c.answer);
    // A box that never opened, or opened twice, would fail here even if the answer matched.
    EXPECT_EQ(shown, 1);
  }
}

TEST_F(GuiTest, TheWaitCursorIsTheBusyCursorWhileItsDepthIsAboveZero) {
  GuiBackend gui;
  zd::ui::ScopedBackend scoped(gui);
  {
    // Two nested cursors take the depth to 2; leaving the block destroys both, and at 0 the busy
    // cursor must be gone.
    CWaitCursor outer;
    CWaitCursor inner;
    EXPECT_TRUE(wxIsBusy());
  }
  EXPECT_FALSE(wxIsBusy());
}

}  // namespace
