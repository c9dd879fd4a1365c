/*
 * Fills and reads SAFEARRAYs and checks their bounds, memory order, locking, copying and
 * ownership. ClientTable makes a table of VARIANTs, and Put stores a single cell in it by row and
 * column. Strings go in and out as copies, so each side frees its own. An array is destroyed by
 * hand unless a VARIANT has taken it over.
 */
#include <gtest/gtest.h>
#include <ole/atl.h>
#include <ole/safearray.h>

#include <string>

namespace {

using zd::ole::BstrView;

// A client table as the cabinet answers it: rows in dimension 1, three columns in dimension 2
// (ID, name, fiscal year end as an OLE date), here with the rows numbered from 1.
SAFEARRAY* ClientTable(ULONG rows) {
  // Each bound is a count followed by a lower bound: with two rows, the row runs from 1 to 2 and
  // the column from 0 to 2.
  const SAFEARRAYBOUND bounds[] = {{rows, 1}, {3, 0}};
  return SafeArrayCreate(VT_VARIANT, 2, bounds);
}

// The value is this function's own and is released on return, which works because the array stores
// a copy.
HRESULT Put(SAFEARRAY* table, LONG row, LONG column, CComVariant value) {
  const LONG index[] = {row, column};
  return SafeArrayPutElement(table, index, &value);
}

TEST(SafeArray, TwoDimensionalTableByIndex) {
  SAFEARRAY* table = ClientTable(2);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(SafeArrayGetDim(table), 2u);
  EXPECT_EQ(SafeArrayGetElemsize(table), sizeof(VARIANT));
  struct Bound {
    UINT dimension;
    LONG lower, upper;
  };
  // Dimensions are numbered from 1, in the order given at creation.
  for (const Bound& b : {Bound{1, 1, 2}, Bound{2, 0, 2}}) {
    LONG lower = -9, upper = -9;
    ASSERT_EQ(SafeArrayGetLBound(table, b.dimension, &lower), S_OK);
    ASSERT_EQ(SafeArrayGetUBound(table, b.dimension, &upper), S_OK);
    EXPECT_EQ(lower, b.lower);
    EXPECT_EQ(upper, b.upper);
  }
  // Stored last dimension first, as COM stores them.
  EXPECT_EQ(table->rgsabound[0].cElements, 3u);

  ASSERT_EQ(Put(table, 1, 0, CComVariant("A1")), S_OK);
  ASSERT_EQ(Put(table, 1, 1, CComVariant("Smith")), S_OK);
  ASSERT_EQ(Put(table, 1, 2, CComVariant(43830.0, VT_DATE)), S_OK);
  ASSERT_EQ(Put(table, 2, 0, CComVariant("B2")), S_OK);
  ASSERT_EQ(Put(table, 2, 1, CComVariant("Jones")), S_OK);
  // Without VT_DATE the number stays a plain VT_R8, a difference the cells below expect to be
  // kept.
  ASSERT_EQ(Put(table, 2, 2, CComVariant(43646.0)), S_OK);
  ASSERT_EQ(Put(table, 2, 1, CComVariant("Brown")), S_OK);  // replaces (and frees) "Jones"

  struct Cell {
    LONG row, column;
    VARTYPE vt;
    const char16_t* text;
    double number;
  };
  const Cell cells[] = {{1, 0, VT_BSTR, u"A1", 0},    {1, 1, VT_BSTR, u"Smith", 0}, {1, 2, VT_DATE, nullptr, 43830},
                        {2, 0, VT_BSTR, u"B2", 0},    {2, 1, VT_BSTR, u"Brown", 0}, {2, 2, VT_R8, nullptr, 43646}};
  for (const Cell& c : cells) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
    const LONG index[] = {c.row, c.column};
    CComVariant got;
    ASSERT_EQ(SafeArrayGetElement(table, index, &got), S_OK);
    ASSERT_EQ(got.vt, c.vt);
    // A VT_DATE keeps its double in the same storage as a VT_R8, so dblVal reads both.
    if (c.text != nullptr)
      EXPECT_EQ(BstrView(got.bstrVal), c.text);
    else
      EXPECT_EQ(got.dblVal, c.number);
  }

  // The first dimension varies fastest in the data: (row 2, column 0) follows (row 1, column 0).
  void* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(table, &data), S_OK);
  const auto* cellsInOrder = static_cast<const VARIANT*>(data);
  // With two rows a cell is at (row - 1) + 2 * column: Smith, in row 1 and column 1, is at 0 + 2 =
  // 2.
  EXPECT_EQ(BstrView(cellsInOrder[0].bstrVal), u"A1");
  EXPECT_EQ(BstrView(cellsInOrder[1].bstrVal), u"B2");
  EXPECT_EQ(BstrView(cellsInOrder[2].bstrVal), u"Smith");
  // The access above holds a lock, and the array cannot be destroyed while it lasts. The first
  // unaccess drops it; the second finds none to drop.
  EXPECT_EQ(SafeArrayDestroy(table), DISP_E_ARRAYISLOCKED);
  ASSERT_EQ(SafeArrayUnaccessData(table), S_OK);
  EXPECT_EQ(SafeArrayUnaccessData(table), E_UNEXPECTED);
  EXPECT_EQ(SafeArrayDestroy(table), S_OK);
}

