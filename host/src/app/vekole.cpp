/*
 * Wraps automation values and objects for the host. OParam owns one VARIANT: constructors fill it,
 * copies duplicate it, moves hand it over and the destructor clears it. VEKOleObject holds one
 * dispatch object, made by name or attached, and calls its methods with a list of OParam; a failed
 * call comes back as an error value instead of an exception. ReadTable and Convert turn returned
 * variants into rows and plain values.
 */
#include "host/app/vekole.h"

#include <ole/automation_call.h>
#include <ole/registry.h>

#include "host/app/log.h"
#include "host/profile/profile.h"

// Null text becomes an empty string value. The BSTR made here belongs to the parameter, and its
// destructor frees it.
OParam::OParam(const char* text) : OParam() {
  m_var.vt = VT_BSTR;
  m_var.bstrVal = zd::ole::AnsiToBstr(text != nullptr ? text : "");
}

OParam::OParam(const std::string& text) : OParam(text.c_str()) {}
OParam::OParam(const CString& text) : OParam(text.GetString()) {}

OParam::OParam(int value) : OParam() {
  m_var.vt = VT_I4;
  m_var.lVal = value;
}

OParam::OParam(double value) : OParam() {
  m_var.vt = VT_R8;
  m_var.dblVal = value;
}

OParam::OParam(const ATL::COleDateTime& date) : OParam() {
  m_var.vt = VT_DATE;
  m_var.date = date.m_dt;
}

OParam::OParam(const VEKDataType::CVekDate& date) : OParam() {
  m_var.vt = VT_DATE;
  m_var.date = date.ToOleDate();
}

// VariantCopy clears its target before it writes, so the delegated default constructor must run
// first; the same holds for the copy constructor.
OParam::OParam(const VARIANT& value) : OParam() { VariantCopy(&m_var, &value); }

OParam::OParam(const OParam& other) : OParam() { VariantCopy(&m_var, &other.m_var); }

// Takes the bits without copying. The source is then reset, or both destructors would free the
// same string or object.
OParam::OParam(OParam&& other) noexcept : m_var(other.m_var) {
  other.m_var = VARIANT();
  VariantInit(&other.m_var);
}

OParam& OParam::operator=(const OParam& other) {
  if (this != &other) VariantCopy(&m_var, &other.m_var);
  return *this;
}

// Frees the value held so far before the other's bits replace it. The self test matters: without
// it the value would be cleared and lost.
OParam& OParam::operator=(OParam&& other) noexcept {
  if (this != &other) {
    VariantClear(&m_var);
    m_var = other.m_var;
    VariantInit(&other.m_var);
  }
  return *this;
}

OParam::~OParam() { VariantClear(&m_var); }

OParam OParam::Error(HRESULT hr) {
  OParam error;
  error.m_var.vt = VT_ERROR;
  error.m_var.scode = hr;
  return error;
}

// Text is returned as it is, other types are converted by VariantChangeType; a value that cannot
// become text gives an empty string.
std::string OParam::strRep() const {
  if (m_var.vt == VT_BSTR) return zd::ole::BstrToAnsi(m_var.bstrVal);
  VARIANT text;
  VariantInit(&text);
  if (FAILED(VariantChangeType(&text, &m_var, 0, VT_BSTR))) return {};
  std::string result = zd::ole::BstrToAnsi(text.bstrVal);
  VariantClear(&text);
  return result;
}

// A value that does not convert gives 0, which a caller cannot tell from a real 0.
int OParam::intRep() const {
  if (m_var.vt == VT_I4) return m_var.lVal;
  VARIANT number;
  VariantInit(&number);
  if (FAILED(VariantChangeType(&number, &m_var, 0, VT_I4))) return 0;
  return number.lVal;
}

// Hands ownership to the caller, who must clear the VARIANT; this parameter is left empty, so its
// destructor frees nothing.
VARIANT OParam::release() {
  VARIANT handed = m_var;
  VariantInit(&m_var);
  return handed;
}

