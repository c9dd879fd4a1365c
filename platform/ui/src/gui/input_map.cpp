// What a person does, as the window model's actions: the one place where toolkit events meet the
// model, as a message map binds messages to handlers.
//
//   widget event                          action
//   button / check box / radio clicked    Click(id)
//   text of an edit or combo's edit       Type(id, text)
//   combo or drop-down list row picked    Pick(id, row)
//   list box row picked / double-clicked  Pick(id, row) / DoubleClick(id, row)
//   check list box row ticked             Tick(id, row)
//   list view rows highlighted            Select(id, rows), the focused row last
//   list view row double-clicked          DoubleClick(id, row)
//   list view column header clicked       ClickColumn(id, column)
//   focus moved by the mouse or arrows    Focus(id)
//   Tab / Shift+Tab                       Focus(the model's next or previous tab stop)
//   Alt+letter                            Click(button) or Focus(the control after the label)
//   Enter                                 Click(the focused push button), else Enter
//   Escape                                Escape
//   the close box                         Close
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <cctype>
#include <memory>

#include <afx/inspect.h>
#include <afx/wnd.h>

#include "dialog_window.h"
#include "text.h"
#include "toolkit.h"
#include "views.h"

namespace zd::ui::gui {

namespace {

// The mnemonic of a control's text: the character after a single '&'; 0 when none.
char MnemonicOf(const std::string& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

bool Reachable(const ControlInfo& control) { return control.enabled && (control.style & WS_VISIBLE) != 0; }

// Alt+letter: a button with that mnemonic is clicked; a label's moves the focus to the control
// that follows it.
bool ActOnMnemonic(DialogWindow& window, char letter) {
  for (const auto& view : window.Views()) {
    const ControlInfo control = Inspect(view->Handle());
    if (!Reachable(control) || MnemonicOf(control.text) != letter) continue;
    const bool label = control.windowClass == WC_STATIC || control.kind == "group box";
    if (control.windowClass == WC_STATIC && (control.style & SS_NOPREFIX) != 0) continue;
    if (label) {
      const HWND next = ::GetNextDlgTabItem(window.Handle(), view->Handle(), FALSE);
      if (ControlView* target = window.ViewOf(next)) window.PersonActs(target, Action::Focus(target->Id()));
      return true;
    }
    if (control.windowClass == WC_BUTTON) {
      window.PersonActs(view.get(), Action::Click(view->Id()));
      return true;
    }
  }
  return false;
}

bool IsPushButton(const ControlView* view) {
  if (view == nullptr || dynamic_cast<wxButton*>(view->Widget()) == nullptr) return false;
  const ControlInfo control = Inspect(view->Handle());
  return control.kind == "push button" || control.kind == "default button";
}

void OnKey(DialogWindow& window, wxKeyEvent& event) {
  if (window.Syncing()) return event.Skip();
  const int key = event.GetKeyCode();
  const bool plain = !event.ControlDown() && !event.AltDown();
  ControlView* focused = window.ViewHolding(wxWindow::FindFocus());
  if (key == WXK_ESCAPE && plain) return window.PersonActs(nullptr, Action::Escape());
  if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && plain) {
    if (focused != nullptr) {
      const ControlInfo control = Inspect(focused->Handle());
      if (control.windowClass == WC_EDIT && (control.style & ES_MULTILINE) != 0 && (control.style & ES_WANTRETURN) != 0)
        return event.Skip();
    }
    if (IsPushButton(focused)) return window.PersonActs(focused, Action::Click(focused->Id()));
    return window.PersonActs(nullptr, Action::Enter());
  }
  if (key == WXK_TAB && plain) {
    const HWND next = ::GetNextDlgTabItem(window.Handle(), ::GetFocus(), event.ShiftDown() ? TRUE : FALSE);
    if (ControlView* target = window.ViewOf(next)) window.PersonActs(target, Action::Focus(target->Id()));
    return;
  }
  if (event.AltDown() && !event.ControlDown() && key < 128 && std::isalnum(key) != 0 &&
      ActOnMnemonic(window, static_cast<char>(std::tolower(key))))
    return;
  event.Skip();
}

void OnFocus(DialogWindow& window, wxWindow* child) {
  if (window.Syncing()) return;
  ControlView* view = window.ViewHolding(child);
  if (view == nullptr || ::GetFocus() == view->Handle()) return;
  window.PersonActs(view, Action::Focus(view->Id()));
}

}  // namespace

void BindDialogInput(DialogWindow& window) {
  wxDialog* dialog = window.Widget();
  dialog->Bind(wxEVT_CHAR_HOOK, [&window](wxKeyEvent& event) { Guarded([&] { OnKey(window, event); }); });
  dialog->Bind(wxEVT_CLOSE_WINDOW, [&window](wxCloseEvent& event) {
    if (event.CanVeto()) event.Veto();
    Guarded([&] { window.PersonActs(nullptr, Action::Close()); });
  });
  dialog->Bind(wxEVT_CHILD_FOCUS, [&window](wxChildFocusEvent& event) {
    event.Skip();
    Guarded([&] { OnFocus(window, event.GetWindow()); });
  });
}

void BindControlInput(ControlView& view) {
  wxWindow* widget = view.Widget();
  auto act = [&view](auto make) {
    return [&view, make](auto& event) {
      Guarded([&] {
        if (!view.Dialog().Syncing()) view.Dialog().PersonActs(&view, make(event));
      });
    };
  };
  if (auto* button = dynamic_cast<wxButton*>(widget)) {
    button->Bind(wxEVT_BUTTON, act([&view](wxCommandEvent&) { return Action::Click(view.Id()); }));
  } else if (auto* check = dynamic_cast<wxCheckBox*>(widget)) {
    check->Bind(wxEVT_CHECKBOX, act([&view](wxCommandEvent&) { return Action::Click(view.Id()); }));
  } else if (auto* radio = dynamic_cast<wxRadioButton*>(widget)) {
    radio->Bind(wxEVT_RADIOBUTTON, act([&view](wxCommandEvent&) { return Action::Click(view.Id()); }));
  } else if (auto* edit = dynamic_cast<wxTextCtrl*>(widget)) {
    edit->Bind(wxEVT_TEXT, act([&view, edit](wxCommandEvent&) { return Action::Type(view.Id(), FromToolkit(edit->GetValue())); }));
  } else if (auto* combo = dynamic_cast<wxComboBox*>(widget)) {
    combo->Bind(wxEVT_COMBOBOX, act([&view](wxCommandEvent& event) { return Action::Pick(view.Id(), event.GetInt()); }));
    combo->Bind(wxEVT_TEXT, act([&view, combo](wxCommandEvent&) { return Action::Type(view.Id(), FromToolkit(combo->GetValue())); }));
  } else if (auto* choice = dynamic_cast<wxChoice*>(widget)) {
    choice->Bind(wxEVT_CHOICE, act([&view](wxCommandEvent& event) { return Action::Pick(view.Id(), event.GetInt()); }));
  } else if (auto* listBox = dynamic_cast<wxListBox*>(widget)) {
    if (auto* checks = dynamic_cast<wxCheckListBox*>(widget))
      checks->Bind(wxEVT_CHECKLISTBOX, act([&view](wxCommandEvent& event) { return Action::Tick(view.Id(), event.GetInt()); }));
    listBox->Bind(wxEVT_LISTBOX, act([&view](wxCommandEvent& event) { return Action::Pick(view.Id(), event.GetInt()); }));
    listBox->Bind(wxEVT_LISTBOX_DCLICK,
                  act([&view](wxCommandEvent& event) { return Action::DoubleClick(view.Id(), event.GetInt()); }));
  } else if (auto* list = dynamic_cast<wxListCtrl*>(widget)) {
    // A click takes the highlight from some rows and gives it to others, event by event: the
    // person's selection is the state after all of them.
    auto pending = std::make_shared<bool>(false);
    auto selectionChanged = [&view, list, pending](wxListEvent&) {
      if (view.Dialog().Syncing() || *pending) return;
      *pending = true;
      list->CallAfter([&view, pending] {
        *pending = false;
        Guarded([&] {
          if (auto* rows = dynamic_cast<ListView*>(&view))
            view.Dialog().PersonActs(&view, Action::Select(view.Id(), rows->WidgetSelection()));
        });
      });
    };
    list->Bind(wxEVT_LIST_ITEM_SELECTED, selectionChanged);
    list->Bind(wxEVT_LIST_ITEM_DESELECTED, selectionChanged);
    list->Bind(wxEVT_LIST_ITEM_ACTIVATED,
               act([&view](wxListEvent& event) { return Action::DoubleClick(view.Id(), static_cast<int>(event.GetIndex())); }));
    list->Bind(wxEVT_LIST_COL_CLICK, act([&view](wxListEvent& event) { return Action::ClickColumn(view.Id(), event.GetColumn()); }));
  }
}

}  // namespace zd::ui::gui
