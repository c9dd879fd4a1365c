// Resources and the extension-module chain.
//
// A module's resources (dialog templates, string table, raw resources such as an animation clip)
// are constant tables compiled into it. Its instance handle, as DllMain and
// AfxInitExtensionModule receive it, points at its resource table. A module joins the chain of
// resource modules by creating a CDynLinkLibrary at process attach; a look-up searches the
// application's own resources first (AfxGetResourceHandle), then every module of the chain in the
// order they joined.
#pragma once

#include <cstddef>

#include <afx/object.h>
#include <win32/ui_constants.h>

namespace zd::res {

// One control of a dialog template. Positions are dialog units.
struct DialogItem {
  int id;
  const char* windowClass;  // WC_BUTTON, WC_EDIT, ... or the name of a registered class
  const char* text;
  DWORD style;
  DWORD exStyle;
  short x, y, cx, cy;
};

struct DialogTemplate {
  UINT id;
  const char* caption;
  DWORD style;
  DWORD exStyle;
  short x, y, cx, cy;
  const char* fontName;
  WORD fontSize;
  const DialogItem* items;
  std::size_t itemCount;
};

struct StringEntry {
  UINT id;
  const char* text;
};

// A resource of a named type, such as an "AVI" clip; data may be null for a resource that only
// names a file that the caller opens itself.
struct RawResource {
  const char* name;
  const char* type;
  const void* data;
  std::size_t size;
};

struct ModuleResourceTable {
  const char* moduleName;
  const DialogTemplate* dialogs;
  std::size_t dialogCount;
  const StringEntry* strings;
  std::size_t stringCount;
  const RawResource* raw;
  std::size_t rawCount;
};

inline HINSTANCE InstanceOf(const ModuleResourceTable& table) {
  return reinterpret_cast<HINSTANCE>(const_cast<ModuleResourceTable*>(&table));
}
inline const ModuleResourceTable* TableOf(HINSTANCE instance) {
  return reinterpret_cast<const ModuleResourceTable*>(instance);
}

// Look-ups in one module; null when it does not hold the resource.
const DialogTemplate* FindDialogIn(HINSTANCE instance, UINT id);
const char* FindStringIn(HINSTANCE instance, UINT id);
const RawResource* FindRawIn(HINSTANCE instance, const char* name, const char* type);

// Look-ups through the whole chain.
const DialogTemplate* FindDialog(UINT id);

}  // namespace zd::res

// Resource ids and types in the Win32 form: a small integer may stand where a name is expected.
#define MAKEINTRESOURCE(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_DIALOG MAKEINTRESOURCE(5)

struct AFX_EXTENSION_MODULE {
  BOOL bInitialized = FALSE;
  HMODULE hModule = nullptr;
  HMODULE hResource = nullptr;
};

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE module);
void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL all = FALSE);

// A module's place in the resource chain. Constructing one links it in; destroying it (or
// AfxTermExtensionModule) unlinks it.
class CDynLinkLibrary : public CObject {
  DECLARE_DYNAMIC(CDynLinkLibrary)

 public:
  explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL system = FALSE);
  ~CDynLinkLibrary() override;
  CDynLinkLibrary(const CDynLinkLibrary&) = delete;
  CDynLinkLibrary& operator=(const CDynLinkLibrary&) = delete;

  HMODULE m_hModule = nullptr;
  HMODULE m_hResource = nullptr;
  BOOL m_bSystem = FALSE;
};

// The application's own resource module (null when it has none).
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE instance);
HINSTANCE AfxGetInstanceHandle();

// The first module, the application's first and then the chain's, that holds the resource; the
// application's handle when none does (as MFC answers).
HINSTANCE AfxFindResourceHandle(LPCSTR name, LPCSTR type);
HINSTANCE AfxFindStringResourceHandle(UINT id);
// The text of a string resource from the first module that has it; null when none has.
const char* AfxFindStringResource(UINT id);
// The modules of the chain, in search order (for diagnostics and tests).
std::size_t AfxChainLength();
