/*
 * Keeps the list of runtime classes and answers questions about an object's type. A registration
 * object adds its class when built and removes it when destroyed, and FromName searches the list
 * under the same lock. IsKindOf and IsDerivedFrom do not need the list: they follow the base-class
 * pointers.
 */
#include <afx/object.h>

#include <cstring>
#include <mutex>
#include <vector>

#include <afx/exception.h>

const CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, nullptr, nullptr};

namespace {
struct ClassRegistry {
  std::mutex lock;
  std::vector<const CRuntimeClass*> classes;
};
// Built on first use, so a registration that runs during the static initialisation of another
// source file finds the list ready.
ClassRegistry& Registry() {
  static ClassRegistry registry;
  return registry;
}
}  // namespace

zd::RuntimeClassRegistration::RuntimeClassRegistration(const CRuntimeClass* runtimeClass) : registered(runtimeClass) {
  ClassRegistry& registry = Registry();
  std::lock_guard guard(registry.lock);
  registry.classes.push_back(runtimeClass);
}

zd::RuntimeClassRegistration::~RuntimeClassRegistration() {
  // A shared object that goes away takes its classes with it.
  ClassRegistry& registry = Registry();
  std::lock_guard guard(registry.lock);
  std::erase(registry.classes, registered);
}

CObject* CRuntimeClass::CreateObject() const {
  if (m_pfnCreateObject == nullptr) return nullptr;
  return m_pfnCreateObject();
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  // The walk starts at the class itself, so a class counts as derived from itself; a null base
  // gives FALSE.
  for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass)
    if (c == base) return TRUE;
  return FALSE;
}

const CRuntimeClass* CRuntimeClass::FromName(LPCSTR className) {
  if (className == nullptr) return nullptr;
  ClassRegistry& registry = Registry();
  std::lock_guard guard(registry.lock);
  for (const CRuntimeClass* c : registry.classes)
    if (std::strcmp(c->m_lpszClassName, className) == 0) return c;
  return nullptr;
}

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

void CObject::Serialize(CArchive&) {}

void CObject::Dump(CDumpContext&) const {}

BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

BOOL CObject::IsKindOf(const CRuntimeClass* runtimeClass) const {
  return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}
