// CArray and the named arrays of MFC (CStringArray, CByteArray, CWordArray, CDWordArray,
// CUIntArray, CPtrArray, CObArray).
//
// Elements live in one block that grows by the grow-by count (or, when that is 0, by an eighth of
// the size, between 4 and 1024 elements); new elements are value-initialised, so numbers start at
// zero. Every access outside 0 .. GetSize() - 1 raises CInvalidArgException, as MFC does.
#pragma once

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include <afx/archive.h>
#include <afx/exception.h>
#include <afx/object.h>
#include <afx/string.h>

namespace zd {
template <class TYPE>
concept ArchiveStreamable = requires(CArchive& ar, TYPE& value) {
  ar << value;
  ar >> value;
};
}  // namespace zd

// How CArray stores its elements: with the archive operators when the type has them, otherwise
// byte for byte for trivially copyable types (as MFC does); other types need an overload of their
// own, or raise CNotSupportedException.
template <class TYPE>
void SerializeElements(CArchive& ar, TYPE* elements, INT_PTR count) {
  if constexpr (zd::ArchiveStreamable<TYPE>) {
    for (INT_PTR i = 0; i < count; ++i) {
      if (ar.IsStoring())
        ar << elements[i];
      else
        ar >> elements[i];
    }
  } else if constexpr (std::is_trivially_copyable_v<TYPE>) {
    constexpr INT_PTR kChunk = (1 << 20) / static_cast<INT_PTR>(sizeof(TYPE)) + 1;
    for (INT_PTR done = 0; done < count;) {
      const INT_PTR n = std::min(kChunk, count - done);
      const UINT bytes = static_cast<UINT>(n * static_cast<INT_PTR>(sizeof(TYPE)));
      if (ar.IsStoring())
        ar.Write(elements + done, bytes);
      else if (ar.Read(elements + done, bytes) != bytes)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
      done += n;
    }
  } else {
    AfxThrowNotSupportedException();
  }
}

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
 public:
  CArray() = default;
  CArray(const CArray&) = delete;
  CArray& operator=(const CArray&) = delete;
  ~CArray() override { Release(); }

  INT_PTR GetSize() const { return m_nSize; }
  INT_PTR GetCount() const { return m_nSize; }
  BOOL IsEmpty() const { return m_nSize == 0; }
  INT_PTR GetUpperBound() const { return m_nSize - 1; }

  // Grows or shrinks to newSize elements; growBy >= 0 also sets the grow-by count.
  void SetSize(INT_PTR newSize, INT_PTR growBy = -1);
  void FreeExtra();
  void RemoveAll() { SetSize(0, -1); }

  const TYPE& GetAt(INT_PTR index) const { return m_pData[Checked(index)]; }
  TYPE& GetAt(INT_PTR index) { return m_pData[Checked(index)]; }
  void SetAt(INT_PTR index, ARG_TYPE element) { m_pData[Checked(index)] = element; }
  const TYPE& ElementAt(INT_PTR index) const { return m_pData[Checked(index)]; }
  TYPE& ElementAt(INT_PTR index) { return m_pData[Checked(index)]; }
  const TYPE& operator[](INT_PTR index) const { return GetAt(index); }
  TYPE& operator[](INT_PTR index) { return ElementAt(index); }
  const TYPE* GetData() const { return m_pData; }
  TYPE* GetData() { return m_pData; }

  // Grows the array when index is past its end; a negative index raises CInvalidArgException.
  void SetAtGrow(INT_PTR index, ARG_TYPE element);
  INT_PTR Add(ARG_TYPE element);
  // Appends a copy of src and answers the index of its first element.
  INT_PTR Append(const CArray& src);
  void Copy(const CArray& src);
  void InsertAt(INT_PTR index, ARG_TYPE element, INT_PTR count = 1);
  void InsertAt(INT_PTR startIndex, const CArray* newArray);
  void RemoveAt(INT_PTR index, INT_PTR count = 1);

  // A count (CArchive::WriteCount) and the elements (SerializeElements).
  void Serialize(CArchive& ar) override;

 protected:
  INT_PTR Checked(INT_PTR index) const {
    if (index < 0 || index >= m_nSize) AfxThrowInvalidArgException();
    return index;
  }
  static TYPE* Allocate(INT_PTR count);
  static void Deallocate(TYPE* data, INT_PTR count) { std::allocator<TYPE>().deallocate(data, static_cast<std::size_t>(count)); }
  // Moves the elements into a block of newMax elements.
  void Reallocate(INT_PTR newMax);
  void Release();

  TYPE* m_pData = nullptr;
  INT_PTR m_nSize = 0;
  INT_PTR m_nMaxSize = 0;
  INT_PTR m_nGrowBy = 0;
};

