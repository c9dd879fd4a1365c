/*
 * Checks the array templates, the named array classes and the string list. Tables of small lambdas
 * are applied to a fresh array holding 1, 2, 3, and the contents are then compared as a whole,
 * which also catches changes to elements an operation should not touch. Other tests cover growth
 * of the storage block, the run-time classes of the named arrays, and list editing that ends in a
 * round trip through an archive.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <afx/array.h>
#include <afx/memfile.h>

namespace {

// Copies the elements into a vector, so a test can compare size and values in one step and gtest
// can print both.
std::vector<int> Contents(const CArray<int, int>& array) {
  return std::vector<int>(array.GetData(), array.GetData() + array.GetSize());
}

// Empties the array first, so the result depends only on the given values.
void Fill(CArray<int, int>& array, std::initializer_list<int> values) {
  array.RemoveAll();
  for (int v : values) array.Add(v);
}

TEST(Array, OutOfRangeRaisesInvalidArgument) {
  struct Case {
    const char* name;
    std::function<void(CArray<int, int>&)> action;
  };
  // The array has size 3, so index 3 is the first invalid one. RemoveAt(2, 2) starts inside but
  // would reach index 3. Appending the array to itself is refused here, although inserting it into
  // itself is allowed in the next test.
  const Case cases[] = {
      {"GetAt(-1)", [](CArray<int, int>& a) { a.GetAt(-1); }},
      {"GetAt(size)", [](CArray<int, int>& a) { a.GetAt(3); }},
      {"const GetAt(size)", [](CArray<int, int>& a) { std::as_const(a).GetAt(3); }},
      {"SetAt(size)", [](CArray<int, int>& a) { a.SetAt(3, 0); }},
      {"ElementAt(size)", [](CArray<int, int>& a) { a.ElementAt(3); }},
      {"operator[](size)", [](CArray<int, int>& a) { a[3]; }},
      {"const operator[](-1)", [](CArray<int, int>& a) { std::as_const(a)[-1]; }},
      {"RemoveAt past the end", [](CArray<int, int>& a) { a.RemoveAt(2, 2); }},
      {"RemoveAt(-1)", [](CArray<int, int>& a) { a.RemoveAt(-1); }},
      {"RemoveAt negative count", [](CArray<int, int>& a) { a.RemoveAt(0, -1); }},
      {"InsertAt(-1)", [](CArray<int, int>& a) { a.InsertAt(-1, 0); }},
      {"InsertAt count 0", [](CArray<int, int>& a) { a.InsertAt(0, 0, 0); }},
      {"SetAtGrow(-1)", [](CArray<int, int>& a) { a.SetAtGrow(-1, 0); }},
      {"SetSize(-1)", [](CArray<int, int>& a) { a.SetSize(-1); }},
      {"Append itself", [](CArray<int, int>& a) { a.Append(a); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CArray<int, int> array;
    Fill(array, {1, 2, 3});
    EXPECT_THROW(c.action(array), CInvalidArgException);
    // Arguments must be checked before anything is moved or resized, so a throwing call leaves 1,
    // 2, 3 in place.
    EXPECT_EQ(Contents(array), (std::vector<int>{1, 2, 3})) << "a refused call changed the array";
  }
  CArray<int, int> empty;
  EXPECT_THROW(empty.GetAt(0), CInvalidArgException);
}

TEST(Array, EditingOperations) {
  struct Case {
    const char* name;
    std::function<void(CArray<int, int>&)> action;
    std::vector<int> expected;
  };
  // InsertAt(5, 9) on three elements fills indexes 3 and 4 with zeros. Inserting the array into
  // itself at 1 must use its old contents: 1, then 1 2 3, then 2 3. RemoveAt(3, 0) is valid
  // because a count of 0 may start at the end. Append answers the index of the first added
  // element, here 3.
  const Case cases[] = {
      {"InsertAt middle", [](CArray<int, int>& a) { a.InsertAt(1, 9, 2); }, {1, 9, 9, 2, 3}},
      {"InsertAt past the end pads with zeros", [](CArray<int, int>& a) { a.InsertAt(5, 9); }, {1, 2, 3, 0, 0, 9}},
      {"InsertAt array", [](CArray<int, int>& a) {
         CArray<int, int> other;
         Fill(other, {7, 8});
         a.InsertAt(0, &other);
       }, {7, 8, 1, 2, 3}},
      {"InsertAt itself", [](CArray<int, int>& a) { a.InsertAt(1, &a); }, {1, 1, 2, 3, 2, 3}},
      {"RemoveAt range", [](CArray<int, int>& a) { a.RemoveAt(0, 2); }, {3}},
      {"RemoveAt nothing at the end", [](CArray<int, int>& a) { a.RemoveAt(3, 0); }, {1, 2, 3}},
      {"SetAtGrow pads with zeros", [](CArray<int, int>& a) { a.SetAtGrow(5, 6); }, {1, 2, 3, 0, 0, 6}},
      {"SetSize shrinks", [](CArray<int, int>& a) { a.SetSize(1); }, {1}},
      {"Append", [](CArray<int, int>& a) {
         CArray<int, int> other;
         Fill(other, {4});
         EXPECT_EQ(a.Append(other), 3);
       }, {1, 2, 3, 4}},
      {"Copy", [](CArray<int, int>& a) {
         CArray<int, int> other;
         Fill(other, {5, 6});
         a.Copy(other);
       }, {5, 6}},
      {"RemoveAll", [](CArray<int, int>& a) { a.RemoveAll(); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CArray<int, int> array;
    Fill(array, {1, 2, 3});
    c.action(array);
    EXPECT_EQ(Contents(array), c.expected);
    // For an empty array this means -1, which the RemoveAll case checks.
    EXPECT_EQ(array.GetUpperBound(), array.GetSize() - 1);
  }
}

// Adding an element of the array itself must survive the array moving to a bigger block.
TEST(Array, AddingAnOwnElementWhileGrowing) {
  CStringArray strings;
  strings.Add(CString('s', 100));
  // The argument is an element in the very block that is being outgrown, so its value must be kept
  // until the new block holds it. 200 additions force this while growing.
  for (int i = 0; i < 200; ++i) strings.Add(strings[0]);
  ASSERT_EQ(strings.GetSize(), 201);
  for (INT_PTR i = 0; i < strings.GetSize(); ++i) ASSERT_EQ(strings[i], CString('s', 100));
  // Here the source is the last element, which the insertion itself shifts by 50 places. Index 49
  // is the last of the new copies.
  strings.InsertAt(0, strings[200], 50);
  EXPECT_EQ(strings[49], CString('s', 100));
}

TEST(Array, GrowByAndFreeExtra) {
  CArray<int, int> array;
  // Size 0 with a grow-by of 100: the first Add takes a block for 100 elements, and the 99 that
  // follow fill it exactly without a move.
  array.SetSize(0, 100);
  array.Add(1);
  const int* block = array.GetData();
  for (int i = 0; i < 99; ++i) array.Add(i);
  EXPECT_EQ(array.GetData(), block) << "the grow-by count reserves the room";
  array.FreeExtra();
  EXPECT_EQ(array.GetSize(), 100);
  EXPECT_EQ(array[0], 1);
  // Index 0 holds the 1 added first, so index 99 holds the last loop value, 98.
  EXPECT_EQ(array[99], 98);
}

TEST(Array, NamedArraysHaveTheirRunTimeClasses) {
  struct Case {
    const CRuntimeClass* runtimeClass;
    const char* name;
    bool serial;
  };
  const Case cases[] = {
      {RUNTIME_CLASS(CByteArray), "CByteArray", true},   {RUNTIME_CLASS(CWordArray), "CWordArray", true},
      {RUNTIME_CLASS(CDWordArray), "CDWordArray", true}, {RUNTIME_CLASS(CStringArray), "CStringArray", true},
      {RUNTIME_CLASS(CObArray), "CObArray", true},       {RUNTIME_CLASS(CUIntArray), "CUIntArray", false},
      {RUNTIME_CLASS(CPtrArray), "CPtrArray", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(c.runtimeClass->m_lpszClassName, c.name);
    // Lookup by name must find the serial classes and miss the others, so the comparison has to
    // equal the serial flag.
    EXPECT_EQ(CRuntimeClass::FromName(c.name) == c.runtimeClass, c.serial);
    if (c.serial) {
      std::unique_ptr<CObject> made(c.runtimeClass->CreateObject());
      EXPECT_TRUE(made->IsSerializable());
    }
  }
}

// GetNext returns the element at p and moves p on, to null after the last one. That is why the
// loop header has no step of its own.
std::vector<std::string> Contents(const CStringList& list) {
  std::vector<std::string> out;
  for (POSITION p = list.GetHeadPosition(); p != nullptr;) out.push_back(list.GetNext(p).str());
  return out;
}

TEST(StringList, EditingAndWalking) {
  CStringList list;
  EXPECT_THROW(list.GetHead(), CInvalidArgException);
  EXPECT_THROW(list.RemoveTail(), CInvalidArgException);
  list.AddTail("b");
  list.AddHead("a");
  // The position stays valid while neighbours are inserted or removed, so it is used below as an
  // anchor and as an expected result.
  const POSITION c = list.AddTail("c");
  list.InsertBefore(c, "b2");
  list.InsertAfter(c, "d");
  EXPECT_EQ(Contents(list), (std::vector<std::string>{"a", "b", "b2", "c", "d"}));
  EXPECT_EQ(list.Find("c"), c);
  // The search begins after the given position, so the element at c itself does not count.
  EXPECT_EQ(list.Find("c", c), nullptr);
  EXPECT_EQ(list.FindIndex(3), c);
  EXPECT_EQ(list.FindIndex(5), nullptr);
  list.RemoveAt(list.Find("b2"));
  EXPECT_EQ(list.RemoveHead(), "a");
  EXPECT_EQ(list.RemoveTail(), "d");
  // The list is added to itself: only the elements present at the start may be copied, or the loop
  // would not end. b, c becomes b, c, b, c, and the AddHead below doubles it again to 8.
  list.AddTail(&list);
  EXPECT_EQ(Contents(list), (std::vector<std::string>{"b", "c", "b", "c"}));
  list.AddHead(&list);
  EXPECT_EQ(list.GetCount(), 8);
  EXPECT_EQ(list.GetTail(), "c");
  POSITION back = list.GetTailPosition();
  // GetPrev returns the element and then steps back, so the next GetAt sees the one before the
  // tail.
  EXPECT_EQ(list.GetPrev(back), "c");
  EXPECT_EQ(list.GetAt(back), "b");
  EXPECT_THROW(list.GetAt(nullptr), CInvalidArgException);

  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    list.Serialize(ar);
  }
  file.SeekToBegin();
  CStringList loaded;
  // Loading must replace this element and not add to it.
  loaded.AddTail("stale");
  CArchive ar(&file, CArchive::load);
  loaded.Serialize(ar);
  EXPECT_EQ(Contents(loaded), Contents(list));
}

}  // namespace
