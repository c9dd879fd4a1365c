// The general record: the first 24576 bytes of a client's general file (kind "NG"). Offsets and
// widths are in docs/host.md; numbers are little-endian.
#pragma once

#include <array>

#include <afx/string.h>

#include "host/clients/cltref.h"

namespace host {

class GeneralRecord {
 public:
  static constexpr int kSize = 24576;
  static constexpr int kIdOffset = 0, kIdWidth = 10;
  static constexpr int kNameOffset = 10, kNameWidth = 40;
  static constexpr int kEntityOffset = 238;
  static constexpr int kFYEOffset = 239;
  static constexpr int kPRPOffset = 528, kPRPWidth = 11;
  static constexpr int kPrepOffset = 541, kPrepWidth = 36;
  static constexpr int kReturnDataOffset = 1024, kReturnDataEnd = 7600;
  static constexpr int kDateOffset = 7618;      // two 32-bit dates
  static constexpr int kDateTimeOffset = 7626;  // six 64-bit date-times
  static constexpr int kFlagsOffset = 7674;
  static constexpr int kStatusIdOffset = 7678;
  static constexpr int kStatusTimeOffset = 7682;

  GeneralRecord() { m_bytes.fill(0); }

  // Reads the first kSize bytes of a file (a shorter file leaves the rest zero). False when the
  // file cannot be opened.
  bool ReadFile(LPCTSTR dosPath);
  // Writes the record as the whole general file, through a temporary name.
  bool WriteFile(LPCTSTR dosPath) const;

  // The fields as the catalogue of a backup location reads them (the caller sets the ID);
  // (the caller sets it); entity 4 (unknown) reads as an individual.
  void ApplyTo(CCltRef& ref) const;
  // Every field of the reference, the ID included.
  void SetFrom(const CCltRef& ref);

  CString Text(int offset, int width) const;
  void SetText(int offset, int width, const CString& text);
  DWORD Dword(int offset) const;
  void SetDword(int offset, DWORD value);
  LONGLONG Int64(int offset) const;
  void SetInt64(int offset, LONGLONG value);
  BYTE Byte(int offset) const { return m_bytes[static_cast<std::size_t>(offset)]; }
  void SetByte(int offset, BYTE value) { m_bytes[static_cast<std::size_t>(offset)] = value; }

  BYTE* Data() { return m_bytes.data(); }
  const BYTE* Data() const { return m_bytes.data(); }

 private:
  std::array<BYTE, kSize> m_bytes{};
};

// Writes a file through the Win32 layer: under a temporary name in the same folder, then moved
// over the destination. False (the last error set) when it cannot be written.
bool WriteWholeFile(LPCTSTR dosPath, const void* data, std::size_t size);
// Reads a whole file through the Win32 layer; false when it cannot be read.
bool ReadWholeFile(LPCTSTR dosPath, std::string* data);

}  // namespace host
