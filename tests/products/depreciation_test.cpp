// The depreciation application's "Document": what is open in it, as the module asks, and the
// host's way to open and close a client in it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "host/app/vekole.h"
#include "products/depreciation/depreciation_app.h"
#include "products/settings.h"
#include "products_fixture.h"

namespace products::test {
namespace {

namespace dep = products::depreciation;

// Reads the open client back through an automation object, so the tests can compare what the
// depreciation functions report with what the module would see.
class DepreciationTest : public ProductsTest {
 protected:
  // What a fresh "Document" answers, as the module asks: "IsClientOpen", then "CurClientID".
  static std::string OpenInDocument() {
    VEKOleObject document;
    // A text of its own, distinct from "" for nothing open, lets a test tell a switched-off
    // application from an idle one.
    if (!document.create("Document", VEKOle::Depreciation, -1)) return "no object";
    const OParam open = document.call("IsClientOpen");
    if (open.IsError()) return "error";
    if (open.intRep() == 0) return "";
    return document.call("CurClientID").strRep();
  }
};

TEST_F(DepreciationTest, DocumentAnswersWhatIsOpen) {
  EXPECT_EQ(OpenInDocument(), "");
  struct Step {
    const char* action;
    const char* id;
    bool ok;
    const char* open;  // what the Document answers afterwards
  };
  // The rows share one application state and depend on their order. A refused open leaves the
  // earlier client in place: after BAKER fails, the Document still answers SMITHJ. An ID given in
  // lower case is answered in upper case.
  const Step steps[] = {
      {"open", "smithj", true, "SMITHJ"},
      {"open", "BAKER", false, "SMITHJ"},  // no depreciation data
      {"open", "..\\ACME01", false, "SMITHJ"},
      {"open", "ACME01", true, "ACME01"},  // replaces the open one
      {"close", "", true, ""},
      {"close", "", false, ""},  // nothing open
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.action) + " " + s.id);
    std::string error;
    const bool ok = std::string(s.action) == "open" ? dep::OpenClient(CTaxCID(s.id), &error) : dep::CloseClient(&error);
    EXPECT_EQ(ok, s.ok) << error;
    EXPECT_EQ(ok, error.empty()) << error;
    EXPECT_EQ(OpenInDocument(), s.open);
  }
  // The steps ended with nothing open, so DELTA-S in the settings can come from this call alone. A
  // null error pointer is accepted here.
  ASSERT_TRUE(dep::OpenClient(CTaxCID("DELTA-S"), nullptr));
  EXPECT_EQ(ReadSettings(ProfileFolder()).depreciationOpenClient, "DELTA-S") << "kept in the profile";
}

TEST_F(DepreciationTest, SwitchedOffApplicationCannotBeCreatedNorOpened) {
  SwitchProducts(true, false);
  EXPECT_EQ(OpenInDocument(), "no object");
  std::string error;
  EXPECT_FALSE(dep::OpenClient(CTaxCID("SMITHJ"), &error));
  EXPECT_NE(error.find("not installed"), std::string::npos) << error;
}

TEST_F(DepreciationTest, CommandReportsInOneLine) {
  struct Case {
    const char* action;
    const char* id;
    int exit;
    const char* out;
    const char* err;
  };
  // The rows run in order on one profile: "status" answers ACME01 because the row before it opened
  // that client. A message goes to out with exit 0 or to err with exit 1, and the other stream
  // stays empty.
  const Case cases[] = {
      {"status", "", 0, "No client is open.\n", ""},
      {"open", "ACME01", 0, "Client ACME01 is open in the depreciation application.\n", ""},
      {"status", "", 0, "Open: ACME01\n", ""},
      {"open", "NOSUCH", 1, "", "zdhost depreciation: client NOSUCH has no depreciation data in this data location\n"},
      {"close", "", 0, "No client is open in the depreciation application.\n", ""},
      {"lock", "", 1, "", "zdhost depreciation: unknown action lock\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " " + c.id);
    std::ostringstream out, err;
    EXPECT_EQ(dep::RunCommand(ProfileFolder(), c.action, c.id, out, err), c.exit);
    EXPECT_EQ(out.str(), c.out);
    EXPECT_EQ(err.str(), c.err);
  }
  std::ostringstream out, err;
  // The temporary stream is closed at the end of the statement, so the whole file, now holding
  // just this section, is on disk before the command reads it.
  std::ofstream(ProfileFolder() + "/products.ini") << "[depreciation]\nopenClient = ../x\n";
  EXPECT_EQ(dep::RunCommand(ProfileFolder(), "status", "", out, err), 1);
  EXPECT_NE(err.str().find("products.ini: [depreciation] openClient is not a client ID"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace products::test
