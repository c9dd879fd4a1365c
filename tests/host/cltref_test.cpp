// The CCltRef record (CCltRef::Serialize), history lines, and the general record as the builder
// writes it and the catalogue reads it.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include <afx/archive.h>
#include <afx/memfile.h>

#include "firm_fixture.h"
#include "host/clients/cltkey.h"
#include "host/clients/genrec.h"
#include "host/clients/names.h"

using VEKDataType::CVekDate;

namespace host::test {
namespace {

std::string Store(CCltRef& ref) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ref.Serialize(ar);
    ar.Close();
  }
  std::string bytes(static_cast<std::size_t>(file.GetLength()), '\0');
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

CCltRef Load(std::string bytes) {
  CMemFile file(reinterpret_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  CCltRef ref;
  ref.Serialize(ar);
  return ref;
}

CCltRef FullRef() {
  CCltRef ref;
  ref.SetCltID(CTaxCID("delta-s"));
  ref.SetName("Delta \"Services\" & Co\xE9");
  ref.SetPrep("Lee Ortiz");
  ref.SetPRP("P0201");
  ref.SetFedEnt(teSCorporation);
  ref.SetFYE(CVekDate(6, 30, 2019));
  ref.SetDate(kDateDue, CVekDate(10, 15, 2019));
  ref.SetDate(kDateExtendedDue, CVekDate(4, 15, 2020));
  for (int kind = 0; kind < CCltRef::kDateTimeKinds; ++kind) ref.SetDate(kind, static_cast<__time64_t>(1500000000 + kind));
  ref.SetBMVal(kCltBackedUp | kCltGroupMember);
  CEventData status(CEventIDList::CltCheckOut, 1577836800);
  status.addWhat(CString("To E:\\BACKUPS\\"));
  status.addWhat(CEventData(CEventIDList::SWBRestored, 1577836801));
  ref.SetCurrentStatus(status);
  return ref;
}

TEST(CltRefRecord, RoundTrips) {
  std::vector<CCltRef> refs = {CCltRef(), FullRef()};
  CCltRef longName = FullRef();
  longName.SetName(CString('N', 300));  // past the one-byte length form
  refs.push_back(longName);
  for (CCltRef& ref : refs) {
    const CCltRef back = Load(Store(ref));
    EXPECT_TRUE(back == ref) << ref.GetCltID().GetData();
  }
  const CCltRef fresh;
  EXPECT_EQ(fresh.GetFedEnt(), teNone);
  EXPECT_EQ(fresh.GetSys(), tsNone);
}

TEST(CltRefRecord, TheLayoutIsTheDocumentedOne) {
  CCltRef ref;
  ref.SetCltID(CTaxCID("AB"));
  ref.SetFedEnt(teIndividual);
  ref.SetFYE(CVekDate(12, 31, 2019));
  const std::string bytes = Store(ref);
  // WORD 1, "AB" (length byte 2), three empty strings, entity 0, system 0, FYE 20191231.
  const unsigned char head[] = {1, 0, 2, 'A', 'B', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x17, 0x34, 0x01};
  ASSERT_GE(bytes.size(), sizeof head);
  EXPECT_EQ(std::memcmp(bytes.data(), head, sizeof head), 0);
  // + two dates, six date-times, flags, and the empty status event (id, time, count).
  EXPECT_EQ(bytes.size(), sizeof head + 2 * 4 + 6 * 8 + 4 + 4 + 8 + 4);
}

TEST(CltRefRecord, BadRecordsRaiseAndLeaveTheReferenceAlone) {
  CCltRef full = FullRef();
  const std::string bytes = Store(full);
  std::string otherSchema = bytes;
  otherSchema[0] = 2;
  try {
    Load(otherSchema);
    ADD_FAILURE() << "another schema was read";
  } catch (const CArchiveException& error) {
    EXPECT_EQ(error.m_cause, CArchiveException::badSchema);
  }
  for (const std::size_t cut : {std::size_t{1}, std::size_t{10}, bytes.size() - 1}) {
    std::string truncated = bytes.substr(0, cut);
    CMemFile file(reinterpret_cast<BYTE*>(truncated.data()), static_cast<UINT>(truncated.size()));
    CArchive ar(&file, CArchive::load);
    CCltRef target = FullRef();
    target.SetName("kept");
    EXPECT_THROW(target.Serialize(ar), CArchiveException) << cut;
    EXPECT_EQ(target.GetName(), "kept");
  }
}

TEST(EventLines, RoundTripAndRejectGarbage) {
  CEventData event(CEventIDList::Restore, 1577836800);
  event.addWhat(CString("From E:\\tab\there\\new\nline\\"));
  event.addWhat(CEventData(CEventIDList::SWBRestored, 42));
  CEventData back;
  ASSERT_TRUE(CEventData::FromLine(event.ToLine(), &back));
  EXPECT_TRUE(back == event);
  EXPECT_EQ(event.ToLine().find('\n'), std::string::npos);
  for (const char* garbage : {"", "x\t1\tBackup", "1\t0\tNone", "1\t2\tRestore\tQ:what", "1\t2\tRestore\tE:x:1"})
    EXPECT_FALSE(CEventData::FromLine(garbage, &back)) << garbage;
}

class GeneralRecordTest : public FirmTest {};

TEST_F(GeneralRecordTest, TheBuildersFileHoldsTheFieldsAtTheirOffsets) {
  const std::string bytes = ReadLinuxFile(DrivePath("C", "ZANDREL/DATA/ACME01/1ACME0NG.US9"));
  ASSERT_EQ(bytes.size(), static_cast<std::size_t>(GeneralRecord::kSize));
  auto text = [&](int offset, int width) { return std::string(bytes.c_str() + offset, strnlen(bytes.c_str() + offset, width)); };
  auto dword = [&](int offset) {
    DWORD value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
  };
  EXPECT_EQ(text(0, 10), "ACME01");
  EXPECT_EQ(text(10, 40), "Acme Manufacturing Inc");
  EXPECT_EQ(bytes[238], 'C');
  EXPECT_EQ(dword(239), 20190630u);
  EXPECT_EQ(text(528, 11), "P0100");
  EXPECT_EQ(text(541, 36), "Dana Whitfield");
  EXPECT_EQ(dword(7618), 20191031u);  // due: four months after the year end
  EXPECT_EQ(dword(7622), 20200430u);
  EXPECT_EQ(dword(7674), kCltGroupMember);

  // Read back the way the catalogue does it.
  GeneralRecord record;
  ASSERT_TRUE(record.ReadFile("C:\\ZANDREL\\DATA\\ACME01\\1ACME0NG.US9"));
  CCltRef ref;
  ref.SetCltID(CTaxCID("ACME01"));
  record.ApplyTo(ref);
  EXPECT_EQ(ref.GetName(), "Acme Manufacturing Inc");
  EXPECT_EQ(ref.GetFedEnt(), teCorporation);
  EXPECT_EQ(ref.GetSys(), tsCorporation);
  EXPECT_EQ(ref.GetFYE(), CVekDate(6, 30, 2019));
  EXPECT_EQ(ref.GetDateTime(kDateTimeCreated), 1546300800);
  EXPECT_TRUE(ref.GetBMVal(kCltGroupMember));
}

TEST_F(GeneralRecordTest, AnUnknownEntityReadsAsAnIndividualAndAShortFileAsZeros) {
  GeneralRecord record;
  record.SetText(GeneralRecord::kNameOffset, GeneralRecord::kNameWidth, "Short");
  record.SetByte(GeneralRecord::kEntityOffset, 'Q');
  ASSERT_TRUE(WriteWholeFile("C:\\ZANDREL\\short.bin", record.Data(), 300));
  GeneralRecord read;
  ASSERT_TRUE(read.ReadFile("C:\\ZANDREL\\short.bin"));
  CCltRef ref;
  read.ApplyTo(ref);
  EXPECT_EQ(ref.GetName(), "Short");
  EXPECT_EQ(ref.GetFedEnt(), teIndividual);
  EXPECT_EQ(read.Dword(GeneralRecord::kDateOffset), 0u);
  EXPECT_FALSE(read.ReadFile("C:\\ZANDREL\\missing.bin"));
}

}  // namespace
}  // namespace host::test
