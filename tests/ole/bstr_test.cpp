#include <gtest/gtest.h>
#include <ole/atl.h>
#include <ole/bstr.h>

#include <string>

namespace {

using zd::ole::BstrView;

TEST(Bstr, LengthPrefixAndTerminator) {
  BSTR text = SysAllocString(u"Stowcase");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(SysStringLen(text), 8u);
  EXPECT_EQ(SysStringByteLen(text), 16u);
  EXPECT_EQ(text[8], u'\0');
  EXPECT_EQ(BstrView(text), u"Stowcase");
  SysFreeString(text);

  // A BSTR may hold zeros and an odd number of bytes.
  BSTR bytes = SysAllocStringByteLen("ab\0cd", 5);
  EXPECT_EQ(SysStringByteLen(bytes), 5u);
  EXPECT_EQ(SysStringLen(bytes), 2u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 5), std::string("ab\0cd", 5));
  SysFreeString(bytes);

  BSTR blank = SysAllocStringLen(nullptr, 3);
  EXPECT_EQ(BstrView(blank), std::u16string(3, u'\0'));
  SysFreeString(blank);

  // Null is the empty string; freeing it does nothing.
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysStringByteLen(nullptr), 0u);
  SysFreeString(nullptr);
}

TEST(Bstr, ReallocateFromItsOwnCharacters) {
  BSTR text = SysAllocString(u"Client XML");
  ASSERT_TRUE(SysReAllocString(&text, text + 7));  // "XML", read before the old text goes
  EXPECT_EQ(BstrView(text), u"XML");
  ASSERT_TRUE(SysReAllocStringLen(&text, u"Documents", 3));
  EXPECT_EQ(BstrView(text), u"Doc");
  ASSERT_TRUE(SysReAllocString(&text, nullptr));
  EXPECT_EQ(text, nullptr);
  EXPECT_FALSE(SysReAllocString(nullptr, u"x"));
}

TEST(Bstr, AnsiAndUtf8RoundTrips) {
  struct Case {
    std::string ansi;
    std::u16string wide;
  };
  // Bytes of the ANSI code page (Windows-1252) beyond ASCII, including those of 0x80-0x9F that
  // are not the Latin-1 characters of the same number.
  const Case cases[] = {
      {"", u""},
      {"Zandrel 2019", u"Zandrel 2019"},
      {"Caf\xE9 M\xFCller", u"Caf\u00E9 M\u00FCller"},
      {"\x80 5 \x85 \x93quoted\x94 \x9F", u"\u20AC 5 \u2026 \u201Cquoted\u201D \u0178"},
      {"\xA0\xFF", u"\u00A0\u00FF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ansi);
    BSTR text = zd::ole::AnsiToBstr(c.ansi);
    ASSERT_NE(text, nullptr);  // also for the empty text
    EXPECT_EQ(BstrView(text), c.wide);
    EXPECT_EQ(zd::ole::BstrToAnsi(text), c.ansi);
    // The same text through UTF-8.
    const std::string utf8 = zd::ole::BstrToUtf8(text);
    BSTR again = zd::ole::Utf8ToBstr(utf8);
    EXPECT_EQ(BstrView(again), c.wide);
    SysFreeString(again);
    SysFreeString(text);
  }
  // What the ANSI code page lacks becomes '?'; UTF-8 keeps it, surrogate pairs included.
  BSTR foreign = SysAllocString(u"\u4E2D \U0001F4C1");
  EXPECT_EQ(zd::ole::BstrToAnsi(foreign), "? ?");
  EXPECT_EQ(zd::ole::BstrToUtf8(foreign), "\xE4\xB8\xAD \xF0\x9F\x93\x81");
  SysFreeString(foreign);
  EXPECT_EQ(zd::ole::BstrToAnsi(nullptr), "");
}

TEST(Bstr, ComBstrOwnsItsString) {
  CComBSTR name("Caf\xE9");
  EXPECT_EQ(name.Length(), 4u);
  EXPECT_EQ(BstrView(name), u"Caf\u00E9");

  CComBSTR copy = name;
  EXPECT_NE(copy.m_str, name.m_str);
  EXPECT_TRUE(copy == name);
  ASSERT_EQ(copy.Append(u" au lait"), S_OK);
  EXPECT_EQ(BstrView(copy), u"Caf\u00E9 au lait");
  EXPECT_EQ(BstrView(name), u"Caf\u00E9");

  // Receiving a new string through & frees the old one first.
  BSTR* slot = &copy;
  EXPECT_EQ(*slot, nullptr);
  *slot = SysAllocString(u"new");
  EXPECT_EQ(BstrView(copy), u"new");

  BSTR detached = copy.Detach();
  EXPECT_TRUE(!copy);
  SysFreeString(detached);
}

}  // namespace
