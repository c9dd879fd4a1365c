// The automation wrapper over the OLE layer's registry: a real automation server registered for
// the test, product switches from the profile, results as text and numbers, and the two-column
// table reader.
#include <gtest/gtest.h>

#include <ole/automation_call.h>
#include <ole/dispatch_object.h>
#include <ole/registry.h>
#include <ole/safearray.h>

#include "firm_fixture.h"
#include "host/app/clr.h"
#include "host/app/vekole.h"
#include "host/profile/profile.h"

namespace host::test {
namespace {

// A cabinet-like server: "applicationName" answers its name for a product code, "echoDate" the
// OLE date it got, "table" a 2 x 3 table.
class CabinetServer : public zd::ole::DispatchObject {
 public:
  CabinetServer() {
    AddMethod("applicationName", 1, 1, [](const zd::ole::DispatchArguments& args, VARIANT* result) {
      return zd::ole::SetResult(result, args.String(0) == "zd" ? "Stowcase" : "unknown");
    });
    // Passing the value on only when it arrives as VT_DATE shows whether the wrapper sent a real
    // OLE date. Text such as "not a date" ends in DISP_E_TYPEMISMATCH, which the caller must see
    // as an error value.
    AddMethod("echoDate", 1, 1, [](const zd::ole::DispatchArguments& args, VARIANT* result) {
      if (args[0].vt != VT_DATE) return static_cast<HRESULT>(DISP_E_TYPEMISMATCH);
      return zd::ole::SetResult(result, args.Date(0), VT_DATE);
    });
    AddMethod("sum", 2, 2, [](const zd::ole::DispatchArguments& args, VARIANT* result) {
      // The first argument is weighted by ten so that swapped arguments give another number: 4 and
      // 2 make 42, but 2 and 4 would make 24.
      return zd::ole::SetResult(result, static_cast<LONG>(args.Long(0) * 10 + args.Long(1)));
    });
  }
};

class AutomationTest : public FirmTest {
 protected:
  void SetUp() override {
    FirmTest::SetUp();
    // The factory detaches the new server, so its one reference passes to whoever asked for the
    // object. The registration lives in the shared registry instance, not in the fixture, which is
    // why TearDown has to remove the same name and number.
    zd::ole::AutomationRegistry::Instance().Register("Application", 201, [](IDispatch** out) {
      *out = zd::ole::MakeDispatch<CabinetServer>().Detach();
      return S_OK;
    });
  }
  void TearDown() override {
    zd::ole::AutomationRegistry::Instance().Unregister("Application", 201);
    FirmTest::TearDown();
  }
};

TEST_F(AutomationTest, CallsGoToTheRegisteredServer) {
  VEKOleObject cabinet;
  ASSERT_TRUE(cabinet.create("Application", VEKOle::Cabinet, -1));
  EXPECT_FALSE(cabinet.isNil());
  EXPECT_EQ(cabinet.call("applicationName", OParamList(OParam("zd"))).strRep(), "Stowcase");
  EXPECT_EQ(cabinet.call("sum", {OParam(4), OParam(2)}).intRep(), 42);  // arguments in call order
  const OParam date = cabinet.call("echoDate", OParam(VEKDataType::CVekDate(12, 31, 2019)));
  ASSERT_FALSE(date.IsError());
  EXPECT_EQ(date.variant().vt, VT_DATE);
  // OLE dates count days from December 30, 1899, so December 31, 2019 is 43830 with no fraction
  // for the time of day.
  EXPECT_DOUBLE_EQ(date.variant().date, 43830.0);
  EXPECT_TRUE(cabinet.call("echoDate", OParam("not a date")).IsError());
  // A method the server lacks gives an error value instead of an exception, and that value can
  // still be read as text, which is empty.
  const OParam unknown = cabinet.call("noSuchMethod");
  EXPECT_TRUE(unknown.IsError());
  EXPECT_EQ(unknown.strRep(), "");

  OParam text("hand over");
  // Ownership of the string moves to the plain VARIANT and the wrapper is left VT_EMPTY. The taker
  // must call VariantClear, or the BSTR leaks.
  VARIANT handed = text.release();
  EXPECT_EQ(handed.vt, VT_BSTR);
  EXPECT_EQ(text.variant().vt, VT_EMPTY);
  VariantClear(&handed);
  cabinet.release();
  EXPECT_TRUE(cabinet.isNil());
  EXPECT_TRUE(cabinet.call("applicationName", OParam("zd")).IsError());
}

TEST_F(AutomationTest, ProductsSwitchedOffOrUnregisteredGiveNoObject) {
  VEKOleObject object;
  EXPECT_FALSE(object.create("ArchiveInterface_Read", VEKOle::Cabinet, -1));  // nothing registered
  EXPECT_FALSE(object.create("Document", VEKOle::Depreciation, -1));
  // The server is still registered and the arguments are those that succeed in the test above, so
  // only the profile switch can make this create fail.
  Profile::Current().settings.cabinetPresent = false;
  EXPECT_FALSE(object.create("Application", VEKOle::Cabinet, -1));
  EXPECT_TRUE(object.isNil());
}

TEST_F(AutomationTest, AThreeColumnTableIsRead) {
  // Each bound is an element count followed by a lower bound: two rows and three columns, both
  // counted from 0.
  SAFEARRAYBOUND bounds[2] = {{2, 0}, {3, 0}};
  SAFEARRAY* table = SafeArrayCreate(VT_VARIANT, 2, bounds);
  ASSERT_NE(table, nullptr);
  const char* cells[2][2] = {{"SMITHJ", "John & Mary Smith"}, {"ACME01", "Acme Manufacturing Inc"}};
  const double dates[2] = {43830.0, 43646.0};
  for (LONG row = 0; row < 2; ++row) {
    for (LONG column = 0; column < 3; ++column) {
      OParam value = column < 2 ? OParam(cells[row][column]) : OParam(dates[row]);
      const LONG indices[2] = {row, column};
      VARIANT cell = value.release();
      // SafeArrayPutElement stores its own copy of the cell, so the local one still has to be
      // cleared on each round, or its string leaks.
      ASSERT_EQ(SafeArrayPutElement(table, indices, &cell), S_OK);
      VariantClear(&cell);
    }
  }
  VARIANT holder;
  VariantInit(&holder);
  // The holder now owns the array. Clearing it at the end destroys the table with its cells, so
  // there is no separate SafeArrayDestroy.
  holder.vt = VT_ARRAY | VT_VARIANT;
  holder.parray = table;

  vek_core_library::VariantVector_3<std::string, std::string, double> rows(VT_VARIANT, 3);
  ASSERT_TRUE(rows.attach(holder));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(std::get<0>(rows[1]), "ACME01");
  EXPECT_EQ(std::get<1>(rows[0]), "John & Mary Smith");
  EXPECT_DOUBLE_EQ(std::get<2>(rows[1]), 43646.0);
  // The column count given here is checked against the array: a reader told to expect four columns
  // refuses the table of three.
  vek_core_library::VariantVector_3<std::string, std::string, double> fourColumns(VT_VARIANT, 4);
  EXPECT_FALSE(fourColumns.attach(holder));
  VARIANT text = OParam("x").release();
  // A failed attach also drops the rows read before, so the two rows from the table are gone and
  // the size is 0.
  EXPECT_FALSE(rows.attach(text));
  EXPECT_EQ(rows.size(), 0u);
  VariantClear(&text);
  VariantClear(&holder);
}

TEST_F(AutomationTest, AComponentIsLoadedFromTheApplicationFolder) {
  CComPtr<IUnknown> object =
      vekdll::ClrInterface::createObject(boost::filesystem::path("HostTestComponent.dll"), "ZDHost.TestComponent", nullptr);
  ASSERT_TRUE(object);
  CComPtr<IDispatch> dispatch;
  // The component is handed out as IUnknown, while calls by name need IDispatch. QueryInterface
  // adds a reference that the smart pointer then owns and releases.
  ASSERT_EQ(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
  VARIANT arg = OParam("ab").release();
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(zd::ole::CallByName(dispatch, "Twice", std::span<const VARIANT>(&arg, 1), &result), S_OK);
  EXPECT_EQ(OParam(result).strRep(), "abab");
  VariantClear(&arg);
  VariantClear(&result);
  EXPECT_FALSE(vekdll::ClrInterface::createObject(boost::filesystem::path("HostTestComponent.dll"), "ZDHost.Unknown", nullptr));
}

TEST_F(AutomationTest, ComponentsComeOnlyFromTheApplicationFolder) {
  // The four names are a path leading upwards, an absolute path, an empty name and a plain name
  // with no file behind it. Each must give a null object, and the streamed name tells which one
  // did not.
  for (const char* name : {"../Ciphra.dll", "/etc/passwd", "", "NoSuchComponent.dll"})
    EXPECT_FALSE(vekdll::ClrInterface::createObject(boost::filesystem::path(name), "ZDEncryption.ComEncryptionObject",
                                                    nullptr))
        << name;
}

}  // namespace
}  // namespace host::test
