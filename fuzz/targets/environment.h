// What the targets run in: one temporary folder per process (removed when it ends), a backup
// location mapped as B:, and the demo firm made by the real firm builder. Every call sets up again
// what it needs, because the targets share one process in the test suite and each loads its own
// profile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zd::fuzz {

// The process's temporary folder (a Linux path).
const std::string& WorkFolder();
// An empty folder of that name inside it, made anew (its old content removed).
std::string FreshFolder(const std::string& name);

// The Linux folder behind B:\, mapped afresh with no profile loaded, with the module's string
// table in the resource chain (it names the list file).
const std::string& BackupLocation();

// The demo firm, built once per process and made the current profile (its drive table, its
// user), with the products started; its profile folder.
const std::string& UseDemoFirm();

void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);

}  // namespace zd::fuzz
