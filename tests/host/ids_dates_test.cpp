// Client IDs, tax systems and host dates: the naming rules every file name rests on.
#include <set>

#include <gtest/gtest.h>

#include <afx/exception.h>

#include "host/clients/cid.h"
#include "host/clients/taxsys.h"
#include "host/clients/vekdate.h"
#include "host/files/restricted.h"

using VEKDataType::CVekDate;

namespace {

struct FolderCase {
  const char* name;
  const char* id;  // null: not a client folder
};

// Ten characters are accepted and eleven are not, and letters come back in upper case. A hyphen
// may stand inside an ID but not at its start. Device names are refused in either case; COM0 is
// not one of them and passes.
TEST(ClientIds, OnlyValidFolderNamesYieldAnId) {
  const FolderCase cases[] = {
      {"AB", "AB"},           {"smithj", "SMITHJ"},  {"DELTA-S", "DELTA-S"}, {"0123456789", "0123456789"},
      {"", nullptr},          {".", nullptr},        {"..", nullptr},        {"..\\AB", nullptr},
      {"A/B", nullptr},       {"A\\B", nullptr},     {"AB\\", nullptr},      {"A B", nullptr},
      {"AB.", nullptr},       {"-AB", nullptr},      {"A_B", nullptr},       {"ABCDEFGHIJK", nullptr},
      {"CON", nullptr},       {"nul", nullptr},      {"LPT1", nullptr},      {"COM9", nullptr},
      {"COM0", "COM0"},       {"\xC4" "B", nullptr}, {"AB\n", nullptr},      {"TEMP FILES", nullptr},
  };
  for (const FolderCase& c : cases) {
    // The ID starts with a marker value, so that a refused name can be seen to leave the caller's
    // object as it was.
    CTaxCID id(CTaxCID("UNTOUCHED"));
    const BOOL valid = CTaxCID::ValCIDFromDir(c.name, &id);
    EXPECT_EQ(valid != FALSE, c.id != nullptr) << "'" << c.name << "'";
    EXPECT_STREQ(id.GetData(), c.id != nullptr ? c.id : "UNTOUCHED") << "'" << c.name << "'";
  }
  EXPECT_FALSE(CTaxCID::ValCIDFromDir(nullptr, nullptr));
}

TEST(ClientIds, FileNameBaseAndFolder) {
  // The base is exactly five characters long: "ab" is upper-cased and padded to "AB___", "ABCDEFG"
  // is cut to "ABCDE". Two IDs with the same first five characters therefore share a base.
  EXPECT_EQ(CTaxCID("ab").GetCltFNmBase(), "AB___");
  EXPECT_EQ(CTaxCID("ABCDEFG").GetCltFNmBase(), "ABCDE");
  EXPECT_EQ(CTaxCID("delta-s").CreateCltDir(), "DELTA-S");
  EXPECT_EQ(CTaxCID::FNmBaseOf("XY"), "XY___");
  // A path is never made from an ID that is not one.
  EXPECT_THROW(CTaxCID("..").CreateCltDir(), CInvalidArgException);
  EXPECT_THROW(CTaxCID("").GetCltFNmBase(), CInvalidArgException);
  EXPECT_LT(CTaxCID("A1").CompareID(CTaxCID("a2")), 0);
  EXPECT_EQ(CTaxCID("abc").CompareID(CTaxCID("ABC")), 0);
}

TEST(RestrictedNames, DeviceNamesWithAndWithoutExtension) {
  EXPECT_TRUE(CRestrictedDirs::bIsRestricted("con", false));
  // The flag decides whether a name is judged without its extension: "CON.TXT" passes as a whole
  // name, but counts as CON once the extension is ignored.
  EXPECT_FALSE(CRestrictedDirs::bIsRestricted("CON.TXT", false));
  EXPECT_TRUE(CRestrictedDirs::bIsRestricted("CON.TXT", true));
  EXPECT_FALSE(CRestrictedDirs::bIsRestricted("CONSOLE", true));
  EXPECT_FALSE(CRestrictedDirs::bIsRestricted("LPT10", false));
}

TEST(TaxSystems, CharactersAreUniqueAndNeverThoseOfExportsOrDepreciation) {
  std::set<char> seen;
  // Each character must lead back to the system it came from. A second system with the same
  // character would make insert() report false here.
  for (const TaxSys sys : mptsTaxSys) {
    const char ch = cSysToSysChar(sys);
    EXPECT_TRUE(seen.insert(ch).second) << "duplicate character for system " << sys;
    EXPECT_NE(ch, 'C');
    EXPECT_NE(ch, 'D');
    EXPECT_EQ(tsSysCharToSys(ch), sys);
  }
  EXPECT_EQ(cSysToSysChar(tsIndividual), '4');
  EXPECT_EQ(tsSysCharToSys('0'), tsIndividualLegacy);
  EXPECT_EQ(cSysToZipDigit(tsEmployeePlan), '5');
  EXPECT_EQ(tsEntToSys(teSCorporation), tsSCorporation);
  // An entity that is not known gives no system at all, instead of falling back to a real one.
  EXPECT_EQ(tsEntToSys(teUnknown), tsNone);
  EXPECT_EQ(teFedEntCharToEnt('s'), teSCorporation);
  EXPECT_EQ(teFedEntCharToEnt('Q'), teUnknown);
  // The entity can refine the system's name: a corporation system with an S corporation entity
  // reads "1120S", while with no entity the system's own text is used.
  EXPECT_STREQ(lpstrAltSysEntToStr(tsCorporation, teSCorporation), "1120S");
  EXPECT_STREQ(lpstrAltSysEntToStr(tsPayroll, teNone), "Payroll");
}

// The expected date is the number year * 10000 + month * 100 + day, so 20191130 is November 30,
// 2019; an empty date is 0.
struct MonthCase {
  CVekDate from;
  int months;
  DWORD expected;
};

TEST(HostDates, MonthArithmeticKeepsMonthEnds) {
  // A date on the last day of its month lands on the last day of the target month, even a later
  // one: 2/28/2019 plus 12 months is 2/29/2020. Other days are only cut to fit, as 3/30/2019 less
  // one month gives 2/28/2019. Empty and invalid dates stay what they are.
  const MonthCase cases[] = {
      {CVekDate(12, 31, 2019), -1, 20191130}, {CVekDate(11, 30, 2019), -1, 20191031},
      {CVekDate(3, 31, 2020), -1, 20200229},  {CVekDate(3, 30, 2019), -1, 20190228},
      {CVekDate(1, 15, 2019), -1, 20181215},  {CVekDate(2, 28, 2019), 12, 20200229},
      {CVekDate(6, 30, 2019), -12, 20180630}, {CVekDate(1, 31, 2019), 25, 20210228},
      {CVekDate(), -1, 0},                    {CVekDate(-1, -1, -1), -1, CVekDate::kInvalid},
  };
  for (const MonthCase& c : cases) {
    // The arithmetic changes the date in place, so it runs on a copy and the message can still
    // show the starting value.
    CVekDate date = c.from;
    date.dtDateAddSubMths(c.months);
    EXPECT_EQ(date.GetValue(), c.expected) << c.from.GetValue() << " " << c.months;
  }
}

TEST(HostDates, PartsOleDatesAndComparisons) {
  EXPECT_EQ(CVekDate(12, 31, 2019).GetValue(), 20191231u);
  EXPECT_TRUE(CVekDate(0, 0, 0).IsEmpty());
  EXPECT_FALSE(CVekDate(2, 29, 2019).IsValid());
  EXPECT_FALSE(CVekDate(13, 1, 2019).IsValid());
  EXPECT_EQ(CVekDate().SetDefTaxFYE(2019), CVekDate(12, 31, 2019));
  EXPECT_DOUBLE_EQ(CVekDate(12, 31, 2019).ToOleDate(), 43830.0);
  EXPECT_DOUBLE_EQ(CVekDate(12, 30, 1899).ToOleDate(), 0.0);
  // OLE dates count days from 12/30/1899 with the time of day as the fraction. 43830.75 is six in
  // the evening of 12/31/2019, and the conversion drops the time.
  EXPECT_EQ(CVekDate::FromOleDate(43830.75), CVekDate(12, 31, 2019));
  EXPECT_FALSE(CVekDate::FromOleDate(1e12).IsValid());
  EXPECT_LT(CVekDate(11, 30, 2019), CVekDate(12, 1, 2019));
  EXPECT_EQ(CVekDate(4, 15, 2020).Format(), "04/15/2020");

  const ATL::COleDateTime midnight(2019, 12, 31, 0, 0, 0);
  EXPECT_DOUBLE_EQ(midnight.m_dt, 43830.0);
  // In a negative OLE date the fraction still counts forward from midnight: -1.25 is one day
  // before 12/30/1899, plus a quarter of a day, so 06:00 on the 29th.
  EXPECT_EQ(ATL::COleDateTime(-1.25).GetHour(), 6);
  EXPECT_EQ(ATL::COleDateTime(-1.25).GetDay(), 29);
  EXPECT_EQ(ATL::COleDateTime(2019, 2, 29, 0, 0, 0).GetStatus(), ATL::COleDateTime::invalid);
}

}  // namespace
