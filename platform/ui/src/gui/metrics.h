// Where a dialog's controls go on screen: the template's dialog units through the real metrics of
// the dialog's font, as the dialog manager of the platform the templates were drawn for places
// them (x · base x / 4, y · base y / 8, with the font's average letter width and height).
#pragma once

#include <wx/font.h>
#include <wx/gdicmn.h>

#include <afx/resources.h>
#include <win32/types.h>

class wxWindow;

namespace zd::ui::gui {

// The desktop font that shows a template's font: the template's point size relative to the
// classic 8-point dialog font, on the desktop's own face and size.
wxFont DialogFont(const zd::res::DialogTemplate* dialogTemplate);

struct BaseUnits {
  int x = 0;
  int y = 0;
};

// The base units of a font as measured on the window's screen.
BaseUnits MeasureBaseUnits(wxWindow* window, const wxFont& font);

class DialogMetrics {
 public:
  DialogMetrics() = default;
  // units: the real font's; modelUnits: what the window model measured its pixels with.
  DialogMetrics(BaseUnits units, BaseUnits modelUnits) : m_units(units), m_model(modelUnits) {}

  // A rectangle in dialog units, on screen.
  wxRect FromDialogUnits(int x, int y, int cx, int cy) const;
  // A rectangle in the window model's pixels (a control that the program moved), on screen.
  wxRect FromModelPixels(const RECT& rect) const;
  // Where the window model put a rectangle of dialog units when it made the control.
  RECT ModelPixels(int x, int y, int cx, int cy) const;
  // A width in the model's pixels (a list column), on screen.
  int WidthFromModelPixels(int width) const;
  BaseUnits Units() const { return m_units; }

 private:
  BaseUnits m_units{4, 8};
  BaseUnits m_model{4, 8};
};

}  // namespace zd::ui::gui