// The object held before is released at once, so each false answer leaves this one empty. Cabinet
// and Depreciation must be switched on in the profile; other applications go straight to the
// registry.
bool VEKOleObject::create(const char* name, VEKOle::Application application, int flags) {
  (void)flags;
  m_object.Release();
  if (name == nullptr || !host::Profile::IsLoaded()) return false;
  const host::ProfileSettings& settings = host::Profile::Current().settings;
  const bool switchedOn = application == VEKOle::Cabinet        ? settings.cabinetPresent
                          : application == VEKOle::Depreciation ? settings.depreciationPresent
                                                                : true;
  if (!switchedOn) return false;
  const HRESULT hr = zd::ole::AutomationRegistry::Instance().Create(name, static_cast<int>(application), &m_object);
  if (FAILED(hr)) {
    vek_core_library::dbg::log("::automation") << "no object '" << name << "' of application " << application;
    m_object.Release();
    return false;
  }
  return true;
}

bool VEKOleObject::attach(IUnknown* object) {
  m_object.Release();
  if (object == nullptr) return false;
  // QueryInterface adds a reference of its own, so the caller keeps the one it came with. An
  // object without IDispatch leaves this empty, and the result is false.
  object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&m_object));
  return !isNil();
}

OParam VEKOleObject::call(const char* method, const OParamList& params) {
  if (!m_object || method == nullptr) return OParam::Error(E_POINTER);
  std::vector<VARIANT> args;
  args.reserve(params.size());
  // These are plain copies of the structures: strings and objects still belong to the parameters,
  // which is why args is not cleared.
  for (const OParam& param : params.params()) args.push_back(param.variant());  // the call does not change them
  VARIANT result;
  VariantInit(&result);
  const HRESULT hr = zd::ole::CallByName(m_object, method, args, &result);
  if (FAILED(hr)) {
    VariantClear(&result);
    return OParam::Error(hr);
  }
  // The parameter makes its own copy, so the call's result must still be cleared.
  OParam answer(result);
  VariantClear(&result);
  return answer;
}

namespace vek_core_library::detail {

// Reads a two-dimensional array of VARIANT, dimension 1 as rows and 2 as columns, and adds its
// rows to the list. The bounds may start anywhere: columns 1 to 3 count as 3 - 1 + 1 = 3. An array
// without rows succeeds and adds none. After success the caller owns the cells and must clear
// them.
bool ReadTable(const VARIANT& value, VARTYPE elementType, int columns, std::vector<std::vector<VARIANT>>* rows) {
  if (value.vt != (VT_ARRAY | elementType) || value.parray == nullptr || elementType != VT_VARIANT) return false;
  SAFEARRAY* table = value.parray;
  LONG firstRow = 0, lastRow = -1, firstColumn = 0, lastColumn = -1;
  if (SafeArrayGetDim(table) != 2 || FAILED(SafeArrayGetLBound(table, 1, &firstRow)) ||
      FAILED(SafeArrayGetUBound(table, 1, &lastRow)) || FAILED(SafeArrayGetLBound(table, 2, &firstColumn)) ||
      FAILED(SafeArrayGetUBound(table, 2, &lastColumn)) || lastColumn - firstColumn + 1 != columns)
    return false;
  for (LONG row = firstRow; row <= lastRow; ++row) {
    // The cells start zeroed, which is VT_EMPTY, so clearing the whole row after a failure is
    // right even for cells not reached.
    std::vector<VARIANT> cells(static_cast<std::size_t>(columns));
    for (int column = 0; column < columns; ++column) {
      const LONG indices[2] = {row, firstColumn + column};
      VariantInit(&cells[static_cast<std::size_t>(column)]);
      if (FAILED(SafeArrayGetElement(table, indices, &cells[static_cast<std::size_t>(column)]))) {
        for (VARIANT& cell : cells) VariantClear(&cell);
        // The rows finished earlier own their values too, so they are cleared before the list is
        // emptied; the caller gets a whole table or an empty list.
        for (std::vector<VARIANT>& done : *rows)
          for (VARIANT& cell : done) VariantClear(&cell);
        rows->clear();
        return false;
      }
    }
    rows->push_back(std::move(cells));
  }
  return true;
}

void Convert(const VARIANT& value, std::string* out) { *out = OParam(value).strRep(); }

void Convert(const VARIANT& value, double* out) {
  // VT_DATE stores a double in the same place of the union as VT_R8, so both are read without
  // conversion. Other types are converted, and one that fails gives 0.0.
  if (value.vt == VT_R8 || value.vt == VT_DATE) {
    *out = value.dblVal;
    return;
  }
  VARIANT number;
  VariantInit(&number);
  *out = SUCCEEDED(VariantChangeType(&number, &value, 0, VT_R8)) ? number.dblVal : 0.0;
}

}  // namespace vek_core_library::detail
