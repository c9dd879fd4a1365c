// Bytes as the cabinet's answer to "getArchiveCltListForDisplay_pth": a VARIANT built from them
// (an array of one to three dimensions, of VARIANTs or of another type, with small bounds, and
// cells of every kind the answer could hold), read by the Restore dialog's client table reader.
// Whatever the answer, the reader gives rows only for a table of three columns, at most one per
// row of it, and every row's fiscal year end is a real day or the invalid date; a reference made
// for a row names a path only when its ID is valid.
#include <cstring>

#include <afx/exception.h>
#include <ole/bstr.h>
#include <ole/safearray.h>

#include "host/clients/vekdate.h"
#include "restore/CabinetCalls.h"
#include "targets.h"

namespace zd::fuzz {

namespace {

// Reads the bytes in order; past the end every read gives zeros.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  std::uint8_t Next() { return m_pos < m_size ? m_data[m_pos++] : 0; }
  template <class T>
  T Value() {
    std::uint8_t raw[sizeof(T)] = {};
    for (std::uint8_t& byte : raw) byte = Next();
    T value;
    std::memcpy(&value, raw, sizeof(T));
    return value;
  }
  std::string Text() {
    std::string text;
    for (std::uint8_t length = Next(); length > 0 && m_pos < m_size; --length) text += static_cast<char>(Next());
    return text;
  }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
};

void FillCell(Bytes& bytes, VARIANT& cell) {
  VariantInit(&cell);
  switch (bytes.Next() % 7) {
    case 0: break;  // VT_EMPTY
    case 1: cell.vt = VT_BSTR; cell.bstrVal = zd::ole::AnsiToBstr(bytes.Text()); break;
    case 2: cell.vt = VT_R8; cell.dblVal = bytes.Value<double>(); break;
    case 3: cell.vt = VT_DATE; cell.date = bytes.Value<double>(); break;
    case 4: cell.vt = VT_I4; cell.lVal = bytes.Value<std::int32_t>(); break;
    case 5: cell.vt = VT_BOOL; cell.boolVal = bytes.Next() != 0 ? VARIANT_TRUE : VARIANT_FALSE; break;
    default: cell.vt = VT_BSTR; cell.bstrVal = nullptr; break;
  }
}

// The answer the bytes describe; VT_EMPTY when its array cannot be made.
VARIANT AnswerOf(Bytes& bytes) {
  VARIANT answer;
  VariantInit(&answer);
  const UINT dims = bytes.Next() % 3 + 1;
  static constexpr VARTYPE kElements[] = {VT_VARIANT, VT_VARIANT, VT_VARIANT, VT_BSTR, VT_I4};
  const VARTYPE element = kElements[bytes.Next() % (sizeof kElements / sizeof kElements[0])];
  SAFEARRAYBOUND bounds[3];
  ULONG cells = 1;
  for (UINT d = 0; d < dims; ++d) {
    bounds[d].cElements = bytes.Next() % 9;
    bounds[d].lLbound = static_cast<std::int8_t>(bytes.Next());
    cells *= bounds[d].cElements;
  }
  SAFEARRAY* array = SafeArrayCreate(element, dims, bounds);
  if (array == nullptr) return answer;
  for (ULONG i = 0; i < cells; ++i) {
    LONG index[3] = {};
    ULONG rest = i;
    for (UINT d = 0; d < dims; ++d) {
      index[d] = bounds[d].lLbound + static_cast<LONG>(rest % bounds[d].cElements);
      rest /= bounds[d].cElements;
    }
    if (element == VT_VARIANT) {
      VARIANT cell;
      FillCell(bytes, cell);
      SafeArrayPutElement(array, index, &cell);
      VariantClear(&cell);
    } else if (element == VT_BSTR) {
      BSTR text = zd::ole::AnsiToBstr(bytes.Text());
      SafeArrayPutElement(array, index, text);
      SysFreeString(text);
    } else {
      std::int32_t number = bytes.Value<std::int32_t>();
      SafeArrayPutElement(array, index, &number);
    }
  }
  // Mostly the array; now and then the array's type without its flag, as a damaged answer has.
  answer.vt = static_cast<VARTYPE>(bytes.Next() % 8 == 0 ? element : (VT_ARRAY | element));
  if ((answer.vt & VT_ARRAY) != 0) {
    answer.parray = array;
  } else {
    SafeArrayDestroy(array);
    answer.vt = VT_EMPTY;
  }
  return answer;
}

}  // namespace

void CabinetTable(const std::uint8_t* data, std::size_t size) {
  Bytes bytes(data, size);
  VARIANT answer = AnswerOf(bytes);
  const std::vector<cabinet::ClientRow> rows = cabinet::ReadClientTable(answer);
  LONG tableRows = 0;
  LONG columns = 0;
  if (answer.vt == (VT_ARRAY | VT_VARIANT) && SafeArrayGetDim(answer.parray) == 2) {
    LONG low = 0, high = -1;
    SafeArrayGetLBound(answer.parray, 1, &low);
    SafeArrayGetUBound(answer.parray, 1, &high);
    tableRows = high - low + 1;
    SafeArrayGetLBound(answer.parray, 2, &low);
    SafeArrayGetUBound(answer.parray, 2, &high);
    columns = high - low + 1;
  }
  VariantClear(&answer);
  Require(rows.empty() || columns == 3, "rows come only from a table of three columns");
  Require(static_cast<LONG>(rows.size()) <= tableRows, "at most one row per row of the table");
  for (const cabinet::ClientRow& row : rows) {
    const CCltRef ref = cabinet::CabinetOnlyClient(row);
    Require(ref.GetFYE().IsValid() || ref.GetFYE() == VEKDataType::CVekDate(-1, -1, -1),
            "a fiscal year end is a day or the invalid date");
    Require(ref.GetFedEnt() == teNone, "a client only the cabinet holds has no entity");
    if (!ref.GetCltID().bIsValCID()) continue;
    try {
      (void)ref.GetCltID().CreateCltDir();
    } catch (const CInvalidArgException&) {
      Require(false, "a valid ID names its folder");
    }
  }
}

}  // namespace zd::fuzz
