/*
 * Implements SAFEARRAY on the C heap, as a descriptor block with a hidden header in front and a
 * separate block of zeroed elements. SafeArrayCreate and SafeArrayCopy build both;
 * SafeArrayDestroy releases what the elements own, then the blocks. The element type in the header
 * decides how an element is copied or released: BSTRs are duplicated, interfaces counted, VARIANTs
 * left to the variant functions and other types copied as bytes. Access by index goes through
 * CellOf. The lock count keeps an array from being destroyed while in use, but does not keep its
 * users apart.
 */
#include <ole/dispatch.h>
#include <ole/safearray.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "variant_types.h"

namespace {

using zd::ole::detail::SizeOfType;

// The element type is kept just before the descriptor, as COM keeps it; the header is 16 bytes
// so that the descriptor stays aligned.
struct Header {
  VARTYPE vt = VT_EMPTY;
};
constexpr std::size_t kHeaderSize = 16;
// BlockOf steps back by kHeaderSize, so the header may not outgrow it.
static_assert(sizeof(Header) <= kHeaderSize);

constexpr std::uint64_t kMaxDataBytes = 0x7FFFFFFFu;

// VT_EMPTY and VT_NULL carry no value and are refused as element types.
bool IsElementType(VARTYPE vt) { return vt == VT_VARIANT || (zd::ole::detail::IsScalarType(vt) && vt > VT_NULL); }

// Works only for descriptors from AllocateDescriptor, as no others have this header in front of
// them.
std::byte* BlockOf(SAFEARRAY* psa) { return reinterpret_cast<std::byte*>(psa) - kHeaderSize; }
VARTYPE TypeOf(SAFEARRAY* psa) { return reinterpret_cast<Header*>(BlockOf(psa))->vt; }

// The stored bounds, last dimension first. Reached by pointer so that cDims entries can be read.
SAFEARRAYBOUND* Bounds(SAFEARRAY* psa) {
  return reinterpret_cast<SAFEARRAYBOUND*>(reinterpret_cast<std::byte*>(psa) + offsetof(SAFEARRAY, rgsabound));
}
// The bounds of dimension n (1 = first).
SAFEARRAYBOUND& Dimension(SAFEARRAY* psa, UINT n) { return Bounds(psa)[psa->cDims - n]; }

std::uint64_t ElementCount(SAFEARRAY* psa) {
  std::uint64_t count = 1;
  for (UINT d = 0; d < psa->cDims; ++d) {
    // The count is at most 0x7FFFFFFF before each step and an extent has 32 bits, so the product
    // fits in 64. The early return is above the limit, which makes SafeArrayCreate refuse the
    // array.
    count *= Bounds(psa)[d].cElements;
    if (count > kMaxDataBytes) return kMaxDataBytes + 1;
  }
  return count;
}

USHORT FeaturesOf(VARTYPE vt) {
  switch (vt) {
    case VT_VARIANT: return FADF_HAVEVARTYPE | FADF_VARIANT;
    case VT_BSTR: return FADF_HAVEVARTYPE | FADF_BSTR;
    case VT_UNKNOWN: return FADF_HAVEVARTYPE | FADF_UNKNOWN;
    case VT_DISPATCH: return FADF_HAVEVARTYPE | FADF_DISPATCH;
    default: return FADF_HAVEVARTYPE;
  }
}

SAFEARRAY* AllocateDescriptor(VARTYPE vt, UINT cDims) {
  // SAFEARRAY itself has room for one bound, hence cDims - 1; cDims must not be 0.
  const std::size_t size = kHeaderSize + sizeof(SAFEARRAY) + (cDims - 1) * sizeof(SAFEARRAYBOUND);
  void* block = std::calloc(1, size);
  if (block == nullptr) return nullptr;
  new (block) Header{vt};
  auto* psa = new (static_cast<std::byte*>(block) + kHeaderSize) SAFEARRAY;
  psa->cDims = static_cast<USHORT>(cDims);
  psa->fFeatures = FeaturesOf(vt);
  psa->cbElements = static_cast<ULONG>(SizeOfType(vt));
  return psa;
}

// Gives back what the elements own and zeroes them.
HRESULT ClearElements(SAFEARRAY* psa) {
  if (psa->pvData == nullptr) return S_OK;
  const std::uint64_t count = ElementCount(psa);
  const VARTYPE vt = TypeOf(psa);
  for (std::uint64_t i = 0; i < count; ++i) {
    void* cell = static_cast<std::byte*>(psa->pvData) + i * psa->cbElements;
    if (vt == VT_VARIANT) {
      VariantClear(static_cast<VARIANT*>(cell));
    } else if (vt == VT_BSTR) {
      SysFreeString(*static_cast<BSTR*>(cell));
    } else if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
      if (IUnknown* unknown = *static_cast<IUnknown**>(cell)) unknown->Release();
    }
  }
  // Leaves null pointers and empty VARIANTs, so clearing again would release nothing twice.
  std::memset(psa->pvData, 0, static_cast<std::size_t>(count * psa->cbElements));
  return S_OK;
}

