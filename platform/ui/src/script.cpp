// Matching rules against what is on screen.
#include <afx/inspect.h>
#include <ui/script.h>

namespace zd::ui::script {

// The pattern must cover the whole text, case included. A '*' stands for any run of characters,
// even none, so an empty pattern matches only an empty text.
bool Matches(std::string_view pattern, std::string_view text) {
  // Greedy matching with one back-track point per '*'.
  std::size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      // The latest '*' takes in one more character and matching resumes after it. For "*ab" on
      // "aab", 'b' fails against the second 'a', so the star swallows the first 'a' and "ab" then
      // fits.
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// A non-zero id decides alone; the title pattern counts only when the id is 0.
bool Matches(const DialogTarget& target, HWND dialog) {
  const DialogInfo info = InspectDialog(dialog);
  if (info.hwnd == nullptr) return false;
  return target.id != 0 ? info.templateId == target.id : Matches(target.title, info.title);
}

namespace {

bool KindFits(const std::string& word, const ControlInfo& control) {
  const std::string& cls = control.windowClass;
  if (word == "control") return true;
  if (word == "list") return cls == WC_LISTVIEW || cls == WC_LISTBOX;
  if (word == "listbox") return cls == WC_LISTBOX;
  // These three words share one window class, so the test does not tell a check box from a push
  // button.
  if (word == "button" || word == "check" || word == "radio") return cls == WC_BUTTON;
  if (word == "edit") return cls == WC_EDIT;
  if (word == "static") return cls == WC_STATIC;
  if (word == "combo") return cls == WC_COMBOBOX;
  if (word == "progress") return cls == PROGRESS_CLASS;
  if (word == "animation") return cls == ANIMATE_CLASS;
  return false;
}

bool CompareNumbers(ControlTest::Compare compare, long long actual, long long wanted) {
  switch (compare) {
    case ControlTest::Compare::Equal: return actual == wanted;
    case ControlTest::Compare::NotEqual: return actual != wanted;
    case ControlTest::Compare::AtLeast: return actual >= wanted;
    case ControlTest::Compare::AtMost: return actual <= wanted;
    case ControlTest::Compare::Above: return actual > wanted;
    case ControlTest::Compare::Below: return actual < wanted;
  }
  return false;
}

}  // namespace

// A control that is absent or of another kind fails the test whatever the comparison, so even a
// "!=" test is false for it.
bool Holds(const ControlTest& test, HWND dialog) {
  const HWND handle = FindControl(dialog, test.id);
  if (handle == nullptr) return false;
  const ControlInfo control = Inspect(handle);
  if (!KindFits(test.kind, control)) return false;
  using Property = ControlTest::Property;
  switch (test.property) {
    case Property::Text: {
      const bool same = Matches(test.pattern, control.text);
      // Every comparison but NotEqual is read as equality here; the parser lets only = and !=
      // through for texts.
      return test.compare == ControlTest::Compare::NotEqual ? !same : same;
    }
    case Property::Rows: return CompareNumbers(test.compare, control.rowCount, test.number);
    case Property::Check: return CompareNumbers(test.compare, control.check, test.number);
    case Property::Enabled: return CompareNumbers(test.compare, control.enabled ? 1 : 0, test.number);
    case Property::Visible: return CompareNumbers(test.compare, control.visible ? 1 : 0, test.number);
    case Property::Focused: return CompareNumbers(test.compare, control.focused ? 1 : 0, test.number);
    case Property::Selected:
      // A negative selectedCount means there is no count to use, so the current row stands in: row
      // 3 counts as 1 selected, row -1 as 0.
      return CompareNumbers(test.compare, control.selectedCount >= 0 ? control.selectedCount : (control.currentRow >= 0),
                            test.number);
    case Property::Current: return CompareNumbers(test.compare, control.currentRow, test.number);
    case Property::Position: return CompareNumbers(test.compare, control.position, test.number);
  }
  return false;
}

}  // namespace zd::ui::script
