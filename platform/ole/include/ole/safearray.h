// SAFEARRAY: a multi-dimensional array with bounds per dimension, of VARIANTs or of one
// automation type.
//
// Dimensions are numbered from 1 (the first, leftmost dimension) to cDims, as in
// SafeArrayGetLBound. The conventions, which are COM's:
// - SafeArrayCreate takes its bounds first dimension first;
// - the descriptor stores them reversed: rgsabound[0] is the last (rightmost) dimension,
//   rgsabound[cDims - 1] the first;
// - index arrays (rgIndices) list the first dimension's index first;
// - in the data, the first dimension varies fastest: element (i, j) of an array with n rows
//   in dimension 1 lies at (i - lbound1) + n * (j - lbound2).
// A table of rows and columns is created with rows as dimension 1 and columns as dimension 2,
// and read with rgIndices = {row, column}.
//
// Element access follows COM: SafeArrayPutElement takes a VARIANT* for VARIANT arrays, the BSTR
// itself for BSTR arrays, the interface pointer itself for VT_UNKNOWN/VT_DISPATCH arrays and a
// pointer to the value otherwise, and stores a copy. SafeArrayGetElement writes a copy to the
// given location, which the caller then owns (a VARIANT is written over without being cleared).
#pragma once

#include <ole/variant.h>

struct SAFEARRAYBOUND {
  ULONG cElements = 0;
  LONG lLbound = 0;
};
using LPSAFEARRAYBOUND = SAFEARRAYBOUND*;

struct SAFEARRAY {
  USHORT cDims = 0;
  USHORT fFeatures = 0;
  ULONG cbElements = 0;
  ULONG cLocks = 0;
  PVOID pvData = nullptr;
  SAFEARRAYBOUND rgsabound[1];  // cDims entries, allocated with the descriptor
};
using LPSAFEARRAY = SAFEARRAY*;

#define FADF_AUTO 0x0001
#define FADF_STATIC 0x0002
#define FADF_EMBEDDED 0x0004
#define FADF_FIXEDSIZE 0x0010
#define FADF_HAVEVARTYPE 0x0080
#define FADF_BSTR 0x0100
#define FADF_UNKNOWN 0x0200
#define FADF_DISPATCH 0x0400
#define FADF_VARIANT 0x0800

// Element types: VT_VARIANT, VT_BSTR, VT_UNKNOWN, VT_DISPATCH, VT_I2, VT_I4, VT_R4, VT_R8,
// VT_DATE, VT_ERROR, VT_BOOL, VT_UI1, VT_UI4, VT_I8, VT_INT, VT_UINT. Null for another type, no
// dimensions, or a size beyond 2 GB. The elements start zeroed (VT_EMPTY, null, 0).
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* rgsabound);
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements);
// Gives back every element and the array; DISP_E_ARRAYISLOCKED while it is locked or accessed.
HRESULT SafeArrayDestroy(SAFEARRAY* psa);
UINT SafeArrayGetDim(SAFEARRAY* psa);
UINT SafeArrayGetElemsize(SAFEARRAY* psa);
HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt);
// DISP_E_BADINDEX for a dimension outside 1 to cDims. The upper bound of an empty dimension is
// its lower bound minus one.
HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound);
HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound);
// DISP_E_BADINDEX for an index outside its dimension's bounds.
HRESULT SafeArrayGetElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv);
HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv);
HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, const LONG* rgIndices, void** ppvData);
HRESULT SafeArrayLock(SAFEARRAY* psa);
// E_UNEXPECTED when the array is not locked.
HRESULT SafeArrayUnlock(SAFEARRAY* psa);
// Locks the array and gives its data; SafeArrayUnaccessData unlocks it.
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData);
HRESULT SafeArrayUnaccessData(SAFEARRAY* psa);
// A deep copy with the same type and bounds; *ppsaOut is null for a null psa.
HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut);
