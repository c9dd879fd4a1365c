// Opens a file from a second process: afx_values_share_probe FOLDER NAME FLAGS maps T: to FOLDER,
// opens T:\NAME with the CFile open flags FLAGS (hex) and exits with the CFileException cause
// (0 when the file opened).
#include <cstdio>
#include <cstdlib>

#include <afx/file.h>
#include <win32/drives.h>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: afx_values_share_probe FOLDER NAME FLAGS\n");
    return 100;
  }
  zd::win32::Drives().SetDrive("T", argv[1]);
  const std::string path = std::string("T:\\") + argv[2];
  CFile file;
  CFileException error;
  if (!file.Open(path.c_str(), static_cast<UINT>(std::strtoul(argv[3], nullptr, 16)), &error)) return error.m_cause;
  return 0;
}