template <class TYPE, class ARG_TYPE>
TYPE* CArray<TYPE, ARG_TYPE>::Allocate(INT_PTR count) {
  if (count <= 0) return nullptr;
  if (static_cast<std::size_t>(count) > std::allocator_traits<std::allocator<TYPE>>::max_size(std::allocator<TYPE>()))
    AfxThrowMemoryException();
  try {
    return std::allocator<TYPE>().allocate(static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    AfxThrowMemoryException();
  }
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Reallocate(INT_PTR newMax) {
  TYPE* block = Allocate(newMax);
  try {
    std::uninitialized_move_n(m_pData, m_nSize, block);
  } catch (...) {
    Deallocate(block, newMax);
    throw;
  }
  std::destroy_n(m_pData, m_nSize);
  if (m_pData != nullptr) Deallocate(m_pData, m_nMaxSize);
  m_pData = block;
  m_nMaxSize = newMax;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Release() {
  if (m_pData == nullptr) return;
  std::destroy_n(m_pData, m_nSize);
  Deallocate(m_pData, m_nMaxSize);
  m_pData = nullptr;
  m_nSize = m_nMaxSize = 0;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetSize(INT_PTR newSize, INT_PTR growBy) {
  if (newSize < 0) AfxThrowInvalidArgException();
  if (growBy >= 0) m_nGrowBy = growBy;
  if (newSize == 0) {
    Release();
    return;
  }
  if (newSize > m_nMaxSize) {
    INT_PTR step = m_nGrowBy;
    if (step == 0) step = std::clamp<INT_PTR>(m_nSize / 8, 4, 1024);
    INT_PTR newMax = m_nMaxSize > std::numeric_limits<INT_PTR>::max() - step ? newSize : m_nMaxSize + step;
    if (m_pData == nullptr) newMax = std::max(newSize, m_nGrowBy);
    Reallocate(std::max(newSize, newMax));
  }
  if (newSize > m_nSize)
    std::uninitialized_value_construct_n(m_pData + m_nSize, newSize - m_nSize);
  else
    std::destroy_n(m_pData + newSize, m_nSize - newSize);
  m_nSize = newSize;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::FreeExtra() {
  if (m_nSize == m_nMaxSize) return;
  if (m_nSize == 0) {
    Release();
    return;
  }
  Reallocate(m_nSize);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetAtGrow(INT_PTR index, ARG_TYPE element) {
  if (index < 0) AfxThrowInvalidArgException();
  if (index == std::numeric_limits<INT_PTR>::max()) AfxThrowMemoryException();
  TYPE value(element);  // element may live in this array, which may move
  if (index >= m_nSize) SetSize(index + 1, -1);
  m_pData[index] = std::move(value);
}

template <class TYPE, class ARG_TYPE>
INT_PTR CArray<TYPE, ARG_TYPE>::Add(ARG_TYPE element) {
  const INT_PTR index = m_nSize;
  SetAtGrow(index, element);
  return index;
}

template <class TYPE, class ARG_TYPE>
INT_PTR CArray<TYPE, ARG_TYPE>::Append(const CArray& src) {
  if (&src == this) AfxThrowInvalidArgException();
  const INT_PTR oldSize = m_nSize;
  SetSize(m_nSize + src.m_nSize);
  std::copy_n(src.m_pData, src.m_nSize, m_pData + oldSize);
  return oldSize;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Copy(const CArray& src) {
  if (&src == this) return;
  SetSize(src.m_nSize);
  std::copy_n(src.m_pData, src.m_nSize, m_pData);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR index, ARG_TYPE element, INT_PTR count) {
  if (index < 0 || count <= 0) AfxThrowInvalidArgException();
  if (index > std::numeric_limits<INT_PTR>::max() - count - m_nSize) AfxThrowMemoryException();
  TYPE value(element);
  const INT_PTR oldSize = m_nSize;
  if (index >= oldSize) {
    SetSize(index + count, -1);
  } else {
    SetSize(oldSize + count, -1);
    std::move_backward(m_pData + index, m_pData + oldSize, m_pData + oldSize + count);
  }
  std::fill_n(m_pData + index, count, value);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR startIndex, const CArray* newArray) {
  if (newArray == nullptr || startIndex < 0) AfxThrowInvalidArgException();
  if (newArray->m_nSize == 0) return;
  if (newArray == this) {
    CArray copy;
    copy.Copy(*this);
    InsertAt(startIndex, &copy);
    return;
  }
  InsertAt(startIndex, newArray->m_pData[0], newArray->m_nSize);
  std::copy_n(newArray->m_pData, newArray->m_nSize, m_pData + startIndex);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::RemoveAt(INT_PTR index, INT_PTR count) {
  if (index < 0 || count < 0 || index > m_nSize - count) AfxThrowInvalidArgException();
  std::move(m_pData + index + count, m_pData + m_nSize, m_pData + index);
  std::destroy_n(m_pData + m_nSize - count, count);
  m_nSize -= count;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(m_nSize));
    SerializeElements<TYPE>(ar, m_pData, m_nSize);
    return;
  }
  const DWORD_PTR count = ar.ReadCount();
  if (count > static_cast<DWORD_PTR>(std::numeric_limits<INT_PTR>::max()))
    AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  RemoveAll();
  // Grow with what has been read, so that a count the file cannot back costs no more memory
  // than the bytes that are really there.
  const auto total = static_cast<INT_PTR>(count);
  for (INT_PTR done = 0; done < total;) {
    const INT_PTR batch = std::min(total - done, std::max<INT_PTR>(64, done));
    SetSize(done + batch);
    SerializeElements<TYPE>(ar, m_pData + done, batch);
    done += batch;
  }
}

class CByteArray : public CArray<BYTE, BYTE> {
  DECLARE_SERIAL(CByteArray)
};

class CWordArray : public CArray<WORD, WORD> {
  DECLARE_SERIAL(CWordArray)
};

class CDWordArray : public CArray<DWORD, DWORD> {
  DECLARE_SERIAL(CDWordArray)
};

class CUIntArray : public CArray<UINT, UINT> {
  DECLARE_DYNAMIC(CUIntArray)
};

class CStringArray : public CArray<CString, const CString&> {
  DECLARE_SERIAL(CStringArray)
};

// Holds pointers it does not own; cannot be serialised (CNotSupportedException).
class CPtrArray : public CArray<void*, void*> {
  DECLARE_DYNAMIC(CPtrArray)

 public:
  void Serialize(CArchive& ar) override;
};

// Holds objects it does not own; serialises them with their class tags (WriteObject), and
// objects read from an archive belong to the caller.
class CObArray : public CArray<CObject*, CObject*> {
  DECLARE_SERIAL(CObArray)
};

// A position in a list; the window model's list controls use the same type.
struct __POSITION;
using POSITION = __POSITION*;

// A doubly linked list of strings. A POSITION is valid until its element is removed; one that is
// null where an element is needed raises CInvalidArgException, and so does GetHead, GetTail,
// RemoveHead or RemoveTail on an empty list.
class CStringList : public CObject {
  DECLARE_SERIAL(CStringList)

 public:
  CStringList() = default;
  CStringList(const CStringList&) = delete;
  CStringList& operator=(const CStringList&) = delete;
  ~CStringList() override { RemoveAll(); }

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  const CString& GetHead() const { return NonEmpty(m_pHead)->data; }
  CString& GetHead() { return NonEmpty(m_pHead)->data; }
  const CString& GetTail() const { return NonEmpty(m_pTail)->data; }
  CString& GetTail() { return NonEmpty(m_pTail)->data; }
  CString RemoveHead();
  CString RemoveTail();
  POSITION AddHead(const CString& text) { return InsertBefore(GetHeadPosition(), text); }
  POSITION AddTail(const CString& text) { return InsertAfter(GetTailPosition(), text); }
  void AddHead(const CStringList* list);
  void AddTail(const CStringList* list);
  void RemoveAll();

  POSITION GetHeadPosition() const { return ToPosition(m_pHead); }
  POSITION GetTailPosition() const { return ToPosition(m_pTail); }
  // The element at position, and position moved on (null after the last).
  CString& GetNext(POSITION& position) const;
  CString& GetPrev(POSITION& position) const;
  CString& GetAt(POSITION position) const { return FromPosition(position)->data; }
  void SetAt(POSITION position, const CString& text) { FromPosition(position)->data = text; }
  void RemoveAt(POSITION position);
  // A null position inserts at the head (InsertBefore) or the tail (InsertAfter).
  POSITION InsertBefore(POSITION position, const CString& text);
  POSITION InsertAfter(POSITION position, const CString& text);

  // The first element equal to text after startAfter (from the head when null), or null.
  POSITION Find(LPCTSTR text, POSITION startAfter = nullptr) const;
  // The element at a 0-based index, or null outside the list.
  POSITION FindIndex(INT_PTR index) const;

  // A count and the strings, as CStringArray stores them.
  void Serialize(CArchive& ar) override;

 private:
  struct Node {
    Node* next = nullptr;
    Node* prev = nullptr;
    CString data;
  };
  static POSITION ToPosition(Node* node) { return reinterpret_cast<POSITION>(node); }
  static Node* FromPosition(POSITION position) {
    if (position == nullptr) AfxThrowInvalidArgException();
    return reinterpret_cast<Node*>(position);
  }
  static Node* NonEmpty(Node* node) {
    if (node == nullptr) AfxThrowInvalidArgException();
    return node;
  }

  Node* m_pHead = nullptr;
  Node* m_pTail = nullptr;
  INT_PTR m_nCount = 0;
};
