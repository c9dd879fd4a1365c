// Fonts and text measuring, by the metric documented in <afx/gdi.h>.
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include <afx/gdi.h>
#include <afx/wnd.h>

namespace zd::ui {

namespace {

// The process-wide store behind font handles, with one mutex for both maps. An HFONT is the
// address of a FontInfo in fonts, keyed by face, point size and weight. The unique_ptrs keep those
// addresses fixed while the maps grow, and entries are never erased, so handles and references
// stay valid after the lock is released.
struct FontTable {
  std::mutex mutex;
  std::map<std::tuple<std::string, int, int>, std::unique_ptr<FontInfo>> fonts;
  std::map<HFONT, std::unique_ptr<CFont>> wrappers;
};

FontTable& Fonts() {
  static FontTable* table = new FontTable;  // fonts live as long as the process
  return *table;
}

// Derives the metrics by fixed ratios from the size alone; the face name has no influence. For 8
// points: pixelHeight 11, tmHeight 13, ascent 11, descent 2, average width 5, and base units 6 by
// 13.
std::unique_ptr<FontInfo> Describe(const std::string& faceName, int pointSize, int weight) {
  auto info = std::make_unique<FontInfo>();
  info->faceName = faceName;
  info->pointSize = pointSize;
  info->weight = weight;
  // 72 points to the inch at 96 pixels to the inch: 8 points are 10.67, rounded to 11.
  info->pixelHeight = static_cast<int>(std::lround(pointSize * 96.0 / 72.0));
  const double px = info->pixelHeight;
  TEXTMETRIC& metrics = info->metrics;
  metrics.tmHeight = static_cast<LONG>(std::lround(px * 1.2));
  metrics.tmAscent = static_cast<LONG>(std::lround(px));
  // Subtracted rather than scaled, so ascent and descent add up to tmHeight whatever the rounding
  // did.
  metrics.tmDescent = metrics.tmHeight - metrics.tmAscent;
  metrics.tmInternalLeading = metrics.tmHeight - info->pixelHeight;
  metrics.tmAveCharWidth = static_cast<LONG>(std::lround(px * 0.45));
  metrics.tmMaxCharWidth = metrics.tmAveCharWidth * 2;
  metrics.tmWeight = weight;
  metrics.tmDigitizedAspectX = 96;
  metrics.tmDigitizedAspectY = 96;
  info->baseUnitX = static_cast<int>(std::lround(px * 0.55));
  info->baseUnitY = metrics.tmHeight;
  return info;
}

}  // namespace

HFONT FontFor(const std::string& faceName, int pointSize, int weight) {
  FontTable& table = Fonts();
  std::lock_guard lock(table.mutex);
  // The lookup inserts an empty slot for a new key, which is filled under the same lock. Equal
  // arguments therefore give the same handle.
  auto& slot = table.fonts[{faceName, pointSize, weight}];
  if (!slot) slot = Describe(faceName, pointSize, weight);
  return reinterpret_cast<HFONT>(slot.get());
}

HFONT DefaultFont() { return FontFor("MS Sans Serif", 8); }

// Compares addresses instead of casting the handle back, so an unknown handle is never
// dereferenced and gets the default font's description.
const FontInfo& DescribeFont(HFONT font) {
  if (font != nullptr) {
    FontTable& table = Fonts();
    std::lock_guard lock(table.mutex);
    for (const auto& [key, info] : table.fonts)
      if (reinterpret_cast<HFONT>(info.get()) == font) return *info;
  }
  // Runs after the lock's block has closed, because FontFor takes the same non-recursive mutex.
  // The recursion ends at once, as the default font is in the table by then.
  return DescribeFont(DefaultFont());
}

// Each byte counts as one average width, line breaks included: "OK" in the default font is 10 by
// 13.
SIZE MeasureText(HFONT font, std::string_view text) {
  const FontInfo& info = DescribeFont(font);
  return SIZE{static_cast<LONG>(text.size()) * info.metrics.tmAveCharWidth, info.metrics.tmHeight};
}

}  // namespace zd::ui

