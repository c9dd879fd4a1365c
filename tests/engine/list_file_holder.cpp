// Holds a list file open from a second process: engine_list_file_holder FOLDER FLAGS maps T: to
// FOLDER and opens T:\CltBKLst.TV9 with the CFile open flags FLAGS (hex). It prints the
// CFileException cause (0 when the file opened) and keeps the file open until its input ends.
#include <afx/file.h>
#include <win32/drives.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: engine_list_file_holder FOLDER FLAGS\n");
    return 100;
  }
  zd::win32::Drives().SetDrive("T", argv[1]);
  CFile file;
  CFileException error;
  const BOOL opened = file.Open("T:\\CltBKLst.TV9", static_cast<UINT>(std::strtoul(argv[2], nullptr, 16)), &error);
  std::printf("%d\n", opened ? 0 : error.m_cause);
  std::fflush(stdout);
  while (std::getchar() != EOF) {
  }
  return 0;
}
