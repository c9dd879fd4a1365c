/*
 * Creates automation objects by name and checks the code that comes back when that fails. Local
 * registries are filled with factories under an object name and application number, or under a
 * ProgID, and ApplicationName calls a created Echo to tell which factory made it. The component
 * tests load shared objects from disk instead; there the load has to come before creation by
 * ProgID, and both go through free functions rather than a local registry.
 */
#include <gtest/gtest.h>
#include <ole/automation_call.h>
#include <ole/dispatch_object.h>
#include <ole/registry.h>
#include <unistd.h>
#include <win32/errors.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using zd::ole::AutomationRegistry;
using zd::ole::BstrView;

// Answers a fixed text whatever the argument, so the reply identifies the registration that made
// the object. The lambda keeps its own copy of the text.
class Echo : public zd::ole::DispatchObject {
 public:
  explicit Echo(std::string reply) {
    AddMethod("applicationName", 1, 1, [reply](const zd::ole::DispatchArguments&, VARIANT* result) {
      return zd::ole::SetResult(result, reply);
    });
  }
};

// A failed call comes back as text too, so that it shows up as a mismatch in the caller's
// comparison.
std::string ApplicationName(IDispatch* object) {
  const CComVariant code("zd");
  const VARIANT args[] = {code};  // borrows the text
  CComVariant result;
  if (FAILED(zd::ole::CallByName(object, "applicationName", args, &result))) return "call failed";
  return zd::ole::BstrToAnsi(result.bstrVal);
}

TEST(AutomationRegistry, CreatesByObjectNameAndApplication) {
  AutomationRegistry registry;
  // Detach hands the only reference to the caller; without it the temporary pointer would release
  // the object at the end of the statement and leave *out dangling.
  registry.Register("Application", 201, [](IDispatch** out) {
    *out = zd::ole::MakeDispatch<Echo>("Stowcase").Detach();
    return S_OK;
  });
  registry.Register("Document", 101, [](IDispatch**) { return E_ACCESSDENIED; });

  struct Case {
    const char* name;
    int application;
    HRESULT result;
  };
  // Name and number together form the key: Application exists for 201 but not for 101.
  const Case cases[] = {
      {"Application", 201, S_OK},
      {"APPLICATION", 201, S_OK},  // names ignore case
      {"Application", 101, REGDB_E_CLASSNOTREG},
      {"ArchiveInterface_Read", 201, REGDB_E_CLASSNOTREG},
      {"Document", 101, E_ACCESSDENIED},  // the factory's own failure
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.application);
    CComPtr<IDispatch> object;
    EXPECT_EQ(registry.Create(c.name, c.application, &object), c.result);
    EXPECT_EQ(object == nullptr, FAILED(c.result));
    if (object != nullptr) {
      EXPECT_EQ(ApplicationName(object), "Stowcase");
    }
  }

  // Each Create makes a fresh object.
  CComPtr<IDispatch> first, second;
  ASSERT_EQ(registry.Create("Application", 201, &first), S_OK);
  ASSERT_EQ(registry.Create("Application", 201, &second), S_OK);
  EXPECT_FALSE(first.IsEqualObject(second));

  // A second registration replaces the first; unregistering ends creation.
  registry.Register("application", 201, [](IDispatch** out) {
    *out = zd::ole::MakeDispatch<Echo>("Tillbox").Detach();
    return S_OK;
  });
  CComPtr<IDispatch> replaced;
  ASSERT_EQ(registry.Create("Application", 201, &replaced), S_OK);
  EXPECT_EQ(ApplicationName(replaced), "Tillbox");
  EXPECT_TRUE(registry.Unregister("Application", 201));
  EXPECT_FALSE(registry.Unregister("Application", 201));
  EXPECT_FALSE(registry.IsRegistered("Application", 201));
  CComPtr<IDispatch> gone;
  EXPECT_EQ(registry.Create("Application", 201, &gone), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(registry.Create("Application", 201, nullptr), E_POINTER);

  // A factory that answers success without an object is an error, not a null object.
  registry.Register("Empty", 1, [](IDispatch**) { return S_OK; });
  EXPECT_EQ(registry.Create("Empty", 1, &gone), E_UNEXPECTED);
}

