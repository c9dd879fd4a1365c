/*
 * Gives C++ objects an IDispatch whose members are added at run time. AddMethod and AddProperty
 * append to a table, and a member's DISPID is its position plus one, so GetIDsOfNames scans the
 * names while Invoke simply indexes. Invoke checks the flags and the argument count, then hands
 * the callback a DispatchArguments view and a local result. The callback converts its arguments
 * through that view, can answer with SetResult, and reports errors by HRESULT or by an exception
 * that Invoke translates.
 */
#include <ole/dispatch_object.h>

#include <exception>

namespace zd::ole {
namespace {

char LowerAscii(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char>(c - u'A' + 'a') : static_cast<char>(c);
}

// Member names are ASCII; a name with any other character matches none.
bool SameName(const std::string& member, LPCOLESTR name) {
  std::size_t i = 0;
  for (; name[i] != 0; ++i) {
    if (i >= member.size() || name[i] > 0x7F) return false;
    if (LowerAscii(name[i]) != LowerAscii(static_cast<char16_t>(member[i]))) return false;
  }
  // Rejects a name that is only the beginning of the member's, such as "Op" for "Open".
  return i == member.size();
}

void FillException(EXCEPINFO* info, const std::string& source, const std::string& description) {
  if (info == nullptr) return;
  *info = EXCEPINFO{};
  info->bstrSource = AnsiToBstr(source);
  info->bstrDescription = AnsiToBstr(description);
  info->scode = E_FAIL;
}

// Writes a fresh value of the given type over *result (an out parameter, not cleared first).
template <class Assign>
HRESULT Store(VARIANT* result, VARTYPE type, Assign assign) {
  if (result == nullptr) return S_OK;
  *result = VARIANT{};
  result->vt = type;
  assign(*result);
  return S_OK;
}

}  // namespace

const VARIANT& DispatchArguments::operator[](std::size_t index) const {
  if (index >= size()) throw DispatchError(DISP_E_BADPARAMCOUNT, "missing argument", index);
  // DISPPARAMS keeps the arguments last first.
  const VARIANT& argument = m_params.rgvarg[m_params.cArgs - 1 - index];
  // A VARIANT passed by reference is followed one level, so that callbacks see the value itself.
  if (argument.vt == (VT_BYREF | VT_VARIANT) && argument.pvarVal != nullptr) return *argument.pvarVal;
  return argument;
}

// The caller owns the returned VARIANT. String clears its BSTR, while the other getters ask for
// plain numeric types that hold nothing to release.
VARIANT DispatchArguments::Converted(std::size_t index, VARTYPE type) const {
  VARIANT value;
  const HRESULT hr = VariantChangeType(&value, &(*this)[index], 0, type);
  // The message counts arguments from 1, the index beside it from 0.
  if (FAILED(hr)) throw DispatchError(hr, "argument " + std::to_string(index + 1) + " has the wrong type", index);
  return value;
}

std::string DispatchArguments::String(std::size_t index) const {
  VARIANT value = Converted(index, VT_BSTR);
  std::string text = BstrToAnsi(value.bstrVal);
  VariantClear(&value);
  return text;
}

LONG DispatchArguments::Long(std::size_t index) const { return Converted(index, VT_I4).lVal; }
double DispatchArguments::Double(std::size_t index) const { return Converted(index, VT_R8).dblVal; }
DATE DispatchArguments::Date(std::size_t index) const { return Converted(index, VT_DATE).date; }
bool DispatchArguments::Bool(std::size_t index) const { return Converted(index, VT_BOOL).boolVal != VARIANT_FALSE; }

HRESULT SetResult(VARIANT* result, std::string_view ansiText) {
  // Tested before the BSTR is made: Store skips the assignment for a null result, and the text
  // would leak.
  if (result == nullptr) return S_OK;
  BSTR text = AnsiToBstr(ansiText);
  if (text == nullptr) return E_OUTOFMEMORY;
  return Store(result, VT_BSTR, [text](VARIANT& v) { v.bstrVal = text; });
}

HRESULT SetResult(VARIANT* result, LONG value) {
  return Store(result, VT_I4, [value](VARIANT& v) { v.lVal = value; });
}

// The type only labels the stored double and converts nothing, so it must be one kept as a double,
// such as VT_R8 or VT_DATE.
HRESULT SetResult(VARIANT* result, double value, VARTYPE type) {
  return Store(result, type, [value](VARIANT& v) { v.dblVal = value; });
}

HRESULT SetResult(VARIANT* result, bool value) {
  return Store(result, VT_BOOL, [value](VARIANT& v) { v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE; });
}

HRESULT DispatchObject::QueryInterface(REFIID riid, void** ppvObject) {
  if (ppvObject == nullptr) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDispatch) {
    *ppvObject = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *ppvObject = nullptr;
  return E_NOINTERFACE;
}

ULONG DispatchObject::AddRef() { return ++m_references; }

ULONG DispatchObject::Release() {
  // Kept in a local because the object may be gone by the time the count is returned.
  const ULONG left = --m_references;
  if (left == 0) delete this;
  return left;
}

HRESULT DispatchObject::GetTypeInfoCount(UINT* pctinfo) {
  if (pctinfo == nullptr) return E_INVALIDARG;
  *pctinfo = 0;
  return S_OK;
}

HRESULT DispatchObject::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
  if (ppTInfo != nullptr) *ppTInfo = nullptr;
  return DISP_E_BADINDEX;
}

