// A service's dialog object, constructed in zero-filled storage as every object of the module is
// (members a constructor does not set start at zero), and destroyed when the service returns,
// also when an exception leaves it.
#pragma once

#include <cstring>
#include <new>
#include <utility>

namespace zdbr {

template <class T>
class ZeroFilled {
 public:
  template <class... Args>
  explicit ZeroFilled(Args&&... args) {
    std::memset(m_storage, 0, sizeof m_storage);
    m_object = new (m_storage) T(std::forward<Args>(args)...);
  }
  ~ZeroFilled() { m_object->~T(); }
  ZeroFilled(const ZeroFilled&) = delete;
  ZeroFilled& operator=(const ZeroFilled&) = delete;

  T* operator->() { return m_object; }
  T& operator*() { return *m_object; }

 private:
  alignas(T) unsigned char m_storage[sizeof(T)];
  T* m_object = nullptr;
};

}  // namespace zdbr