TEST(AutomationRegistry, ProgIDsAreChecked) {
  AutomationRegistry registry;
  const auto factory = [](IUnknown**) { return E_FAIL; };
  // The entries are empty, start with a digit, start with a dot, hold a space, hold a semicolon,
  // and run to 43 characters.
  for (const char* bad : {"", "1Leading.Digit", ".Dot", "Has Space", "Semi;colon",
                          "A.Name.That.Is.Much.Longer.Than.Forty.Chars"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(registry.RegisterProgID(bad, factory), CO_E_CLASSSTRING);
    CComPtr<IUnknown> object;
    EXPECT_EQ(registry.CreateByProgID(bad, &object), CO_E_CLASSSTRING);
  }
  CComPtr<IUnknown> object;
  EXPECT_EQ(registry.CreateByProgID("ZDEncryption.ComEncryptionObject", &object), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(registry.RegisterProgID("ZDEncryption.ComEncryptionObject", factory), S_OK);
  // E_FAIL is the factory's own answer, so getting it shows that the lower-case spelling found the
  // entry.
  EXPECT_EQ(registry.CreateByProgID("zdencryption.comencryptionobject", &object), E_FAIL);
}

// On Linux this link leads to the running binary, so the component is found whatever the working
// directory is.
std::filesystem::path ApplicationFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

// The component is a shared object built next to the test with a Windows-style file name.
TEST(ComponentLoading, LoadsByFileNameAndCreatesByProgID) {
  const std::filesystem::path component = ApplicationFolder() / "OleTestComponent.dll";
  ASSERT_TRUE(std::filesystem::exists(component)) << component;
  std::string error;
  ASSERT_EQ(zd::ole::LoadComponent(component.string(), &error), S_OK) << error;
  ASSERT_EQ(zd::ole::LoadComponent(component.string(), &error), S_OK) << error;  // already loaded

  CComPtr<IUnknown> unknown;
  ASSERT_EQ(zd::ole::CreateByProgID("ZdTest.Joiner", &unknown), S_OK);
  CComQIPtr<IDispatch> joiner(unknown);
  ASSERT_NE(joiner, nullptr);
  // From here joiner alone keeps the object alive, through the reference it got from its own
  // query.
  unknown.Release();

  const CComVariant first("Caf\xE9"), second("2019");
  const VARIANT args[] = {first, second};
  CComVariant joined;
  ASSERT_EQ(zd::ole::CallByName(joiner, "Join", args, &joined), S_OK);
  EXPECT_EQ(BstrView(joined.bstrVal), u"Caf\u00E9|2019");
}

TEST(ComponentLoading, FailuresSayWhy) {
  const std::filesystem::path folder =
      std::filesystem::path(testing::TempDir()) / ("ole_components_" + std::to_string(getpid()));
  // The process id in the name keeps test runs going on at the same time apart.
  std::filesystem::create_directories(folder);
  const std::filesystem::path notElf = folder / "Ciphra.dll";
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // load tries it.
  std::ofstream(notElf) << "not a shared object";

  struct Case {
    std::string path;
    HRESULT result;
    const char* reason;
  };
  // The first two share a code, so only the reason text tells a missing file from one that will
  // not load.
  const Case cases[] = {
      {(folder / "Missing.dll").string(), HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND), "not found"},
      {notElf.string(), HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND), "cannot load"},
      // A real shared object without the entry.
      {(ApplicationFolder() / "libzd_win32.so").string(), CO_E_ERRORINDLL, "zdole_RegisterComponent"},
      {"", E_INVALIDARG, "no component"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    EXPECT_EQ(zd::ole::LoadComponent(c.path, &error), c.result);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
