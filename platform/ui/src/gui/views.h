// One view per control of a dialog: it makes the widget that shows the control and brings it up
// to date with the model. Views read the model and set widgets; they never change the model. What
// a person does to a widget is turned into the model's actions in input_map.cpp.
#pragma once

#include <wx/radiobut.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <afx/inspect.h>
#include <afx/resources.h>

#include "avi_clip.h"

namespace zd::ui::gui {

class DialogWindow;

class ControlView {
 public:
  // item: the control's template entry, null for a control the template does not give.
  ControlView(DialogWindow& dialog, HWND control, const zd::res::DialogItem* item)
      : m_dialog(dialog), m_control(control), m_item(item) {}
  virtual ~ControlView();
  ControlView(const ControlView&) = delete;
  ControlView& operator=(const ControlView&) = delete;

  HWND Handle() const { return m_control; }
  int Id() const { return m_id; }
  wxWindow* Widget() const { return m_widget; }
  DialogWindow& Dialog() const { return m_dialog; }

  // The model changed the control through the message; the widget follows at the next Sync.
  void Changed(UINT message) { m_changes.insert(message); }
  bool Dirty() const { return !m_widget || !m_changes.empty(); }
  // Brings the widget up to date with the model, making it first when there is none or when the
  // one there cannot show the control any more.
  void Sync();
  // Whether the widget is, or holds, the window.
  bool Holds(const wxWindow* window) const;

 protected:
  virtual wxWindow* MakeWidget(wxWindow* parent, const ControlInfo& info) = 0;
  // False when only a new widget can show the control (a style fixed at the widget's creation).
  virtual bool Fits(const ControlInfo& /*info*/) const { return true; }
  // Texts, checks, rows, positions: what the control shows.
  virtual void ShowState(const ControlInfo& info) = 0;
  // The height the toolkit gives the widget (a combo's selection field), 0 for the template's.
  virtual int ToolkitHeight() const { return 0; }
  // The width the widget needs beyond its template's (a text that is wider in the desktop's font
  // than the template's rectangle), 0 for none.
  virtual int NeededWidth() const { return 0; }
  // Makes rect as wide as the width, or as near as the room beside it lets it, moving no other
  // control.
  virtual void Widen(wxRect& rect, int width) const;
  const zd::res::DialogItem* Item() const { return m_item; }
  // Whether the message is among those seen since the last Sync (any of them when the widget is new).
  bool ChangedBy(std::initializer_list<UINT> messages) const;
  bool Fresh() const { return m_fresh; }

 private:
  void Place(const ControlInfo& info);

  DialogWindow& m_dialog;
  HWND m_control = nullptr;
  const zd::res::DialogItem* m_item = nullptr;
  int m_id = 0;
  wxWindow* m_widget = nullptr;
  std::set<UINT> m_changes;
  bool m_fresh = false;
};

// Push buttons (default and owner-drawn ones too), check boxes, radio buttons and group boxes.
class ButtonView : public ControlView {
 public:
  using ControlView::ControlView;
  void SetDefault(bool isDefault);

 protected:
  wxWindow* MakeWidget(wxWindow* parent, const ControlInfo& info) override;
  bool Fits(const ControlInfo& info) const override;
  void ShowState(const ControlInfo& info) override;
  int NeededWidth() const override;
  void Widen(wxRect& rect, int width) const override;

 private:
  std::string m_kind;
  wxRadioButton* m_partner = nullptr;  // a radio button's hidden other half
  int m_textWidth = 0;                 // a push button's text with the toolkit's padding around it
};

// Statics: texts (with or without mnemonics), frames and rectangles.
class StaticView : public ControlView {
 public:
  using ControlView::ControlView;

 protected:
  wxWindow* MakeWidget(wxWindow* parent, const ControlInfo& info) override;
  void ShowState(const ControlInfo& info) override;
  int NeededWidth() const override;

 private:
  bool m_isText = true;
};

class EditView : public ControlView {
 public:
  using ControlView::ControlView;

 protected:
  wxWindow* MakeWidget(wxWindow* parent, const ControlInfo& info) override;
  bool Fits(const ControlInfo& info) const override;
  void ShowState(const ControlInfo& info) override;

 private:
  DWORD m_fixedStyle = 0;
};

// Drop-down combos (an edit and a list) and drop-down lists.
class ComboView : public ControlView {
 public:
  using ControlView::ControlView;
  bool HasEdit() const { return m_hasEdit; }

 protected:
  wxWindow* MakeWidget(wxWindow* parent, const ControlInfo& info) override;
  bool Fits(const ControlInfo& info) const override;
  void ShowState(const ControlInfo& info) override;
  int ToolkitHeight() const override;

 private:
  bool m_hasEdit = true;
};

// List boxes, and check list boxes once the model gives their rows checks.
class ListBoxView : public ControlView {
 public:
  using ControlView::ControlView;

 protected:
  wxWindow* MakeWidget(wxWindow* parent, const ControlInfo& info) override;
  bool Fits(const ControlInfo& info) const override;
  void ShowState(const ControlInfo& info) override;

 private:
  bool m_checks = false;
  bool m_multiple = false;
};

// Report list views; the cells are asked of the model whenever a row is drawn, so texts that the
// dialog supplies on demand are always current.
class ListView : public ControlView {
 public:
  using ControlView::ControlView;
  // The rows the person highlighted, the focused one last.
  std::vector<int> WidgetSelection() const;

 protected:
  wxWindow* MakeWidget(wxWindow* parent, const ControlInfo& info) override;
  void ShowState(const ControlInfo& info) override;

 private:
  void ShowColumns();
  void ShowSelection();
  void ShowTopRow();
};

class ProgressView : public ControlView {
 public:
  using ControlView::ControlView;

 protected:
  wxWindow* MakeWidget(wxWindow* parent, const ControlInfo& info) override;
  void ShowState(const ControlInfo& info) override;
};

// Animations: the frames of the open clip, played at the clip's rate while the model plays it.
class AnimationView : public ControlView {
 public:
  using ControlView::ControlView;
  ~AnimationView() override;
  int Frame() const { return m_frame; }
  bool Playing() const { return m_playing; }

 protected:
  wxWindow* MakeWidget(wxWindow* parent, const ControlInfo& info) override;
  void ShowState(const ControlInfo& info) override;

 private:
  void Open(const std::string& clip, bool transparent);
  void Paint();
  void NextFrame();

  std::string m_clipName;
  std::unique_ptr<AviClip> m_clip;
  std::unique_ptr<wxTimer> m_timer;
  int m_frame = 0;
  int m_repeat = 0;
  int m_played = 0;
  bool m_playing = false;
  bool m_centre = false;
};

// The view of a control of the window class.
std::unique_ptr<ControlView> MakeView(DialogWindow& dialog, const ControlInfo& control,
                                      const zd::res::DialogItem* item);

}  // namespace zd::ui::gui
