// Little-endian bytes of list files, written out field by field, so that tests state the format
// rather than borrow it from the code under test.
#pragma once

#include <cstdint>
#include <string>

namespace engine::test {

class Bytes {
 public:
  Bytes& U8(std::uint8_t value) {
    m_bytes.push_back(static_cast<char>(value));
    return *this;
  }
  Bytes& U16(std::uint16_t value) { return Little(value, 2); }
  Bytes& I32(std::int32_t value) { return Little(static_cast<std::uint32_t>(value), 4); }
  Bytes& I64(std::int64_t value) { return Little(static_cast<std::uint64_t>(value), 8); }
  // A short string with its one-byte length.
  Bytes& Str(const std::string& text) {
    U8(static_cast<std::uint8_t>(text.size()));
    m_bytes += text;
    return *this;
  }
  Bytes& Raw(const std::string& bytes) {
    m_bytes += bytes;
    return *this;
  }
  const std::string& str() const { return m_bytes; }

 private:
  Bytes& Little(std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) m_bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return *this;
  }
  std::string m_bytes;
};

// One client record: schema 1, ID, name, preparer, PRP, entity, system, fiscal year end, two
// dates, six date-times, flags, and an empty status event.
inline std::string Record(const std::string& id, const std::string& name = "", std::int32_t entity = 99999,
                          std::int32_t sys = 99999, std::int32_t fye = 0) {
  Bytes bytes;
  bytes.U16(1).Str(id).Str(name).Str("").Str("").I32(entity).I32(sys).I32(fye).I32(0).I32(0);
  for (int kind = 0; kind < 6; ++kind) bytes.I64(0);
  bytes.I32(0).I32(0).I64(0).I32(0);
  return bytes.str();
}

// The list file: version, count, then the records as given.
inline std::string ListBytes(std::int32_t count, const std::string& records = "", std::int32_t version = 4) {
  return Bytes().I32(version).I32(count).Raw(records).str();
}

}  // namespace engine::test
