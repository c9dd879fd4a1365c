/*
 * Holds the out-of-line parts of the string and variant wrappers, where the main concern is who
 * owns a BSTR or an interface reference. Copies allocate or add a reference. Transfers copy the
 * raw fields and then mark the source VT_EMPTY, so that one owner remains.
 */
#include <ole/atl.h>

#include <cstring>
#include <string>

HRESULT CComBSTR::CopyTo(BSTR* pbstr) const {
  if (pbstr == nullptr) return E_POINTER;
  *pbstr = Copy();
  // A null copy means failure only if there was a string to copy; a null string yields null and
  // S_OK.
  return m_str != nullptr && *pbstr == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT CComBSTR::Append(LPCOLESTR text, int length) {
  if (length < 0) return E_INVALIDARG;
  if (length == 0 || text == nullptr) return S_OK;
  const UINT old = Length();
  BSTR joined = SysAllocStringLen(nullptr, old + static_cast<UINT>(length));
  if (joined == nullptr) return E_OUTOFMEMORY;
  if (old > 0) std::memcpy(joined, m_str, old * sizeof(OLECHAR));
  // Both copies finish before Assign touches the member, so text may point into this very string.
  std::memcpy(joined + old, text, static_cast<std::size_t>(length) * sizeof(OLECHAR));
  Assign(joined);
  return S_OK;
}

HRESULT CComBSTR::Append(LPCOLESTR text) {
  if (text == nullptr) return S_OK;
  return Append(text, static_cast<int>(std::char_traits<char16_t>::length(text)));
}

CComVariant::CComVariant(LPCOLESTR text) {
  vt = VT_BSTR;
  bstrVal = SysAllocString(text);
}

CComVariant::CComVariant(LPCSTR text) {
  vt = VT_BSTR;
  bstrVal = text == nullptr ? nullptr : zd::ole::AnsiToBstr(text);
}

CComVariant::CComVariant(IDispatch* dispatch) {
  vt = VT_DISPATCH;
  pdispVal = dispatch;
  // Clearing the variant later releases one reference, so it takes its own here.
  if (dispatch != nullptr) dispatch->AddRef();
}

CComVariant::CComVariant(IUnknown* unknown) {
  vt = VT_UNKNOWN;
  punkVal = unknown;
  if (unknown != nullptr) unknown->AddRef();
}

CComVariant& CComVariant::operator=(CComVariant&& src) noexcept {
  if (this != std::addressof(src)) {
    Clear();
    static_cast<tagVARIANT&>(*this) = src;
    src.vt = VT_EMPTY;
  }
  return *this;
}

HRESULT CComVariant::Attach(VARIANT* src) {
  if (src == nullptr) return E_INVALIDARG;
  if (src == this) return S_OK;
  const HRESULT hr = Clear();
  // On failure src still owns its value.
  if (FAILED(hr)) return hr;
  static_cast<tagVARIANT&>(*this) = *src;
  src->vt = VT_EMPTY;
  return S_OK;
}

HRESULT CComVariant::Detach(VARIANT* dest) {
  if (dest == nullptr) return E_POINTER;
  if (dest == this) return S_OK;
  const HRESULT hr = VariantClear(dest);
  if (FAILED(hr)) return hr;
  *dest = static_cast<const tagVARIANT&>(*this);
  vt = VT_EMPTY;
  return S_OK;
}
