// Owning holders in the ATL style: CComPtr (an interface reference), CComQIPtr (one obtained by
// QueryInterface), CComBSTR (a BSTR) and CComVariant (a VARIANT).
//
// Unlike ATL, taking the address of a non-empty CComPtr or CComBSTR (to receive a new value)
// first releases what it holds instead of asserting, so that nothing leaks.
#pragma once

#include <ole/bstr.h>
#include <ole/dispatch.h>
#include <ole/variant.h>

#include <cstddef>
#include <string_view>
#include <memory>
#include <utility>

template <class T>
class CComPtr {
 public:
  CComPtr() = default;
  CComPtr(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  CComPtr(T* lp) : p(lp) {    // NOLINT(google-explicit-constructor): as in ATL
    if (p != nullptr) p->AddRef();
  }
  CComPtr(const CComPtr& other) : CComPtr(other.p) {}
  CComPtr(CComPtr&& other) noexcept : p(std::exchange(other.p, nullptr)) {}
  template <class Q>
  CComPtr(const CComPtr<Q>& other) : CComPtr(static_cast<T*>(other.p)) {}  // NOLINT(google-explicit-constructor)
  ~CComPtr() { Release(); }

  CComPtr& operator=(T* lp) {
    if (lp != nullptr) lp->AddRef();
    Release();
    p = lp;
    return *this;
  }
  CComPtr& operator=(const CComPtr& other) { return *this = other.p; }
  CComPtr& operator=(CComPtr&& other) noexcept {
    if (this != std::addressof(other)) {
      Release();
      p = std::exchange(other.p, nullptr);
    }
    return *this;
  }

  operator T*() const { return p; }  // NOLINT(google-explicit-constructor)
  T& operator*() const { return *p; }
  T* operator->() const { return p; }
  T** operator&() {  // NOLINT(google-runtime-operator): receives a new reference
    Release();
    return &p;
  }
  bool operator!() const { return p == nullptr; }

  void Release() {
    if (T* held = std::exchange(p, nullptr)) held->Release();
  }
  // Takes over a reference without adding one.
  void Attach(T* lp) {
    Release();
    p = lp;
  }
  // Hands the reference over; the holder is left empty.
  T* Detach() { return std::exchange(p, nullptr); }
  HRESULT CopyTo(T** ppT) const {
    if (ppT == nullptr) return E_POINTER;
    *ppT = p;
    if (p != nullptr) p->AddRef();
    return S_OK;
  }
  template <class Q>
  HRESULT QueryInterface(Q** pp) const {
    if (pp == nullptr) return E_POINTER;
    *pp = nullptr;
    if (p == nullptr) return E_POINTER;
    return p->QueryInterface(Q::kIid, reinterpret_cast<void**>(pp));
  }
  // Whether both refer to one object (compared through their IUnknown).
  bool IsEqualObject(IUnknown* other) const;

  T* p = nullptr;
};

template <class T>
bool CComPtr<T>::IsEqualObject(IUnknown* other) const {
  if (p == nullptr || other == nullptr) return p == nullptr && other == nullptr;
  CComPtr<IUnknown> mine;
  CComPtr<IUnknown> theirs;
  p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&mine));
  other->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&theirs));
  return mine.p == theirs.p;
}

// A reference to T asked of any object through QueryInterface; empty when it has no T.
template <class T>
class CComQIPtr : public CComPtr<T> {
 public:
  CComQIPtr() = default;
  CComQIPtr(IUnknown* unknown) { Query(unknown); }  // NOLINT(google-explicit-constructor)
  CComQIPtr& operator=(IUnknown* unknown) {
    this->Release();
    Query(unknown);
    return *this;
  }

 private:
  void Query(IUnknown* unknown) {
    if (unknown != nullptr) unknown->QueryInterface(T::kIid, reinterpret_cast<void**>(&this->p));
  }
};

class CComBSTR {
 public:
  CComBSTR() = default;
  CComBSTR(LPCOLESTR text) : m_str(SysAllocString(text)) {}  // NOLINT(google-explicit-constructor)
  CComBSTR(int length, LPCOLESTR text) : m_str(SysAllocStringLen(text, static_cast<UINT>(length))) {}
  // From ANSI text, through the ANSI code page.
  CComBSTR(LPCSTR text) : m_str(text == nullptr ? nullptr : zd::ole::AnsiToBstr(text)) {}  // NOLINT
  CComBSTR(const CComBSTR& other) : m_str(other.Copy()) {}
  CComBSTR(CComBSTR&& other) noexcept : m_str(std::exchange(other.m_str, nullptr)) {}
  ~CComBSTR() { SysFreeString(m_str); }

