/*
 * Exercises the string class: formatting, searching, comparing, editing in place, raw buffer
 * access, tokenizing and loading texts from resources. Most tests build a string, apply one call
 * and compare both the returned value and the string left behind. The resource test depends on
 * scope, because texts can be found only while a library link object is alive.
 */
#include <afx/exception.h>
#include <afx/resources.h>
#include <afx/string.h>
#include <gtest/gtest.h>

#include <cstdint>

TEST(CStringFormat, WindowsSizePrefixes) {
  struct Case {
    const char* name;
    CString actual;
    const char* expected;
  };
  const std::uint64_t big = 5'000'000'000ULL;  // above 4 GB: the upper half must survive
  const DWORD code = 112;
  CString s;
  // One string s is formatted again for each entry, and the comma expression copies its text into
  // the entry before the next Format overwrites it. In the negative case, -big wraps modulo 2^64
  // and the cast turns it back into -5000000000.
  const Case cases[] = {
      {"I64u above 4 GB", (s.Format("%I64u", big), s), "5000000000"},
      {"I64d negative", (s.Format("%I64d", static_cast<std::int64_t>(-big)), s), "-5000000000"},
      {"I64x", (s.Format("%I64x", big), s), "12a05f200"},
      {"ld is 32 bits", (s.Format("error code %ld", static_cast<LONG>(code)), s), "error code 112"},
      {"lu after I64u", (s.Format("%I64u/%lu", big, code), s), "5000000000/112"},
      {"width and flags", (s.Format("[%-6d|%06.2f|%%]", 42, 3.14159), s), "[42    |003.14|%]"},
      {"strings", (s.Format("%s%s (%s)", ", ", "A1", "Smith"), s), ", A1 (Smith)"},
      {"I32", (s.Format("%I32u", 7u), s), "7"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.actual, c.expected) << c.name;
}

TEST(CStringFormat, LongOutputGrowsPastTheSmallBuffer) {
  CString s;
  const std::string longText(1000, 'x');
  // 1000 characters plus the two angle brackets give 1002. The append must then continue behind
  // the closing bracket, which is why the last two characters are ">5".
  s.Format("<%s>", longText.c_str());
  EXPECT_EQ(s.GetLength(), 1002);
  s.AppendFormat("%d", 5);
  EXPECT_EQ(s.Right(2), ">5");
}

TEST(CString, SearchAndExtract) {
  const CString s("C:\\Out\\ZD19DOCS.zpk");
  EXPECT_EQ(s.Find('\\'), 2);
  EXPECT_EQ(s.Find('\\', 3), 6);
  EXPECT_EQ(s.Find("DOCS"), 11);
  EXPECT_EQ(s.Find("nothing"), -1);
  // A start index past the end counts as not found, and it does not throw.
  EXPECT_EQ(s.Find('x', 100), -1);
  EXPECT_EQ(s.ReverseFind('.'), 15);
  EXPECT_EQ(s.Mid(7, 4), "ZD19");
  EXPECT_EQ(s.Mid(16), "zpk");
  EXPECT_EQ(s.Mid(50), "");
  EXPECT_EQ(s.Left(3), "C:\\");
  EXPECT_EQ(s.Right(3), "zpk");
  EXPECT_EQ(s.Left(-1), "");
  EXPECT_EQ(s.FindOneOf("Zz"), 7);
  EXPECT_EQ(CString("abc123").SpanIncluding("abc"), "abc");
}

TEST(CString, CompareAndCase) {
  EXPECT_EQ(CString("Smith").CompareNoCase("SMITH"), 0);
  EXPECT_LT(CString("Done").CompareNoCase("not Completed"), 0);
  EXPECT_GT(CString("b").Compare("a"), 0);
  EXPECT_LT(CString("B").Compare("a"), 0);  // case-sensitive: upper case sorts first
  CString u("Mixed Case 1");
  EXPECT_EQ(u.MakeUpper(), "MIXED CASE 1");
  EXPECT_EQ(u.MakeLower(), "mixed case 1");
  EXPECT_TRUE(CString("x") == "x");
  EXPECT_TRUE("y" != CString("x"));
}

TEST(CString, ChangesInPlace) {
  CString s("AB_ID_AB");
  EXPECT_EQ(s.Replace("AB", "XYZ"), 2);
  EXPECT_EQ(s, "XYZ_ID_XYZ");
  EXPECT_EQ(s.Replace('_', '-'), 2);
  EXPECT_EQ(s.Remove('-'), 2);
  EXPECT_EQ(s, "XYZIDXYZ");
  s.Insert(3, "__");
  EXPECT_EQ(s, "XYZ__IDXYZ");
  s.Delete(3, 2);
  EXPECT_EQ(s, "XYZIDXYZ");
  CString t("  \t padded \n");
  EXPECT_EQ(t.Trim(), "padded");
  CString p("\\\\server\\");
  EXPECT_EQ(p.TrimRight('\\'), "\\\\server");
  // An empty search text matches nothing. Replace answers 0 at once and does not loop on it.
  EXPECT_EQ(CString("aaa").Replace("", "b"), 0);
}

TEST(CString, BufferAccess) {
  CString s;
  // GetBuffer(10) gives room for 10 characters and a terminator, hence the size 11 passed to
  // snprintf. ReleaseBuffer without a length then measures up to the terminator, giving 5.
  char* buffer = s.GetBuffer(10);
  std::snprintf(buffer, 11, "%s", "hello");
  s.ReleaseBuffer();
  EXPECT_EQ(s.GetLength(), 5);
  EXPECT_EQ(s, "hello");
  s.GetBufferSetLength(2);
  // With an explicit length, the string is cut to 2 characters without searching for a terminator.
  s.ReleaseBuffer(2);
  EXPECT_EQ(s, "he");
}

TEST(CString, OutOfRangeAccessThrowsInvalidArg) {
  CString s("ab");
  EXPECT_EQ(s.GetAt(1), 'b');
  EXPECT_THROW(s.GetAt(2), CInvalidArgException);
  EXPECT_THROW(s.SetAt(-1, 'x'), CInvalidArgException);
  EXPECT_THROW(CString()[0], CInvalidArgException);
}

TEST(CString, Tokenize) {
  const CString versions("A\tB\t\tC");
  int pos = 0;
  std::vector<std::string> parts;
  // Tokenize moves pos forward and sets it to -1 when no token is left, so the loop tests pos and
  // not the text. The doubled tab yields no empty token.
  for (CString t = versions.Tokenize("\t", pos); pos != -1; t = versions.Tokenize("\t", pos)) parts.push_back(t.str());
  EXPECT_EQ(parts, (std::vector<std::string>{"A", "B", "C"}));
}

namespace {
const zd::res::StringEntry kStrings[] = {{2521, "Done"}, {2530, "CltBKLst"}};
const zd::res::ModuleResourceTable kTable = {"test", nullptr, 0, kStrings, 2, nullptr, 0};
}  // namespace

TEST(CString, LoadStringThroughTheResourceChain) {
  CString s("unchanged");
  // No module is linked yet, so the lookup fails and must leave the old text alone.
  EXPECT_FALSE(s.LoadString(2521));
  EXPECT_EQ(s, "unchanged");
  AFX_EXTENSION_MODULE state;
  AfxInitExtensionModule(state, zd::res::InstanceOf(kTable));
  {
    CDynLinkLibrary link(state);
    EXPECT_TRUE(s.LoadString(2521));
    EXPECT_EQ(s, "Done");
    EXPECT_FALSE(s.LoadString(2533));
    EXPECT_EQ(s, "Done");
  }
  // 2530 is in the table, but the link ended with the inner scope, so the chain no longer reaches
  // it.
  EXPECT_FALSE(s.LoadString(2530));
}
