// The readers of outside bytes that the fuzzers drive, one function each. A function takes the
// bytes as the file (or files) its reader reads, runs the reader over them the way the host and
// the module do, and checks the rules the reader must keep whatever the bytes are. A broken rule
// throws BrokenRule; any other exception that leaves a function is a finding too.
//
// The same functions run the kept inputs of past findings in the test suite (tests/fuzz), and
// the fuzzers of fuzz/ (built with -DZD_FUZZ=ON) call them from libFuzzer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zd::fuzz {

// A rule of a reader that an input broke.
class BrokenRule : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

inline void Require(bool holds, const std::string& rule) {
  if (!holds) throw BrokenRule(rule);
}

// An input that stands for several files: the parts between lines that hold only "%%", in the
// order a target names its files. Missing parts are empty.
std::vector<std::string> SplitParts(std::string_view input, std::size_t count);
// The separator, for tools that join files into an input.
inline constexpr std::string_view kPartSeparator = "\n%%\n";

using Target = void (*)(const std::uint8_t* data, std::size_t size);

// The list file of a backup location, loaded by a catalogue.
void ListFile(const std::uint8_t* data, std::size_t size);
// A client's general file in a backup location, read by the catalogue, and the record applier.
void GeneralRecord(const std::uint8_t* data, std::size_t size);
// A profile's INI files (users included), read, loaded, written back and read again.
void ProfileFiles(const std::uint8_t* data, std::size_t size);
// The host's state files: the client lists, locks, a history and kept note settings.
void StateFiles(const std::uint8_t* data, std::size_t size);
// A client archive: read, converted both ways, unpacked and repacked by the host's archive code.
void ClientArchive(const std::uint8_t* data, std::size_t size);
// A cabinet drawer's drawer.ini and its versions' version.ini, through the store, the drawer and
// the cabinet's automation objects.
void CabinetRecords(const std::uint8_t* data, std::size_t size);
// A script file of the scripted backend.
void ScriptFile(const std::uint8_t* data, std::size_t size);
// The "info.dat" of a received folder, read for its content hint.
void ContentHint(const std::uint8_t* data, std::size_t size);
// The cabinet's client table, as its automation object answers it, read by the Restore dialog.
void CabinetTable(const std::uint8_t* data, std::size_t size);

struct NamedTarget {
  const char* name;  // the fuzzer is fuzz_<name>, its seeds and kept inputs are in folders of this name
  Target run;
};

// Every target, in the order fuzz/run lists them.
const std::vector<NamedTarget>& Targets();

// Whether a text has a control byte (an error line must not).
bool HasControlByte(std::string_view text);

}  // namespace zd::fuzz
