// VariantChangeType: every value is first read as an integer, a real number, a truth value, a
// text or a date, whichever the target needs, then stored in the target type.
#include <ole/dispatch.h>
#include <ole/variant.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "date_math.h"
#include "variant_types.h"

namespace {

using zd::ole::detail::Dereference;

// VT_BOOL is left out on purpose: its true value needs a mapping of its own in each conversion.
bool IsIntegerType(VARTYPE vt) {
  return vt == VT_I2 || vt == VT_I4 || vt == VT_UI1 || vt == VT_UI4 || vt == VT_I8 || vt == VT_INT || vt == VT_UINT;
}
bool IsRealType(VARTYPE vt) { return vt == VT_R4 || vt == VT_R8 || vt == VT_DATE; }

// Requires IsIntegerType(v.vt). Widening to 64 bits keeps both signed and unsigned sources exact:
// a VT_UI4 of 4294967295 stays positive.
long long IntegerOf(const VARIANT& v) {
  switch (v.vt) {
    case VT_I2: return v.iVal;
    case VT_I4: return v.lVal;
    case VT_INT: return v.intVal;
    case VT_UI1: return v.bVal;
    case VT_UI4: return v.ulVal;
    case VT_UINT: return v.uintVal;
    case VT_I8: return v.llVal;
    default: return 0;
  }
}
// Requires IsRealType(v.vt). A VT_DATE is read through dblVal, because a DATE is a double in the
// same storage.
double RealOf(const VARIANT& v) { return v.vt == VT_R4 ? static_cast<double>(v.fltVal) : v.dblVal; }

// The result is a view into the caller's characters, so the string behind it must outlive it.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The text of a BSTR as narrow ASCII for number and date parsing; characters beyond ASCII can
// never be part of either, so they become a byte that fails the parse.
std::string AsciiOf(BSTR text) {
  std::string narrow;
  for (char16_t c : zd::ole::BstrView(text)) narrow.push_back(c < 0x80 ? static_cast<char>(c) : '\x7f');
  return narrow;
}

// Folds only the letters A to Z, so the result does not depend on the C locale.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A number written in the invariant form: optional sign, digits, point, exponent.
struct ParsedNumber {
  bool isInteger = false;
  // Meaningful only when isInteger is true. After a successful parse, real is set in both cases.
  long long integer = 0;
  double real = 0;
};

// Tries a 64-bit integer first, so that large whole numbers keep every digit, then a real number.
// "42" gives isInteger with 42 in both fields. For "1.5" the integer parse stops at the point,
// having already stored 1 in integer, and the second parse gives real 1.5 with isInteger still
// false.
bool ParseNumber(std::string_view text, ParsedNumber& number) {
  text = Trimmed(text);
  // std::from_chars accepts a leading minus but not a leading plus.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [intEnd, intError] = std::from_chars(text.data(), end, number.integer);
  if (intError == std::errc() && intEnd == end) {
    number.isInteger = true;
    number.real = static_cast<double>(number.integer);
    return true;
  }
  auto [realEnd, realError] = std::from_chars(text.data(), end, number.real, std::chars_format::general);
  // The whole text must be used up, so "12abc" fails. The finite test turns away "inf" and "nan",
  // which from_chars reads as numbers.
  return realError == std::errc() && realEnd == end && std::isfinite(number.real);
}

// Rounds half to even, as automation does when a real number becomes an integer.
bool RoundToInteger(double value, long long& out) {
  // NaN compares false with both limits below, so without this test it would reach the cast, which
  // is undefined for it.
  if (!std::isfinite(value)) return false;
  const double rounded = std::nearbyint(value);
  // The limits are -2^63 and 2^63, both exact as doubles. The largest long long is not, and would
  // round up to 2^63, hence the upper test is >= rather than >.
  if (rounded < -9223372036854775808.0 || rounded >= 9223372036854775808.0) return false;
  out = static_cast<long long>(rounded);
  return true;
}

// Convert picks a routine by target type, and each routine then branches on the source type. The
// routines write into the caller's out, which on failure is left for the caller to clear.
class Converter {
 public:
  explicit Converter(USHORT flags) : m_flags(flags) {}

