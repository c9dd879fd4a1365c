/*
 * Chooses a dialog's font, measures its base units (average letter width and height), and converts
 * rectangles between dialog units, the model's pixels and the screen's pixels. The conversions
 * scale by two pairs of base units, m_units for the screen and m_model for the model.
 */
#include "metrics.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/window.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace zd::ui::gui {

namespace {

constexpr int kClassicDialogPoints = 8;

// value · multiplier / divisor, rounded half away from zero as MulDiv rounds.
int Scale(int value, int multiplier, int divisor) {
  return static_cast<int>(std::lround(static_cast<double>(value) * multiplier / divisor));
}

// The faces that templates name for "the dialog font" of their platform.
bool IsClassicDialogFace(std::string_view face) {
  return face.empty() || face == "MS Shell Dlg" || face == "MS Shell Dlg 2" || face == "MS Sans Serif" ||
         face == "Microsoft Sans Serif" || face == "System";
}

}  // namespace

wxFont DialogFont(const zd::res::DialogTemplate* dialogTemplate) {
  wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  const bool ownFont = dialogTemplate != nullptr && (dialogTemplate->style & DS_SETFONT) != 0 &&
                       dialogTemplate->fontName != nullptr;
  const int points = ownFont ? dialogTemplate->fontSize : kClassicDialogPoints;
  // The template's size is taken relative to 8 points: with an 11-point system font, a 10-point
  // template gives 13.75. Results under 6 points are raised to 6.
  font.SetFractionalPointSize(std::max(6.0, font.GetFractionalPointSize() * points / kClassicDialogPoints));
  if (ownFont && !IsClassicDialogFace(dialogTemplate->fontName)) {
    // Tried on a copy, so a face that is not available leaves the system font in place.
    wxFont named = font;
    if (named.SetFaceName(wxString::FromUTF8(dialogTemplate->fontName))) font = named;
  }
  return font;
}

BaseUnits MeasureBaseUnits(wxWindow* window, const wxFont& font) {
  wxClientDC dc(window);
  dc.SetFont(font);
  wxCoord width = 0;
  wxCoord height = 0;
  dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", &width, &height);
  // The average width of the 52 letters, rounded, and the font's height.
  return BaseUnits{std::max(1, (width / 26 + 1) / 2), std::max(1, static_cast<int>(height))};
}

wxRect DialogMetrics::FromDialogUnits(int x, int y, int cx, int cy) const {
  const int left = Scale(x, m_units.x, 4);
  const int top = Scale(y, m_units.y, 8);
  return wxRect(left, top, Scale(cx, m_units.x, 4), Scale(cy, m_units.y, 8));
}

wxRect DialogMetrics::FromModelPixels(const RECT& rect) const {
  // Edges are scaled, not sizes, so touching rectangles still touch. At 8 to 6, the spans 0-10 and
  // 10-20 become 0-13 and 13-27, one pixel apart in width.
  const int left = Scale(rect.left, m_units.x, m_model.x);
  const int top = Scale(rect.top, m_units.y, m_model.y);
  return wxRect(left, top, Scale(rect.right, m_units.x, m_model.x) - left,
                Scale(rect.bottom, m_units.y, m_model.y) - top);
}

RECT DialogMetrics::ModelPixels(int x, int y, int cx, int cy) const {
  const LONG left = Scale(x, m_model.x, 4);
  const LONG top = Scale(y, m_model.y, 8);
  return RECT{left, top, left + Scale(cx, m_model.x, 4), top + Scale(cy, m_model.y, 8)};
}

int DialogMetrics::WidthFromModelPixels(int width) const { return Scale(width, m_units.x, m_model.x); }

}  // namespace zd::ui::gui
