// A unique, empty temporary folder (a Linux path) under the test run's temporary folder, removed
// with the object, whatever it holds then.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

namespace zd::test {

class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "zdtest") {
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) /
                                       (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    m_path = path.string();
  }
  ~TempFolder() {
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

}  // namespace zd::test