  // src is a value, not a reference.
  HRESULT Convert(const VARIANT& src, VARTYPE target, VARIANT& out) const {
    // Any source converts to VT_EMPTY, even an array, VT_NULL or VT_ERROR, because this test comes
    // before those that refuse them.
    if (target == VT_EMPTY) return out = VARIANT{}, S_OK;
    // An equal type is a plain deep copy. It must precede the next two tests, so that an array can
    // still become the same array type and VT_NULL can stay VT_NULL.
    if (src.vt == target) return VariantCopy(&out, &src);
    if (((src.vt | target) & VT_ARRAY) != 0) return DISP_E_TYPEMISMATCH;
    if (src.vt == VT_NULL || src.vt == VT_ERROR || target == VT_NULL || target == VT_ERROR) return DISP_E_TYPEMISMATCH;
    // Set before the dispatch because StoreInteger and ToReal read out.vt to learn the width to
    // check and the member to write.
    out.vt = target;
    if (IsIntegerType(target)) return ToInteger(src, out);
    switch (target) {
      case VT_R4:
      case VT_R8:
        return ToReal(src, out);
      case VT_DATE:
        return ToDate(src, out.date);
      case VT_BOOL:
        return ToBool(src, out.boolVal);
      case VT_BSTR:
        return ToText(src, out.bstrVal);
      case VT_UNKNOWN:
      case VT_DISPATCH:
        return ToObject(src, target, out);
      default:
        return DISP_E_TYPEMISMATCH;
    }
  }

 private:
  // Brings the source to a 64-bit integer, then lets StoreInteger check the target's range. Reals
  // round half to even, so 2.5 gives 2 and 3.5 gives 4. Text that is no number is a type mismatch,
  // while a number that is too large is an overflow.
  HRESULT ToInteger(const VARIANT& src, VARIANT& out) const {
    long long value = 0;
    if (src.vt == VT_EMPTY) {
      value = 0;
    } else if (IsIntegerType(src.vt)) {
      value = IntegerOf(src);
    } else if (IsRealType(src.vt)) {
      if (!RoundToInteger(RealOf(src), value)) return DISP_E_OVERFLOW;
    } else if (src.vt == VT_BOOL) {
      value = src.boolVal != VARIANT_FALSE ? -1 : 0;
    } else if (src.vt == VT_BSTR) {
      ParsedNumber number;
      if (!ParseNumber(AsciiOf(src.bstrVal), number)) return DISP_E_TYPEMISMATCH;
      // Whole numbers skip the double, which holds integers exactly only up to 2^53. Text such as
      // "1e3" is parsed as a real and rounded to 1000.
      if (number.isInteger)
        value = number.integer;
      else if (!RoundToInteger(number.real, value))
        return DISP_E_OVERFLOW;
    } else {
      return DISP_E_TYPEMISMATCH;
    }
    return StoreInteger(value, out);
  }

  // Range checks the value against out.vt, which must already be set: 32767 fits VT_I2, 32768
  // gives DISP_E_OVERFLOW. The default case is VT_I8, which holds every long long.
  static HRESULT StoreInteger(long long value, VARIANT& out) {
    const auto fits = [value](long long low, long long high) { return value >= low && value <= high; };
    switch (out.vt) {
      case VT_I2:
        if (!fits(INT16_MIN, INT16_MAX)) return DISP_E_OVERFLOW;
        out.iVal = static_cast<SHORT>(value);
        return S_OK;
      case VT_I4:
      case VT_INT:
        if (!fits(INT32_MIN, INT32_MAX)) return DISP_E_OVERFLOW;
        out.lVal = static_cast<LONG>(value);
        return S_OK;
      case VT_UI1:
        if (!fits(0, UINT8_MAX)) return DISP_E_OVERFLOW;
        out.bVal = static_cast<BYTE>(value);
        return S_OK;
      case VT_UI4:
      case VT_UINT:
        if (!fits(0, UINT32_MAX)) return DISP_E_OVERFLOW;
        out.ulVal = static_cast<ULONG>(value);
        return S_OK;
      default:
        out.llVal = value;
        return S_OK;
    }
  }

