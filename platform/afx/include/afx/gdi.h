// The little of GDI that the module needs: points, sizes and rectangles, fonts, and a device
// context that measures text.
//
// There is no rasteriser. A font is its face name, point size and weight; its metrics follow one
// documented rule at 96 DPI (see docs/platform/window-model.md): pixel height
// px = round(points * 96 / 72), tmHeight = round(px * 1.2), tmAveCharWidth = round(px * 0.45),
// and every character is tmAveCharWidth wide. For "MS Sans Serif" 8 that gives tmHeight 13,
// tmAveCharWidth 5 and dialog base units of 6 x 13.
#pragma once

#include <string>

#include <afx/string.h>
#include <win32/types.h>

class CWnd;

class CPoint : public POINT {
 public:
  CPoint() = default;
  CPoint(int x0, int y0) {
    x = x0;
    y = y0;
  }
  CPoint(POINT p) : POINT(p) {}  // NOLINT(google-explicit-constructor)
};

class CSize : public SIZE {
 public:
  CSize() = default;
  CSize(int cx0, int cy0) {
    cx = cx0;
    cy = cy0;
  }
  CSize(SIZE s) : SIZE(s) {}  // NOLINT(google-explicit-constructor)
  bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
};

class CRect : public RECT {
 public:
  CRect() = default;
  CRect(int l, int t, int r, int b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  CRect(const RECT& r) : RECT(r) {}  // NOLINT(google-explicit-constructor)
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return {Width(), Height()}; }
  BOOL IsRectEmpty() const { return right <= left || bottom <= top; }
  void SetRect(int l, int t, int r, int b) { *this = CRect(l, t, r, b); }
  void OffsetRect(int dx, int dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
  }
  void DeflateRect(int dx, int dy) {
    left += dx;
    right -= dx;
    top += dy;
    bottom -= dy;
  }
  operator LPRECT() { return this; }               // NOLINT(google-explicit-constructor)
  operator LPCRECT() const { return this; }         // NOLINT(google-explicit-constructor)
  bool operator==(const CRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

struct TEXTMETRIC {
  LONG tmHeight = 0;
  LONG tmAscent = 0;
  LONG tmDescent = 0;
  LONG tmInternalLeading = 0;
  LONG tmExternalLeading = 0;
  LONG tmAveCharWidth = 0;
  LONG tmMaxCharWidth = 0;
  LONG tmWeight = 0;
  LONG tmOverhang = 0;
  LONG tmDigitizedAspectX = 0;
  LONG tmDigitizedAspectY = 0;
};
using TEXTMETRICA = TEXTMETRIC;
using LPTEXTMETRIC = TEXTMETRIC*;

#define LF_FACESIZE 32
#define FW_NORMAL 400
#define FW_BOLD 700
#define DEFAULT_GUI_FONT 17

struct LOGFONT {
  LONG lfHeight = 0;  // negative: character height in pixels; positive: cell height
  LONG lfWidth = 0;
  LONG lfEscapement = 0;
  LONG lfOrientation = 0;
  LONG lfWeight = 0;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 0;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  char lfFaceName[LF_FACESIZE] = {};
};
using LOGFONTA = LOGFONT;

namespace zd::ui {

// What a font handle stands for, and the metrics the model derives from it.
struct FontInfo {
  std::string faceName;
  int pointSize = 8;
  int weight = FW_NORMAL;
  int pixelHeight = 0;  // round(points * 96 / 72)
  TEXTMETRIC metrics;
  int baseUnitX = 0;  // dialog base units
  int baseUnitY = 0;
};

// The one font handle for a face, size and weight (fonts are shared and live as long as the
// process, so a handle never dangles).
HFONT FontFor(const std::string& faceName, int pointSize, int weight = FW_NORMAL);
// The font of dialogs whose template names none, and of windows that were given none.
HFONT DefaultFont();
// What the handle stands for; the default font's description for a null or unknown handle.
const FontInfo& DescribeFont(HFONT font);
// The width and height of a text in a font.
SIZE MeasureText(HFONT font, std::string_view text);

}  // namespace zd::ui

class CGdiObject {
 public:
  CGdiObject() = default;
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;
  virtual ~CGdiObject() = default;
  HGDIOBJ m_hObject = nullptr;
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  // Fonts are shared for the life of the process; deleting one only forgets the handle.
  BOOL DeleteObject() {
    m_hObject = nullptr;
    return TRUE;
  }
};

class CFont : public CGdiObject {
 public:
  // The wrapper of a font handle; the same object for the same handle, valid for ever.
  static CFont* FromHandle(HFONT font);
  operator HFONT() const { return static_cast<HFONT>(static_cast<void*>(m_hObject)); }  // NOLINT
  BOOL CreatePointFont(int pointSizeTenths, LPCTSTR faceName, void* dc = nullptr);
  BOOL CreateFontIndirect(const LOGFONT* logFont);
  int GetLogFont(LOGFONT* logFont) const;
};

class CDC {
 public:
  CDC() = default;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;
  virtual ~CDC() = default;

  HDC m_hDC = nullptr;
  HDC GetSafeHdc() const { return m_hDC; }
  // Selects a font and answers the one selected before (the window's font at first).
  CFont* SelectObject(CFont* font);
  CSize GetTextExtent(LPCTSTR text, int count) const;
  CSize GetTextExtent(const CString& text) const;
  BOOL GetTextMetrics(LPTEXTMETRIC metrics) const;

 protected:
  HFONT m_font = nullptr;
};

// A device context on a window's client area; it starts with the window's font.
class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* window);
  CWnd* m_pWnd = nullptr;
};

// Win32 forms used with handles.
HGDIOBJ GetStockObject(int object);