HRESULT DispatchObject::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (rgszNames == nullptr || rgDispId == nullptr || cNames == 0 || rgszNames[0] == nullptr) return E_INVALIDARG;
  // Names after the first would be parameter names; their ids stay unknown even when the member
  // itself is found.
  for (UINT i = 0; i < cNames; ++i) rgDispId[i] = DISPID_UNKNOWN;
  // The first match wins, so a later member with the same name can be reached only by its id.
  for (std::size_t m = 0; m < m_members.size(); ++m) {
    if (SameName(m_members[m].name, rgszNames[0])) {
      rgDispId[0] = static_cast<DISPID>(m + 1);
      // Parameter names cannot be resolved: arguments are positional only.
      return cNames == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    }
  }
  return DISP_E_UNKNOWNNAME;
}

HRESULT DispatchObject::Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                               VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  const Member* member = Find(dispIdMember);
  // One common flag is enough. AddMethod sets two, so a method also answers a property get.
  if (member == nullptr || (wFlags & member->flags) == 0) return DISP_E_MEMBERNOTFOUND;
  DISPPARAMS none;
  const DISPPARAMS& params = pDispParams != nullptr ? *pDispParams : none;
  if (params.cArgs > 0 && params.rgvarg == nullptr) return E_INVALIDARG;
  if (params.cNamedArgs > 0) return DISP_E_NONAMEDARGS;
  if (params.cArgs < member->minArgs || params.cArgs > member->maxArgs) return DISP_E_BADPARAMCOUNT;

  // The callback writes to this local, so *pVarResult is left untouched when the call fails.
  VARIANT result;
  HRESULT hr = S_OK;
  try {
    hr = member->call(DispatchArguments(params), &result);
  } catch (const DispatchError& error) {
    hr = error.Result();
    // Reported as an index into rgvarg, which runs backwards: argument 0 of 3 becomes 2. An index
    // past the end, as for a missing argument, is not reported.
    if (puArgErr != nullptr && error.Argument() < params.cArgs)
      *puArgErr = static_cast<UINT>(params.cArgs - 1 - error.Argument());
  } catch (const std::exception& error) {
    hr = DISP_E_EXCEPTION;
    FillException(pExcepInfo, m_source, error.what());
  }
  if (FAILED(hr)) {
    VariantClear(&result);
    return hr;
  }
  // The plain copy hands any BSTR or interface in the result to the caller, so the local must not
  // be cleared as well. What *pVarResult held before is not released.
  if (pVarResult != nullptr)
    *pVarResult = result;
  else
    VariantClear(&result);
  return hr;
}

DISPID DispatchObject::AddMethod(std::string_view name, std::size_t minArgs, std::size_t maxArgs,
                                 DispatchMember member) {
  return Add({std::string(name), DISPATCH_METHOD | DISPATCH_PROPERTYGET, minArgs, maxArgs, std::move(member)});
}

DISPID DispatchObject::AddProperty(std::string_view name, DispatchMember getter) {
  return Add({std::string(name), DISPATCH_PROPERTYGET, 0, 0, std::move(getter)});
}

DISPID DispatchObject::Add(Member member) {
  // The size after the push is the new id, 1 for the first member. GetIDsOfNames and Find count on
  // this, so removing or reordering members would change ids already handed out.
  m_members.push_back(std::move(member));
  return static_cast<DISPID>(m_members.size());
}

const DispatchObject::Member* DispatchObject::Find(DISPID id) const {
  // Zero and negative ids are refused before the cast to an unsigned index.
  if (id < 1 || static_cast<std::size_t>(id) > m_members.size()) return nullptr;
  return &m_members[static_cast<std::size_t>(id) - 1];
}

}  // namespace zd::ole
