/*
 * Pins down the byte format of the archive and its behaviour on damaged input. Most tests go
 * through two helpers: Store runs a callback on a storing archive and returns the bytes, and Load
 * runs one on a loading archive over given bytes. Comparing the stored bytes with literals fixes
 * the format, and loading them back checks the other direction. A third helper turns an archive
 * exception into its cause code, so failures can be listed in tables. Tests that need real files
 * or sharing flags use a temporary drive.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <functional>
#include <string>
#include <vector>

#include <afx/values.h>

#include "values_temp_drive.h"

namespace {

using zd::testing::TempDrive;

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// What a storing archive over a memory file writes.
std::string Store(const std::function<void(CArchive&)>& write, int bufferSize = CArchive::kDefaultBufferSize) {
  // The file is declared before the archive, so it is destroyed after it and the archive never
  // refers to a dead file.
  CMemFile file;
  CArchive ar(&file, CArchive::store, bufferSize);
  write(ar);
  // Close writes out what is still in the archive's buffer. Without it, GetLength could miss the
  // last values.
  ar.Close();
  std::string bytes(static_cast<std::size_t>(file.GetLength()), '\0');
  // Writing left the position at the end, so a read from there would return nothing.
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

// Runs `read` on a loading archive over a memory file holding `bytes`.
void Load(std::string bytes, const std::function<void(CArchive&)>& read) {
  // The memory file works directly on the parameter's storage. Because bytes is passed by value,
  // that storage belongs to this call and lasts until the archive and the file are gone.
  CMemFile file(reinterpret_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  read(ar);
}

// Answers the cause of the archive exception that the action throws, or -1 when it ends normally.
// Exceptions of other types pass through and fail the test.
int ArchiveCause(const std::function<void()>& action) {
  try {
    action();
  } catch (CArchiveException& e) {
    return e.m_cause;
  }
  return -1;
}

// ---- scalars -------------------------------------------------------------------------------

struct ScalarCase {
  const char* name;
  std::function<void(CArchive&)> write;
  std::string bytes;
  std::function<bool(CArchive&)> readBack;
};

// Builds a table entry from one value. Both lambdas copy the value, so the entry does not depend
// on the caller's variables. The comparison is exact, which suits the float cases because 1.5 and
// -2.25 have exact binary forms.
template <class T>
ScalarCase Scalar(const char* name, T value, std::string bytes) {
  return {name, [value](CArchive& ar) { ar << value; }, std::move(bytes), [value](CArchive& ar) {
            T back{};
            ar >> back;
            return back == value;
          }};
}

// The expected bytes put the lowest byte first. For example, LONG -2 is 0xFFFFFFFE and is stored
// as FE FF FF FF, and double -2.25 is 0xC002000000000000, so its last two bytes are 02 C0. CTime
// takes 8 bytes even when the value fits in 4.
TEST(Archive, ScalarsAreLittleEndianAndRoundTrip) {
  const std::vector<ScalarCase> cases = {
      Scalar<BYTE>("BYTE", 0x12, Bytes({0x12})),
      Scalar<WORD>("WORD", 0x3456, Bytes({0x56, 0x34})),
      Scalar<LONG>("LONG", -2, Bytes({0xFE, 0xFF, 0xFF, 0xFF})),
      Scalar<DWORD>("DWORD", 0x89ABCDEF, Bytes({0xEF, 0xCD, 0xAB, 0x89})),
      Scalar<int>("int", -7, Bytes({0xF9, 0xFF, 0xFF, 0xFF})),
      Scalar<unsigned>("unsigned", 7, Bytes({0x07, 0, 0, 0})),
      Scalar<short>("short", -3, Bytes({0xFD, 0xFF})),
      Scalar<char>("char", 'Z', Bytes({'Z'})),
      Scalar<bool>("bool", true, Bytes({0x01})),
      Scalar<float>("float", 1.5f, Bytes({0, 0, 0xC0, 0x3F})),
      Scalar<double>("double", -2.25, Bytes({0, 0, 0, 0, 0, 0, 0x02, 0xC0})),
      Scalar<LONGLONG>("LONGLONG", -5, Bytes({0xFB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})),
      Scalar<ULONGLONG>("ULONGLONG", 0x0102030405060708ULL, Bytes({8, 7, 6, 5, 4, 3, 2, 1})),
      Scalar<CTime>("CTime", CTime(0x11223344), Bytes({0x44, 0x33, 0x22, 0x11, 0, 0, 0, 0})),
  };
  for (const ScalarCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = Store(c.write);
    EXPECT_EQ(bytes, c.bytes);
    // The expected bytes were already compared, so this reads back exactly what was stored.
    Load(bytes, [&](CArchive& ar) { EXPECT_TRUE(c.readBack(ar)); });
  }
}

// Many values through the smallest buffer and a disk file cross every buffer boundary.
TEST(Archive, ValuesCrossBufferBoundariesOnADiskFile) {
  TempDrive drive;
  const std::string path = TempDrive::Dos("values.bin");
  {
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store, 16);
    // A record is 1 + 4 + 8 bytes, a one-byte length and 0 to 39 characters, so 14 to 53 bytes.
    // These sizes do not line up with a 16-byte buffer, so the values get split at changing
    // places. The BYTE wraps: 300 is stored as 44.
    for (int i = 0; i < 500; ++i) ar << static_cast<BYTE>(i) << i << static_cast<LONGLONG>(i) * 1000003 << CString('x', i % 40);
    ar.Close();
  }
  // The buffer size must not show in the file. What was written through 16 bytes is read through
  // 16 and through 4096.
  for (int bufferSize : {16, 4096}) {
    SCOPED_TRACE(bufferSize);
    CFile file(path.c_str(), CFile::modeRead | CFile::shareDenyWrite);
    CArchive ar(&file, CArchive::load, bufferSize);
    for (int i = 0; i < 500; ++i) {
      BYTE b = 0;
      int n = 0;
      LONGLONG big = 0;
      CString text;
      ar >> b >> n >> big >> text;
      ASSERT_EQ(b, static_cast<BYTE>(i));
      ASSERT_EQ(n, i);
      ASSERT_EQ(big, static_cast<LONGLONG>(i) * 1000003);
      ASSERT_EQ(text, CString('x', i % 40));
    }
    // The 500 records must use up the file exactly, so one more byte has to fail.
    BYTE extra = 0;
    EXPECT_EQ(ArchiveCause([&] { ar >> extra; }), CArchiveException::endOfFile);
  }
}

// The list-file pattern: stored through 0xB012, read through 0x8020; closing a loading archive
// hands back the bytes it read ahead.
TEST(Archive, LoadingCloseLeavesTheFileAfterWhatWasRead) {
  TempDrive drive;
  const std::string path = TempDrive::Dos("CltBKLst.TV9");
  {
    CFile file(path.c_str(), 0xB012);
    CArchive ar(&file, CArchive::store, 4096);
    // Two ints, 8 bytes in all. The reader below takes only the first.
    ar << 4 << 0;
    ar.Close();
  }
  EXPECT_EQ(drive.ReadBytes("CltBKLst.TV9"), Bytes({4, 0, 0, 0, 0, 0, 0, 0}));
  CFile file(path.c_str(), 0x8020);
  CArchive ar(&file, CArchive::load, 4096);
  int version = 0;
  ar >> version;
  EXPECT_EQ(version, 4);
  // The 4096-byte buffer can take in all 8 bytes at once, but only 4 were consumed. Close
  // therefore has to move the file position back to 4.
  ar.Close();
  EXPECT_EQ(file.GetPosition(), 4u);
}

// ---- strings -------------------------------------------------------------------------------

TEST(Archive, StringsCarryMfcLengthPrefixes) {
  struct Case {
    int length;
    std::string prefix;
  };
  // The length is one byte up to 254. From 255 on, 0xFF announces a 16-bit length, and a 16-bit
  // 0xFFFF announces a 32-bit one. 65534 is 0xFFFE, the mark for wide strings, so it already needs
  // the 32-bit form. 70000 is 0x11170, stored as 70 11 01 00.
  const Case cases[] = {
      {0, Bytes({0x00})},
      {254, Bytes({0xFE})},
      {255, Bytes({0xFF, 0xFF, 0x00})},
      {65533, Bytes({0xFF, 0xFD, 0xFF})},
      {65534, Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
      {70000, Bytes({0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    std::string content(static_cast<std::size_t>(c.length), '\0');
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>('a' + i % 26);
    const CString text(content);
    const std::string bytes = Store([&](CArchive& ar) { ar << text; });
    EXPECT_EQ(bytes, c.prefix + content);
    Load(bytes, [&](CArchive& ar) {
      // The target starts with other text to show that loading replaces it, also when the stored
      // string is empty.
      CString back("stale");
      ar >> back;
      EXPECT_EQ(back, text);
    });
  }
}

TEST(Archive, WideStringsAreReadIntoTheAnsiCodePage) {
  // 0xFF 0xFFFE marks a wide string; then 3 UTF-16 characters: 'A', e-acute, the euro sign.
  const std::string bytes = Bytes({0xFF, 0xFE, 0xFF, 0x03, 'A', 0, 0xE9, 0, 0xAC, 0x20});
  // The length 3 counts characters, so 6 bytes follow. E-acute keeps its value 0xE9, while the
  // euro sign U+20AC becomes the single byte 0x80, as in Windows-1252.
  Load(bytes, [](CArchive& ar) {
    CString text;
    ar >> text;
    EXPECT_EQ(text, CString("A\xE9\x80"));
  });
}

TEST(Archive, LinesOfTextEndInCrLfOrLf) {
  // WriteString puts down the bare characters, with no length prefix and no added line end.
  const std::string bytes = Store([](CArchive& ar) {
    ar.WriteString("one\r\n");
    ar.WriteString("\r\ntwo\nthree");
  });
  EXPECT_EQ(bytes, "one\r\n\r\ntwo\nthree");
  Load(bytes, [](CArchive& ar) {
    CString line;
    std::vector<std::string> lines;
    while (ar.ReadString(line)) lines.push_back(line.str());
    // The empty line must be reported as a line, and so must the last one, which has no line end.
    // ReadString answers false only when nothing is left.
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "", "two", "three"}));
  });
  Load("abcdef\r\ng", [](CArchive& ar) {
    // Room for 3 characters and a terminator, so a longer line arrives in pieces. "abcdef" gives
    // "abc" and "def". The next call finds only the line end and gives an empty text, and then
    // comes "g". Null marks the end of the data.
    char buffer[4];
    ASSERT_NE(ar.ReadString(buffer, sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, "abc");
    ASSERT_NE(ar.ReadString(buffer, sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, "def");
    ASSERT_NE(ar.ReadString(buffer, sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, "");
    ASSERT_NE(ar.ReadString(buffer, sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, "g");
    EXPECT_EQ(ar.ReadString(buffer, sizeof buffer), nullptr);
  });
}

TEST(Archive, CountsUseTheWordDwordAndLongForms) {
  struct Case {
    DWORD_PTR count;
    std::string bytes;
  };
  // A count below 0xFFFF takes one word. 0xFFFF itself is the escape to a 32-bit count, so it is
  // stored as FF FF followed by FF FF 00 00. A 32-bit value of all ones in turn announces 8 bytes,
  // as in the last entry.
  const Case cases[] = {
      {0, Bytes({0, 0})},
      {0xFFFE, Bytes({0xFE, 0xFF})},
      {0xFFFF, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0, 0})},
      {0x100000000ULL, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 1, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    const std::string bytes = Store([&](CArchive& ar) { ar.WriteCount(c.count); });
    EXPECT_EQ(bytes, c.bytes);
    Load(bytes, [&](CArchive& ar) { EXPECT_EQ(ar.ReadCount(), c.count); });
  }
}

// ---- errors --------------------------------------------------------------------------------

long PeakResidentKilobytes() {
  // ru_maxrss is the peak resident size, in kilobytes on Linux. It does not fall when memory is
  // released, so a brief large allocation still shows in a later reading.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Lengths and counts that claim more than the file holds end the load before any memory is
// taken for them.
TEST(Archive, HostileLengthsRaiseEndOfFileWithoutAllocating) {
  struct Case {
    const char* name;
    std::string bytes;
    std::function<void(CArchive&)> read;
  };
  auto readString = [](CArchive& ar) {
    CString text;
    ar >> text;
  };
  auto readStrings = [](CArchive& ar) {
    CStringArray strings;
    strings.Serialize(ar);
  };
  auto readDwords = [](CArchive& ar) {
    CDWordArray values;
    values.Serialize(ar);
  };
  // Most entries use the escape forms to claim huge sizes: 0xFFFFFFF0 characters, 2^62 characters,
  // 0x7FFFFFFF wide characters, 0xFFFFFFF0 strings and 2^40 values. The two "cut" entries claim
  // little but stop early: one inside the 16-bit length, the other after 2 of 5 characters.
  const Case cases[] = {
      {"4 GB string", Bytes({0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF, 'a', 'b'}), readString},
      {"64-bit string", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0x40, 'a'}),
       readString},
      {"wide string", Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 0}), readString},
      {"cut prefix", Bytes({0xFF, 0xFF}), readString},
      {"cut body", Bytes({0x05, 'a', 'b'}), readString},
      {"string count", Bytes({0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF, 0x01, 'a', 0x00}), readStrings},
      {"value count", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 1, 0, 0, 7, 0, 0, 0}), readDwords},
  };
  TempDrive drive;
  // Taken before the loop, so the difference at the end covers all the cases together. The limit
  // is 64 MB, far below the gigabytes claimed.
  const long before = PeakResidentKilobytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drive.WriteBytes("hostile.bin", c.bytes);
    CFile file(TempDrive::Dos("hostile.bin").c_str(), 0x8020);
    CArchive ar(&file, CArchive::load);
    EXPECT_EQ(ArchiveCause([&] { c.read(ar); }), CArchiveException::endOfFile);
  }
  EXPECT_LT(PeakResidentKilobytes() - before, 64 * 1024) << "a hostile length was allocated";
}

TEST(Archive, WrongDirectionIsRefused) {
  struct Case {
    const char* name;
    std::function<void(CArchive&)> action;
  };
  const Case storeOnLoad[] = {
      {"<< BYTE", [](CArchive& ar) { ar << static_cast<BYTE>(1); }},
      {"<< CString", [](CArchive& ar) { ar << CString("x"); }},
      {"Write", [](CArchive& ar) { ar.Write("x", 1); }},
      {"WriteString", [](CArchive& ar) { ar.WriteString("x"); }},
      {"WriteCount", [](CArchive& ar) { ar.WriteCount(1); }},
      {"WriteObject", [](CArchive& ar) { ar.WriteObject(nullptr); }},
  };
  const Case loadOnStore[] = {
      {">> BYTE", [](CArchive& ar) { BYTE b; ar >> b; }},
      {">> CString", [](CArchive& ar) { CString s; ar >> s; }},
      {"Read", [](CArchive& ar) { char c; ar.Read(&c, 1); }},
      {"ReadString", [](CArchive& ar) { CString s; ar.ReadString(s); }},
      {"ReadCount", [](CArchive& ar) { ar.ReadCount(); }},
      {"ReadObject", [](CArchive& ar) { ar.ReadObject(nullptr); }},
  };
  for (const Case& c : storeOnLoad) {
    SCOPED_TRACE(c.name);
    // Ten bytes are supplied so that the refusal comes from the direction and not from an empty
    // file.
    Load("0123456789", [&](CArchive& ar) { EXPECT_EQ(ArchiveCause([&] { c.action(ar); }), CArchiveException::readOnly); });
  }
  for (const Case& c : loadOnStore) {
    SCOPED_TRACE(c.name);
    // The inner check wants the cause, and the outer one wants the refused call to have left
    // nothing in the file.
    EXPECT_EQ(Store([&](CArchive& ar) { EXPECT_EQ(ArchiveCause([&] { c.action(ar); }), CArchiveException::writeOnly); }), "");
  }
}

TEST(Archive, ReadingPastTheEnd) {
  Load(Bytes({1, 2, 3}), [](CArchive& ar) {
    DWORD value = 0;
    // A DWORD needs 4 bytes and only 3 exist. A typed read is all or nothing, unlike the raw Read
    // in the next block.
    EXPECT_EQ(ArchiveCause([&] { ar >> value; }), CArchiveException::endOfFile);
  });
  Load(Bytes({1, 2, 3}), [](CArchive& ar) {
    char buffer[10];
    EXPECT_EQ(ar.Read(buffer, sizeof buffer), 3u);  // Read itself answers fewer bytes
    EXPECT_EQ(ar.Read(buffer, sizeof buffer), 0u);
  });
}

TEST(Archive, ExceptionNamesTheFile) {
  const CArchiveException e(CArchiveException::endOfFile, "T:\\data\\list.bin");
  EXPECT_EQ(e.What(), "T:\\data\\list.bin ended before everything expected was read.");
  char text[128];
  EXPECT_TRUE(e.GetErrorMessage(text, sizeof text));
  EXPECT_STREQ(text, e.What().c_str());
}

// ---- objects -------------------------------------------------------------------------------

class CNote : public CObject {
  DECLARE_SERIAL(CNote)

 public:
  // Loading creates the object first and fills it afterwards, which needs a constructor without
  // arguments.
  CNote() = default;
  CNote(int value, const char* text, CNote* link = nullptr) : m_nValue(value), m_strText(text), m_pLink(link) {}

  // Both branches must name the fields in the same order, because the stream holds no field names.
  // The link is written as an object, so storing a note also stores the note it points to unless
  // that one is already in the archive.
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << m_nValue << m_strText << m_pLink;
    else
      ar >> m_nValue >> m_strText >> m_pLink;
  }

  int m_nValue = 0;
  CString m_strText;
  CNote* m_pLink = nullptr;  // not owned
};
// The 1 is the schema number stored with the class name. A stream with another number is refused
// for this class.
IMPLEMENT_SERIAL(CNote, CObject, 1)

// Reads its stored schema, whatever it is.
class CVersioned : public CObject {
  DECLARE_SERIAL(CVersioned)

 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsLoading()) m_nSchemaRead = ar.GetObjectSchema();
  }
  UINT m_nSchemaRead = 0;
};
// The flag lets older schemas through to Serialize. It is not written itself: the stream holds
// just 2.
IMPLEMENT_SERIAL(CVersioned, CObject, VERSIONABLE_SCHEMA | 2)

class CPlain : public CObject {
  DECLARE_DYNCREATE(CPlain)
};
// Creatable but not serial, so an archive must refuse to load it although the class exists.
IMPLEMENT_DYNCREATE(CPlain, CObject)

std::string NoteClassTag(int schema) { return Bytes({0xFF, 0xFF, schema, 0, 5, 0}) + "CNote"; }

TEST(Archive, ObjectsRoundTripWithClassAndObjectTags) {
  CNote first(1, "one");
  CNote second(2, "two", &first);
  // The same object is stored twice and a null follows, so the stream shows a full object, a back
  // reference and the null tag.
  const std::string bytes = Store([&](CArchive& ar) { ar << &first << &second << &first << static_cast<CObject*>(nullptr); });
  // Classes and objects share one numbering from 1. The first note writes FFFF, schema, name
  // length and name, which uses number 1, and the object itself becomes 2. The second note refers
  // to the class as 0x8001, becomes 3, and stores its link as 2. Storing the first note again
  // writes 2, and null writes 0.
  const std::string expected = NoteClassTag(1) + Bytes({1, 0, 0, 0, 3}) + "one" + Bytes({0, 0}) +  // new class 1, object 2
                               Bytes({0x01, 0x80}) + Bytes({2, 0, 0, 0, 3}) + "two" + Bytes({2, 0}) +  // object 3
                               Bytes({2, 0}) + Bytes({0, 0});
  EXPECT_EQ(bytes, expected);

  Load(bytes, [](CArchive& ar) {
    CNote* a = nullptr;
    CNote* b = nullptr;
    CNote* again = nullptr;
    // Gives none a non-null start, so the test can tell that loading really set it to null.
    CNote sentinel;
    CObject* none = &sentinel;
    ar >> a >> b >> again >> none;
    // The loaded objects belong to the caller. Only a and b get owners, because again and the link
    // point to the first object, and a further owner would delete it twice.
    std::unique_ptr<CNote> ownA(a);
    std::unique_ptr<CNote> ownB(b);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->m_nValue, 1);
    EXPECT_EQ(a->m_strText, "one");
    EXPECT_EQ(a->m_pLink, nullptr);
    EXPECT_EQ(b->m_strText, "two");
    EXPECT_EQ(b->m_pLink, a);
    EXPECT_EQ(again, a);
    EXPECT_EQ(none, nullptr);
  });
}

TEST(Archive, VersionableClassesSeeTheStoredSchema) {
  EXPECT_EQ(Store([](CArchive& ar) {
              CVersioned object;
              ar << &object;
            }),
            Bytes({0xFF, 0xFF, 2, 0, 10, 0}) + "CVersioned");
  // The stream says schema 1 while the class is at 2. The object must load and see the stored 1,
  // not its own number.
  Load(Bytes({0xFF, 0xFF, 1, 0, 10, 0}) + "CVersioned", [](CArchive& ar) {
    std::unique_ptr<CObject> object(ar.ReadObject(RUNTIME_CLASS(CVersioned)));
    ASSERT_NE(DYNAMIC_DOWNCAST(CVersioned, object.get()), nullptr);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CVersioned, object.get())->m_nSchemaRead, 1u);
  });
}

TEST(Archive, BadObjectStreamsAreRefused) {
  struct Case {
    const char* name;
    std::string bytes;
    const CRuntimeClass* required;
    int cause;
  };
  // Each entry spoils one thing. Index 5 is used when nothing has been loaded, both as an object
  // and, with the high bit, as a class. 0x7FFF announces a 32-bit index, here 9. In "class index
  // used as object" the link is 1, a number taken by the class. In "object cut short" only 2 of
  // the 4 bytes of m_nValue exist.
  const Case cases[] = {
      {"unknown class", Bytes({0xFF, 0xFF, 1, 0, 5, 0}) + "CNope", nullptr, CArchiveException::badClass},
      {"class that is not serial", Bytes({0xFF, 0xFF, 1, 0, 6, 0}) + "CPlain", nullptr, CArchiveException::badClass},
      {"name too long", Bytes({0xFF, 0xFF, 1, 0, 64, 0}) + std::string(64, 'C'), nullptr, CArchiveException::badClass},
      {"other class required", NoteClassTag(1) + Bytes({1, 0, 0, 0, 0, 0, 0}), RUNTIME_CLASS(CByteArray),
       CArchiveException::badClass},
      {"other schema", NoteClassTag(2) + Bytes({1, 0, 0, 0, 0, 0, 0}), nullptr, CArchiveException::badSchema},
      {"object index", Bytes({5, 0}), nullptr, CArchiveException::badIndex},
      {"class index", Bytes({5, 0x80}), nullptr, CArchiveException::badIndex},
      {"big object index", Bytes({0xFF, 0x7F, 9, 0, 0, 0}), nullptr, CArchiveException::badIndex},
      {"class index used as object", NoteClassTag(1) + Bytes({1, 0, 0, 0, 0, 1, 0}), nullptr,
       CArchiveException::badIndex},
      {"object cut short", NoteClassTag(1) + Bytes({1, 0}), nullptr, CArchiveException::endOfFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A half-read object is deleted: the leak checker would report it otherwise.
    Load(c.bytes, [&](CArchive& ar) { EXPECT_EQ(ArchiveCause([&] { ar.ReadObject(c.required); }), c.cause); });
  }
}

// ---- arrays --------------------------------------------------------------------------------

TEST(Archive, NamedArraysRoundTrip) {
  CStringArray strings;
  strings.Add("a");
  strings.Add("");
  strings.Add("ccc");
  CDWordArray values;
  values.Add(0x01020304);
  CNote note(9, "nine");
  CObArray objects;
  objects.Add(&note);
  // Adding the same note twice makes the second entry a back reference in the stream.
  objects.Add(&note);

  const std::string bytes = Store([&](CArchive& ar) {
    strings.Serialize(ar);
    values.Serialize(ar);
    objects.Serialize(ar);
  });
  // The strings take 9 bytes (count 3, then "a", "" and "ccc" with their lengths) and the DWORD
  // array takes 6. The sixteenth byte is the low half of the object count, 2.
  EXPECT_EQ(bytes.substr(0, 16), Bytes({3, 0, 1, 'a', 0, 3, 'c', 'c', 'c', 1, 0, 4, 3, 2, 1, 2}));

  Load(bytes, [](CArchive& ar) {
    CStringArray strings;
    CDWordArray values;
    CObArray objects;
    strings.Serialize(ar);
    values.Serialize(ar);
    objects.Serialize(ar);
    ASSERT_EQ(strings.GetSize(), 3);
    EXPECT_EQ(strings[2], "ccc");
    ASSERT_EQ(values.GetSize(), 1);
    EXPECT_EQ(values[0], 0x01020304u);
    ASSERT_EQ(objects.GetSize(), 2);
    // Both entries point to one object, so it is released once. The array does not delete its
    // objects.
    std::unique_ptr<CObject> owned(objects[0]);
    EXPECT_EQ(objects[0], objects[1]);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CNote, objects[0])->m_strText, "nine");
  });
}

TEST(Archive, PointerArraysCannotBeStored) {
  CPtrArray pointers;
  // The array is empty, so the refusal concerns the type and not its contents.
  EXPECT_THROW(Store([&](CArchive& ar) { pointers.Serialize(ar); }), CNotSupportedException);
}

}  // namespace