// The cell of an index list (first dimension first); null when an index is out of bounds.
void* CellOf(SAFEARRAY* psa, const LONG* rgIndices) {
  // The first dimension varies fastest. With 3 and 4 elements, both counted from 1, the indices
  // {2, 3} give positions 1 and 2 and cell 1 + 2 * 3 = 7.
  std::uint64_t offset = 0;
  std::uint64_t stride = 1;
  for (UINT n = 1; n <= psa->cDims; ++n) {
    const SAFEARRAYBOUND& bound = Dimension(psa, n);
    // Computed in 64 bits, since subtracting a negative lower bound could overflow a LONG.
    const long long position = static_cast<long long>(rgIndices[n - 1]) - bound.lLbound;
    if (position < 0 || position >= static_cast<long long>(bound.cElements)) return nullptr;
    offset += static_cast<std::uint64_t>(position) * stride;
    stride *= bound.cElements;
  }
  return static_cast<std::byte*>(psa->pvData) + offset * psa->cbElements;
}

// Copies one element out of (or into) a cell the way SafeArrayGetElement (Put) do.
HRESULT CopyOut(VARTYPE vt, const void* cell, void* pv, std::size_t size) {
  if (vt == VT_VARIANT) {
    // The target counts as uninitialised memory. It is made empty first so that VariantCopy does
    // not try to release what happens to be there.
    auto* dest = static_cast<VARIANT*>(pv);
    *dest = VARIANT{};
    return VariantCopy(dest, static_cast<const VARIANT*>(cell));
  }
  if (vt == VT_BSTR) {
    BSTR source = *static_cast<const BSTR*>(cell);
    // Copied by byte length, which keeps embedded zeros and odd lengths.
    BSTR copy = source == nullptr ? nullptr
                                  : SysAllocStringByteLen(reinterpret_cast<LPCSTR>(source), SysStringByteLen(source));
    if (source != nullptr && copy == nullptr) return E_OUTOFMEMORY;
    *static_cast<BSTR*>(pv) = copy;
    return S_OK;
  }
  if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
    IUnknown* unknown = *static_cast<IUnknown* const*>(cell);
    // The caller gets a reference of its own and has to release it.
    if (unknown != nullptr) unknown->AddRef();
    *static_cast<IUnknown**>(pv) = unknown;
    return S_OK;
  }
  std::memcpy(pv, cell, size);
  return S_OK;
}

