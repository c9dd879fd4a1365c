// The host's automation wrapper: VEKOleObject binds an object of an outside product from the OLE
// layer's registry (by object name and application number) and calls its methods by name with
// OParam values.
#pragma once

#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include <afx/string.h>
#include <ole/atl.h>
#include <ole/safearray.h>
#include <ole/variant.h>

#include "host/clients/vekdate.h"

namespace VEKOle {
enum Application {
  Depreciation = 101,  // the depreciation application ("Document")
  Cabinet = 201,       // the cabinet Stowcase ("Application", "ArchiveInterface_Read")
};
}  // namespace VEKOle

// One automation value; it owns its VARIANT.
class OParam {
 public:
  OParam() { VariantInit(&m_var); }
  OParam(const char* text);         // NOLINT(google-explicit-constructor): VT_BSTR from ANSI text
  OParam(const std::string& text);  // NOLINT(google-explicit-constructor)
  OParam(const CString& text);      // NOLINT(google-explicit-constructor)
  OParam(int value);                // NOLINT(google-explicit-constructor): VT_I4
  OParam(double value);             // NOLINT(google-explicit-constructor): VT_R8
  OParam(const ATL::COleDateTime& date);       // NOLINT(google-explicit-constructor): VT_DATE
  OParam(const VEKDataType::CVekDate& date);   // NOLINT(google-explicit-constructor): VT_DATE at midnight
  explicit OParam(const VARIANT& value);       // a copy
  OParam(const OParam& other);
  OParam(OParam&& other) noexcept;
  OParam& operator=(const OParam& other);
  OParam& operator=(OParam&& other) noexcept;
  ~OParam();

  // A failed call's result: VT_ERROR with the HRESULT.
  static OParam Error(HRESULT hr);

  // The value as text ("" when it cannot be converted).
  std::string strRep() const;
  // The value as an integer (0 when it cannot be converted).
  int intRep() const;
  bool IsError() const { return m_var.vt == VT_ERROR; }
  HRESULT GetError() const { return m_var.vt == VT_ERROR ? m_var.scode : S_OK; }
  // Hands the VARIANT over to the caller (who clears it); the parameter is left empty.
  VARIANT release();
  const VARIANT& variant() const { return m_var; }

 private:
  VARIANT m_var;
};

class OParamList {
 public:
  OParamList() = default;
  OParamList(const OParam& param) { m_params.push_back(param); }  // NOLINT(google-explicit-constructor)
  OParamList(std::initializer_list<OParam> params) : m_params(params) {}
  OParamList& add(const OParam& param) {
    m_params.push_back(param);
    return *this;
  }
  OParamList& operator<<(const OParam& param) { return add(param); }
  std::size_t size() const { return m_params.size(); }
  const std::vector<OParam>& params() const { return m_params; }

 private:
  std::vector<OParam> m_params;
};

class VEKOleObject {
 public:
  VEKOleObject() = default;

  // Binds a new object of the product. False when the product is switched off in the profile
  // (the cabinet for application 201, the depreciation application for 101) or no server is
  // registered under (name, application). flags is not used (the module passes -1).
  bool create(const char* name, VEKOle::Application application, int flags);
  // Binds an object made elsewhere (a component's, from vekdll::ClrInterface::createObject);
  // false when it is null or answers no IDispatch.
  bool attach(IUnknown* object);
  bool isNil() const { return !m_object; }
  // Calls a method with the parameters in order; the result, or an error OParam when the object is
  // nil, the method is unknown or the call fails.
  OParam call(const char* method, const OParamList& params = OParamList());
  void release() { m_object.Release(); }

 private:
  CComPtr<IDispatch> m_object;
};

namespace vek_core_library {

// Reads a two-dimensional safe array of VARIANTs (rows in dimension 1, columns in dimension 2)
// whose columns convert to A, B and C (std::string or double).
template <class A, class B, class C>
class VariantVector_3 {
 public:
  using Row = std::tuple<A, B, C>;

  // The element type (VT_VARIANT) and the number of columns (3) the table must have.
  VariantVector_3(VARTYPE elementType, int columns) : m_elementType(elementType), m_columns(columns) {}

  // Reads the table out of the VARIANT (which is not changed); false, with the table empty, when it
  // does not hold one of the expected shape.
  bool attach(const VARIANT& value);
  std::size_t size() const { return m_rows.size(); }
  const Row& operator[](std::size_t index) const { return m_rows.at(index); }
  typename std::vector<Row>::const_iterator begin() const { return m_rows.begin(); }
  typename std::vector<Row>::const_iterator end() const { return m_rows.end(); }

 private:
  VARTYPE m_elementType = VT_VARIANT;
  int m_columns = 3;
  std::vector<Row> m_rows;
};

namespace detail {
bool ReadTable(const VARIANT& value, VARTYPE elementType, int columns, std::vector<std::vector<VARIANT>>* rows);
void Convert(const VARIANT& value, std::string* out);
void Convert(const VARIANT& value, double* out);
}  // namespace detail

template <class A, class B, class C>
bool VariantVector_3<A, B, C>::attach(const VARIANT& value) {
  m_rows.clear();
  std::vector<std::vector<VARIANT>> cells;
  if (!detail::ReadTable(value, m_elementType, m_columns, &cells)) return false;
  for (std::vector<VARIANT>& row : cells) {
    Row converted;
    detail::Convert(row[0], &std::get<0>(converted));
    detail::Convert(row[1], &std::get<1>(converted));
    detail::Convert(row[2], &std::get<2>(converted));
    m_rows.push_back(converted);
    for (VARIANT& cell : row) VariantClear(&cell);
  }
  return true;
}

}  // namespace vek_core_library
