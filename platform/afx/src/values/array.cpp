/*
 * Registers the runtime classes of the array types and implements a doubly linked list of strings
 * that can be stored in an archive. A position is a node in disguise, so it lasts as long as that
 * node does. Head, tail and count must change together, which the insert and remove methods see
 * to.
 */
#include <afx/array.h>

// The serial classes can be created by name when an archive is read; the dynamic ones have type
// information only.
IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_SERIAL(CObArray, CObject, 0)

void CPtrArray::Serialize(CArchive&) { AfxThrowNotSupportedException(); }

IMPLEMENT_SERIAL(CStringList, CObject, 0)

CString CStringList::RemoveHead() {
  // Copied first, because RemoveAt deletes the node that holds the text.
  CString text = NonEmpty(m_pHead)->data;
  RemoveAt(GetHeadPosition());
  return text;
}

CString CStringList::RemoveTail() {
  CString text = NonEmpty(m_pTail)->data;
  RemoveAt(GetTailPosition());
  return text;
}

void CStringList::AddHead(const CStringList* list) {
  if (list == nullptr) AfxThrowInvalidArgException();
  // From its tail backwards, so that the list keeps its order in front of ours; a list added to
  // itself stops at what was its head.
  const Node* stop = list->m_pHead;
  // Adding the list a, b to itself puts b and then a in front, giving a, b, a, b, and ends at the
  // old head.
  for (const Node* node = list->m_pTail; node != nullptr; node = node == stop ? nullptr : node->prev)
    AddHead(node->data);
}

void CStringList::AddTail(const CStringList* list) {
  if (list == nullptr) AfxThrowInvalidArgException();
  // The tail is noted before anything is added; otherwise a list added to itself would grow
  // forever.
  const Node* stop = list->m_pTail;
  for (const Node* node = list->m_pHead; node != nullptr; node = node == stop ? nullptr : node->next)
    AddTail(node->data);
}

void CStringList::RemoveAll() {
  for (Node* node = m_pHead; node != nullptr;) {
    // The link must be read before its node is deleted.
    Node* next = node->next;
    delete node;
    node = next;
  }
  m_pHead = m_pTail = nullptr;
  m_nCount = 0;
}

CString& CStringList::GetNext(POSITION& position) const {
  Node* node = FromPosition(position);
  // Becomes null after the last element, which ends the caller's loop. The returned reference
  // points into the list.
  position = ToPosition(node->next);
  return node->data;
}

CString& CStringList::GetPrev(POSITION& position) const {
  Node* node = FromPosition(position);
  position = ToPosition(node->prev);
  return node->data;
}

// A missing neighbour means the node was at an end, so the head or tail pointer is updated
// instead. The position is invalid afterwards.
void CStringList::RemoveAt(POSITION position) {
  Node* node = FromPosition(position);
  (node->prev != nullptr ? node->prev->next : m_pHead) = node->next;
  (node->next != nullptr ? node->next->prev : m_pTail) = node->prev;
  delete node;
  --m_nCount;
}

POSITION CStringList::InsertBefore(POSITION position, const CString& text) {
  // A null position means the front, and on an empty list the new node becomes both head and tail.
  Node* next = position != nullptr ? FromPosition(position) : m_pHead;
  auto* node = new Node{next, next != nullptr ? next->prev : nullptr, text};
  (node->prev != nullptr ? node->prev->next : m_pHead) = node;
  (next != nullptr ? next->prev : m_pTail) = node;
  ++m_nCount;
  return ToPosition(node);
}

POSITION CStringList::InsertAfter(POSITION position, const CString& text) {
  // Here a null position means the end of the list.
  Node* prev = position != nullptr ? FromPosition(position) : m_pTail;
  auto* node = new Node{prev != nullptr ? prev->next : nullptr, prev, text};
  (node->next != nullptr ? node->next->prev : m_pTail) = node;
  (prev != nullptr ? prev->next : m_pHead) = node;
  ++m_nCount;
  return ToPosition(node);
}

POSITION CStringList::Find(LPCTSTR text, POSITION startAfter) const {
  // The search begins behind the given position, so passing the last hit finds the next match.
  const Node* node = startAfter != nullptr ? FromPosition(startAfter)->next : m_pHead;
  for (; node != nullptr; node = node->next)
    if (node->data == text) return ToPosition(const_cast<Node*>(node));
  return nullptr;
}

POSITION CStringList::FindIndex(INT_PTR index) const {
  // An index out of range gives null; a valid one is reached by walking from the head.
  if (index < 0 || index >= m_nCount) return nullptr;
  Node* node = m_pHead;
  while (index-- > 0) node = node->next;
  return ToPosition(node);
}

void CStringList::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
    for (const Node* node = m_pHead; node != nullptr; node = node->next) ar << node->data;
    return;
  }
  // Elements are added as they are read: a count the file cannot back costs nothing.
  RemoveAll();
  // Should a read throw, the strings added so far remain in the list.
  for (DWORD_PTR count = ar.ReadCount(); count > 0; --count) {
    CString text;
    ar >> text;
    AddTail(text);
  }
}
