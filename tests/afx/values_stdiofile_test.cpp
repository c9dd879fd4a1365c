/*
 * Checks line reading and newline translation against the exact bytes on disk. Each test puts
 * bytes on the temporary drive or reads them back around the stdio file, so both sides of the
 * translation are visible. Text mode turns CR LF into a newline on reading and back on writing,
 * while binary mode leaves the bytes alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <afx/stdiofile.h>

#include "values_temp_drive.h"

namespace {

using zd::testing::TempDrive;

// Collects lines until ReadString returns false. A last line without a newline still counts as a
// line, and an empty file gives none.
std::vector<std::string> Lines(const std::string& path, UINT flags) {
  CStdioFile file(path.c_str(), flags);
  std::vector<std::string> lines;
  CString line("stale");
  while (file.ReadString(line)) lines.push_back(line.str());
  EXPECT_TRUE(line.IsEmpty()) << "the end leaves the line empty";
  return lines;
}

TEST(StdioFile, ReadStringTakesCrLfAndLfLineEnds) {
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> lines;
  };
  // In the read-ahead case, 4095 characters make the CR byte 4096 and the LF byte 4097, so the
  // pair straddles a block boundary.
  const Case cases[] = {
      {"crlf", "one\r\ntwo\r\n", {"one", "two"}},
      {"lf", "one\ntwo\n", {"one", "two"}},
      {"mixed, empty lines", "a\r\n\nb\r\n\r\n", {"a", "", "b", ""}},
      {"last line without newline", "contents-hint:Documents", {"contents-hint:Documents"}},
      {"lone cr stays", "a\rb\r\n", {"a\rb"}},
      {"empty file", "", {}},
      {"crlf across the read-ahead", std::string(4095, 'x') + "\r\nend", {std::string(4095, 'x'), "end"}},
  };
  TempDrive drive;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drive.WriteBytes("info.dat", c.content);
    EXPECT_EQ(Lines(TempDrive::Dos("info.dat"), CFile::modeRead | CFile::typeText), c.lines);
  }
  drive.WriteBytes("info.dat", "a\r\nb");
  EXPECT_EQ(Lines(TempDrive::Dos("info.dat"), CFile::modeRead | CFile::typeBinary),
            (std::vector<std::string>{"a\r", "b"}))
      << "binary mode keeps the carriage return";
}

TEST(StdioFile, ReadStringIntoABufferKeepsTheNewlineAndSplitsLongLines) {
  TempDrive drive;
  drive.WriteBytes("info.dat", "abcdefgh\r\nij\r\nk");
  CStdioFile file(TempDrive::Dos("info.dat").c_str(), CFile::modeRead | CFile::shareDenyWrite);
  // Six bytes hold five characters and the terminator. "abcdefgh" therefore comes as "abcde" and
  // "fgh\n", with CR LF counted as one character.
  char buffer[6];
  std::vector<std::string> pieces;
  while (file.ReadString(buffer, sizeof buffer) != nullptr) pieces.push_back(buffer);
  EXPECT_EQ(pieces, (std::vector<std::string>{"abcde", "fgh\n", "ij\n", "k"}));
  EXPECT_EQ(file.GetPosition(), file.GetLength());
}

TEST(StdioFile, TextModeWritesCrLfAndPositionsFollowTheReader) {
  TempDrive drive;
  const std::string path = TempDrive::Dos("out.txt");
  {
    // No type flag is given, so this also shows that text mode is the default. The block closes
    // the file before its bytes are read back.
    CStdioFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    file.WriteString("one\ntwo\n");
    file.WriteString("three");
  }
  EXPECT_EQ(drive.ReadBytes("out.txt"), "one\r\ntwo\r\nthree");
  {
    CStdioFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    file.WriteString("raw\n");
  }
  EXPECT_EQ(drive.ReadBytes("out.txt"), "raw\n");

  // Reading ahead must not move the position the caller sees, nor where a write lands.
  drive.WriteBytes("out.txt", "first\r\nsecond\r\n");
  CStdioFile file(path.c_str(), CFile::modeReadWrite);
  CString line;
  ASSERT_TRUE(file.ReadString(line));
  // "first" and its CR LF take seven bytes on disk, although the caller got only five characters.
  EXPECT_EQ(file.GetPosition(), 7u);
  file.WriteString("SECOND\n");
  // The file is still open, so the write must already have reached the disk. "SECOND\r\n" covers
  // the old eight bytes exactly.
  EXPECT_EQ(drive.ReadBytes("out.txt"), "first\r\nSECOND\r\n");
  file.SeekToBegin();
  char text[8] = {};
  EXPECT_EQ(file.Read(text, 6), 6u);
  EXPECT_STREQ(text, "first\n") << "Read translates in text mode too";
}

}  // namespace
