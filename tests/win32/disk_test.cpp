/*
 * Checks the Win32 calls for drives and libraries against folders on a Linux file system: free
 * space, cluster geometry, drive types, and loading and looking up functions. The fixture maps C
 * to a plain folder and A to one with a simulated capacity, so the figures for A follow from the
 * files stored there while those for C are compared with statvfs. Tests that need further drives
 * or shares add them to the Drives() table before making the call.
 */
#include <sys/statvfs.h>

#include <cmath>

#include "win32_fixture.h"

namespace zd::win32::testing {
namespace {

// Drive A holds 200000 + 100000 bytes of its 1000000, which leaves the 700000 that several tests
// expect. The second file sits in a subfolder to show that the count goes down the tree.
class DiskTest : public Win32Test {
 protected:
  void SetUp() override {
    Win32Test::SetUp();
    MapDrive("C", "c");
    MapDrive("A", "floppy", DRIVE_REMOVABLE, 1000000);
    Write("floppy/one.dat", std::string(200000, 'a'));
    Write("floppy/sub/two.dat", std::string(100000, 'b'));
  }
  // A failed statvfs is recorded but does not stop the test; the caller then gets a zeroed
  // structure.
  struct statvfs Real(const std::string& relative) {
    struct statvfs info {};
    EXPECT_EQ(statvfs(Linux(relative).c_str(), &info), 0);
    return info;
  }
};

TEST_F(DiskTest, SimulatedCapacityLessWhatIsStoredIsTheFreeSpace) {
  ULARGE_INTEGER available{}, total{}, free{};
  ASSERT_TRUE(GetDiskFreeSpaceExA("A:\\", &available, &total, &free));
  EXPECT_EQ(total.QuadPart, 1000000u);
  EXPECT_EQ(available.QuadPart, 700000u);
  EXPECT_EQ(free.QuadPart, 700000u);
  // Any folder on the drive, in any letter case, must give the figures of the whole drive.
  ULARGE_INTEGER fromSubfolder{};
  ASSERT_TRUE(GetDiskFreeSpaceExA("a:\\SUB", &fromSubfolder, nullptr, nullptr));
  EXPECT_EQ(fromSubfolder.QuadPart, 700000u);

  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
  ASSERT_TRUE(GetDiskFreeSpaceA("A:\\", &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters));
  const auto real = Real("floppy");
  // A cluster is the real fragment size, but at least one 512-byte sector. With a fragment size of
  // 4096 that makes 8 sectors per cluster, 170 free clusters (700000 / 4096, rounded down) and 244
  // in total.
  const unsigned long long cluster = std::max<unsigned long long>(real.f_frsize, 512);
  EXPECT_EQ(bytesPerSector, 512u);
  EXPECT_EQ(ULONGLONG{sectorsPerCluster} * bytesPerSector, cluster);
  EXPECT_EQ(freeClusters, 700000u / cluster);
  EXPECT_EQ(totalClusters, 1000000u / cluster);

  // More stored than the capacity: no space, never a negative amount.
  Write("floppy/big.dat", std::string(800000, 'c'));
  // 300000 + 800000 bytes exceed the capacity by 100000; an unsigned subtraction without a check
  // would wrap to a huge amount.
  ASSERT_TRUE(GetDiskFreeSpaceExA("A:\\", &available, &total, &free));
  EXPECT_EQ(available.QuadPart, 0u);
  ASSERT_TRUE(GetDiskFreeSpaceA("A:\\", &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters));
  EXPECT_EQ(freeClusters, 0u);
}

TEST_F(DiskTest, RealVolumesReportTheFileSystemsGeometry) {
  const auto real = Real("c");
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
  ASSERT_TRUE(GetDiskFreeSpaceA("C:\\", &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters));
  const unsigned long long cluster = ULONGLONG{sectorsPerCluster} * bytesPerSector;
  EXPECT_EQ(cluster, std::max<unsigned long long>(real.f_frsize, 512));
  // Widened to 64 bits before multiplying, then divided by the cluster size, which differs from
  // f_frsize when that is below 512.
  const unsigned long long clusters = static_cast<unsigned long long>(real.f_blocks) * real.f_frsize / cluster;
  EXPECT_EQ(totalClusters, std::min<unsigned long long>(clusters, 0xFFFFFFFFull)) << "clamped to 32 bits";
  ULARGE_INTEGER total{};
  ASSERT_TRUE(GetDiskFreeSpaceExA("C:\\", nullptr, &total, nullptr));
  EXPECT_EQ(total.QuadPart, static_cast<unsigned long long>(real.f_blocks) * real.f_frsize);
}

struct SpaceErrorCase {
  const char* root;
  DWORD error;
};

// Both space calls must fail with the same code for the same root. Drive B is in the table but its
// folder does not exist, which reads as a drive without a disk; Q is not in the table at all.
TEST_F(DiskTest, SpaceOfMissingVolumesFailsWithTheirCodes) {
  Drives().SetDrive("B", Linux("no-disk"), DRIVE_REMOVABLE, 1440000);
  Write("c/file.txt", "x");
  const SpaceErrorCase cases[] = {
      {"Q:\\", ERROR_INVALID_DRIVE},
      {"\\\\server\\share\\", ERROR_BAD_NETPATH},
      {"B:\\", ERROR_NOT_READY},
      {"C:\\missing\\", ERROR_PATH_NOT_FOUND},
      {"C:\\file.txt", ERROR_DIRECTORY},
  };
  for (const auto& c : cases) {
    DWORD a = 0, b = 0, d = 0, e = 0;
    EXPECT_FALSE(GetDiskFreeSpaceA(c.root, &a, &b, &d, &e)) << c.root;
    EXPECT_EQ(GetLastError(), c.error) << c.root;
    ULARGE_INTEGER available{};
    EXPECT_FALSE(GetDiskFreeSpaceExA(c.root, &available, nullptr, nullptr)) << c.root;
    EXPECT_EQ(GetLastError(), c.error) << c.root;
  }
}

struct DriveTypeCase {
  const char* root;
  UINT type;
};

// A CD-ROM drive keeps its type when its folder is missing, while a fixed drive in that state
// counts as having no root.
TEST_F(DiskTest, DriveTypesComeFromTheTable) {
  Drives().SetShare("\\\\srv\\share", Folder("share"));
  Drives().SetDrive("D", Linux("no-cd"), DRIVE_CDROM);
  Drives().SetDrive("F", Linux("gone"), DRIVE_FIXED);
  const DriveTypeCase cases[] = {
      {"C:\\", DRIVE_FIXED},       {"c:", DRIVE_FIXED},       {"C:\\sub\\file.txt", DRIVE_FIXED},
      {"A:\\", DRIVE_REMOVABLE},   {"Q:\\", DRIVE_NO_ROOT_DIR}, {"\\\\SRV\\Share\\", DRIVE_REMOTE},
      {"\\\\srv\\other\\", DRIVE_NO_ROOT_DIR}, {"D:\\", DRIVE_CDROM}, {"F:\\", DRIVE_NO_ROOT_DIR},
      {"", DRIVE_NO_ROOT_DIR},
  };
  for (const auto& c : cases) EXPECT_EQ(GetDriveTypeA(c.root), c.type) << c.root;
  // A null root means the current directory's drive, so the current directory is moved to A first.
  ASSERT_TRUE(SetCurrentDirectoryA("A:\\sub"));
  EXPECT_EQ(GetDriveTypeA(nullptr), UINT{DRIVE_REMOVABLE});
}

TEST_F(DiskTest, TheSystemLibraryAnswersForTheExtendedCallUnlessSwitchedOff) {
  HMODULE kernel = LoadLibraryA("Kernel32.dll");
  ASSERT_NE(kernel, nullptr);
  EXPECT_EQ(LoadLibraryA("KERNEL32"), kernel);
  // GCC's function cast warning accepts void (*)() as matching any function type, so the cast goes
  // through it.
  auto extended = reinterpret_cast<LPFN_GetDiskFreeSpaceExA>(
      reinterpret_cast<void (*)()>(GetProcAddress(kernel, "GetDiskFreeSpaceExA")));
  ASSERT_NE(extended, nullptr);
  ULARGE_INTEGER available{};
  ASSERT_TRUE(extended("A:\\", &available, nullptr, nullptr));
  EXPECT_EQ(available.QuadPart, 700000u);
  EXPECT_EQ(GetProcAddress(kernel, "NoSuchFunction"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_PROC_NOT_FOUND});

  // The switch acts on lookups through a handle that is already open and hides just this one name;
  // GetDiskFreeSpaceA is still found.
  SetExtendedFreeSpaceAvailable(false);
  EXPECT_EQ(GetProcAddress(kernel, "GetDiskFreeSpaceExA"), nullptr);
  EXPECT_NE(GetProcAddress(kernel, "GetDiskFreeSpaceA"), nullptr);
  // Now loading itself fails, yet the handle obtained earlier can still be freed.
  SetKernel32Available(false);
  EXPECT_EQ(LoadLibraryA("KERNEL32.DLL"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_MOD_NOT_FOUND});
  EXPECT_TRUE(FreeLibrary(kernel));
}

TEST_F(DiskTest, SharedObjectsLoadThroughDlopen) {
  HMODULE math = LoadLibraryA("libm.so.6");
  ASSERT_NE(math, nullptr);
  auto cosine = reinterpret_cast<double (*)(double)>(reinterpret_cast<void (*)()>(GetProcAddress(math, "cos")));
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(GetProcAddress(math, "no_such_symbol"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_PROC_NOT_FOUND});
  EXPECT_TRUE(FreeLibrary(math));
  // A value that LoadLibraryA did not return must be refused, not passed on as a handle.
  EXPECT_FALSE(FreeLibrary(reinterpret_cast<HMODULE>(0x1234)));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});

  // The name is looked up without regard to case, so the file is found and fails for its content
  // with ERROR_BAD_FORMAT. A name that matches nothing gives ERROR_MOD_NOT_FOUND.
  Write("c/Ciphra.dll", "not a shared object");
  EXPECT_EQ(LoadLibraryA("C:\\ciphra.DLL"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_BAD_FORMAT});
  EXPECT_EQ(LoadLibraryA("C:\\missing.dll"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_MOD_NOT_FOUND});
}

}  // namespace
}  // namespace zd::win32::testing
