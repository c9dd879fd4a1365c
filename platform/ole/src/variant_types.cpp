/*
 * Holds the rules for which type tags are valid and how wide each scalar is, and uses them to read
 * through references and to replace values. Dereference relies on the validity check before it
 * trusts a tag to size its copy. Its result is borrowed, whereas ReplaceValue transfers ownership.
 */
#include "variant_types.h"

#include <cstring>

namespace zd::ole::detail {

bool IsScalarType(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_DATE:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_ERROR:
    case VT_BOOL:
    case VT_UNKNOWN:
    case VT_UI1:
    case VT_UI4:
    case VT_I8:
    case VT_INT:
    case VT_UINT:
      return true;
    default:
      return false;
  }
}

bool IsValidVariantType(VARTYPE vt) {
  const VARTYPE base = vt & VT_TYPEMASK;
  const VARTYPE modifiers = vt & ~VT_TYPEMASK;
  // Any modifier bit other than VT_ARRAY and VT_BYREF, such as VT_VECTOR, makes the type invalid.
  if ((modifiers & ~(VT_ARRAY | VT_BYREF)) != 0) return false;
  if (modifiers == 0) return IsScalarType(base);
  // Arrays and references hold real values: VARIANTs or one scalar type, never "nothing".
  if (base == VT_EMPTY || base == VT_NULL) return false;
  return base == VT_VARIANT || IsScalarType(base);
}

std::size_t SizeOfType(VARTYPE vt) {
  switch (vt) {
    case VT_I2:
    case VT_BOOL:
      return 2;
    case VT_I4:
    case VT_R4:
    case VT_ERROR:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
      return 4;
    case VT_R8:
    case VT_DATE:
    case VT_I8:
      return 8;
    case VT_UI1:
      return 1;
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
      return sizeof(void*);
    case VT_VARIANT:
      return sizeof(VARIANT);
    default:
      return 0;
  }
}

HRESULT Dereference(const VARIANT& reference, VARIANT& value) {
  value = VARIANT{};
  // A plain value is passed on bit for bit, without a check of its type.
  if ((reference.vt & VT_BYREF) == 0) {
    value = reference;
    return S_OK;
  }
  if (!IsValidVariantType(reference.vt)) return DISP_E_BADVARTYPE;
  if (reference.byref == nullptr) return E_INVALIDARG;
  const VARTYPE target = reference.vt & ~VT_BYREF;
  // A whole VARIANT is larger than the llVal member filled below, so it needs its own assignment.
  // An array of VARIANTs does not match here and takes the array branch.
  if (target == VT_VARIANT) {
    value = *reference.pvarVal;
    return S_OK;
  }
  value.vt = target;
  // Scalars are copied at their own width, at most 8 bytes, into storage the members share: a
  // VT_I2 reference copies 2 bytes, which iVal then reads.
  if ((target & VT_ARRAY) != 0)
    value.parray = *reference.pparray;
  else
    std::memcpy(&value.llVal, reference.byref, SizeOfType(target));
  return S_OK;
}

HRESULT ReplaceValue(VARIANT& dest, VARIANT& fresh) {
  const HRESULT hr = VariantClear(&dest);
  if (FAILED(hr)) {
    VariantClear(&fresh);
    return hr;
  }
  dest = fresh;
  // Emptying fresh leaves dest as the only owner, so clearing fresh later releases nothing twice.
  fresh = VARIANT{};
  return S_OK;
}

}  // namespace zd::ole::detail
