// The libFuzzer entry of one target (ZD_FUZZ_TARGET is its name in zd::fuzz::Targets()): a broken
// rule, or any exception that leaves the reader, stops the fuzzer with the input kept.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "targets/targets.h"

namespace {

zd::fuzz::Target Chosen() {
  for (const zd::fuzz::NamedTarget& target : zd::fuzz::Targets())
    if (std::strcmp(target.name, ZD_FUZZ_TARGET) == 0) return target.run;
  std::fprintf(stderr, "==zdfuzz== no target %s\n", ZD_FUZZ_TARGET);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const zd::fuzz::Target target = Chosen();
  try {
    target(data, size);
  } catch (const zd::fuzz::BrokenRule& broken) {
    std::fprintf(stderr, "==zdfuzz== broken rule: %s\n", broken.what());
    std::abort();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "==zdfuzz== an exception left the reader: %s\n", error.what());
    std::abort();
  }
  return 0;
}
