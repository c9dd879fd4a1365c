// Every input a fuzzer ever found a fault with, kept in regressions/<target>/, and the committed
// seeds in fuzz/seeds/<target>/, run through the fuzzers' own targets: each must keep every rule
// of its reader, leak nothing and never ask for more memory than the input can hold.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "targets/targets.h"

// A reader that sets aside what a file claims (gigabytes) instead of what it holds fails here,
// even where the system would hand out the address space.
extern "C" const char* __asan_default_options() { return "max_allocation_size_mb=1024"; }

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> InputsOf(const fs::path& folder) {
  std::vector<fs::path> inputs;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
    if (entry.is_regular_file()) inputs.push_back(entry.path());
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class Replay : public ::testing::TestWithParam<zd::fuzz::NamedTarget> {};

TEST_P(Replay, KeptInputsAndSeedsKeepTheReadersRules) {
  const zd::fuzz::NamedTarget& target = GetParam();
  for (const char* root : {ZD_FUZZ_REGRESSIONS, ZD_FUZZ_SEEDS}) {
    for (const fs::path& input : InputsOf(fs::path(root) / target.name)) {
      const std::string bytes = Bytes(input);
      try {
        target.run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      } catch (const std::exception& error) {
        ADD_FAILURE() << input << ": " << error.what();
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fuzz, Replay, ::testing::ValuesIn(zd::fuzz::Targets()),
                         [](const ::testing::TestParamInfo<zd::fuzz::NamedTarget>& info) { return std::string(info.param.name); });

}  // namespace
