// CObject and run-time class information in the MFC style: dynamic classes (IsKindOf),
// creatable classes (CreateObject, found by name) and serial classes with a schema number.
#pragma once

#include <win32/types.h>

class CObject;
class CArchive;
class CDumpContext;

struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;  // 0xFFFF for a class that is not serial
  CObject* (*m_pfnCreateObject)();
  const CRuntimeClass* m_pBaseClass;

  // A new object of the class, or null when the class is not creatable.
  CObject* CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass* base) const;
  // A creatable or serial class by its name, or null when none is registered under it.
  static const CRuntimeClass* FromName(LPCSTR className);
};

namespace zd {
// Made by IMPLEMENT_DYNCREATE and IMPLEMENT_SERIAL: lists the class for CRuntimeClass::FromName.
struct RuntimeClassRegistration {
  explicit RuntimeClassRegistration(const CRuntimeClass* runtimeClass);
  ~RuntimeClassRegistration();
  const CRuntimeClass* registered;
};
}  // namespace zd

class CObject {
 public:
  static const CRuntimeClass classCObject;
  static constexpr const CRuntimeClass* GetThisClass() { return &classCObject; }

  virtual const CRuntimeClass* GetRuntimeClass() const;
  virtual ~CObject() = default;
  virtual void Serialize(CArchive& ar);
  virtual void AssertValid() const {}
  virtual void Dump(CDumpContext& dc) const;

  BOOL IsSerializable() const;
  BOOL IsKindOf(const CRuntimeClass* runtimeClass) const;

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

#define DECLARE_DYNAMIC(class_name)                                \
 public:                                                           \
  static const CRuntimeClass class##class_name;                    \
  static constexpr const CRuntimeClass* GetThisClass() { return &class##class_name; } \
  const CRuntimeClass* GetRuntimeClass() const override;           \
                                                                   \
 private:

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
 public:                              \
  static CObject* CreateObject();     \
                                      \
 private:

#define DECLARE_SERIAL(class_name)                                  \
  DECLARE_DYNCREATE(class_name)                                     \
 public:                                                            \
  friend CArchive& operator>>(CArchive& ar, class_name*& object);   \
                                                                    \
 private:

#define ZD_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, create)                \
  const CRuntimeClass class_name::class##class_name = {#class_name, sizeof(class_name), schema, \
                                                       create, &base_class_name::class##base_class_name}; \
  const CRuntimeClass* class_name::GetRuntimeClass() const { return &class##class_name; }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  ZD_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                              \
  CObject* class_name::CreateObject() { return new class_name; }                      \
  ZD_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject) \
  static const zd::RuntimeClassRegistration zdRegistration##class_name(RUNTIME_CLASS(class_name));

// IMPLEMENT_SERIAL, which also defines the operator>> of DECLARE_SERIAL, is in <afx/archive.h>.

// Checked down-cast: the object as the class, or null when it is not of that class.
template <class T>
T* DynamicDowncast(CObject* object) {
  return object != nullptr && object->IsKindOf(RUNTIME_CLASS(T)) ? static_cast<T*>(object) : nullptr;
}
template <class T>
const T* DynamicDowncast(const CObject* object) {
  return object != nullptr && object->IsKindOf(RUNTIME_CLASS(T)) ? static_cast<const T*>(object) : nullptr;
}
#define DYNAMIC_DOWNCAST(class_name, object) (DynamicDowncast<class_name>(object))
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))
