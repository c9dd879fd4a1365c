// EncryptText over the encryption component: what it seals opens with the password, and only with
// it, into the very bytes given (ANSI text of code page 1252).
#include <gtest/gtest.h>

#include "status/EncryptText.h"
#include "xml_export_fixture.h"

namespace xml_export_test {
namespace {

using products::encryption::Decrypt;
using products::encryption::OpenError;

TEST_F(XmlExportTest, EncryptTextSealsTheTextUnderThePassword) {
  struct Case {
    const char* what;
    std::string password;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"XML", "SMITHJ" + Suffix(), "<?xml version=\"1.0\"?>\n<zandrelClient version=\"1\">\n</zandrelClient>\n"},
      {"an empty text", "KLEIN", ""},
      {"ANSI bytes", "Ren\xE9", "caf\xE9 \x80 \xA0\xFF\tline\r\nend"},
      {"a long text", "ACME01", std::string(256 * 1024, 'x') + "end"},
  };
  for (const Case& c : cases) {
    std::string sealed = "stale";
    EncryptText(c.password, c.text, &sealed);
    ASSERT_FALSE(sealed.empty()) << c.what;
    EXPECT_EQ(Decrypt(sealed, c.password), c.text) << c.what;
    EXPECT_THROW(Decrypt(sealed, c.password + "0"), OpenError) << c.what;
  }
}

}  // namespace
}  // namespace xml_export_test
