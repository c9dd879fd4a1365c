// IsCabinetAvailable on a real profile with the real cabinet product: the host's active cabinet
// type, whether the cabinet is installed and the name its "Application" object answers.
#include <gtest/gtest.h>

#include "firm_fixture.h"
#include "host/profile/profile.h"
#include "module/CabinetQuery.h"
#include "products/settings.h"
#include "products/start.h"

namespace {

class CabinetQuery : public host::test::FirmTest {
 protected:
  void TearDown() override {
    products::StopProducts();
    FirmTest::TearDown();
  }
};

TEST_F(CabinetQuery, AnswersFromTheHostAndTheCabinetsName) {
  struct Case {
    const char* what;
    bool installed;
    int activeType;
    const char* name;
    bool available;
  };
  const Case cases[] = {
      {"the cabinet itself", true, 0, "Stowcase", true},
      {"the limited cabinet", true, 0, "Tillbox", false},
      {"the name is compared exactly", true, 0, "tillbox", true},
      {"another cabinet application is active", true, 1, "Stowcase", false},
      {"no cabinet installed", false, 0, "Stowcase", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::Profile& profile = host::Profile::Current();
    profile.settings.cabinetPresent = c.installed;
    profile.settings.cabinetAppType = c.activeType;
    products::ProductSettings settings = products::CurrentSettings();
    settings.cabinetName = c.name;
    products::WriteCurrentSettings(settings);
    products::StartProducts(profile);
    EXPECT_EQ(IsCabinetAvailable(), c.available);
  }
}

}  // namespace
