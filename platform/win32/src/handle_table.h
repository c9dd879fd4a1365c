// Tables of the objects behind handles, so that a handle that is stale or of the wrong kind is
// refused with ERROR_INVALID_HANDLE rather than followed.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace zd::win32::detail {

// Handle values are unique across all tables of the process, never 0 or -1.
std::uintptr_t NextHandleValue();

template <class T>
class HandleTable {
 public:
  std::uintptr_t Add(std::shared_ptr<T> object) {
    const std::uintptr_t key = NextHandleValue();
    std::lock_guard lock(mutex_);
    objects_.emplace(key, std::move(object));
    return key;
  }
  std::shared_ptr<T> Get(std::uintptr_t key) const {
    std::lock_guard lock(mutex_);
    auto it = objects_.find(key);
    return it == objects_.end() ? nullptr : it->second;
  }
  std::shared_ptr<T> Take(std::uintptr_t key) {
    std::lock_guard lock(mutex_);
    auto it = objects_.find(key);
    if (it == objects_.end()) return nullptr;
    std::shared_ptr<T> object = std::move(it->second);
    objects_.erase(it);
    return object;
  }

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::uintptr_t, std::shared_ptr<T>> objects_;
};

}  // namespace zd::win32::detail