// Gives the same wrapper for the same handle each time. The table owns it, so callers must not
// delete it.
CFont* CFont::FromHandle(HFONT font) {
  if (font == nullptr) return nullptr;
  auto& table = zd::ui::Fonts();
  std::lock_guard lock(table.mutex);
  auto& slot = table.wrappers[font];
  if (!slot) {
    slot = std::make_unique<CFont>();
    slot->m_hObject = static_cast<HGDIOBJ>(static_cast<void*>(font));
  }
  return slot.get();
}

BOOL CFont::CreatePointFont(int pointSizeTenths, LPCTSTR faceName, void*) {
  // Integer division drops the tenths: 85 becomes 8 points.
  m_hObject = static_cast<HGDIOBJ>(static_cast<void*>(zd::ui::FontFor(faceName == nullptr ? "" : faceName, pointSizeTenths / 10)));
  return TRUE;
}

BOOL CFont::CreateFontIndirect(const LOGFONT* logFont) {
  if (logFont == nullptr) return FALSE;
  // The sign is dropped, so a cell height and a character height of the same size give the same
  // font.
  const LONG height = logFont->lfHeight < 0 ? -logFont->lfHeight : logFont->lfHeight;
  // Turns pixels back into points: a height of -11 gives 8.25, so 8 points. Height 0 also means 8.
  const int points = height == 0 ? 8 : static_cast<int>(std::lround(height * 72.0 / 96.0));
  // Weight 0 becomes FW_NORMAL before the lookup, so both share one table entry.
  const int weight = logFont->lfWeight == 0 ? FW_NORMAL : logFont->lfWeight;
  m_hObject = static_cast<HGDIOBJ>(static_cast<void*>(zd::ui::FontFor(logFont->lfFaceName, points, weight)));
  return TRUE;
}

int CFont::GetLogFont(LOGFONT* logFont) const {
  if (logFont == nullptr || m_hObject == nullptr) return 0;
  const zd::ui::FontInfo& info = zd::ui::DescribeFont(*this);
  *logFont = LOGFONT();
  logFont->lfHeight = -info.pixelHeight;
  logFont->lfWeight = info.weight;
  // Copies at most LF_FACESIZE - 1 characters; the last one keeps its zero from the reset above,
  // so a longer name is cut but terminated.
  std::strncpy(logFont->lfFaceName, info.faceName.c_str(), LF_FACESIZE - 1);
  return static_cast<int>(sizeof(LOGFONT));
}

// Before anything was selected, the default font is returned, so the caller has something to
// select back. A null font changes nothing.
CFont* CDC::SelectObject(CFont* font) {
  CFont* previous = CFont::FromHandle(m_font != nullptr ? m_font : zd::ui::DefaultFont());
  if (font != nullptr) m_font = *font;
  return previous;
}

CSize CDC::GetTextExtent(LPCTSTR text, int count) const {
  if (text == nullptr) return {0, zd::ui::DescribeFont(m_font).metrics.tmHeight};
  // A negative count means the text is zero-terminated. Otherwise the text must hold at least
  // count characters.
  const std::size_t length = count < 0 ? std::strlen(text) : static_cast<std::size_t>(count);
  return zd::ui::MeasureText(m_font, std::string_view(text, length));
}

CSize CDC::GetTextExtent(const CString& text) const { return GetTextExtent(text.GetString(), text.GetLength()); }

BOOL CDC::GetTextMetrics(LPTEXTMETRIC metrics) const {
  if (metrics == nullptr) return FALSE;
  *metrics = zd::ui::DescribeFont(m_font).metrics;
  return TRUE;
}

CClientDC::CClientDC(CWnd* window) : m_pWnd(window) {
  // With a null window or a null answer, measuring falls back to the default font in DescribeFont.
  if (window != nullptr) m_font = reinterpret_cast<HFONT>(window->SendMessage(WM_GETFONT));
}

HGDIOBJ GetStockObject(int object) {
  if (object == DEFAULT_GUI_FONT) return static_cast<HGDIOBJ>(static_cast<void*>(zd::ui::DefaultFont()));
  return nullptr;
}
