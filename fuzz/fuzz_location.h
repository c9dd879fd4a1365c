// A backup location for fuzzing: a temporary folder mapped as drive B:, with the module's string
// table in the resource chain (it names the list file).
#pragma once

#include <afx/resources.h>
#include <win32/drives.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "resources/ModuleResources.h"
#include "resources/resource.h"

namespace zd::fuzz {

// The Linux folder behind B:\, made once per process and removed when it ends.
inline const std::string& BackupLocation() {
  struct Location {
    Location() {
      char pattern[] = "/tmp/zdfuzz-XXXXXX";
      if (mkdtemp(pattern) == nullptr) std::abort();
      folder = pattern;
      zd::win32::Drives().SetDrive("B", folder);
      if (AfxFindStringResource(IDS_ARCHIVE_LIST_NAME) == nullptr) {
        static AFX_EXTENSION_MODULE state;
        AfxInitExtensionModule(state, zd::res::InstanceOf(zdbr::ResourceTable()));
        static CDynLinkLibrary library(state);
      }
    }
    ~Location() {
      std::error_code error;
      std::filesystem::remove_all(folder, error);
    }
    std::string folder;
  };
  static const Location location;
  return location.folder;
}

inline void WriteFile(const std::string& path, const unsigned char* data, std::size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

}  // namespace zd::fuzz