TEST(SafeArray, BoundsErrors) {
  SAFEARRAY* table = ClientTable(2);
  struct Case {
    LONG row, column;
  };
  // The first four step just outside each bound. The last is the smallest LONG, where subtracting
  // the lower bound 1 would overflow 32 bits; it is written as a difference because 2147483648
  // does not fit an int.
  for (const Case& c : {Case{0, 0}, Case{3, 0}, Case{1, -1}, Case{1, 3}, Case{-2147483647 - 1, 0}}) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
    EXPECT_EQ(Put(table, c.row, c.column, CComVariant(1)), DISP_E_BADINDEX);
    const LONG index[] = {c.row, c.column};
    CComVariant got;
    EXPECT_EQ(SafeArrayGetElement(table, index, &got), DISP_E_BADINDEX);
    EXPECT_EQ(got.vt, VT_EMPTY);
  }
  LONG bound = 0;
  EXPECT_EQ(SafeArrayGetLBound(table, 0, &bound), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayGetUBound(table, 3, &bound), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayGetLBound(nullptr, 1, &bound), E_INVALIDARG);
  EXPECT_EQ(table->cLocks, 0u);  // element access left no lock behind
  SafeArrayDestroy(table);

  EXPECT_EQ(SafeArrayCreate(VT_VARIANT, 0, nullptr), nullptr);
  // 0x10000 times 0x10000 is 2^32 elements, a count that wraps to 0 in 32 bits, so the size check
  // needs wider arithmetic.
  const SAFEARRAYBOUND huge[] = {{0x10000, 0}, {0x10000, 0}};
  EXPECT_EQ(SafeArrayCreate(VT_VARIANT, 2, huge), nullptr);  // beyond 2 GB
  const SAFEARRAYBOUND one[] = {{1, 0}};
  EXPECT_EQ(SafeArrayCreate(VT_EMPTY, 1, one), nullptr);
}

TEST(SafeArray, VectorsOfBstrAndCopies) {
  SAFEARRAY* names = SafeArrayCreateVector(VT_BSTR, 0, 2);
  ASSERT_NE(names, nullptr);
  const LONG first = 0, second = 1;
  CComBSTR smith(u"Smith");
  ASSERT_EQ(SafeArrayPutElement(names, &first, smith.m_str), S_OK);  // the BSTR itself, copied
  ASSERT_EQ(SafeArrayPutElement(names, &second, nullptr), S_OK);      // a null BSTR is a value

  SAFEARRAY* copy = nullptr;
  ASSERT_EQ(SafeArrayCopy(names, &copy), S_OK);
  VARTYPE vt = VT_EMPTY;
  ASSERT_EQ(SafeArrayGetVartype(copy, &vt), S_OK);
  EXPECT_EQ(vt, VT_BSTR);
  // The original goes first, so the reads below show that the copy has strings of its own.
  SafeArrayDestroy(names);

  BSTR got = nullptr;
  ASSERT_EQ(SafeArrayGetElement(copy, &first, &got), S_OK);
  EXPECT_NE(got, smith.m_str);
  EXPECT_EQ(BstrView(got), u"Smith");
  SysFreeString(got);
  ASSERT_EQ(SafeArrayGetElement(copy, &second, &got), S_OK);
  EXPECT_EQ(got, nullptr);

  // A VARIANT holding the array owns it: clearing the VARIANT destroys the array.
  CComVariant holder;
  holder.vt = VT_ARRAY | VT_BSTR;
  // From here holder owns the array, so no SafeArrayDestroy follows for it; duplicate gets an
  // array of its own.
  holder.parray = copy;
  CComVariant duplicate(holder);
  EXPECT_NE(duplicate.parray, copy);
  LONG upper = 0;
  ASSERT_EQ(SafeArrayGetUBound(duplicate.parray, 1, &upper), S_OK);
  EXPECT_EQ(upper, 1);
}

TEST(SafeArray, ScalarElements) {
  const SAFEARRAYBOUND bounds[] = {{2, -1}, {2, 10}};
  SAFEARRAY* grid = SafeArrayCreate(VT_I4, 2, bounds);
  ASSERT_NE(grid, nullptr);
  for (LONG i = -1; i <= 0; ++i)
    for (LONG j = 10; j <= 11; ++j) {
      const LONG index[] = {i, j};
      LONG value = i * 100 + j;
      ASSERT_EQ(SafeArrayPutElement(grid, index, &value), S_OK);
    }
  const LONG index[] = {0, 11};
  LONG value = 0;
  ASSERT_EQ(SafeArrayGetElement(grid, index, &value), S_OK);
  EXPECT_EQ(value, 11);
  void* cell = nullptr;
  ASSERT_EQ(SafeArrayPtrOfIndex(grid, index, &cell), S_OK);
  // Row 0 is 1 above its lower bound of -1 and column 11 is 1 above 10, so with two rows the
  // offset is 1 + 1 * 2 = 3.
  EXPECT_EQ(cell, static_cast<LONG*>(grid->pvData) + 3);
  SafeArrayDestroy(grid);
}

}  // namespace
