/*
 * Checks a file kept in memory: how it grows under writes, what reads and seeks do around its end,
 * how a length change treats old bytes, and who owns a buffer that the caller attaches. The helper
 * Contents rewinds and reads everything, so it leaves the position at the end of the file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <afx/memfile.h>

namespace {

std::string Contents(CMemFile& file) {
  // The string needs its full size first, because Read fills existing bytes and does not extend
  // the string.
  std::string bytes(static_cast<std::size_t>(file.GetLength()), '\0');
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

TEST(MemFile, GrowsAsItIsWritten) {
  // The loop writes 10 pieces of two bytes and 40 of three, 140 in all, so the file must outgrow
  // 16 bytes repeatedly.
  CMemFile file(16);
  std::string expected;
  for (int i = 0; i < 50; ++i) {
    const std::string piece = std::to_string(i) + ",";
    file.Write(piece.data(), static_cast<UINT>(piece.size()));
    expected += piece;
  }
  EXPECT_EQ(file.GetLength(), expected.size());
  EXPECT_EQ(Contents(file), expected);
  CFileStatus status;
  ASSERT_TRUE(file.GetStatus(status));
  EXPECT_EQ(status.m_size, expected.size());
}

TEST(MemFile, ReadingPastTheEndAndSeekingBeyondIt) {
  CMemFile file;
  file.Write("abcdef", 6);
  file.Seek(4, CFile::begin);
  char buffer[8] = {};
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 2u);
  EXPECT_STREQ(buffer, "ef");
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);

  EXPECT_EQ(file.Seek(3, CFile::end), 9u);
  EXPECT_EQ(file.GetLength(), 6u) << "seeking alone does not grow the file";
  file.Write("Z", 1);
  EXPECT_EQ(Contents(file), std::string("abcdef\0\0\0Z", 10)) << "the gap reads as zeros";
  // The length is now 10, so -11 would land at -1. The refused seek leaves the position where
  // Contents put it.
  EXPECT_THROW(file.Seek(-11, CFile::end), CFileException);
  EXPECT_EQ(file.GetPosition(), 10u);

  file.SetLength(3);
  EXPECT_EQ(Contents(file), "abc");
  // The regained bytes must be zeros, not the old "de" from before the cut.
  file.SetLength(5);
  EXPECT_EQ(Contents(file), std::string("abc\0\0", 5));
}

TEST(MemFile, AttachedBuffers) {
  BYTE fixed[4] = {'w', 'x', 'y', 'z'};
  {
    CMemFile file(fixed, sizeof fixed);  // grow-by 0: the buffer is the file
    EXPECT_EQ(Contents(file), "wxyz");
    file.SeekToBegin();
    file.Write("W", 1);
    file.SeekToEnd();
    EXPECT_THROW(file.Write("!", 1), CMemoryException);
    EXPECT_EQ(file.Detach(), fixed);
    EXPECT_EQ(file.GetLength(), 0u);
  }
  EXPECT_EQ(fixed[0], 'W');

  BYTE room[4] = {};
  CMemFile file;
  file.Attach(room, sizeof room, 8);  // grow-by 8: an empty file with room to write
  EXPECT_EQ(file.GetLength(), 0u);
  EXPECT_THROW(file.Attach(room, sizeof room), CInvalidArgException) << "already attached";
  file.Write("0123", 4);
  EXPECT_EQ(std::memcmp(room, "0123", 4), 0) << "written into the caller's room";
  file.Write("456789", 6);
  EXPECT_EQ(Contents(file), "0123456789") << "moved to a buffer of its own";
  BYTE* own = file.Detach();
  // This assertion ends the test on failure, so std::free never receives the stack array.
  ASSERT_NE(own, room);
  EXPECT_EQ(std::memcmp(own, "0123456789", 10), 0);
  std::free(own);
}

}  // namespace