  // Computes in double and narrows only at the end, when out.vt is VT_R4. ToDate also calls it,
  // with a VT_R8 result.
  HRESULT ToReal(const VARIANT& src, VARIANT& out) const {
    double value = 0;
    if (src.vt == VT_EMPTY) {
      value = 0;
    } else if (IsIntegerType(src.vt)) {
      value = static_cast<double>(IntegerOf(src));
    } else if (IsRealType(src.vt)) {
      value = RealOf(src);
    } else if (src.vt == VT_BOOL) {
      // Automation's true is -1, not 1, in numbers as well.
      value = src.boolVal != VARIANT_FALSE ? -1.0 : 0.0;
    } else if (src.vt == VT_BSTR) {
      ParsedNumber number;
      if (!ParseNumber(AsciiOf(src.bstrVal), number)) return DISP_E_TYPEMISMATCH;
      value = number.real;
    } else {
      return DISP_E_TYPEMISMATCH;
    }
    if (out.vt == VT_R8) return out.dblVal = value, S_OK;
    // Only finite values can overflow; an infinity in the source passes through as a float
    // infinity.
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX) return DISP_E_OVERFLOW;
    out.fltVal = static_cast<float>(value);
    return S_OK;
  }

  // Text goes through the date parser and never through ParseNumber. Every other source is read as
  // a real number and must then lie in the valid date range.
  HRESULT ToDate(const VARIANT& src, DATE& out) const {
    double value = 0;
    if (src.vt == VT_BSTR) {
      if (!zd::ole::detail::ParseDate(AsciiOf(src.bstrVal), value)) return DISP_E_TYPEMISMATCH;
      return out = value, S_OK;
    }
    // VT_R8 makes ToReal skip its float range check and leave the result in dblVal.
    VARIANT real;
    real.vt = VT_R8;
    const HRESULT hr = ToReal(src, real);
    if (FAILED(hr)) return hr;
    if (!zd::ole::detail::IsValidDate(real.dblVal)) return DISP_E_OVERFLOW;
    out = real.dblVal;
    return S_OK;
  }

  // Any nonzero number is true. For text the words are tried before the number, so "true" and "
  // #TRUE# " give true, "0.0" gives false, and "yes" is a type mismatch.
  HRESULT ToBool(const VARIANT& src, VARIANT_BOOL& out) const {
    bool value = false;
    if (src.vt == VT_EMPTY) {
      value = false;
    } else if (IsIntegerType(src.vt)) {
      value = IntegerOf(src) != 0;
    } else if (IsRealType(src.vt)) {
      value = RealOf(src) != 0.0;
    } else if (src.vt == VT_BSTR) {
      // Held in a named string because word is a view into it.
      const std::string text = AsciiOf(src.bstrVal);
      const std::string_view word = Trimmed(text);
      ParsedNumber number;
      if (EqualsIgnoringCase(word, "True") || EqualsIgnoringCase(word, "#TRUE#"))
        value = true;
      else if (EqualsIgnoringCase(word, "False") || EqualsIgnoringCase(word, "#FALSE#"))
        value = false;
      else if (ParseNumber(word, number))
        value = number.real != 0.0;
      else
        return DISP_E_TYPEMISMATCH;
    } else {
      return DISP_E_TYPEMISMATCH;
    }
    out = value ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }

