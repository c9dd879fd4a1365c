/*
 * Offers the Win32 module calls over dlopen, with KERNEL32 played by a built-in module whose
 * functions come from a fixed list. LoadLibraryA counts each shared object it loads;
 * GetProcAddress and FreeLibrary accept only the built-in handle or one still counted. Two
 * switches can make KERNEL32 or one of its functions appear absent.
 */
#include <win32/disk.h>
#include <win32/errors.h>
#include <win32/library.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>

#include "resolve.h"
#include "text.h"

namespace {

std::atomic<bool> g_extendedFreeSpace{true};
// Read only by LoadLibraryA, so a KERNEL32 handle obtained earlier keeps working after this is
// cleared.
std::atomic<bool> g_kernel32{true};

// The system library is not a file: its handle is the address of this object.
HINSTANCE__ g_kernel32Module{};
HMODULE Kernel32() { return &g_kernel32Module; }

// Loaded shared objects with the number of times each was loaded.
std::mutex g_modulesMutex;
// dlopen returns the same handle when an object is loaded again, so the count equals the dlclose
// calls still owed.
std::map<void*, int> g_modules;

bool IsKernel32(std::string_view name) {
  using zd::win32::detail::EqualsNoCase;
  return EqualsNoCase(name, "KERNEL32.DLL") || EqualsNoCase(name, "KERNEL32");
}

// Casting through a function type without parameters keeps the compiler's type check quiet.
template <class F>
FARPROC AsFarProc(F* function) {
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

// Function names are compared with case, unlike the module name in IsKernel32.
FARPROC Kernel32Proc(std::string_view name) {
  if (name == "GetDiskFreeSpaceExA") return g_extendedFreeSpace ? AsFarProc(&GetDiskFreeSpaceExA) : nullptr;
  if (name == "GetDiskFreeSpaceA") return AsFarProc(&GetDiskFreeSpaceA);
  if (name == "GetDriveTypeA") return AsFarProc(&GetDriveTypeA);
  return nullptr;
}

HMODULE Remember(void* handle) {
  std::lock_guard lock(g_modulesMutex);
  ++g_modules[handle];
  return static_cast<HMODULE>(handle);
}

}  // namespace

HMODULE LoadLibraryA(LPCSTR lpLibFileName) {
  if (lpLibFileName == nullptr || *lpLibFileName == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::string_view name = lpLibFileName;
  if (IsKernel32(name)) {
    if (g_kernel32) return Kernel32();
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  std::string file(name);
  // A bare name goes to dlopen unchanged and is looked for along the loader's search path; one
  // with a separator or drive colon is first resolved to a Linux path.
  const bool hasFolder = name.find_first_of("\\/:") != std::string_view::npos;
  if (hasFolder) {
    auto target = zd::win32::detail::Resolve(name);
    if (!target || !target->reachable) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    file = target->path;
  }
  // RTLD_NOW makes unresolved symbols fail here instead of at a later call; RTLD_LOCAL keeps the
  // object's symbols from being used by objects loaded afterwards.
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    SetLastError(hasFolder ? ERROR_BAD_FORMAT : ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return Remember(handle);
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  // A value below 0x10000 is an ordinal, which shared objects do not have.
  if (lpProcName == nullptr || reinterpret_cast<std::uintptr_t>(lpProcName) < 0x10000) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  if (hModule == Kernel32()) {
    FARPROC proc = Kernel32Proc(lpProcName);
    if (proc == nullptr) SetLastError(ERROR_PROC_NOT_FOUND);
    return proc;
  }
  {
    std::lock_guard lock(g_modulesMutex);
    // dlsym must not be given an arbitrary pointer, so unknown handles stop here.
    if (g_modules.find(hModule) == g_modules.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
  }
  void* symbol = dlsym(hModule, lpProcName);
  if (symbol == nullptr) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE hLibModule) {
  // The built-in module is not counted, so freeing it any number of times changes nothing.
  if (hLibModule == Kernel32()) return TRUE;
  {
    std::lock_guard lock(g_modulesMutex);
    auto it = g_modules.find(hLibModule);
    if (it == g_modules.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    // After two loads, the first free leaves 1 and the handle stays valid; the second removes it.
    // Each free is matched by one dlclose.
    if (--it->second == 0) g_modules.erase(it);
  }
  dlclose(hLibModule);
  return TRUE;
}

namespace zd::win32 {

void SetExtendedFreeSpaceAvailable(bool available) { g_extendedFreeSpace = available; }

void SetKernel32Available(bool available) { g_kernel32 = available; }

}  // namespace zd::win32
