// What the library knows of VARIANT types, shared by the VARIANT and SAFEARRAY code.
#pragma once

#include <ole/variant.h>

namespace zd::ole::detail {

// The element types a VARIANT may hold by value (VT_VARIANT only by reference or in an array).
bool IsScalarType(VARTYPE vt);
// A type a VARIANT may carry, including VT_ARRAY and VT_BYREF combinations.
bool IsValidVariantType(VARTYPE vt);
// The size of one value of a scalar type; 0 for VT_EMPTY and VT_NULL.
std::size_t SizeOfType(VARTYPE vt);

// A VARIANT with the value a VT_BYREF VARIANT points at, borrowed, not copied (never clear it).
// A VT_BYREF | VT_VARIANT reference gives the VARIANT it points at.
HRESULT Dereference(const VARIANT& reference, VARIANT& value);

// Clears dest and moves fresh into it; when dest cannot be cleared, fresh is cleared instead.
HRESULT ReplaceValue(VARIANT& dest, VARIANT& fresh);

}  // namespace zd::ole::detail