  // Formats into narrow text first and makes the BSTR last, so no failure before that point has
  // anything to free.
  HRESULT ToText(const VARIANT& src, BSTR& out) const {
    std::string text;
    if (src.vt == VT_EMPTY) {
      text.clear();
    } else if (IsIntegerType(src.vt)) {
      text = std::to_string(IntegerOf(src));
    } else if (src.vt == VT_R8 || src.vt == VT_R4) {
      // 15 and 7 digits are what a double and a float hold reliably. A VT_R4 of 0.1 widens to
      // about 0.100000001490116, and seven digits bring it back to "0.1".
      text = RealText(RealOf(src), src.vt == VT_R8 ? 15 : 7);
    } else if (src.vt == VT_DATE) {
      text = zd::ole::detail::FormatDate(src.date);
      // An empty text from FormatDate is treated as a date that cannot be written.
      if (text.empty()) return DISP_E_OVERFLOW;
    } else if (src.vt == VT_BOOL) {
      const bool value = src.boolVal != VARIANT_FALSE;
      // Either flag selects the words; without them a truth value is written as its number.
      if ((m_flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL)) != 0)
        text = value ? "True" : "False";
      else
        text = value ? "-1" : "0";
    } else {
      return DISP_E_TYPEMISMATCH;
    }
    out = zd::ole::AnsiToBstr(text);  // digits, signs and date words: ASCII in every code page
    return out == nullptr ? E_OUTOFMEMORY : S_OK;
  }

  // Significant digits as automation writes them: "0.1", "1234.5", "1E+20".
  static std::string RealText(double value, int precision) {
    char buffer[64];
    // The general form drops trailing zeros and switches to an exponent when the number needs more
    // digits than the precision allows.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
    if (error != std::errc()) return {};
    std::string text(buffer, end);
    for (char& c : text)
      if (c == 'e') c = 'E';
    return text;
  }

  // Asks the object itself for the target interface. A successful QueryInterface returns a counted
  // reference, which out then owns separately from the source's. A null object converts to a null
  // object.
  static HRESULT ToObject(const VARIANT& src, VARTYPE target, VARIANT& out) {
    if (src.vt != VT_UNKNOWN && src.vt != VT_DISPATCH) return DISP_E_TYPEMISMATCH;
    out.punkVal = nullptr;
    if (src.punkVal == nullptr) return S_OK;
    const IID& iid = target == VT_DISPATCH ? IID_IDispatch : IID_IUnknown;
    const HRESULT hr = src.punkVal->QueryInterface(iid, reinterpret_cast<void**>(&out.punkVal));
    // An object without the interface is reported as a type mismatch; other errors pass through
    // unchanged.
    return hr == E_NOINTERFACE ? DISP_E_TYPEMISMATCH : hr;
  }

  // Read only by ToText, to choose how truth values are written.
  USHORT m_flags = 0;
};

}  // namespace

// Every locale reads and writes the US English forms.
HRESULT VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc, LCID, USHORT wFlags, VARTYPE vt) {
  if (pvargDest == nullptr || pvargSrc == nullptr) return E_INVALIDARG;
  if (!zd::ole::detail::IsValidVariantType(pvargSrc->vt)) return DISP_E_BADVARTYPE;
  if ((vt & VT_BYREF) != 0 || !zd::ole::detail::IsValidVariantType(vt)) return DISP_E_BADVARTYPE;
  VARIANT value;
  // value borrows from the source, so it is not cleared on any path; result owns what it holds.
  HRESULT hr = Dereference(*pvargSrc, value);
  if (FAILED(hr)) return hr;
  VARIANT result;
  hr = Converter(wFlags).Convert(value, vt, result);
  if (FAILED(hr)) {
    VariantClear(&result);
    return hr;
  }
  // The source may be the destination: its old value goes only now.
  return zd::ole::detail::ReplaceValue(*pvargDest, result);
}

HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc, USHORT wFlags, VARTYPE vt) {
  return VariantChangeTypeEx(pvargDest, pvargSrc, LOCALE_USER_DEFAULT, wFlags, vt);
}
