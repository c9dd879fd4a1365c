/*
 * Checks that an object knows its class at run time, that a creatable class can be found by name
 * and built from its record, and that a thrown exception can be identified and asked for its text.
 */
#include <afx/exception.h>
#include <afx/object.h>
#include <gtest/gtest.h>

namespace {
class CAnimal : public CObject {
  DECLARE_DYNAMIC(CAnimal)
};
class CDog : public CAnimal {
  DECLARE_DYNCREATE(CDog)

 public:
  int legs = 4;
};
IMPLEMENT_DYNAMIC(CAnimal, CObject)
IMPLEMENT_DYNCREATE(CDog, CAnimal)
}  // namespace

TEST(RuntimeClass, KindAndCreation) {
  CDog dog;
  const CObject& asObject = dog;
  EXPECT_TRUE(asObject.IsKindOf(RUNTIME_CLASS(CAnimal)));
  EXPECT_TRUE(asObject.IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(CAnimal().IsKindOf(RUNTIME_CLASS(CDog)));
  EXPECT_STREQ(asObject.GetRuntimeClass()->m_lpszClassName, "CDog");
  EXPECT_FALSE(asObject.IsSerializable());

  const CRuntimeClass* byName = CRuntimeClass::FromName("CDog");
  ASSERT_EQ(byName, RUNTIME_CLASS(CDog));
  // CreateObject hands a new object to its caller, so the unique_ptr takes it over.
  std::unique_ptr<CObject> made(byName->CreateObject());
  ASSERT_NE(DYNAMIC_DOWNCAST(CDog, made.get()), nullptr);
  EXPECT_EQ(DYNAMIC_DOWNCAST(CDog, made.get())->legs, 4);
  // A class declared only as dynamic has a record for IsKindOf but no way to build an instance, so
  // the answer is null.
  EXPECT_EQ(RUNTIME_CLASS(CAnimal)->CreateObject(), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName("CAnimal"), nullptr);  // not creatable, so not listed
}

TEST(Exceptions, ThrownByValueCaughtByReference) {
  try {
    AfxThrowInvalidArgException();
  } catch (CException& e) {
    EXPECT_TRUE(e.IsKindOf(RUNTIME_CLASS(CInvalidArgException)));
    char text[64];
    EXPECT_TRUE(e.GetErrorMessage(text, sizeof text));
    EXPECT_STREQ(text, "Encountered an improper argument.");
  }
}
