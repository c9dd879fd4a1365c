// Reading and writing the profile's INI files with Boost.PropertyTree. Keys and section names are
// taken as they are (never split at dots), and a bad value names its file and entry.
#pragma once

#include <string>

#include <boost/property_tree/ptree.hpp>

#include <win32/types.h>

namespace host::ini {

using Tree = boost::property_tree::ptree;

// The file's sections; an empty tree when the file does not exist. Throws ProfileError.
Tree Read(const std::string& path);
// Writes through a temporary file renamed into place; a private file is readable by its owner
// only. Throws ProfileError.
void Write(const std::string& path, const Tree& tree, bool privateFile = false);

const Tree* Section(const Tree& tree, const std::string& name);
Tree& AddSection(Tree& tree, const std::string& name);
void Put(Tree& section, const std::string& key, const std::string& value);

// Typed values of a section (null: the default); the file name is for the error text.
std::string GetText(const Tree* section, const std::string& key, const std::string& fallback = {});
bool GetBool(const Tree* section, const std::string& key, bool fallback, const std::string& file);
// Decimal, or hexadecimal with 0x, from 0 to most: a number that does not fit is an error.
unsigned long long GetNumber(const Tree* section, const std::string& key, unsigned long long fallback,
                             const std::string& file, unsigned long long most = ~0ULL);
bool ParseNumber(const std::string& text, unsigned long long* out);

std::string BoolText(bool value);
std::string HexText(DWORD value);

}  // namespace host::ini
