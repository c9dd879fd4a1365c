/*
 * Checks copying, clearing and conversion of VARIANT values through the OLE calls. The two table
 * tests run rows of value, target and expected outcome; AsText turns a value into plain text for
 * them and frees the BSTR it was given. Sources are mostly CComVariant, which owns its content,
 * while results land in plain VARIANTs, so a test that receives a BSTR there has to clear it
 * itself. A freshly declared VARIANT is expected to start out as VT_EMPTY.
 */
#include <gtest/gtest.h>
#include <ole/atl.h>
#include <ole/variant.h>

#include <cmath>
#include <string>

namespace {

using zd::ole::BstrView;

CComVariant Text(const char* ansi) { return CComVariant(ansi); }

TEST(Variant, CopyIsDeepAndClearGivesBack) {
  CComVariant source("Stowcase");
  VARIANT copy;
  ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
  EXPECT_EQ(copy.vt, VT_BSTR);
  // Two different pointers mean two allocations, so source and copy can each be freed without
  // touching the other.
  EXPECT_NE(copy.bstrVal, source.bstrVal);
  EXPECT_EQ(BstrView(copy.bstrVal), u"Stowcase");
  ASSERT_EQ(VariantClear(&copy), S_OK);
  EXPECT_EQ(copy.vt, VT_EMPTY);

  // A reference is copied as the reference; VariantCopyInd copies what it points at.
  LONG number = 41;
  VARIANT reference;
  reference.vt = VT_BYREF | VT_I4;
  reference.plVal = &number;
  VARIANT same;
  ASSERT_EQ(VariantCopy(&same, &reference), S_OK);
  EXPECT_EQ(same.plVal, &number);
  VARIANT value;
  ASSERT_EQ(VariantCopyInd(&value, &reference), S_OK);
  // Changing the number after both copies tells them apart: the followed copy keeps 41, the copied
  // reference sees 42.
  number = 42;
  EXPECT_EQ(value.vt, VT_I4);
  EXPECT_EQ(value.lVal, 41);
  EXPECT_EQ(*same.plVal, 42);

  // An unknown type tag is refused by clearing and by copying, rather than being treated as a
  // value with nothing to free.
  VARIANT bad;
  bad.vt = 0x0FFE;
  EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
  EXPECT_EQ(VariantCopy(&value, &bad), DISP_E_BADVARTYPE);
}

// The text a value converts to, or the failure.
std::string AsText(const VARIANT& v, USHORT flags = 0) {
  VARIANT out;
  const HRESULT hr = VariantChangeType(&out, &v, flags, VT_BSTR);
  // The failure becomes text too, so a table row can compare it; DISP_E_TYPEMISMATCH, 0x80020005,
  // reads "error 2147614725".
  if (FAILED(hr)) return "error " + std::to_string(static_cast<unsigned>(hr));
  std::string text = zd::ole::BstrToAnsi(out.bstrVal);
  VariantClear(&out);
  return text;
}

TEST(Variant, ChangeTypeToText) {
  struct Case {
    CComVariant value;
    USHORT flags;
    const char* text;
  };
  // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a detour through VT_R8 would show
  // as ...992. Dates count days: 43830 has no fraction and prints no time, 0.54375 of a day is
  // 13:03 and prints no date.
  const Case cases[] = {
      {CComVariant(-42), 0, "-42"},
      {CComVariant(LONGLONG{9007199254740993}), 0, "9007199254740993"},
      {CComVariant(1234.5), 0, "1234.5"},
      {CComVariant(0.1), 0, "0.1"},
      {CComVariant(1e20), 0, "1E+20"},
      {CComVariant(2.5f), 0, "2.5"},
      {CComVariant(true), 0, "-1"},
      {CComVariant(true), VARIANT_ALPHABOOL, "True"},
      {CComVariant(false), VARIANT_ALPHABOOL, "False"},
      {CComVariant(43830.0, VT_DATE), 0, "12/31/2019"},
      {CComVariant(43830.5, VT_DATE), 0, "12/31/2019 12:00:00 PM"},
      {CComVariant(0.54375, VT_DATE), 0, "1:03:00 PM"},
      {CComVariant(0.0, VT_DATE), 0, "12:00:00 AM"},
      {CComVariant(), 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(AsText(c.value, c.flags), c.text);
  // VT_NULL has no text form, whereas the VT_EMPTY row above gives an empty text.
  VARIANT null;
  null.vt = VT_NULL;
  EXPECT_EQ(AsText(null), "error " + std::to_string(static_cast<unsigned>(DISP_E_TYPEMISMATCH)));
}

TEST(Variant, ChangeTypeToNumbersTruthAndDates) {
  struct Case {
    CComVariant value;
    VARTYPE target;
    HRESULT result;
    double expected;  // the converted value as a number (truth: -1 or 0)
  };
  // The failing rows sit at the edges: 2147483648 is one more than a LONG holds, and empty text is
  // a mismatch although VT_EMPTY converts to 0. Text "43830" is no date, while the number 43830.5
  // is one.
  const Case cases[] = {
      {Text(" 17 "), VT_I4, S_OK, 17},
      {Text("-3.5"), VT_I4, S_OK, -4},  // half to even
      {Text("2.5"), VT_I4, S_OK, 2},
      {CComVariant(3.5), VT_I4, S_OK, 4},
      {CComVariant(2147483648.0), VT_I4, DISP_E_OVERFLOW, 0},
      {CComVariant(70000), VT_I2, DISP_E_OVERFLOW, 0},
      {CComVariant(-1), VT_UI4, DISP_E_OVERFLOW, 0},
      {Text("12abc"), VT_I4, DISP_E_TYPEMISMATCH, 0},
      {Text(""), VT_I4, DISP_E_TYPEMISMATCH, 0},
      {CComVariant(true), VT_I4, S_OK, -1},
      {CComVariant(), VT_I4, S_OK, 0},
      {Text("1.25e2"), VT_R8, S_OK, 125},
      {Text("nan"), VT_R8, DISP_E_TYPEMISMATCH, 0},
      {CComVariant(7), VT_R8, S_OK, 7},
      {CComVariant(1e300), VT_R4, DISP_E_OVERFLOW, 0},
      {Text("TRUE"), VT_BOOL, S_OK, -1},
      {Text("false"), VT_BOOL, S_OK, 0},
      {Text("0.0"), VT_BOOL, S_OK, 0},
      {Text("maybe"), VT_BOOL, DISP_E_TYPEMISMATCH, 0},
      {CComVariant(0.25), VT_BOOL, S_OK, -1},
      {Text("12/31/2019"), VT_DATE, S_OK, 43830},
      {Text("12/31/19 6:00 PM"), VT_DATE, S_OK, 43830.75},
      {Text("2019-12-31T06:00:00"), VT_DATE, S_OK, 43830.25},
      {Text("12:00 AM"), VT_DATE, S_OK, 0},
      {Text("2/30/2019"), VT_DATE, DISP_E_TYPEMISMATCH, 0},
      {Text("43830"), VT_DATE, DISP_E_TYPEMISMATCH, 0},
      {CComVariant(43830.5), VT_DATE, S_OK, 43830.5},
      {CComVariant(3e6), VT_DATE, DISP_E_OVERFLOW, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << AsText(c.value) << " to type " << c.target);
    VARIANT out;
    ASSERT_EQ(VariantChangeType(&out, &c.value, 0, c.target), c.result);
    if (FAILED(c.result)) {
      EXPECT_EQ(out.vt, VT_EMPTY);  // untouched
      continue;
    }
    ASSERT_EQ(out.vt, c.target);
    double got = 0;
    // Each type lives in its own union member; a target added to the table without a case here
    // ends in FAIL.
    switch (c.target) {
      case VT_I2: got = out.iVal; break;
      case VT_I4: got = out.lVal; break;
      case VT_UI4: got = out.ulVal; break;
      case VT_R4: got = out.fltVal; break;
      case VT_R8: got = out.dblVal; break;
      case VT_DATE: got = out.date; break;
      case VT_BOOL: got = out.boolVal; break;
      default: FAIL();
    }
    EXPECT_DOUBLE_EQ(got, c.expected);
  }
}

TEST(Variant, ChangeTypeInPlaceAndThroughReferences) {
  CComVariant value("2019");
  ASSERT_EQ(VariantChangeType(&value, &value, 0, VT_I4), S_OK);  // the old BSTR is freed (LSan)
  EXPECT_EQ(value.vt, VT_I4);
  EXPECT_EQ(value.lVal, 2019);

  // A failed conversion leaves the destination as it was.
  CComVariant keep("not a number");
  EXPECT_EQ(VariantChangeType(&keep, &keep, 0, VT_R8), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(BstrView(keep.bstrVal), u"not a number");

  CComVariant inner(2.75);
  VARIANT reference;
  // The conversion follows the pointer to the inner VARIANT. The reference owns nothing, so just
  // the result is cleared.
  reference.vt = VT_BYREF | VT_VARIANT;
  reference.pvarVal = &inner;
  VARIANT out;
  ASSERT_EQ(VariantChangeType(&out, &reference, 0, VT_BSTR), S_OK);
  EXPECT_EQ(BstrView(out.bstrVal), u"2.75");
  VariantClear(&out);

  // A by-reference target is no valid type to convert to; VT_ERROR is a valid type without a
  // conversion from a number.
  EXPECT_EQ(VariantChangeType(&out, &inner, 0, VT_BYREF | VT_I4), DISP_E_BADVARTYPE);
  EXPECT_EQ(VariantChangeType(&out, &inner, 0, VT_ERROR), DISP_E_TYPEMISMATCH);
  ASSERT_EQ(VariantChangeType(&out, &inner, 0, VT_EMPTY), S_OK);
  EXPECT_EQ(out.vt, VT_EMPTY);
}

}  // namespace
