/*
 * Implements the basic life cycle of a VARIANT: reset, release, deep copy and copy through a
 * reference. The type tag decides what is owned, and a VT_BYREF value owns nothing. Both copies
 * build a complete duplicate first and hand it to ReplaceValue, which clears the destination last,
 * so a failed duplication leaves the destination as it was.
 */
#include <ole/dispatch.h>
#include <ole/safearray.h>
#include <ole/variant.h>

#include "variant_types.h"

namespace {

void Release(IUnknown* unknown) {
  if (unknown != nullptr) unknown->Release();
}

}  // namespace

// Overwrites without releasing, so a VARIANT that still owns something must go through
// VariantClear instead.
void VariantInit(VARIANTARG* pvarg) {
  if (pvarg != nullptr) *pvarg = VARIANT{};
}

HRESULT VariantClear(VARIANTARG* pvarg) {
  if (pvarg == nullptr) return E_INVALIDARG;
  if (!zd::ole::detail::IsValidVariantType(pvarg->vt)) return DISP_E_BADVARTYPE;
  if ((pvarg->vt & VT_BYREF) == 0) {
    if ((pvarg->vt & VT_ARRAY) != 0) {
      if (pvarg->parray != nullptr) {
        const HRESULT hr = SafeArrayDestroy(pvarg->parray);
        // Returns before the reset below, so the VARIANT still holds the array that could not be
        // destroyed.
        if (FAILED(hr)) return hr;
      }
    } else if (pvarg->vt == VT_BSTR) {
      SysFreeString(pvarg->bstrVal);
    } else if (pvarg->vt == VT_UNKNOWN) {
      Release(pvarg->punkVal);
    } else if (pvarg->vt == VT_DISPATCH) {
      Release(pvarg->pdispVal);
    }
  }
  *pvarg = VARIANT{};
  return S_OK;
}

HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc) {
  if (pvargDest == nullptr || pvargSrc == nullptr) return E_INVALIDARG;
  if (pvargDest == pvargSrc) return S_OK;
  if (!zd::ole::detail::IsValidVariantType(pvargSrc->vt)) return DISP_E_BADVARTYPE;
  VARIANT copy = *pvargSrc;  // the bits; owned parts are duplicated below
  if ((copy.vt & VT_BYREF) == 0) {
    if ((copy.vt & VT_ARRAY) != 0) {
      if (pvargSrc->parray != nullptr) {
        const HRESULT hr = SafeArrayCopy(pvargSrc->parray, &copy.parray);
        if (FAILED(hr)) return hr;
      }
    } else if (copy.vt == VT_BSTR) {
      if (pvargSrc->bstrVal != nullptr) {
        // Copying by byte length keeps embedded null characters and odd byte counts.
        copy.bstrVal =
            SysAllocStringByteLen(reinterpret_cast<LPCSTR>(pvargSrc->bstrVal), SysStringByteLen(pvargSrc->bstrVal));
        if (copy.bstrVal == nullptr) return E_OUTOFMEMORY;
      }
    } else if (copy.vt == VT_UNKNOWN || copy.vt == VT_DISPATCH) {
      // IDispatch derives from IUnknown, so punkVal serves both types.
      if (copy.punkVal != nullptr) copy.punkVal->AddRef();
    }
  }
  return zd::ole::detail::ReplaceValue(*pvargDest, copy);
}

HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc) {
  if (pvarDest == nullptr || pvargSrc == nullptr) return E_INVALIDARG;
  if ((pvargSrc->vt & VT_BYREF) == 0) return VariantCopy(pvarDest, pvargSrc);
  VARIANT value;
  const HRESULT hr = zd::ole::detail::Dereference(*pvargSrc, value);
  if (FAILED(hr)) return hr;
  // value only borrows what the reference points at; VariantCopy duplicates it.
  VARIANT copy;
  // The reference may point into pvarDest, so the duplicate must be finished before ReplaceValue
  // clears the old value.
  const HRESULT copied = VariantCopy(&copy, &value);
  if (FAILED(copied)) return copied;
  return zd::ole::detail::ReplaceValue(*pvarDest, copy);
}