  CComBSTR& operator=(const CComBSTR& other) {
    if (this != std::addressof(other)) Assign(other.Copy());
    return *this;
  }
  CComBSTR& operator=(CComBSTR&& other) noexcept {
    if (this != std::addressof(other)) Assign(std::exchange(other.m_str, nullptr));
    return *this;
  }
  CComBSTR& operator=(LPCOLESTR text) {
    Assign(SysAllocString(text));
    return *this;
  }

  operator BSTR() const { return m_str; }  // NOLINT(google-explicit-constructor)
  BSTR* operator&() {                      // NOLINT(google-runtime-operator): receives a new BSTR
    Empty();
    return &m_str;
  }
  bool operator!() const { return m_str == nullptr; }
  bool operator==(const CComBSTR& other) const { return zd::ole::BstrView(m_str) == zd::ole::BstrView(other.m_str); }

  unsigned int Length() const { return SysStringLen(m_str); }
  unsigned int ByteLength() const { return SysStringByteLen(m_str); }
  // A new BSTR with the same bytes; null for a null string.
  BSTR Copy() const { return m_str == nullptr ? nullptr : SysAllocStringByteLen(reinterpret_cast<LPCSTR>(m_str), ByteLength()); }
  HRESULT CopyTo(BSTR* pbstr) const;
  void Attach(BSTR src) { Assign(src); }
  BSTR Detach() { return std::exchange(m_str, nullptr); }
  void Empty() { Assign(nullptr); }
  HRESULT Append(LPCOLESTR text, int length);
  HRESULT Append(LPCOLESTR text);
  HRESULT Append(const CComBSTR& other) { return Append(other.m_str, static_cast<int>(other.Length())); }

  BSTR m_str = nullptr;

 private:
  void Assign(BSTR value) {
    SysFreeString(m_str);
    m_str = value;
  }
};

class CComVariant : public tagVARIANT {
 public:
  CComVariant() = default;
  CComVariant(const VARIANT& src) { Copy(&src); }  // NOLINT(google-explicit-constructor)
  CComVariant(const CComVariant& src) : tagVARIANT() { Copy(&src); }
  CComVariant(CComVariant&& src) noexcept : tagVARIANT(src) { src.vt = VT_EMPTY; }
  CComVariant(LPCOLESTR text);  // NOLINT(google-explicit-constructor)
  CComVariant(LPCSTR text);     // NOLINT(google-explicit-constructor): ANSI text
  CComVariant(bool value) {     // NOLINT(google-explicit-constructor)
    vt = VT_BOOL;
    boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  }
  // VT_I4 by default; VT_INT and VT_ERROR may be asked for.
  CComVariant(int value, VARTYPE type = VT_I4) {  // NOLINT(google-explicit-constructor)
    vt = type;
    if (type == VT_ERROR) scode = value; else lVal = value;
  }
  CComVariant(unsigned int value, VARTYPE type = VT_UI4) {  // NOLINT(google-explicit-constructor)
    vt = type;
    ulVal = value;
  }
  CComVariant(LONGLONG value) {  // NOLINT(google-explicit-constructor)
    vt = VT_I8;
    llVal = value;
  }
  CComVariant(short value) {  // NOLINT(google-explicit-constructor)
    vt = VT_I2;
    iVal = value;
  }
  CComVariant(BYTE value) {  // NOLINT(google-explicit-constructor)
    vt = VT_UI1;
    bVal = value;
  }
  CComVariant(float value) {  // NOLINT(google-explicit-constructor)
    vt = VT_R4;
    fltVal = value;
  }
  // VT_R8 by default; VT_DATE for an OLE date.
  CComVariant(double value, VARTYPE type = VT_R8) {  // NOLINT(google-explicit-constructor)
    vt = type;
    dblVal = value;
  }
  CComVariant(IDispatch* dispatch);  // NOLINT(google-explicit-constructor): adds a reference
  CComVariant(IUnknown* unknown);    // NOLINT(google-explicit-constructor): adds a reference
  ~CComVariant() { Clear(); }

  CComVariant& operator=(const CComVariant& src) {
    if (this != std::addressof(src)) Copy(&src);
    return *this;
  }
  CComVariant& operator=(CComVariant&& src) noexcept;
  CComVariant& operator=(const VARIANT& src) {
    if (this != std::addressof(src)) Copy(&src);
    return *this;
  }

  HRESULT Clear() { return VariantClear(this); }
  HRESULT Copy(const VARIANT* src) { return VariantCopy(this, src); }
  // Takes over *src, which is left VT_EMPTY.
  HRESULT Attach(VARIANT* src);
  // Hands the value over to *dest (cleared first); this is left VT_EMPTY.
  HRESULT Detach(VARIANT* dest);
  // Converts in place, or from src into this.
  HRESULT ChangeType(VARTYPE type, const VARIANT* src = nullptr) {
    return VariantChangeType(this, src == nullptr ? this : src, 0, type);
  }
};
