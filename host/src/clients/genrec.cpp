/*
 * Holds a client's general record as a fixed block of bytes and moves it between disk and a
 * CCltRef. ReadFile loads the block, ApplyTo copies its fields into a reference, and SetFrom
 * copies them back before WriteFile. Numbers are stored lowest byte first on any machine. SetFrom
 * touches only the fields it knows, so the other bytes survive a load and save.
 */
#include "host/clients/genrec.h"

#include <algorithm>
#include <cstring>

#include "host/files/files.h"

namespace host {

bool GeneralRecord::ReadFile(LPCTSTR dosPath) {
  std::string data;
  if (!ReadWholeFile(dosPath, &data)) return false;
  // A short file leaves the rest zero instead of keeping bytes from an earlier read; anything
  // beyond kSize is ignored.
  m_bytes.fill(0);
  std::memcpy(m_bytes.data(), data.data(), std::min<std::size_t>(data.size(), kSize));
  return true;
}

bool GeneralRecord::WriteFile(LPCTSTR dosPath) const { return WriteWholeFile(dosPath, m_bytes.data(), kSize); }

CString GeneralRecord::Text(int offset, int width) const { return MemToStr(m_bytes.data() + offset, width); }

void GeneralRecord::SetText(int offset, int width, const CString& text) {
  BYTE* field = m_bytes.data() + offset;
  // Clearing the full width removes the tail of a longer old text. Text that fills the field has
  // no closing zero, so readers must go by the width.
  std::memset(field, 0, static_cast<std::size_t>(width));
  std::memcpy(field, text.GetString(), static_cast<std::size_t>(std::min(width, text.GetLength())));
}

DWORD GeneralRecord::Dword(int offset) const {
  DWORD value = 0;
  // Runs from the highest byte down: 34 12 00 00 in hex becomes 0x12, then 0x1234.
  for (int i = 3; i >= 0; --i) value = (value << 8) | m_bytes[static_cast<std::size_t>(offset + i)];
  return value;
}

void GeneralRecord::SetDword(int offset, DWORD value) {
  for (int i = 0; i < 4; ++i) m_bytes[static_cast<std::size_t>(offset + i)] = static_cast<BYTE>(value >> (8 * i));
}

LONGLONG GeneralRecord::Int64(int offset) const {
  ULONGLONG value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | m_bytes[static_cast<std::size_t>(offset + i)];
  return static_cast<LONGLONG>(value);
}

void GeneralRecord::SetInt64(int offset, LONGLONG value) {
  // Shifting unsigned bits lets negative values come back unchanged through Int64.
  const ULONGLONG bits = static_cast<ULONGLONG>(value);
  for (int i = 0; i < 8; ++i) m_bytes[static_cast<std::size_t>(offset + i)] = static_cast<BYTE>(bits >> (8 * i));
}

void GeneralRecord::ApplyTo(CCltRef& ref) const {
  ref.SetName(Text(kNameOffset, kNameWidth));
  ref.SetFedEnt(teFedEntCharToEnt(static_cast<char>(m_bytes[kEntityOffset])));
  // An unrecognised entity character counts as an individual.
  if (ref.GetFedEnt() == teUnknown) ref.SetFedEnt(teIndividual);
  ref.SetFYE(VEKDataType::CVekDate(Dword(kFYEOffset)));
  ref.SetPRP(Text(kPRPOffset, kPRPWidth));
  const CString preparer = Text(kPrepOffset, kPrepWidth);
  // A blank field keeps the preparer the reference already has.
  if (!preparer.IsEmpty()) ref.SetPrep(preparer);
  // Each date takes 4 bytes and each date-time 8, so date kind 2 starts 8 bytes into its area.
  for (int kind = 0; kind < CCltRef::kDateKinds; ++kind)
    ref.SetDate(kind, VEKDataType::CVekDate(Dword(kDateOffset + 4 * kind)));
  for (int kind = 0; kind < CCltRef::kDateTimeKinds; ++kind)
    ref.SetDate(kind, static_cast<__time64_t>(Int64(kDateTimeOffset + 8 * kind)));
  ref.SetBMVal(Dword(kFlagsOffset));
  const LONG status = static_cast<LONG>(Dword(kStatusIdOffset));
  // Zero means no status, which is also what a record cut short before this field gives.
  ref.SetCurrentStatus(status > 0 ? CEventData(CEventID(status), Int64(kStatusTimeOffset)) : CEventData());
}

void GeneralRecord::SetFrom(const CCltRef& ref) {
  // The ID is written but ApplyTo does not read it back, so whoever loads a record must set it.
  SetText(kIdOffset, kIdWidth, ref.GetCltID().GetString());
  SetText(kNameOffset, kNameWidth, ref.GetName());
  m_bytes[kEntityOffset] = static_cast<BYTE>(cFedEntToChar(ref.GetFedEnt()));
  SetDword(kFYEOffset, ref.GetFYE().GetValue());
  SetText(kPRPOffset, kPRPWidth, ref.GetPRP());
  SetText(kPrepOffset, kPrepWidth, ref.GetPrep());
  for (int kind = 0; kind < CCltRef::kDateKinds; ++kind) SetDword(kDateOffset + 4 * kind, ref.GetDate(kind).GetValue());
  for (int kind = 0; kind < CCltRef::kDateTimeKinds; ++kind)
    SetInt64(kDateTimeOffset + 8 * kind, ref.GetDateTime(kind));
  SetDword(kFlagsOffset, ref.GetBM());
  SetDword(kStatusIdOffset, static_cast<DWORD>(ref.GetCurrentStatusID().GetID()));
  SetInt64(kStatusTimeOffset, ref.GetCurrentStatusEvent().GetTime());
}

}  // namespace host
