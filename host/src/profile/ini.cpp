#include "ini.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/property_tree/ini_parser.hpp>

#include "host/profile/profile.h"

namespace host::ini {

Tree Read(const std::string& path) {
  Tree tree;
  std::ifstream in(path, std::ios::binary);
  if (!in) return tree;
  try {
    boost::property_tree::ini_parser::read_ini(in, tree);
  } catch (const boost::property_tree::ini_parser_error& error) {
    throw ProfileError(path + ": " + error.message() + " (line " + std::to_string(error.line()) + ")");
  }
  // Every file is sections of keys. The parser drops a section without keys, so an entry without
  // keys is a key above the first section: it belongs nowhere, and would come back as a section.
  for (const auto& [name, entry] : tree)
    if (entry.empty()) throw ProfileError(path + ": '" + name + "' stands before the first section");
  return tree;
}

void Write(const std::string& path, const Tree& tree, bool privateFile) {
  // A section without keys holds nothing, and the writer would put it above the first section as
  // a key: it is left out.
  Tree sections;
  for (const auto& entry : tree)
    if (!entry.second.empty()) sections.push_back(entry);
  std::ostringstream text;
  try {
    boost::property_tree::ini_parser::write_ini(text, sections);
  } catch (const boost::property_tree::ini_parser_error& error) {
    throw ProfileError(path + ": " + error.message());
  }
  const std::string temp = path + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, privateFile ? 0600 : 0644);
  if (fd < 0) throw ProfileError(path + ": cannot be written (" + std::strerror(errno) + ")");
  const std::string data = text.str();
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t written = ::write(fd, data.data() + done, data.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      const std::string reason = std::strerror(errno);
      ::close(fd);
      ::unlink(temp.c_str());
      throw ProfileError(path + ": cannot be written (" + reason + ")");
    }
    done += static_cast<std::size_t>(written);
  }
  if (privateFile) ::fchmod(fd, 0600);
  ::close(fd);
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    const std::string reason = std::strerror(errno);
    ::unlink(temp.c_str());
    throw ProfileError(path + ": cannot be written (" + reason + ")");
  }
}

const Tree* Section(const Tree& tree, const std::string& name) {
  const auto found = tree.find(name);
  return found == tree.not_found() ? nullptr : &found->second;
}

// Sections and keys are looked up and added as children by their whole name, never as a path: a
// name may hold any byte a file can, and must come back as it was read.
Tree& AddSection(Tree& tree, const std::string& name) {
  const auto found = tree.find(name);
  if (found != tree.not_found()) return found->second = Tree();
  return tree.push_back(std::make_pair(name, Tree()))->second;
}

void Put(Tree& section, const std::string& key, const std::string& value) {
  const auto found = section.find(key);
  if (found != section.not_found())
    found->second.data() = value;
  else
    section.push_back(std::make_pair(key, Tree(value)));
}

std::string GetText(const Tree* section, const std::string& key, const std::string& fallback) {
  if (section == nullptr) return fallback;
  const auto found = section->find(key);
  return found == section->not_found() ? fallback : found->second.data();
}

bool GetBool(const Tree* section, const std::string& key, bool fallback, const std::string& file) {
  const std::string text = GetText(section, key);
  if (text.empty()) return fallback;
  if (text == "true" || text == "1" || text == "yes" || text == "on") return true;
  if (text == "false" || text == "0" || text == "no" || text == "off") return false;
  throw ProfileError(file + ": " + key + " = '" + text + "' is not true or false");
}

bool ParseNumber(const std::string& text, unsigned long long* out) {
  if (text.empty()) return false;
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = hex ? text.substr(2) : text;
  if (digits.empty() || digits[0] == '-' || digits[0] == '+') return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(digits.c_str(), &end, hex ? 16 : 10);
  if (errno != 0 || end == nullptr || *end != '\0') return false;
  *out = value;
  return true;
}

unsigned long long GetNumber(const Tree* section, const std::string& key, unsigned long long fallback,
                             const std::string& file, unsigned long long most) {
  const std::string text = GetText(section, key);
  if (text.empty()) return fallback;
  unsigned long long value = 0;
  if (!ParseNumber(text, &value)) throw ProfileError(file + ": " + key + " = '" + text + "' is not a number");
  if (value > most)
    throw ProfileError(file + ": " + key + " = '" + text + "' is larger than " + std::to_string(most));
  return value;
}

std::string BoolText(bool value) { return value ? "true" : "false"; }

std::string HexText(DWORD value) {
  char text[16] = {};
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

}  // namespace host::ini
