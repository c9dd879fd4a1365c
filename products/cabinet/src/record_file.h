// The cabinet's small record files (a version's version.ini, a drawer's drawer.ini): one
// "key=value" line per entry, in key order. Values keep every byte: a backslash, CR and LF are
// written as \\, \r and \n, so a client name can never break a line or add an entry.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "host/files/files.h"

namespace products::cabinet {

using Record = std::map<std::string, std::string>;

// Nothing when the file is missing or cannot be read; lines without '=' are skipped.
std::optional<Record> ReadRecord(const vek_core_library::Path& file);
// Writes the whole file under a temporary name and renames it into place, so a reader sees the
// old record or the new one, never a part. ownerOnly: readable by its owner only.
bool WriteRecord(const vek_core_library::Path& file, const Record& record, bool ownerOnly);

std::string Value(const Record& record, const std::string& key);
long long Number(const Record& record, const std::string& key);

}  // namespace products::cabinet