// Unlike in CopyOut, pv is the BSTR or interface pointer itself and not the address of one, and
// the cell's old content is released.
HRESULT CopyIn(VARTYPE vt, void* cell, void* pv, std::size_t size) {
  if (vt == VT_VARIANT) return VariantCopy(static_cast<VARIANT*>(cell), static_cast<const VARIANT*>(pv));
  if (vt == VT_BSTR) {
    auto source = static_cast<BSTR>(pv);
    BSTR copy = source == nullptr ? nullptr
                                  : SysAllocStringByteLen(reinterpret_cast<LPCSTR>(source), SysStringByteLen(source));
    if (source != nullptr && copy == nullptr) return E_OUTOFMEMORY;
    // Freed only once the copy exists: a failed allocation leaves the cell as it was, and the
    // source may be the cell's own string.
    SysFreeString(*static_cast<BSTR*>(cell));
    *static_cast<BSTR*>(cell) = copy;
    return S_OK;
  }
  if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
    auto* fresh = static_cast<IUnknown*>(pv);
    // Comes before the Release, because both may be the same object and the cell may hold its last
    // reference.
    if (fresh != nullptr) fresh->AddRef();
    if (IUnknown* old = *static_cast<IUnknown**>(cell)) old->Release();
    *static_cast<IUnknown**>(cell) = fresh;
    return S_OK;
  }
  std::memcpy(cell, pv, size);
  return S_OK;
}

// Holds the array locked while an element is read or written.
class ScopedLock {
 public:
  explicit ScopedLock(SAFEARRAY* psa) : m_psa(psa), m_locked(SUCCEEDED(SafeArrayLock(psa))) {}
  ~ScopedLock() {
    // Only a lock that was really taken is given back, so the count stays balanced when
    // SafeArrayLock refuses.
    if (m_locked) SafeArrayUnlock(m_psa);
  }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

 private:
  SAFEARRAY* m_psa = nullptr;
  bool m_locked = false;
};

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* rgsabound) {
  // The descriptor stores cDims as a USHORT, hence the upper limit.
  if (cDims == 0 || cDims > 0xFFFF || rgsabound == nullptr || !IsElementType(vt)) return nullptr;
  SAFEARRAY* psa = AllocateDescriptor(vt, cDims);
  if (psa == nullptr) return nullptr;
  // Given first dimension first; stored last dimension first.
  for (UINT i = 0; i < cDims; ++i) Bounds(psa)[cDims - 1 - i] = rgsabound[i];
  const std::uint64_t bytes = ElementCount(psa) * psa->cbElements;
  if (bytes > kMaxDataBytes) {
    std::free(BlockOf(psa));
    return nullptr;
  }
  // Zeroed cells are valid elements: null BSTRs, null interfaces, empty VARIANTs. An array without
  // elements still gets one byte, since calloc may return null for size 0 and that would look like
  // a failure.
  psa->pvData = std::calloc(bytes == 0 ? 1 : static_cast<std::size_t>(bytes), 1);
  if (psa->pvData == nullptr) {
    std::free(BlockOf(psa));
    return nullptr;
  }
  return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
  const SAFEARRAYBOUND bound{cElements, lLbound};
  return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
  if (psa == nullptr) return S_OK;
  // A locked array is left whole; the caller has to unlock it and call again.
  if (psa->cLocks > 0) return DISP_E_ARRAYISLOCKED;
  // Must come before the blocks are freed, as it reads the type and the bounds from the
  // descriptor.
  ClearElements(psa);
  std::free(psa->pvData);
  std::free(BlockOf(psa));
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa) { return psa == nullptr ? 0 : psa->cDims; }
UINT SafeArrayGetElemsize(SAFEARRAY* psa) { return psa == nullptr ? 0 : psa->cbElements; }

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) {
  if (psa == nullptr || pvt == nullptr) return E_INVALIDARG;
  *pvt = TypeOf(psa);
  return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
  if (psa == nullptr || plLbound == nullptr) return E_INVALIDARG;
  if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
  *plLbound = Dimension(psa, nDim).lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
  if (psa == nullptr || plUbound == nullptr) return E_INVALIDARG;
  if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
  // Four elements from 1 give 4. An empty dimension from 0 gives -1, one below its lower bound.
  const SAFEARRAYBOUND& bound = Dimension(psa, nDim);
  *plUbound = static_cast<LONG>(static_cast<long long>(bound.lLbound) + bound.cElements - 1);
  return S_OK;
}

HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, const LONG* rgIndices, void** ppvData) {
  if (psa == nullptr || rgIndices == nullptr || ppvData == nullptr) return E_INVALIDARG;
  // No lock is taken here. The caller has to hold one while using the pointer, or SafeArrayDestroy
  // could free the data under it.
  void* cell = CellOf(psa, rgIndices);
  if (cell == nullptr) return DISP_E_BADINDEX;
  *ppvData = cell;
  return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv) {
  if (psa == nullptr || rgIndices == nullptr || pv == nullptr) return E_INVALIDARG;
  ScopedLock lock(psa);
  const void* cell = CellOf(psa, rgIndices);
  if (cell == nullptr) return DISP_E_BADINDEX;
  // The caller owns what it receives and must free a BSTR, release an interface or clear a
  // VARIANT.
  return CopyOut(TypeOf(psa), cell, pv, psa->cbElements);
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv) {
  if (psa == nullptr || rgIndices == nullptr) return E_INVALIDARG;
  const VARTYPE vt = TypeOf(psa);
  // A null BSTR or interface is a value; any other element needs one to copy from.
  if (pv == nullptr && vt != VT_BSTR && vt != VT_UNKNOWN && vt != VT_DISPATCH) return E_INVALIDARG;
  ScopedLock lock(psa);
  void* cell = CellOf(psa, rgIndices);
  if (cell == nullptr) return DISP_E_BADINDEX;
  return CopyIn(vt, cell, pv, psa->cbElements);
}

HRESULT SafeArrayLock(SAFEARRAY* psa) {
  if (psa == nullptr) return E_INVALIDARG;
  // The count is capped at 0xFFFF. Each successful lock needs an unlock of its own before the
  // array can be destroyed.
  if (psa->cLocks == 0xFFFF) return E_UNEXPECTED;
  ++psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
  if (psa == nullptr) return E_INVALIDARG;
  if (psa->cLocks == 0) return E_UNEXPECTED;
  --psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
  if (psa == nullptr || ppvData == nullptr) return E_INVALIDARG;
  const HRESULT hr = SafeArrayLock(psa);
  // Without a lock no pointer is handed out. After success the array stays locked until
  // SafeArrayUnaccessData.
  if (FAILED(hr)) return hr;
  *ppvData = psa->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
  if (ppsaOut == nullptr) return E_INVALIDARG;
  *ppsaOut = nullptr;
  // Copying no array succeeds and gives a null result.
  if (psa == nullptr) return S_OK;
  const VARTYPE vt = TypeOf(psa);
  SAFEARRAY* copy = AllocateDescriptor(vt, psa->cDims);
  if (copy == nullptr) return E_OUTOFMEMORY;
  // Both descriptors store the last dimension first, so the bounds are copied without reversing.
  std::memcpy(Bounds(copy), Bounds(psa), psa->cDims * sizeof(SAFEARRAYBOUND));
  const std::uint64_t count = ElementCount(psa);
  copy->pvData = std::calloc(count == 0 ? 1 : static_cast<std::size_t>(count * psa->cbElements), 1);
  if (copy->pvData == nullptr) {
    std::free(BlockOf(copy));
    return E_OUTOFMEMORY;
  }
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::size_t offset = static_cast<std::size_t>(i * psa->cbElements);
    void* source = static_cast<std::byte*>(psa->pvData) + offset;
    void* target = static_cast<std::byte*>(copy->pvData) + offset;
    // A copied element is "put" into the fresh array; BSTRs and interfaces are passed as values.
    void* value = vt == VT_BSTR || vt == VT_UNKNOWN || vt == VT_DISPATCH ? *static_cast<void**>(source) : source;
    const HRESULT hr = CopyIn(vt, target, value, psa->cbElements);
    if (FAILED(hr)) {
      // Cells not yet reached are still zero, so a half-filled copy can be destroyed like a
      // complete one.
      SafeArrayDestroy(copy);
      return hr;
    }
  }
  *ppsaOut = copy;
  return S_OK;
}
